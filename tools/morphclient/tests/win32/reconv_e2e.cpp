// The analysis client through the installed module, in a host that answers the input method's
// requests for its text as a word processor does: the selection or the text around the caret
// for a reconversion (IMR_RECONVERTSTRING, with the range confirmed by
// IMR_CONFIRMRECONVERTSTRING), the text before the caret for the document feed. Run by
// scripts/ime-e2e.sh in the prefix where ovra13setup installed the module, whose install folder
// holds OVRA13MC.DLL, Ovra13mp.dll and the lexicons.
//
//   reconv_e2e <shots>     every check; exit status 0 when all pass
#include <windows.h>
#include <imm.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/user_profile.h"
#include "common/win32/ovralib_client.h"
#include "common/win32/tests/e2e_check.h"

namespace {

using ovra::e2e::Check;
using ovra::e2e::g_failures;
using ovra::e2e::Drain;
using ovra::e2e::PressKey;
using ovra::e2e::PumpUntil;
using ovra::e2e::Utf8;

const wchar_t kClass[] = L"OvraReconvE2E";
HWND g_main = nullptr;
HWND g_edit = nullptr;
WNDPROC g_editProc = nullptr;
std::wstring g_shots;
// How long a step may take before it counts as failed (each wait ends as soon as its condition
// holds).
constexpr DWORD kWait = 10000;
int g_feeds = 0, g_reconverts = 0, g_confirms = 0;

std::wstring EditText() {
  wchar_t buffer[512] = {};
  SendMessageW(g_edit, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(buffer));
  return buffer;
}

// The request record: the whole text of the control, the composition and target range given
// in characters from its start.
LRESULT FillRecord(RECONVERTSTRING* r, DWORD first, DWORD count) {
  const std::wstring text = EditText();
  const DWORD size = DWORD(sizeof(RECONVERTSTRING) + (text.size() + 1) * sizeof(wchar_t));
  if (r == nullptr) return size;
  if (r->dwSize < size) return 0;
  r->dwVersion = 0;
  r->dwStrLen = DWORD(text.size());
  r->dwStrOffset = sizeof(RECONVERTSTRING);
  r->dwCompStrOffset = r->dwTargetStrOffset = first * sizeof(wchar_t);
  r->dwCompStrLen = r->dwTargetStrLen = count;
  std::memcpy(reinterpret_cast<BYTE*>(r) + r->dwStrOffset, text.c_str(),
              (text.size() + 1) * sizeof(wchar_t));
  return size;
}

LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_IME_REQUEST) {
    DWORD start = 0, end = 0;
    SendMessageW(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    auto* r = reinterpret_cast<RECONVERTSTRING*>(lp);
    switch (wp) {
      case IMR_RECONVERTSTRING:
        if (r != nullptr) ++g_reconverts;
        return FillRecord(r, start, end - start);
      case IMR_CONFIRMRECONVERTSTRING:
        // The span the input method chose becomes the selection its result replaces.
        ++g_confirms;
        SendMessageW(hwnd, EM_SETSEL, r->dwCompStrOffset / sizeof(wchar_t),
                     r->dwCompStrOffset / sizeof(wchar_t) + r->dwCompStrLen);
        return TRUE;
      case IMR_DOCUMENTFEED:
        if (r != nullptr) ++g_feeds;
        return FillRecord(r, end, 0);
    }
  }
  return CallWindowProcW(g_editProc, hwnd, msg, wp, lp);
}

LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_SETFOCUS && g_edit != nullptr) {
    SetFocus(g_edit);
    return 0;
  }
  if (msg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

void MakeWindow() {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = WndProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kClass;
  RegisterClassW(&wc);
  g_main = CreateWindowExW(0, kClass, L"OVRA13 reconversion", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40,
                           40, 520, 300, nullptr, nullptr, wc.hInstance, nullptr);
  g_edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL,
                           8, 8, 490, 40, g_main, nullptr, wc.hInstance, nullptr);
  g_editProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(g_edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditProc)));
  HFONT font = CreateFontW(-24, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0,
                           L"MS Gothic");
  SendMessageW(g_edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  SetForegroundWindow(g_main);
  SetFocus(g_edit);
  PumpUntil([] { return GetForegroundWindow() == g_main && GetFocus() == g_edit; }, kWait);
}

std::wstring Composition() {
  HIMC himc = ImmGetContext(g_edit);
  wchar_t buffer[256] = {};
  const LONG bytes = himc ? ImmGetCompositionStringW(himc, GCS_COMPSTR, buffer, sizeof buffer - 2) : 0;
  if (himc) ImmReleaseContext(g_edit, himc);
  return bytes > 0 ? std::wstring(buffer, size_t(bytes) / 2) : std::wstring();
}

// The candidates the input method lists to the application, and the selected one.
std::vector<std::wstring> Candidates(DWORD* selection) {
  std::vector<std::wstring> out;
  HIMC himc = ImmGetContext(g_edit);
  if (himc == nullptr) return out;
  const DWORD size = ImmGetCandidateListW(himc, 0, nullptr, 0);
  if (size != 0) {
    std::vector<BYTE> b(size);
    auto* list = reinterpret_cast<CANDIDATELIST*>(b.data());
    if (ImmGetCandidateListW(himc, 0, list, size) != 0) {
      for (DWORD i = 0; i < list->dwCount; ++i) {
        out.emplace_back(reinterpret_cast<const wchar_t*>(b.data() + list->dwOffset[i]));
      }
      *selection = list->dwSelection;
    }
  }
  ImmReleaseContext(g_edit, himc);
  return out;
}

std::wstring Joined(const std::vector<std::wstring>& v) {
  std::wstring s;
  for (const std::wstring& w : v) s += (s.empty() ? L"" : L" ") + w;
  return s;
}

