// OVRALIB with the installed input method: every live setting the settings pages use is set and
// read back on an edit control's input context through the client, the pages' own records go
// out and come back through the settings library's binding, the version query answers 13, the
// requests reach the module, and a keyboard layout without our module gets nothing. Run in a
// prefix where ovra13setup installed the module and the library (scripts/ime-e2e.sh ... ovralib).
#include <windows.h>
#include <imm.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "common/ovralib_defs.h"
#include "common/win32/ovralib_client.h"
#include "outside/ovralib/ovralib_table.h"
#include "tools/settings/conv_options1.h"
#include "tools/settings/conv_options2.h"
#include "tools/settings/dicset_model.h"
#include "tools/settings/win32/prop_live.h"
#include "tools/dicutil/ut_ime_state.h"
#include "tools/dicutil/win32/ut_ime_lib_win32.h"
#include "common/win32/tests/e2e_check.h"

namespace {

using namespace ovra::ovl;

using ovra::e2e::Check;
using ovra::e2e::Pump;
using ovra::e2e::g_failures;
using ovra::e2e::Utf8;

std::string Num(long a, long b) { return std::to_string(a) + " / " + std::to_string(b); }

// Two values of each value setting the module accepts (the second is used when the first is
// what it holds already), with the index or set and item where the setting has them.
struct ValueCase {
  int setter;
  int a, b;
  int index, item;
} const kValues[] = {
    {16, 2, 1},    {18, 11, 15},  {21, 1, 0},    {23, 0, 1},    {25, 0, 1},     {27, 1, 0},
    {29, 5, 7},    {31, 3, 7},    {35, 5, 2},    {39, 9, 15},   {41, 0, 1},     {43, 1, 0},
    {47, 6, 15},   {49, 2, 1},    {51, 3, 1},    {53, 1, 0},    {57, 1, 0},     {59, 10, 15},
    {63, 1, 0},    {65, 2, 1},    {79, 0, 1, 0}, {85, 1, 0, 0}, {87, 2, 1, 0},  {89, 3, 2},
    {99, 3, 2, 0, 6}, {108, 1, 0}, {110, 4, 2, 1}, {114, 1, 0, 2}, {150, 1, 0},  {156, 31, 0},
    {158, 31, 0},  {160, 1, 0},   {182, 0, 1},   {198, 1, 0},   {231, 1, 0},    {233, 1, 0},
    {237, 1, 0},   {250, 1, 0},   {256, 1, 0},   {258, 1, 0},   {270, 1, 0},    {272, 1, 0},
    {274, 1, 0},   {276, 5, 2},   {278, 1, 0},   {286, 0, 1},   {288, 9, 1},    {290, 3, 2},
    {292, 3, 0, 3}, {294, 24, 0}, {296, 1, 0},   {298, 1, 0},   {313, 2, 1},    {315, 1, 0},
    {317, 4, 2},   {700, 2, 3},   {702, 0, 1},   {704, 2, 1},
};

LIVEARGS Args(int index, int item = 0, int value = 0, void* text = nullptr) {
  LIVEARGS a;
  a.index = index;
  a.item = item;
  a.value = value;
  a.text = text;
  return a;
}

void CheckValues(const COvraLib& lib, HIMC h) {
  for (const ValueCase& c : kValues) {
    const int original = lib.Live(h, c.setter + 1, Args(c.index, c.item));
    const int value = original == c.a ? c.b : c.a;
    lib.Live(h, c.setter, Args(c.index, c.item, value));
    const int back = lib.Live(h, c.setter + 1, Args(c.index, c.item));
    lib.Live(h, c.setter, Args(c.index, c.item, original));
    const int restored = lib.Live(h, c.setter + 1, Args(c.index, c.item));
    bool getter = false;
    const LIVEROW* row = FindLiveRow(c.setter, &getter);
    const std::string name = std::string(row ? row->name : "?") + " (" + std::to_string(c.setter) + ")";
    Check(back == value && restored == original, ("round trip of " + name).c_str(),
          "set " + std::to_string(value) + " read " + std::to_string(back) + ", original " +
              Num(original, restored));
  }
}

// The texts and lists, and the settings whose only safe value is the one the module holds.
void CheckTexts(const COvraLib& lib, HIMC h) {
  char symbols[kWidthSymbolBytes] = {};
  Check(lib.Live(h, 113, Args(0, 0, 0, symbols)) == 0, "the half-width symbols are read");
  const std::string saved = symbols;
  char mine[] = "#$%";
  lib.Live(h, 112, Args(0, 0, 0, mine));
  char back[kWidthSymbolBytes] = {};
  lib.Live(h, 113, Args(0, 0, 0, back));
  Check(std::string(back) == "#$%", "the half-width symbols round-trip", back);
  std::string restore = saved;
  lib.Live(h, 112, Args(0, 0, 0, &restore[0]));

  struct Wide {
    int setter, index;
    const wchar_t* text;
  } const wides[] = {{252, 0, L"《"}, {252, 1, L"》"}, {254, 0, L"★"}, {97, 0, L"試験用"}};
  for (const Wide& w : wides) {
    wchar_t before[kDicSetNameUnits] = {};
    lib.Live(h, w.setter + 1, Args(w.index, 0, 0, before));
    lib.Live(h, w.setter, Args(w.index, 0, 0, const_cast<wchar_t*>(w.text)));
    wchar_t after[kDicSetNameUnits] = {};
    const int r = lib.Live(h, w.setter + 1, Args(w.index, 0, 0, after));
    Check(r == 0 && std::wcscmp(after, w.text) == 0,
          ("wide text round trip of " + std::to_string(w.setter) + "/" + std::to_string(w.index)).c_str());
    lib.Live(h, w.setter, Args(w.index, 0, 0, before));
  }

  const int base = lib.Live(h, 73, Args(0));
  Check(base >= 0 && base <= 9, "the basic dictionary set is read", std::to_string(base));
  lib.Live(h, 72, Args(0, 0, base));
  Check(lib.Live(h, 73, Args(0)) == base, "the basic dictionary set is set again");

  char p[6][kDicPathBytes] = {};
  char* files[6] = {p[0], p[1], p[2], p[3], p[4], p[5]};
  LIVEARGS a = Args(0);
  a.files = reinterpret_cast<void* const*>(files);
  const int status = lib.Live(h, 75, a);
  Check(status == 0 && p[1][0] != 0, "the files of set 1 are read", p[1]);
  lib.Live(h, 74, a);
  char q[6][kDicPathBytes] = {};
  char* again[6] = {q[0], q[1], q[2], q[3], q[4], q[5]};
  a.files = reinterpret_cast<void* const*>(again);
  lib.Live(h, 75, a);
  bool same = true;
  for (int i = 0; i < 6; ++i) same = same && std::strcmp(p[i], q[i]) == 0;
  Check(same, "the files of set 1 round-trip", q[1]);
}

// The pages' records through the settings library's binding (the bracket on the window).
void CheckRecords(const COvraLib& lib, HWND window, HIMC h) {
  ovra::settings::CPropLiveLink link(lib, window, h);
  ovra::settings::CPropLiveOptions options(link);
  ovra::settings::CPropLiveLink::Hold hold(link);
  const std::u16string noFile = u"Z:\\nowhere\\none.ini";

  ovra::settings::CONVOPTIONS1 saved1, r1, back1;
  ovra::settings::ResetConvOptions1(&saved1);
  ovra::settings::GetLiveConvOptions1(options, &saved1, noFile);
  r1 = saved1;
  r1[7] = r1[7] ? 0 : 1;   // 句点
  r1[6] = r1[6] == 2 ? 1 : 2;  // 送り仮名
  r1[30] = r1[30] ? 0 : 1;
  r1.predictFreq = r1.predictFreq == 2 ? 1 : 2;
  ovra::settings::SetLiveConvOptions1(options, r1, noFile);
  back1 = saved1;
  ovra::settings::GetLiveConvOptions1(options, &back1, noFile);
  std::string diff;
  for (int f = 1; f <= ovra::settings::kConvOptions1Shorts; ++f) {
    if (f != 35 && back1[f] != r1[f]) diff += " " + std::to_string(f) + ":" + Num(r1[f], back1[f]);
  }
  if (back1.predictFreq != r1.predictFreq) diff += " 89";
  Check(diff.empty(), "page 1's record round-trips", diff);
  ovra::settings::SetLiveConvOptions1(options, saved1, noFile);

  ovra::settings::CONVOPTIONS2 saved2, r2, back2;
  ovra::settings::ResetConvOptions2(&saved2);
  ovra::settings::GetLiveConvOptions2(options, &saved2, noFile);
  r2 = saved2;
  ovra::settings::SetConvOption2(&r2, 2, ovra::settings::ConvOption2(saved2, 2) == 1 ? 0 : 1);
  ovra::settings::SetConvOption2(&r2, 10, ovra::settings::ConvOption2(saved2, 10) == 2 ? 1 : 2);
  ovra::settings::SetConvOption2(&r2, 25, ovra::settings::ConvOption2(saved2, 25) == 5 ? 4 : 5);
  ovra::settings::SetConvOption2(&r2, 37, ovra::settings::ConvOption2(saved2, 37) ? 0 : 1);
  ovra::settings::SetLiveConvOptions2(options, r2);
  back2 = saved2;
  ovra::settings::GetLiveConvOptions2(options, &back2, noFile);
  diff.clear();
  for (int f = 1; f <= 38; ++f) {
    // Not live: 12, 13 (candidate window), 32-33, 36 (file only); 28 goes with 27.
    if (f == 12 || f == 13 || f == 28 || f == 32 || f == 33 || f == 36) continue;
    const int want = ovra::settings::ConvOption2(r2, f), got = ovra::settings::ConvOption2(back2, f);
    if (want != got) diff += " " + std::to_string(f) + ":" + Num(want, got);
  }
  Check(diff.empty(), "page 2's record round-trips", diff);
  ovra::settings::SetLiveConvOptions2(options, saved2);

  ovra::settings::CPropLiveDicSets sets(link);
  ovra::settings::DICSETCONFIG c1 = {}, c2 = {};
  ovra::settings::ResetDicSetConfig(&c1);
  ovra::settings::GetLiveDicSetConfig(sets, &c1);
  ovra::settings::DICSETCONFIG changed = c1;
  changed.sets[0].caseSense = c1.sets[0].caseSense ? 0 : 1;
  changed.sets[0].autoReg[0] = c1.sets[0].autoReg[0] == 3 ? 1 : 3;
  ovra::settings::SetLiveDicSetConfig(sets, changed);
  ovra::settings::ResetDicSetConfig(&c2);
  ovra::settings::GetLiveDicSetConfig(sets, &c2);
  const ovra::settings::DICSETITEM& x = changed.sets[0];
  const ovra::settings::DICSETITEM& y = c2.sets[0];
  Check(c2.basicSet == changed.basicSet && y.caseSense == x.caseSense &&
            std::memcmp(y.autoReg, x.autoReg, sizeof x.autoReg) == 0 && y.learning == x.learning &&
            y.aiLearning == x.aiLearning && std::strcmp(y.name, x.name) == 0 &&
            std::strcmp(y.systemDic, x.systemDic) == 0,
        "the dictionary-set record of set 1 round-trips");
  ovra::settings::SetLiveDicSetConfig(sets, c1);
}

// The bracket lends the caller's context to a window of the dialog with a context of its own,
// and gives the window its own context back afterwards.
void CheckBracket(const COvraLib& lib, HWND dialog, HIMC h) {
  HIMC own = ImmCreateContext();
  HIMC before = ImmAssociateContext(dialog, own);
  HIMC inside = nullptr;
  {
    CLiveBracket bracket(lib, dialog, h);
    inside = ImmGetContext(dialog);
    ImmReleaseContext(dialog, inside);
  }
  HIMC after = ImmGetContext(dialog);
  ImmReleaseContext(dialog, after);
  Check(inside == h && after == own, "the bracket lends the caller's context and gives it back");
  ImmAssociateContext(dialog, before);
  ImmDestroyContext(own);
}

void CheckRequests(const COvraLib& lib, HIMC h, const std::wstring& bin) {
  Check(lib.QueryProperty(h, kQueryLiveVersion) == kLiveVersion, "the version query answers 13",
        std::to_string(lib.QueryProperty(h, kQueryLiveVersion)));
  Check(lib.QueryProperty(h, 0x20000) == 0, "another query answers 0");
  Check(lib.NotifyPropertyChange(h, 0x0001, 0) == 0, "the module reloads on the notification");
  Check(lib.ClearCommitHistory(h) == 0, "the module clears its history");
  char dic[MAX_PATH];
  WideCharToMultiByte(CP_ACP, 0, (bin + L"\\OVRA13S.DIC").c_str(), -1, dic, MAX_PATH, nullptr, nullptr);
  OVLDICFILEINFO info = {};
  const int answer = lib.GetDicFileInfo(h, dic, &info);
  Check(answer == 0 && info.bExists && info.bRecognised && info.nKind == 13 && !info.bUserDic,
        "the system dictionary is recognised as one of format 13", std::to_string(info.nKind));
  wchar_t title[kDicTitleUnits] = {};
  Check(lib.GetDicFileTitle(h, dic, title) == 0 && title[0] != 0, "the system dictionary's heading");
  auto ovl4 = reinterpret_cast<int(WINAPI*)()>(reinterpret_cast<void*>(lib.Entry(kOrdIsOvraActive)));
  auto ovl6 = reinterpret_cast<int(WINAPI*)()>(reinterpret_cast<void*>(lib.Entry(kOrdGetImeLink)));
  Check(ovl4 && ovl4() == 1 && ovl6 && ovl6() == kLiveVersion, "the thread's layout runs our module");
  auto ovl7 = reinterpret_cast<HKL(WINAPI*)(int)>(reinterpret_cast<void*>(lib.Entry(kOrdGetImeLayout)));
  Check(ovl7 && ovl7(13) == GetKeyboardLayout(0) && ovl7(12) == nullptr,
        "the layout of version 13 is found, none of version 12");
}

// On a layout without our module: getters -1, setters do nothing, the version query 0. The
// thread's layout is given another input method file for the time of the checks (the module
// stays loaded in this process, so only the library's own test keeps the calls away from it).
void CheckOtherLayout(const COvraLib& lib, HIMC h) {
  wchar_t key[96];
  wsprintfW(key, L"System\\CurrentControlSet\\Control\\Keyboard Layouts\\%08lX",
            static_cast<unsigned long>(reinterpret_cast<uintptr_t>(GetKeyboardLayout(0)) & 0xFFFFFFFFu));
  HKEY k = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &k) != ERROR_SUCCESS) {
    Check(false, "the layout's registry key opens");
    return;
  }
  wchar_t saved[MAX_PATH] = {};
  DWORD size = sizeof saved - sizeof(wchar_t);
  RegQueryValueExW(k, L"Ime File", nullptr, nullptr, reinterpret_cast<BYTE*>(saved), &size);
  const int before = lib.Live(h, 19, Args(0));
  const wchar_t other[] = L"OTHERIME.IME";
  RegSetValueExW(k, L"Ime File", 0, REG_SZ, reinterpret_cast<const BYTE*>(other), sizeof other);

  Check(lib.QueryProperty(h, kQueryLiveVersion) == 0, "another input method: the version query answers 0");
  bool all = true;
  std::string which;
  for (const LIVEROW& row : kLiveRows) {
    wchar_t buffer[kDicSetNameUnits] = {};
    char* files[6] = {};
    LIVEARGS a = Args(0, 0, 0, buffer);
    a.files = reinterpret_cast<void* const*>(files);
    if (lib.Live(h, row.setter + 1, a) != -1) {
      all = false;
      which += " " + std::to_string(row.setter + 1);
    }
  }
  Check(all, "another input method: every getter answers -1", which);
  lib.Live(h, 18, Args(0, 0, before == 15 ? 11 : 15));

  RegSetValueExW(k, L"Ime File", 0, REG_SZ, reinterpret_cast<const BYTE*>(saved),
                 DWORD((lstrlenW(saved) + 1) * sizeof(wchar_t)));
  RegCloseKey(k);
  Check(lib.Live(h, 19, Args(0)) == before, "another input method: the setter changed nothing",
        Num(before, lib.Live(h, 19, Args(0))));
  Check(lib.QueryProperty(h, kQueryLiveVersion) == kLiveVersion, "ours again: the version query answers 13");
}

