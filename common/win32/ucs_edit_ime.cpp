// "UCSEDIT3" and the input method: the context while the control has the focus, the composition
// window at the caret, result strings, switching on and off, reconversion and document feed.
#include <algorithm>
#include <cstring>

#include "common/win32/ucs_edit_impl.h"
#include "common/win32/ut_text_lib.h"

namespace ovra::dicutil {

namespace {

template <class F>
F Ord(int ordinal) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(UcsOvralib().Entry(ordinal)));
}

LONG GetResultString(HIMC h, char16_t* buffer, DWORD bytes) {
  auto f = Ord<LONG(WINAPI*)(HIMC, DWORD, void*, DWORD)>(ovl::kOrdGetResultString);
  return f ? f(h, GCS_RESULTSTR, buffer, bytes) : 0;
}
BOOL CompleteComposition(HIMC h) {
  auto f = Ord<BOOL(WINAPI*)(HIMC)>(ovl::kOrdCompleteComposition);
  return f ? f(h) : FALSE;
}
BOOL GetCompositionWindow(HIMC h, COMPOSITIONFORM* form) {
  auto f = Ord<BOOL(WINAPI*)(HIMC, COMPOSITIONFORM*)>(ovl::kOrdGetCompositionWindow);
  return f ? f(h, form) : FALSE;
}
BOOL SetCompositionWindow(HIMC h, COMPOSITIONFORM* form) {
  auto f = Ord<BOOL(WINAPI*)(HIMC, COMPOSITIONFORM*)>(ovl::kOrdSetCompositionWindow);
  return f ? f(h, form) : FALSE;
}
BOOL SetCompositionFont(HIMC h, LOGFONTW* font) {
  auto f = Ord<BOOL(WINAPI*)(HIMC, LOGFONTW*)>(ovl::kOrdSetCompositionFontW);
  return f ? f(h, font) : FALSE;
}
BOOL ReconvertString(HIMC h, RECONVERTSTRING* r, DWORD size) {
  auto f = Ord<BOOL(WINAPI*)(HIMC, DWORD, RECONVERTSTRING*, DWORD)>(ovl::kOrdReconvertString);
  return f ? f(h, 1, r, size) : FALSE;
}

// Shift-JIS of the Japanese code page, whatever the process's own code page is.
std::string ToSjis(const char16_t* s, int n) {
  if (n <= 0) return std::string();
  const auto* w = reinterpret_cast<const wchar_t*>(s);
  const int bytes = WideCharToMultiByte(932, 0, w, n, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return std::string();
  std::string out(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(932, 0, w, n, &out[0], bytes, nullptr, nullptr);
  return out;
}

}  // namespace

const ovl::COvraLib& UcsOvralib() {
  // Loaded once per process (the library's folder is the program's, then the search path) and
  // kept until the process ends, as the controls may live until then.
  static ovl::COvraLib* lib = [] {
    auto* l = new ovl::COvraLib();
    l->Load();
    return l;
  }();
  return *lib;
}

void CUcsEdit::State::RegisterImeMessages() {
  msgReconvert = RegisterWindowMessageA("MSIMEReconvert");
  msgDocFeed = RegisterWindowMessageA("MSIMEDocumentFeed");
  msgOvraReconvert = RegisterWindowMessageA("Ovra Message for ReconvertString");
  msgOvraDocFeed = RegisterWindowMessageA("Ovra Message for DocumentFeed");
  msgReconvertRequest = RegisterWindowMessageA("MSIMEReconvertRequest");
  const UINT service = RegisterWindowMessageA("MSIMEService");
  // Input methods that offer reconversion to applications learn here that this one asks for it.
  if (HWND ime = ImmGetDefaultIMEWnd(nullptr)) {
    SendMessageA(ime, service, 0, 0);
    SendMessageA(ime, msgReconvertRequest, 0x10000000, 0);
  }
}

bool CUcsEdit::State::IsRequestMessage(UINT msg) const {
  return msg == WM_IME_REQUEST ||
         (msg != 0 && (msg == msgReconvert || msg == msgDocFeed || msg == msgOvraReconvert ||
                       msg == msgOvraDocFeed));
}

void CUcsEdit::State::TakeContext() { himc = UcsOvralib().GetContext(hwnd); }

void CUcsEdit::State::ReleaseContextOnLoss() {
  if (himc == nullptr) return;
  if (formSaved) SetCompositionWindow(himc, &savedForm);
  UcsOvralib().ReleaseContext(hwnd, himc);
  himc = nullptr;
}

void CUcsEdit::State::FollowCaret(int x, int y) {
  if (himc == nullptr) return;
  if (!formSaved) {
    if (!GetCompositionWindow(himc, &savedForm)) savedForm.dwStyle = 0;
    formSaved = 1;
  }
  COMPOSITIONFORM form = {};
  form.dwStyle = CFS_POINT;
  form.ptCurrentPos.x = std::max(0, x);
  form.ptCurrentPos.y = std::max(0, y);
  SetCompositionWindow(himc, &form);
}

void CUcsEdit::State::GiveFontToContext() {
  if (himc == nullptr) return;
  LOGFONTA a = {};
  GetObjectA(font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)), sizeof a, &a);
  LOGFONTW w = {};
  w.lfHeight = a.lfHeight;
  w.lfWidth = a.lfWidth;
  w.lfEscapement = a.lfEscapement;
  w.lfOrientation = a.lfOrientation;
  w.lfWeight = a.lfWeight;
  w.lfItalic = a.lfItalic;
  w.lfUnderline = a.lfUnderline;
  w.lfStrikeOut = a.lfStrikeOut;
  w.lfCharSet = a.lfCharSet;
  w.lfOutPrecision = a.lfOutPrecision;
  w.lfClipPrecision = a.lfClipPrecision;
  w.lfQuality = a.lfQuality;
  w.lfPitchAndFamily = a.lfPitchAndFamily;
  a.lfFaceName[LF_FACESIZE - 1] = 0;
  if (UtTextLibBound()) {
    UtTextLib().multiByteToWideChar(0, 0, reinterpret_cast<const uint8_t*>(a.lfFaceName), -1,
                                    reinterpret_cast<char16_t*>(w.lfFaceName), LF_FACESIZE,
                                    nullptr);
  }
  w.lfFaceName[LF_FACESIZE - 1] = 0;
  SetCompositionFont(himc, &w);
}

