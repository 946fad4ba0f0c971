#include "ime/ui/win32/tests/ui_test_support.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/win32/monitor_win32.h"
#include "common/win32/tests/window_picture.h"
#include "ime/ui/win32/app_bar_client.h"
#include "ime/ui/win32/ui_draw.h"
#include "ime/ui/win32/ui_state.h"

namespace ovra::ui::testing {
namespace {

// Created by SetUpUi and kept after TearDownUi, which only detaches it from the UI. Port()
// dereferences it without a check.
RecordingPort* g_port = nullptr;

LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// ImmReSizeIMCC may return another handle, so the new one is stored back into the caller's field.
// On failure the old block stays as it was; on success the whole block is zeroed.
bool Resize(HIMCC* block, DWORD size) {
  HIMCC resized = ImmReSizeIMCC(*block, size);
  if (!resized) return false;
  *block = resized;
  if (auto* p = static_cast<uint8_t*>(ImmLockIMCC(*block))) {
    std::memset(p, 0, size);
    ImmUnlockIMCC(*block);
  }
  return true;
}

}  // namespace

// The port comes first because ResetSettings writes into its block, and the settings stand before
// the UI classes are registered. Returns false if that registration fails.
bool SetUpUi() {
  g_port = new RecordingPort();
  SetUiPort(g_port);
  ResetSettings();
  SetUiResourceModule(TestInstance());
  if (RegisterUIClasses(TestInstance()) != 1) return false;
  WNDCLASSW wc{};
  wc.lpfnWndProc = HostProc;
  wc.hInstance = TestInstance();
  wc.lpszClassName = L"OvraUiTestHost";
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  RegisterClassW(&wc);
  return true;
}

void TearDownUi() {
  // Done while the port is still set; only then is it taken from the UI.
  UnregisterUIClasses();
  SetUiPort(nullptr);
}

RecordingPort& Port() { return *g_port; }

void ResetSettings() {
  SETTINGSBLOCK& sb = *g_port->block;
  // Replaces the whole block, so fields not named below return to their defaults and nothing is
  // left over from an earlier test.
  sb = SETTINGSBLOCK();
  sb.osClass = kOsClassNt4;
  sb.widePlatform = 1;
  sb.windowsVersion = 0x0601;
  sb.opt.zOrderFix = 1;
  sb.opt.inputUpdate = 1;
  sb.opt.candUpdate = 1;
  sb.opt.scrollUpdate = 1;
  sb.opt.menuSetNameMax = -1;
  sb.opt.menuOlixNameMax = -1;
  sb.opt.toolTips = 1;
  sb.opt.paletteBackground = 1;
  sb.opt.caretModeTime = 2000;
  sb.opt.candSizeFixed = 1;
  sb.opt.candSize = 1;
  sb.opt.candZoom = 125;
  sb.opt.candTempZoom = 200;
  sb.opt.convCandMaxChars = -1;
  sb.opt.complCandMaxChars = -1;
  sb.opt.histCandMaxChars = 30;
  sb.opt.homonymDelay = 1;
  sb.commentWnd.pos[0] = sb.commentWnd.pos[1] = kUnplaced;
  sb.commentWnd.size[0] = sb.commentWnd.size[1] = -1;
  sb.commentWnd.fixed = 0;
  sb.guideWnd.pos[0] = sb.guideWnd.pos[1] = kUnplaced;
  sb.guideWnd.fixed = 0;
  // With this type the menu test expects the name BackSpace for the registration key.
  sb.opt.keyboardType = 7;
  sb.toolbar.paletteButtons = 6;
  sb.toolbar.palettePos[0] = sb.toolbar.palettePos[1] = kUnplaced;
  sb.toolbar.paletteTaskbarEdge = 3;
  sb.toolbar.keyGuidePos[0] = sb.toolbar.keyGuidePos[1] = kUnplaced;
  sb.toolbar.keyGuideTaskbar = 1;
  sb.toolbar.keyGuideTaskbarEdge = 3;
  sb.toolbar.keyGuideOneLine = 1;
  SetInstallFolderToProgramFolder(sb);
}

void SetInstallFolderToProgramFolder(SETTINGSBLOCK& sb) {
  // The suite's libraries (VXTEX and the stand-ins of the tests) are loaded from the install
  // folder only; in the tests that is the folder of the test program.
  char exe[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameA(nullptr, exe, MAX_PATH);
  std::memset(sb.installFolder, 0, sizeof sb.installFolder);
  // A result of 0 is a failure and one of MAX_PATH or more means a cut path. The folder then stays
  // empty.
  if (n == 0 || n >= MAX_PATH) return;
  const char* slash = std::strrchr(exe, '\\');
  if (slash == nullptr || size_t(slash - exe) >= sizeof sb.installFolder) return;
  std::memcpy(sb.installFolder, exe, size_t(slash - exe));
}

HINSTANCE TestInstance() { return GetModuleHandleW(nullptr); }

// Leaves a context whose four blocks have the full size and are zeroed apart from the values set
// here. If the context cannot be locked, it returns early with the blocks untouched.
TestContext::TestContext() {
  host_ = CreateWindowExW(0, L"OvraUiTestHost", L"host", WS_OVERLAPPEDWINDOW, 100, 100, 400, 200,
                          nullptr, nullptr, TestInstance(), nullptr);
  himc_ = ImmCreateContext();
  CImcLock imc(himc_);
  if (!imc) return;
  imc->hWnd = host_;
  Resize(&imc->hPrivate, kImcPrivateSize);
  Resize(&imc->hCompStr, kCompBlockSize);
  Resize(&imc->hCandInfo, kCandBlockSize);
  Resize(&imc->hGuideLine, kGuideLineSize);
  if (auto* priv = static_cast<IMCPRIVATE*>(ImmLockIMCC(imc->hPrivate))) {
    std::memcpy(priv->tag, "OVRA", 4);
    std::memcpy(priv->version, "OV13", 4);
    priv->inputMode = 1;
    priv->charKind = 1;
    priv->romaji = 1;
    priv->punctSet = 1;
    priv->punctFlags = 15;
    priv->indicatorBits = 1;
    priv->guideBarForContext = 1;
    priv->clickSheet = -1;
    // Links the private data to this object's queries, so keys and unavailable entries set by a
    // test are what the UI finds. The object therefore must not move while the context lives.
    priv->context = &queries;
    ImmUnlockIMCC(imc->hPrivate);
  }
  if (auto* cand = static_cast<uint8_t*>(ImmLockIMCC(imc->hCandInfo))) {
    auto* info = reinterpret_cast<IMCCANDINFO*>(cand);
    info->dwSize = kCandBlockSize;
    info->dwCount = 1;
    info->dwOffset[0] = kCandListAt;
    // Only the first list exists; the other 31 offsets are marked as unused.
    for (int i = 1; i < 32; ++i) info->dwOffset[i] = 0xFFFFFFFFu;
    ImmUnlockIMCC(imc->hCandInfo);
  }
}

TestContext::~TestContext() {
  {
    CImcLock imc(himc_);
    if (imc) {
      CImcPrivateLock priv(imc.Get());
      // The queries are a member of this object, so the pointer to them is cleared before the
      // context goes. The inner block also ends the locks before ImmDestroyContext.
      if (priv) priv->context = nullptr;
    }
  }
  if (himc_) ImmDestroyContext(himc_);
  if (host_) DestroyWindow(host_);
}

namespace {

// Copies bytes instead of storing through a uint32_t pointer, so the position need not be aligned.
void Put32(uint8_t* p, size_t at, uint32_t v) { std::memcpy(p + at, &v, 4); }

}  // namespace

// Rewrites the whole composition block. Positions stored in the wide header count from that
// header, not from the start of the block. Text, attributes and clauses each have a fixed place,
// so the caller has to keep them short enough for it.
void TestContext::SetComposition(const std::u16string& text, const std::vector<uint8_t>& attrs,
                                 bool placeholder, const std::vector<uint32_t>& clauses,
                                 uint32_t cursor, uint32_t delta) {
  CImcLock imc(himc_);
  CImccLock comp(imc->hCompStr);
  uint8_t* b = comp.Get();
  std::memset(b, 0, comp.Size());
  size_t h = kCompWideHeaderAt;
  Put32(b, h, kCompWideSize);
  Put32(b, h + 44, uint32_t(2 * text.size()));
  Put32(b, h + 48, kCompWideStrAt);
  std::memcpy(b + h + kCompWideStrAt, text.data(), 2 * text.size());
  Put32(b, h + 28, uint32_t(attrs.size()));
  Put32(b, h + 32, kCompWideAttrAt);
  std::memcpy(b + h + kCompWideAttrAt, attrs.data(), attrs.size());
  std::vector<uint32_t> cl = clauses;
  // Without clauses a text forms a single one. Three characters give the borders 0 and 3, which
  // take 8 bytes, while the text itself takes 6.
  if (cl.empty() && !text.empty()) cl = {0, uint32_t(text.size())};
  Put32(b, h + 36, uint32_t(4 * cl.size()));
  Put32(b, h + 40, kCompWideClauseAt);
  for (size_t i = 0; i < cl.size(); ++i) Put32(b, h + kCompWideClauseAt + 4 * i, cl[i]);
  // 0xFFFFFFFF stands for a cursor behind the last character.
  Put32(b, h + 52, cursor == 0xFFFFFFFFu ? uint32_t(text.size()) : cursor);
  Put32(b, h + 56, delta);
  Put32(b, kCompWideHeaderAt + kCompWidePrivateAt + 12, placeholder ? 1 : 0);
  // The main header tells the IMM the composition is not empty.
  Put32(b, 0, kCompBlockSize);
  Put32(b, 44, uint32_t(text.size()));
}

void TestContext::SetCompForm(DWORD style, POINT pt, RECT area) {
  CImcLock imc(himc_);
  imc->cfCompForm.dwStyle = style;
  imc->cfCompForm.ptCurrentPos = pt;
  imc->cfCompForm.rcArea = area;
  // Marks the form as set in the context; without the flag it would count as uninitialized.
  imc->fdwInit |= INIT_COMPFORM;
}

void TestContext::SetCandForm(DWORD style, POINT pt, RECT area, DWORD index) {
  CImcLock imc(himc_);
  // The form is stored in slot 0 whatever index it carries.
  imc->cfCandForm[0].dwIndex = index;
  imc->cfCandForm[0].dwStyle = style;
  imc->cfCandForm[0].ptCurrentPos = pt;
  imc->cfCandForm[0].rcArea = area;
}

void TestContext::SetFont(int height, const wchar_t* face, int escapement) {
  CImcLock imc(himc_);
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfCharSet = SHIFTJIS_CHARSET;
  lf.lfEscapement = lf.lfOrientation = escapement;
  // Copies at most 31 characters; the last one stays zero from the initialization, so a long name
  // is cut but still terminated.
  wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  imc->lfFont.W = lf;
  imc->fdwInit |= INIT_LOGFONT;
}

// Lays out one candidate list: a 24 byte header, ten tables with one word per candidate, the
// trailer words and then the strings. Offsets in the tables and the trailer count from the start
// of the list.
void TestContext::SetCandidates(const CandSpec& spec) {
  CImcLock imc(himc_);
  const uint32_t n = uint32_t(spec.texts.size());
  // Room for the tables plus 8192 bytes of strings. The block is enlarged when this exceeds the
  // standard size; the strings have to fit that reserve.
  const uint32_t need = kCandListAt + 24 + 4 * (10 * n + kCandTrailerWords) + 8192;
  if (need > kCandBlockSize) {
    HIMCC resized = ImmReSizeIMCC(imc->hCandInfo, need);
    if (resized) imc->hCandInfo = resized;
  }
  // Locked only now, because resizing may have replaced the handle.
  CImccLock cand(imc->hCandInfo);
  uint8_t* b = cand.Get();
  std::memset(b, 0, cand.Size());
  Put32(b, 0, cand.Size());
  Put32(b, 4, 1);
  Put32(b, 8, kCandListAt);
  for (int i = 1; i < 32; ++i) Put32(b, 8 + 4 * i, 0xFFFFFFFFu);
  uint8_t* l = b + kCandListAt;
  Put32(l, 0, cand.Size() - kCandListAt);
  Put32(l, 8, n);
  Put32(l, 12, uint32_t(spec.selection));
  Put32(l, 16, uint32_t(spec.pageStart));
  Put32(l, 20, uint32_t(spec.pageSize));
  // First free byte behind the tables and the trailer; wide and bytes move it on with each string
  // they store.
  uint32_t text = 24 + 4 * (10 * n + kCandTrailerWords);
  // Stores a string and returns its offset. Two characters use up 6 bytes: 4 for the text and 2
  // for the terminator, which the memset has already zeroed.
  auto wide = [&](const std::u16string& t) {
    uint32_t at = text;
    std::memcpy(l + at, t.data(), 2 * t.size());
    text += uint32_t(2 * t.size() + 2);
    return at;
  };
  auto bytes = [&](const std::string& t) {
    uint32_t at = text;
    std::memcpy(l + at, t.data(), t.size());
    text += uint32_t(t.size() + 1);
    return at;
  };
  // The tables lie one after another, not candidate by candidate. With n = 5, entry(4, 2, v) goes
  // to word 22, at byte 24 + 4 * 22 = 112 of the list.
  auto entry = [&](uint32_t k, uint32_t i, uint32_t v) { Put32(l, 24 + 4 * (k * n + i), v); };
  auto trailer = [&](uint32_t j, uint32_t v) { Put32(l, 24 + 4 * (10 * n + j), v); };
  for (uint32_t i = 0; i < n; ++i) {
    entry(1, i, wide(spec.texts[i]));
    // The optional vectors may be shorter than the texts; candidates beyond their end keep zero.
    if (i < spec.readingParts.size() && spec.readingParts[i] > 0) {
      entry(2, i, uint32_t(spec.readingParts[i]));
      entry(3, i, uint32_t(spec.readingParts[i]));
    }
    if (i < spec.comments.size() && !spec.comments[i].empty()) {
      entry(4, i, 1);
      entry(6, i, wide(spec.comments[i]));
    }
    if (i < spec.arrows.size()) entry(5, i, uint32_t(spec.arrows[i]));
    // Keeps the low 16 bits, so a negative tag such as -1 is stored as 65535.
    if (i < spec.tags.size()) entry(8, i, uint32_t(spec.tags[i]) & 0xFFFF);
    if (i < spec.values.size()) entry(9, i, uint32_t(spec.values[i]) & 0xFFFF);
  }
  trailer(kCandViewFlag, uint32_t(spec.grid));
  trailer(kCandColumns, spec.grid ? 7 : 1);
  trailer(kCandShowFlag, uint32_t(spec.shown));
  if (!spec.reading.empty()) trailer(kCandReading, bytes(spec.reading));
  if (!spec.switchText.empty()) {
    trailer(kCandSwitchRow, 1);
    trailer(kCandSwitchText, wide(spec.switchText));
  }
  trailer(kCandReadingLine, spec.readingLine ? 1 : 0);
  trailer(kCandKind, uint32_t(spec.kind));
  trailer(kCandSortState, uint32_t(spec.sortState));
  {
    // A small list inside the list: a 28 byte header with the count at 8 and, if there are
    // readings, the first one's offset at 24. That offset counts from the nested header, so it is
    // 28; the other readings follow directly behind.
    uint32_t nested = text;
    text += 28;
    Put32(l, nested, 28);
    Put32(l, nested + 8, uint32_t(spec.altReadings.size()));
    if (!spec.altReadings.empty()) {
      Put32(l, nested + 24, text - nested);
      for (const std::string& r : spec.altReadings) bytes(r);
    }
    trailer(kCandAltReadings, nested);
  }
  trailer(kCandExamples, uint32_t(uint64_t(spec.examples)));
  // The 64-bit value is split into two words; the upper half is written only if the trailer has a
  // place for it.
  if (kCandTrailerWords > kCandExamplesHigh) {
    trailer(kCandExamplesHigh, uint32_t(uint64_t(spec.examples) >> 32));
  }
  trailer(kCandExampleRequest, uint32_t(spec.exampleRequest));
}

void TestContext::SetGuide(const GuideSpec& spec) {
  CImcLock imc(himc_);
  CImccLock guide(imc->hGuideLine);
  uint8_t* b = guide.Get();
  std::memset(b, 0, guide.Size());
  Put32(b, 0, guide.Size());
  Put32(b, kGuideKindAt, spec.kind);
  // This length counts characters, while the copy below needs twice as many bytes.
  Put32(b, kGuideWideLenAt, uint32_t(spec.text.size()));
  std::memcpy(b + kGuideWideTextAt, spec.text.data(), 2 * spec.text.size());
  std::memcpy(b + kGuideAttrAt, spec.attrs.data(), spec.attrs.size());
  Put32(b, 676, uint32_t(spec.listCount));
  Put32(b, 680, uint32_t(spec.listIndex));
  b[684] = spec.flags;
  Put32(b, 688, spec.typedKind);
  std::memcpy(b + 692, spec.chars.data(), 2 * spec.chars.size());
  std::memcpy(b + 854, spec.typed.data(), 2 * spec.typed.size());
  std::memcpy(b + kGuideCommentTextAt, spec.comment.data(), 2 * spec.comment.size());
  std::memcpy(b + kGuideCommentIndexAt, spec.commentIndex.data(), 2 * spec.commentIndex.size());
}

// Creates a disabled popup of size 0 that is not shown, and binds it to the context. Returns null
// if the window could not be created.
HWND CreateUiWindow(HIMC himc) {
  HWND ui = CreateWindowExW(0, kUiClassName, L"", WS_POPUP | WS_DISABLED, 0, 0, 0, 0, nullptr,
                            nullptr, TestInstance(), nullptr);
  if (ui) SetUiContext(ui, himc);
  return ui;
}

void SetUiContext(HWND ui, HIMC himc) {
  SetWindowLongPtrW(ui, kUiLongHimc, reinterpret_cast<LONG_PTR>(himc));
}

// Returns a copy, so states from two moments can be compared; empty if the private data cannot be
// locked.
std::vector<uint8_t> PrivateBytes(HWND ui) {
  CUiPrivateLock uip(ui);
  if (!uip) return {};
  const auto* p = reinterpret_cast<const uint8_t*>(uip.Get());
  return std::vector<uint8_t>(p, p + kUiPrivateSize);
}

// Empties the queue at least once, so with 0 it handles what is waiting and returns. With a longer
// time it repeats this, sleeping 5 milliseconds between rounds to spare the processor.
void Pump(DWORD ms) {
  DWORD start = GetTickCount();
  do {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (ms) Sleep(5);
  } while (GetTickCount() - start < ms);
}

bool PumpUntil(const std::function<bool()>& done, DWORD ms) {
  DWORD start = GetTickCount();
  for (;;) {
    // The condition is tested after each pump and before the deadline, so it gets at least one
    // chance even with a time of 0.
    Pump();
    if (done()) return true;
    if (GetTickCount() - start >= ms) return false;
    Sleep(5);
  }
}

bool Settle(HWND w) {
  Pump();
  return ovra::test::WaitUntilPainted(w);
}

namespace {

BOOL CALLBACK CollectShown(HWND w, LPARAM lp) {
  if (IsWindowVisible(w)) reinterpret_cast<std::vector<HWND>*>(lp)->push_back(w);
  return TRUE;
}

}  // namespace

// Collects the windows first and waits afterwards. As a window may disappear in the meantime, each
// handle is checked again before its wait.
void SettleAll() {
  Pump();
  std::vector<HWND> shown;
  EnumThreadWindows(GetCurrentThreadId(), CollectShown, reinterpret_cast<LPARAM>(&shown));
  for (HWND w : shown)
    if (IsWindow(w)) ovra::test::WaitUntilPainted(w);
}

namespace {

// The timer a PumpUntilTimer waits for, seen by the thread's message hook as it is taken from
// the queue (it is dispatched right after).
HWND g_timerWindow = nullptr;
UINT_PTR g_timerId = 0;
// Set by the hook and cleared at the start of each wait; the three variables serve one wait at a
// time.
bool g_timerSeen = false;

LRESULT CALLBACK SeeTimer(int code, WPARAM wp, LPARAM lp) {
  const MSG* m = reinterpret_cast<const MSG*>(lp);
  // The hook is also called when a message is merely looked at and stays queued. PM_REMOVE
  // restricts it to the moment the timer message is really taken out.
  if (code == HC_ACTION && wp == PM_REMOVE && m->message == WM_TIMER && m->hwnd == g_timerWindow &&
      m->wParam == g_timerId)
    g_timerSeen = true;
  return CallNextHookEx(nullptr, code, wp, lp);
}

}  // namespace

bool PumpUntilTimer(HWND w, UINT_PTR id, DWORD ms) {
  g_timerWindow = w;
  g_timerId = id;
  // Cleared before the hook is set, so a timer seen by an earlier wait does not count.
  g_timerSeen = false;
  HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, SeeTimer, nullptr, GetCurrentThreadId());
  const bool seen = PumpUntil([] { return g_timerSeen; }, ms);
  UnhookWindowsHookEx(hook);
  // The timer message itself was dispatched by the pump that took it; this handles what that
  // caused to be posted.
  Pump();
  return seen;
}

void MoveCursor(int x, int y) {
  SetCursorPos(x, y);
  // Waits up to 2 seconds for the cursor to be reported at the new place and goes on in either
  // case.
  PumpUntil([&] {
    POINT at{};
    GetCursorPos(&at);
    return at.x == x && at.y == y;
  }, 2000);
}

// Writes an uncompressed 24-bit bitmap file. An empty or inverted rectangle returns false before
// anything is opened or printed.
bool SaveScreenBmp(const RECT& r, const std::string& path) {
  int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return false;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = w;
  // A positive height stores the rows from the bottom up, the usual order in a bitmap file, so the
  // bits can be written as they are.
  info.bmiHeader.biHeight = h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(mem, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, bmp);
  BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
  // GDI may still hold the copy in its batch; it has to be finished before the bits are read
  // directly.
  GdiFlush();
  FILE* f = std::fopen(path.c_str(), "wb");
  bool ok = f != nullptr;
  if (f) {
    // Rows are padded to a multiple of 4 bytes: 5 pixels need 15 and take 16.
    int stride = (w * 3 + 3) & ~3;
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(info.bmiHeader);
    file.bfSize = file.bfOffBits + stride * h;
    ok = std::fwrite(&file, sizeof(file), 1, f) == 1 &&
         std::fwrite(&info.bmiHeader, sizeof(info.bmiHeader), 1, f) == 1 &&
         std::fwrite(bits, size_t(stride) * h, 1, f) == 1;
    // fclose stands first, so the file is closed even after a failed write, and an error while
    // flushing counts as a failure too.
    ok = std::fclose(f) == 0 && ok;
  }
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  std::printf("%s %s\n", ok ? "saved" : "could not save", path.c_str());
  return ok;
}

namespace {

HWND g_fakeTray = nullptr;
// Bars that have docked: 0 for the palette, 1 for the key guide.
std::set<int> g_fakeTrayBars;

// A strip along one edge of the work area: 0 left, 1 top, 2 right, anything else bottom. In a work
// area of 1024 by 768 at the origin, edge 2 with thickness 25 gives x 999 to 1024 over the full
// height.
RECT EdgeStrip(int edge, int thickness) {
  RECT w = WorkAreaRect();
  switch (edge) {
    case 0: return RECT{w.left, w.top, w.left + thickness, w.bottom};
    case 1: return RECT{w.left, w.top, w.right, w.top + thickness};
    case 2: return RECT{w.right - thickness, w.top, w.right, w.bottom};
    default: return RECT{w.left, w.bottom - thickness, w.right, w.bottom};
  }
}

// Answers the UI's docking messages in place of the tray manager, using the edges in the settings
// block. A wParam of 1 means the key guide, any other the palette.
LRESULT CALLBACK FakeTrayProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  SETTINGSBLOCK& sb = *Port().block;
  int which = wp == 1 ? 1 : 0;
  int edge = which ? sb.appBar.keyGuideEdge : sb.appBar.paletteEdge;
  switch (msg) {
    case TMM_DOCKBAR:
      g_fakeTrayBars.insert(which);
      // An edge of 4 or more is no screen edge: the bar stays registered but gets no rectangle,
      // and the answer is 0.
      if (edge >= 4) return 0;
      SetAppBarRect(which, EdgeStrip(edge, AppBarThickness()));
      return 1;
    case TMM_UNDOCKBAR:
      // Answers 1 only if the bar was registered, so undocking twice gives 1 and then 0.
      return g_fakeTrayBars.erase(which) ? 1 : 0;
    case TMM_MOVEBAR:
      if (!g_fakeTrayBars.count(which) || edge >= 4) return 0;
      SetAppBarRect(which, EdgeStrip(edge, AppBarThickness()));
      return 1;
    case TMM_QUERYBAR:
      // Writes one strip for each edge, 16 bytes apiece, at offsets 36, 52, 68 and 84 of the
      // rectangles.
      for (int e = 0; e < 4; ++e) {
        RECT r = EdgeStrip(e, 25);
        int32_t v[4] = {int32_t(r.left), int32_t(r.top), int32_t(r.right), int32_t(r.bottom)};
        std::memcpy(sb.appBar.rects + 36 + 16 * e, v, 16);
      }
      return 1;
    default:
      return DefWindowProcW(hwnd, msg, wp, lp);
  }
}

}  // namespace