void OpenInput() {
  HIMC himc = ImmGetContext(g_edit);
  ImmSetOpenStatus(himc, TRUE);
  ImmSetConversionStatus(himc, IME_CMODE_NATIVE | IME_CMODE_FULLSHAPE | IME_CMODE_ROMAN,
                         IME_SMODE_PHRASEPREDICT);
  ImmReleaseContext(g_edit, himc);
  Drain();
}

void CheckReconversion() {
  SetWindowTextW(g_edit, L"今日は晴れ");
  SendMessageW(g_edit, EM_SETSEL, 0, 2);
  PressKey(VK_CONVERT);
  PumpUntil([] { return !Composition().empty(); }, 3000);
  const std::wstring taken = Composition();
  Check(g_reconverts > 0 && g_confirms > 0, "the input method asked for the text and confirmed its range",
        L"requests " + std::to_wstring(g_reconverts) + L", confirmations " + std::to_wstring(g_confirms));
  Check(taken == L"今日", "the selected word comes back as the composition", taken);

  // The candidates of its reading: Space steps to the next one, the list opens on the next.
  // The input method works each key out before the loop takes its release.
  PressKey(VK_SPACE);
  PressKey(VK_SPACE);
  DWORD selection = 0;
  const std::vector<std::wstring> listed = Candidates(&selection);
  bool hasKyo = false;
  for (const std::wstring& w : listed) hasKyo |= w == L"京";
  Check(hasKyo && listed.size() > 2, "the candidates of きょう are listed", Joined(listed));
  ovra::e2e::Shot(g_shots, L"reconvert_candidates", g_main);
  const std::wstring chosen = selection < listed.size() ? listed[selection] : std::wstring();
  PressKey(VK_RETURN);
  PumpUntil([] { return Composition().empty(); }, 2000);
  Check(!chosen.empty() && chosen != L"今日" && EditText() == chosen + L"は晴れ",
        "the committed candidate replaces the word and the rest stays",
        EditText() + L" (chosen " + chosen + L")");
  ovra::e2e::Shot(g_shots, L"reconvert_committed", g_main);
}

// The document feed is asked for only with its option on: set in the module's active settings
// file, which the running module reads again when told through OVRALIB; put back afterwards.
bool SetContextOption(const wchar_t* value) {
  std::u16string file;
  if (!ovra::GetActiveEnvFilePath(&file)) return false;
  const std::wstring path(file.begin(), file.end());
  if (!WritePrivateProfileStringW(L"入力・変換", L"カーソル位置の前後を参照して変換", value, path.c_str())) {
    return false;
  }
  ovra::ovl::COvraLib lib;
  if (!lib.Load()) return false;
  HIMC himc = ImmGetContext(g_edit);
  int count = 0, active = 0;
  ovra::GetProfileInfo(&count, &active, -1, nullptr);
  // The module reads the file inside the call; what it posts to its windows is dispatched here.
  lib.NotifyPropertyChange(himc, 0x8010 | 0x000C | 0x0002, active);
  ImmReleaseContext(g_edit, himc);
  Drain();
  return true;
}

void CheckDocumentFeedAndTyping() {
  Check(SetContextOption(L"する"), "the option of the text around the caret is switched on");
  // A context takes the option when it is made: the control gets a new one.
  HIMC fresh = ImmCreateContext();
  HIMC old = ImmAssociateContext(g_edit, fresh);
  OpenInput();
  SetWindowTextW(g_edit, L"明日は");
  SendMessageW(g_edit, EM_SETSEL, 3, 3);
  const int before = g_feeds;
  for (const wchar_t* k = L"AME"; *k; ++k) PressKey(WORD(*k));
  PressKey(VK_SPACE);
  PumpUntil([] { return Composition() != L"あめ"; }, 2000);
  const std::wstring converted = Composition();
  PressKey(VK_RETURN);
  PumpUntil([] { return Composition().empty(); }, 2000);
  Check(g_feeds > before, "with the option on, typing asks for the text before the caret",
        std::to_string(g_feeds - before) + " request(s)");
  Check(EditText() == L"明日は雨", "typing goes on after the text before the caret",
        EditText() + L" (converted " + converted + L")");
  ImmAssociateContext(g_edit, old);
  ImmDestroyContext(fresh);
  SetContextOption(L"しない");
}

void CheckReverseConversion() {
  HIMC himc = ImmGetContext(g_edit);
  const HKL hkl = GetKeyboardLayout(0);
  const DWORD size = ImmGetConversionListW(hkl, himc, L"学校", nullptr, 0, GCL_REVERSECONVERSION);
  std::vector<std::wstring> readings;
  if (size != 0) {
    std::vector<BYTE> b(size);
    auto* list = reinterpret_cast<CANDIDATELIST*>(b.data());
    if (ImmGetConversionListW(hkl, himc, L"学校", list, size, GCL_REVERSECONVERSION) == size) {
      for (DWORD i = 0; i < list->dwCount; ++i) {
        readings.emplace_back(reinterpret_cast<const wchar_t*>(b.data() + list->dwOffset[i]));
      }
    }
  }
  ImmReleaseContext(g_edit, himc);
  bool found = false;
  for (const std::wstring& r : readings) found |= r == L"ｶﾞｯｺｳ";
  Check(found, "the reverse conversion of 学校 lists its reading", Joined(readings));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc > 1) {
    g_shots = argv[1];
    CreateDirectoryW(g_shots.c_str(), nullptr);
  }
  MakeWindow();
  OpenInput();
  CheckReconversion();
  CheckDocumentFeedAndTyping();
  CheckReverseConversion();
  DestroyWindow(g_main);
  std::printf("%s\n", g_failures == 0 ? "all checks passed" : "some checks failed");
  return g_failures == 0 ? 0 : 1;
}