void CUcsEdit::State::CompleteComposition() {
  const ovl::COvraLib& lib = UcsOvralib();
  HIMC h = lib.GetContext(hwnd);
  if (h == nullptr) return;
  ovra::dicutil::CompleteComposition(h);
  lib.ReleaseContext(hwnd, h);
}

void CUcsEdit::State::OnResultString() {
  const ovl::COvraLib& lib = UcsOvralib();
  HIMC h = himc ? himc : lib.GetContext(hwnd);
  if (h == nullptr) return;
  char16_t buffer[201] = {};
  GetResultString(h, buffer, 200);
  if (h != himc) lib.ReleaseContext(hwnd, h);
  std::u16string units;
  for (int i = 0; i < 100 && buffer[i] != 0; ++i) units.push_back(buffer[i]);
  // As typed: refused units (control characters, the limit) vanish; no EN_CHANGE for it.
  InsertString(units);
}

void CUcsEdit::State::ImeChar(WPARAM code) {
  const uint32_t c = static_cast<uint32_t>(code & 0xFFFF);
  const uint32_t u = UtTextLibBound() ? UtTextLib().charToWideChar(0, c) : c;
  InsertChar(static_cast<char16_t>(u), true);
  Notify(EN_CHANGE);
}

bool CUcsEdit::State::ImeIsOpenItem(bool* open) {
  const ovl::COvraLib& lib = UcsOvralib();
  HIMC h = lib.GetContext(hwnd);
  if (h == nullptr) return false;
  *open = lib.GetOpenStatus(h) != 0;
  lib.ReleaseContext(hwnd, h);
  return true;
}

void CUcsEdit::State::ToggleIme() {
  const ovl::COvraLib& lib = UcsOvralib();
  HIMC h = lib.GetContext(hwnd);
  if (h == nullptr) return;
  if (lib.GetOpenStatus(h) != 0) {
    lib.CloseIme(h);
  } else {
    lib.OpenIme(h);
  }
  lib.ReleaseContext(hwnd, h);
}

bool CUcsEdit::State::FillWide(RECONVERTSTRING* r) {
  if (text.empty() || Length() > kReconvMaxUnits) return false;
  std::memset(r, 0, kReconvBytes);
  r->dwSize = kReconvBytes;
  r->dwVersion = 0;
  r->dwStrLen = static_cast<DWORD>(Length());
  r->dwStrOffset = kReconvWideAt;
  std::memcpy(reinterpret_cast<uint8_t*>(r) + kReconvWideAt, text.data(),
              text.size() * sizeof(char16_t));
  if (HasSelection()) {
    r->dwCompStrLen = r->dwTargetStrLen = static_cast<DWORD>(selEnd - selStart);
    r->dwCompStrOffset = r->dwTargetStrOffset = static_cast<DWORD>(selStart * 2);
  } else {
    // An empty range at the caret: the input method sees where typing goes, and the offsets
    // stay inside the string as every reader of the record checks.
    r->dwCompStrLen = r->dwTargetStrLen = 0;
    r->dwCompStrOffset = r->dwTargetStrOffset = static_cast<DWORD>(caret * 2);
  }
  return true;
}

bool CUcsEdit::State::FillSjis(RECONVERTSTRING* r) {
  if (text.empty() || !HasSelection()) return false;
  const std::string all = ToSjis(text.data(), Length());
  if (all.empty() || all.size() > static_cast<size_t>(kReconvMaxBytes)) return false;
  const size_t before = ToSjis(text.data(), selStart).size();
  const size_t inside = ToSjis(text.data() + selStart, selEnd - selStart).size();
  std::memset(r, 0, kReconvBytes);
  r->dwSize = kReconvBytes;
  r->dwStrLen = static_cast<DWORD>(all.size());
  r->dwStrOffset = kReconvSjisAt;
  std::memcpy(reinterpret_cast<uint8_t*>(r) + kReconvSjisAt, all.data(), all.size());
  r->dwCompStrLen = r->dwTargetStrLen = static_cast<DWORD>(inside);
  r->dwCompStrOffset = r->dwTargetStrOffset = static_cast<DWORD>(before);
  return true;
}