void StartFakeTrayManager() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = FakeTrayProc;
  wc.hInstance = TestInstance();
  wc.lpszClassName = L"OVRA13TRAYMANAGER";
  RegisterClassW(&wc);
  g_fakeTrayBars.clear();
  g_fakeTray = CreateWindowW(L"OVRA13TRAYMANAGER", L"OVRA13TRAYMANAGER", WS_POPUP, 0, 0, 0, 0, nullptr,
                             nullptr, TestInstance(), nullptr);
  SETTINGSBLOCK& sb = *Port().block;
  // The block holds the handle as 32 bits, which is enough because Windows uses only the lower 32
  // bits of a window handle.
  sb.tray.trayWnd = uint32_t(reinterpret_cast<uintptr_t>(g_fakeTray));
  sb.tray.word41996 = 1;
  sb.tray.word42000 = sb.tray.word42004 = 0;
}

void StopFakeTrayManager() {
  if (g_fakeTray) DestroyWindow(g_fakeTray);
  g_fakeTray = nullptr;
  g_fakeTrayBars.clear();
  // Cleared along with the window, so that the settings do not keep the handle of a destroyed
  // window.
  Port().block->tray.trayWnd = 0;
}

const std::set<int>& FakeTrayRegistered() { return g_fakeTrayBars; }