struct ImmWords {
  DWORD conversion = 0, sentence = 0;
  bool operator==(const ImmWords& o) const {
    return conversion == o.conversion && sentence == o.sentence;
  }
};
ImmWords WordsOf(HIMC h) {
  ImmWords w;
  ImmGetConversionStatus(h, &w.conversion, &w.sentence);
  return w;
}
std::string Show(const ImmWords& w) {
  char text[40];
  std::snprintf(text, sizeof text, "%04lX/%lX", static_cast<unsigned long>(w.conversion),
                static_cast<unsigned long>(w.sentence));
  return text;
}
// What the module shows for a pair of mode words: letters, hiragana with conversion, or
// hiragana as typed (its fixed input, sentence word 0).
bool Letters(const ImmWords& w) { return (w.conversion & IME_CMODE_NATIVE) == 0; }
bool Hiragana(const ImmWords& w) {
  return (w.conversion & (IME_CMODE_NATIVE | IME_CMODE_KATAKANA)) == IME_CMODE_NATIVE;
}

// The fields' mode words reach the module as what they mean: the romaji field of the settings
// dialog (1, 3) types letters with the user's romaji or kana choice untouched, the kana field
// (1, 1) hiragana as typed, a word field (x, 0) hiragana with conversion; the getters answer the
// words set, and putting back the answered words gives the context its own words again.
void CheckModeWords(const COvraLib& lib, HIMC h) {
  lib.OpenIme(h);
  const ImmWords user = WordsOf(h);
  const int conv = lib.SetConvMode(h, 1);
  const int sub = lib.SetSubMode(h, 3);
  ImmWords w = WordsOf(h);
  Check(Letters(w) && (w.conversion & IME_CMODE_ROMAN) == (user.conversion & IME_CMODE_ROMAN),
        "romaji field (1, 3): letters, the romaji choice kept", Show(user) + " -> " + Show(w));
  Check(lib.GetConvMode(h) == 1 && lib.GetSubMode(h) == 3, "romaji field: the words read back",
        Num(lib.GetConvMode(h), lib.GetSubMode(h)));
  Check(lib.SetSubMode(h, 1) == 3, "the sub mode setter answers the word it replaced");
  w = WordsOf(h);
  Check(Hiragana(w) && w.sentence == 0, "kana field (1, 1): hiragana without conversion", Show(w));
  Check(lib.GetConvMode(h) == 1 && lib.GetSubMode(h) == 1, "kana field: the words read back");
  lib.SetSubMode(h, 0);
  w = WordsOf(h);
  Check(Hiragana(w) && w.sentence != 0, "word field (1, 0): hiragana with conversion", Show(w));
  lib.SetConvMode(h, 0);
  Check(Letters(WordsOf(h)) && lib.GetConvMode(h) == 0, "conversion word 0: off", Show(WordsOf(h)));
  lib.SetConvMode(h, conv);
  lib.SetSubMode(h, sub);
  Check(WordsOf(h) == user, "the answered words put back restore the context",
        Show(user) + " / " + Show(WordsOf(h)));
  // A change by the user is what the getters answer next.
  ImmSetConversionStatus(h, IME_CMODE_NATIVE | IME_CMODE_FULLSHAPE | IME_CMODE_ROMAN,
                         user.sentence != 0 ? user.sentence : IME_SMODE_PHRASEPREDICT);
  Check(lib.GetConvMode(h) == 1 && lib.GetSubMode(h) == 0,
        "after the user's own change the getters read the context",
        Num(lib.GetConvMode(h), lib.GetSubMode(h)));
  ImmSetConversionStatus(h, user.conversion, user.sentence);
}