// A record handed back by the input method (or by anyone who sends the messages): every size,
// offset and length is checked against the record and against the control's text before the
// selection follows it.
bool CUcsEdit::State::ApplyRecord(const RECONVERTSTRING* r, bool wide) {
  const uint64_t size = r->dwSize;
  if (size < sizeof(RECONVERTSTRING) || size > kReconvBytes) return false;
  const uint64_t strOffset = r->dwStrOffset;
  const uint64_t strLen = r->dwStrLen;
  const uint64_t compOffset = r->dwCompStrOffset;
  const uint64_t compLen = r->dwCompStrLen;
  if (strOffset < sizeof(RECONVERTSTRING)) return false;
  int from = 0;
  int to = 0;
  if (wide) {
    if (strOffset + strLen * 2 > size) return false;
    if (compOffset % 2 != 0 || compOffset / 2 + compLen > strLen) return false;
    if (compOffset / 2 + compLen > static_cast<uint64_t>(Length())) return false;
    from = static_cast<int>(compOffset / 2);
    to = from + static_cast<int>(compLen);
  } else {
    if (strOffset + strLen > size) return false;
    if (compOffset + compLen > strLen) return false;
    // Byte positions back to characters, over the control's own Shift-JIS text; a position
    // inside a double-byte character is refused.
    uint64_t bytes = 0;
    from = to = -1;
    for (int i = 0; i <= Length(); ++i) {
      if (bytes == compOffset && from < 0) from = i;
      if (bytes == compOffset + compLen && from >= 0) {
        to = i;
        break;
      }
      if (i < Length()) bytes += ToSjis(text.data() + i, 1).size();
    }
    if (from < 0 || to < 0) return false;
  }
  std::memcpy(reconv, r, static_cast<size_t>(size));
  SelectRange(from, to);
  caret = from;
  Redraw();
  AfterCaretMove();
  const ovl::COvraLib& lib = UcsOvralib();
  if (HIMC h = lib.GetContext(hwnd)) {
    COMPOSITIONFORM form = {};
    form.dwStyle = CFS_POINT;
    form.ptCurrentPos.x = std::max(0, SumWidths(from) + origin);
    form.ptCurrentPos.y = 2;
    SetCompositionWindow(h, &form);
    lib.ReleaseContext(hwnd, h);
  }
  return true;
}

void CUcsEdit::State::ReconvertSelection() {
  if (!HasSelection()) return;
  const ovl::COvraLib& lib = UcsOvralib();
  HIMC h = lib.GetContext(hwnd);
  if (h == nullptr) return;
  alignas(4) uint8_t buffer[kReconvBytes];
  auto* r = reinterpret_cast<RECONVERTSTRING*>(buffer);
  if (FillWide(r)) {
    std::memcpy(reconv, buffer, sizeof buffer);
    if (ReconvertString(h, r, kReconvBytes)) ApplyRecord(r, true);
  }
  lib.ReleaseContext(hwnd, h);
}

LRESULT CUcsEdit::State::OnRequest(UINT msg, WPARAM wp, LPARAM lp) {
  // The records travel as pointers into this process: only the control's own thread (where the
  // input method runs) is answered. Another thread or process could name any address.
  if ((InSendMessageEx(nullptr) & (ISMEX_SEND | ISMEX_NOTIFY | ISMEX_CALLBACK)) != 0) return 0;
  const bool wide = msg != WM_IME_REQUEST;
  const bool feed = msg == msgDocFeed || msg == msgOvraDocFeed;
  auto* caller = reinterpret_cast<RECONVERTSTRING*>(lp);
  alignas(4) uint8_t buffer[kReconvBytes];
  auto* r = reinterpret_cast<RECONVERTSTRING*>(buffer);

  if (feed || wp == kImrDocumentFeed || wp == kImrReconvert) {
    if (!feed && wp == kImrReconvert && !HasSelection()) return 0;
    if (caller == nullptr) {
      // The size asked for first. Through WM_IME_REQUEST the Shift-JIS form needs a selection.
      return !wide && !FillSjis(r) ? 0 : kReconvBytes;
    }
    if (!(wide ? FillWide(r) : FillSjis(r))) return 0;
    // The caller's buffer says its own size; a smaller one is not written past.
    if (caller->dwSize < kReconvBytes) return 0;
    std::memcpy(reconv, buffer, kReconvBytes);
    std::memcpy(caller, buffer, kReconvBytes);
    return kReconvBytes;
  }
  if (wp == kImrConfirmReconvert) {
    if (caller == nullptr) return 1;
    const DWORD size = caller->dwSize;
    if (size < sizeof(RECONVERTSTRING) || size > kReconvBytes) return 0;
    std::memset(buffer, 0, sizeof buffer);
    std::memcpy(buffer, caller, size);
    return ApplyRecord(r, wide) ? 1 : 0;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace ovra::dicutil