// Tells from the screen which way an arrow points: L, R, U or D, or 0 if that cannot be told. The
// arrow has to be visible and uncovered, since the pixels are read from the screen.
char ArrowPointing(const RECT& r, bool horizontal) {
  // Dark pixels per line across the axis (columns of a horizontal arrow, rows of a vertical one).
  const int length = horizontal ? r.right - r.left : r.bottom - r.top;
  if (length <= 0) return 0;
  std::vector<int> across(size_t(length), 0);
  HDC dc = GetDC(nullptr);
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      COLORREF c = GetPixel(dc, x, y);
      // Dark means an average of at most 80 over the three colors; pixels outside the screen are
      // skipped.
      if (c == CLR_INVALID || GetRValue(c) + GetGValue(c) + GetBValue(c) > 3 * 80) continue;
      ++across[size_t(horizontal ? x - r.left : y - r.top)];
    }
  ReleaseDC(nullptr, dc);
  int first = 0, last = length - 1;
  while (first < length && across[size_t(first)] == 0) ++first;
  while (last >= 0 && across[size_t(last)] == 0) --last;
  // Without any dark pixel first ends at length and last at -1; a single dark line makes them
  // equal. Neither has two ends to compare.
  if (first >= last) return 0;
  // The tip is the narrow end: a triangle's point, an arrow's head against its stem.
  if (across[size_t(first)] < across[size_t(last)]) return horizontal ? 'L' : 'U';
  if (across[size_t(first)] > across[size_t(last)]) return horizontal ? 'R' : 'D';
  return 0;
}

}  // namespace ovra::ui::testing