// The dictionary utility's fields through its binding of the library: the live link and the
// okurigana mode at start, a reading field takes hiragana as typed, a word field hiragana with
// conversion, and leaving either gives the program's own words back.
void CheckUtilityFields(const COvraLib& lib, HWND top, HWND edit, HIMC h) {
  using namespace ovra::dicutil;
  CUtOvraImeLib binding(lib);
  UtSetImeLib(&binding);
  CUtImeState state;
  state.Init(top);
  Check(UtImeOptions().nLive == kLiveVersion, "the utility finds the live link",
        std::to_string(UtImeOptions().nLive));
  const int okuri = lib.GetOkuriganaMode(h);
  Check(okuri >= 0 && UtImeOptions().nOkurigana == (okuri == 3 ? 0 : okuri),
        "the utility's okurigana mode is the module's", Num(okuri, UtImeOptions().nOkurigana));
  const ImmWords before = WordsOf(h);
  state.UtImeOnSetFocus(edit);
  ImmWords w = WordsOf(h);
  Check(Hiragana(w) && w.sentence == 0 && lib.GetOpenStatus(h) == 1,
        "a reading field takes hiragana as typed", Show(w));
  state.UtImeOnKillFocus(edit);
  Check(WordsOf(h) == before, "leaving the reading field gives the words back",
        Show(before) + " / " + Show(WordsOf(h)));
  state.UtImeOnSetFocus2(edit);
  w = WordsOf(h);
  Check(Hiragana(w) && w.sentence != 0, "a word field takes hiragana with conversion", Show(w));
  state.UtImeOnKillFocus2(edit);
  Check(WordsOf(h) == before, "leaving the word field gives the words back",
        Show(before) + " / " + Show(WordsOf(h)));
  Check(nUtGetImeOpen(edit) == lib.GetOpenStatus(h), "ordinal 71 answers the open status");
  state.Term(top);
  UtSetImeLib(nullptr);
}

}  // namespace

int wmain() {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring bin = self;
  bin = bin.substr(0, bin.find_last_of(L"\\/"));
  wchar_t system[MAX_PATH] = {};
  GetSystemDirectoryW(system, MAX_PATH);
  Check(GetFileAttributesW((std::wstring(system) + L"\\OVRALIB.DLL").c_str()) != INVALID_FILE_ATTRIBUTES,
        "OVRALIB.DLL is installed beside the module");

  // An edit control with the focus, as a page's caller has one.
  HWND top = CreateWindowExW(0, L"STATIC", L"OVRALIB", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40,
                             400, 120, nullptr, nullptr, nullptr, nullptr);
  HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 8, 8, 360, 30,
                              top, nullptr, nullptr, nullptr);
  SetForegroundWindow(top);
  SetFocus(edit);
  ovra::e2e::PumpUntil([&] { return GetForegroundWindow() == top && GetFocus() == edit; }, 5000);

  COvraLib lib;
  Check(lib.Load(), "the client loads OVRALIB.DLL");
  bool exports = true;
  for (const LIVEROW& row : kLiveRows) {
    exports = exports && lib.Entry(row.setter) != nullptr && lib.Entry(row.setter + 1) != nullptr;
  }
  for (int ordinal : {2, 3, 4, 6, 7, 10, 11, 12, 13, 71, 77, 78, 90, 179, 197, 226, 301, 305, 310,
                      311, 312, 327, 350, 351, 352, 353, 354, 359, 360, 365, 370, 372, 720, 721}) {
    exports = exports && lib.Entry(ordinal) != nullptr;
  }
  Check(exports, "every ordinal of the family is exported");

  HIMC h = lib.GetContext(edit);
  Check(h != nullptr, "the edit control has an input context");
  if (h != nullptr) {
    CheckRequests(lib, h, bin);
    CheckValues(lib, h);
    CheckTexts(lib, h);
    CheckRecords(lib, top, h);
    CheckBracket(lib, top, h);
    CheckModeWords(lib, h);
    CheckUtilityFields(lib, top, edit, h);
    CheckOtherLayout(lib, h);
    lib.ReleaseContext(edit, h);
  }
  DestroyWindow(top);
  std::printf("%s: %d failure(s)\n", g_failures ? "FAILED" : "PASSED", g_failures);
  return g_failures ? 1 : 0;
}
