/*
 * Carries a tip from request to disappearance. Show checks the owner, loads the text, makes the
 * window if there is none, measures and places it, then shows it at once or from a timer; WndProc
 * finds the object through the window's extra bytes and passes painting and timers on to it. The
 * text is held twice: requestedText_ is what was asked for, shownText_ what was last measured, and
 * Draw relies on the latter together with the extents measured for it. All tips share g_lastShown,
 * through which a new tip closes the one before it.
 */
#include "common/win32/tooltip_wnd.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/win32/monitor_win32.h"
#include "common/win32/wnd_long.h"

namespace ovra {
namespace {

constexpr UINT_PTR kRestTimer = 1;
constexpr UINT_PTR kShowTimer = 2;
constexpr int kVerticalRoom = 2;  // pixels a vertical tip adds each way to keep its column clear
constexpr int kLongObject = WndLong(0);
constexpr int kLongObject28 = 28;

// Set only while CreateWindowExW runs, because WM_CREATE arrives before the object pointer can be
// stored in the window.
CToolTipWnd* g_creating = nullptr;
// The window of the tip that last passed Show, set even while its delay still runs.
HWND g_lastShown = nullptr;

// "ＭＳ ゴシック" in Shift-JIS.
constexpr char kGothic[] = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";

// The shown text (Shift-JIS) as UTF-16, for the glyph check.
std::vector<wchar_t> Wide932(const char* text) {
  // No terminator is converted, and n units are room enough, since one-byte and two-byte
  // characters both give a single unit. A failed conversion gives an empty text, which
  // FaceHasGlyphs accepts.
  int n = int(strnlen(text, 80));
  std::vector<wchar_t> wide(size_t(n) + 1, L'\0');
  int got = n ? MultiByteToWideChar(932, 0, text, n, wide.data(), n) : 0;
  wide.resize(size_t(got > 0 ? got : 0));
  return wide;
}

// The gap from 0xA0 to 0xDF matters: half-width katakana lie there and take one byte each.
bool IsLeadByte932(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || b >= 0xE0; }

CToolTipWnd* ObjectOf(HWND hwnd) {
  return reinterpret_cast<CToolTipWnd*>(GetWindowLongPtrW(hwnd, kLongObject));
}

}  // namespace

const wchar_t kToolTipClassName[] = L"OVRA13ToolTip";

CToolTipWnd::CToolTipWnd() = default;

// The window must go first: a class cannot be unregistered while a window of it exists. For the
// same reason the call fails, and the class stays, while another tip still has its window.
CToolTipWnd::~CToolTipWnd() {
  DestroyTip();
  UnregisterClassW(kToolTipClassName, instance_);
}

void CToolTipWnd::DestroyTip() {
  if (hwnd_ && ::IsWindow(hwnd_)) {
    // The window's procedure must not reach this object while the window goes.
    SetWindowLongPtrW(hwnd_, kLongObject, 0);
    SetWindowLongPtrW(hwnd_, kLongObject28, 0);
    DestroyWindow(hwnd_);
  }
  // With the object slot cleared, WM_DESTROY no longer reaches this object, so its handle is
  // forgotten here.
  if (g_lastShown == hwnd_) g_lastShown = nullptr;
  hwnd_ = nullptr;
}

void CToolTipWnd::KillTimers() {
  if (!hwnd_) return;
  KillTimer(hwnd_, kShowTimer);
  KillTimer(hwnd_, kRestTimer);
  showTimer_ = restTimer_ = 0;
}

// Timers are killed before the window goes, because KillTimers needs hwnd_. Resetting shownId_
// lets the next Show of the same id pass its early return.
void CToolTipWnd::Close() {
  KillTimers();
  DestroyTip();
  shown_ = 0;
  shownId_ = -1;
}

// Unlike Close, this keeps the window, and the next Show uses it again.
void CToolTipWnd::Hide() {
  KillTimers();
  if (hwnd_ && ::IsWindow(hwnd_)) ShowWindow(hwnd_, SW_HIDE);
  shown_ = 0;
  shownId_ = -1;
}

// Takes effect at the next Show, which loads string id + stringBase_; -1 means that requestedText_
// is shown as it stands.
int CToolTipWnd::SetId(int id) {
  int previous = id_;
  id_ = id;
  return previous;
}

int CToolTipWnd::SetDelayed(int delayed) {
  int previous = delayedShow_;
  delayedShow_ = delayed;
  return previous;
}

// With both ids at -1, Show neither loads a string nor takes its early return, so each call places
// the tip anew and restarts the delay.
int CToolTipWnd::SetText(const char* text) {
  char next[81] = {0};
  if (text) {
    size_t n = strnlen(text, 80);
    std::memcpy(next, text, n);
  }
  int cmp = std::strcmp(requestedText_, next);
  std::memcpy(requestedText_, next, sizeof(next));
  id_ = -1;
  shownId_ = -1;
  return cmp < 0 ? -1 : cmp > 0 ? 1 : 0;
}

// Returns true when the system's status font was read, false for the built-in fallback. The "@"
// face turns the glyphs and the escapement of 2700 tenths of a degree runs the line downwards, so
// a column needs both.
bool CToolTipWnd::TipFont(LOGFONTA* lf, bool vertical) {
  NONCLIENTMETRICSA ncm{};
  ncm.cbSize = sizeof(ncm);
  std::memset(lf, 0, sizeof(*lf));
  if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0)) {
    *lf = ncm.lfStatusFont;
    if (vertical) {
      char face[LF_FACESIZE];
      std::snprintf(face, sizeof(face), "@%s", ncm.lfStatusFont.lfFaceName);
      std::memcpy(lf->lfFaceName, face, sizeof(face));
      lf->lfEscapement = 2700;
    }
    return true;
  }
  lf->lfHeight = -12;
  lf->lfCharSet = SHIFTJIS_CHARSET;
  if (vertical) {
    lf->lfFaceName[0] = '@';
    // The size includes the terminator: 1 + 14 bytes, well within the 32 of the face name.
    std::memcpy(lf->lfFaceName + 1, kGothic, sizeof(kGothic));
    lf->lfEscapement = lf->lfOrientation = 2700;
  } else {
    std::memcpy(lf->lfFaceName, kGothic, sizeof(kGothic));
  }
  return false;
}

// The system marks a character the face lacks with index 0xFFFF. An empty text counts as covered,
// and a failed query as not covered.
bool CToolTipWnd::FaceHasGlyphs(const LOGFONTA& lf, const wchar_t* text, int length) {
  if (!text || length <= 0) return true;
  HDC dc = GetDC(nullptr);
  HFONT font = CreateFontIndirectA(&lf);
  HGDIOBJ old = SelectObject(dc, font);
  std::vector<WORD> glyphs(size_t(length), 0);
  bool all = GetGlyphIndicesW(dc, text, length, glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS) != GDI_ERROR;
  for (int i = 0; all && i < length; ++i)
    if (glyphs[size_t(i)] == 0xFFFF) all = false;
  SelectObject(dc, old);
  DeleteObject(font);
  ReleaseDC(nullptr, dc);
  return all;
}

void CToolTipWnd::TipFontFor(LOGFONTA* lf, bool vertical, const wchar_t* text, int length,
                             GlyphCheck hasGlyphs) {
  TipFont(lf, vertical);
  if (!vertical || hasGlyphs(*lf, text, length)) return;
  LOGFONTA gothic = *lf;
  std::memset(gothic.lfFaceName, 0, sizeof(gothic.lfFaceName));
  gothic.lfFaceName[0] = '@';
  std::memcpy(gothic.lfFaceName + 1, kGothic, sizeof(kGothic));
  gothic.lfCharSet = SHIFTJIS_CHARSET;
  gothic.lfEscapement = gothic.lfOrientation = 2700;
  // The replacement is taken only when it covers the text; otherwise the status face stays, as
  // neither is complete.
  if (hasGlyphs(gothic, text, length)) *lf = gothic;
}

// Without the hover check a living owner is enough. With it the cursor must be directly over the
// owner's client area; a child window under it makes the check fail. A cursor over some other
// window also closes the last shown tip of another object, if that tip allows it.
bool CToolTipWnd::OwnerCheck(HWND owner) {
  if (!owner || !::IsWindow(owner)) return false;
  if (!hoverCheck_) return true;
  POINT cursor{};
  GetCursorPos(&cursor);
  HWND under = WindowFromPoint(cursor);
  if (under != owner) {
    if (g_lastShown && g_lastShown != hwnd_) {
      CToolTipWnd* last = ObjectOf(g_lastShown);
      if (last && last->closeWhenOther_) last->Close();
    }
    return false;
  }
  POINT pt = cursor;
  ScreenToClient(owner, &pt);
  RECT client{};
  GetClientRect(owner, &client);
  return PtInRect(&client, pt) != FALSE;
}

// The flag asked is that of the older tip, not of the one opening. Its Close also clears
// g_lastShown.
void CToolTipWnd::CloseLastShownIfOther() {
  if (g_lastShown && g_lastShown != hwnd_ && ::IsWindow(g_lastShown)) {
    CToolTipWnd* last = ObjectOf(g_lastShown);
    if (last && last->closeWhenOther_) last->Close();
  }
}

// Does nothing more when the window already exists. The stored instance is the one the destructor
// unregisters the class with.
bool CToolTipWnd::CreateTipWindow(HINSTANCE instance, HWND owner) {
  instance_ = instance;
  owner_ = owner;
  if (hwnd_ && ::IsWindow(hwnd_)) return true;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = CS_IME | CS_SAVEBITS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = &CToolTipWnd::WndProc;
  wc.cbWndExtra = WndLong(8);
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = kToolTipClassName;
  RegisterClassExW(&wc);  // already registered is fine
  g_creating = this;
  // WindowFromPoint passes over disabled windows, so a tip lying under the cursor does not hide
  // the owner from OwnerCheck.
  hwnd_ = CreateWindowExW(WS_EX_LEFT, kToolTipClassName, L"", WS_POPUP | WS_DISABLED | WS_BORDER,
                          0, 0, 0, 0, owner, nullptr, instance, nullptr);
  g_creating = nullptr;
  if (!hwnd_) return false;
  SetWindowLongPtrW(hwnd_, kLongObject, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(hwnd_, kLongObject28, reinterpret_cast<LONG_PTR>(this));
  return true;
}

// Turns the requested text into the shown one and computes windowRect_; the window itself is moved
// only in ShowNow.
void CToolTipWnd::MeasureAndPlace(POINT pt) {
  LOGFONTA lf{};
  std::vector<wchar_t> wide = Wide932(requestedText_);
  TipFontFor(&lf, vertical_ != 0, wide.data(), int(wide.size()));
  // Measuring is skipped when neither font nor text changed. Switching to vertical counts as a
  // font change, and a zero width with a text present forces a new try.
  bool changed = std::memcmp(&lf, &measuredFont_, sizeof(lf)) != 0 ||
                 std::strcmp(requestedText_, shownText_) != 0 || (textWidth_ == 0 && requestedText_[0]);
  if (changed) {
    measuredFont_ = lf;
    std::memcpy(shownText_, requestedText_, sizeof(shownText_));
    if (hwnd_) InvalidateRect(hwnd_, nullptr, TRUE);
    HDC dc = GetDC(hwnd_);
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    int n = int(strnlen(shownText_, 80));
    if (!vertical_) {
      SIZE s{};
      GetTextExtentPoint32A(dc, shownText_, n, &s);
      textWidth_ = s.cx;
      textHeight_ = s.cy;
    } else {
      // On the screen a character of the column is as wide as its cell is high, and as high as
      // it advances; the column is as wide as its widest character.
      textWidth_ = textHeight_ = 0;
      // Three characters that advance 12 in a cell 14 high give a column 14 wide and 36 high. A
      // character without an advance counts with its cell height, so it still takes a place.
      for (int i = 0; i < n;) {
        // A lead byte at the very end, as the cut at 80 bytes can leave, is taken alone so that
        // nothing past the text is read.
        int len = (IsLeadByte932(static_cast<unsigned char>(shownText_[i])) && i + 1 < n) ? 2 : 1;
        SIZE s{};
        GetTextExtentPoint32A(dc, shownText_ + i, len, &s);
        textWidth_ = std::max<int>(textWidth_, std::max(s.cx, s.cy));
        textHeight_ += s.cx > 0 ? s.cx : s.cy;
        i += len;
      }
    }
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(hwnd_, dc);
  }
  // A column keeps two pixels inside the border on every side (a line starts two pixels in).
  int room = vertical_ ? kVerticalRoom : 0;
  int w = fixedWidth_ != -1 ? fixedWidth_ : textWidth_ + hMargin_ + 4 + room;
  int h = fixedHeight_ != -1 ? fixedHeight_ : textHeight_ + vMargin_ + 4 + room;
  windowRect_ = {pt.x, pt.y, pt.x + w, pt.y + h};
  if (!noClamp_) ClampRectToScreen(&windowRect_);
}

// A tip still visible is hidden first, so that the old text does not stay on the screen at the old
// place during the delay.
void CToolTipWnd::StartShowing() {
  KillTimers();
  if (hwnd_) ShowWindow(hwnd_, SW_HIDE);
  shown_ = 0;
  if (delayedShow_) {
    showTimer_ = SetTimer(hwnd_, kShowTimer, showDelay_, nullptr);
  } else {
    ShowNow();
  }
}

void CToolTipWnd::ShowNow() {
  if (!hwnd_) return;
  // A window timer repeats until killed, so it must end at its first tick.
  KillTimer(hwnd_, kShowTimer);
  showTimer_ = 0;
  SetWindowPos(hwnd_, HWND_TOPMOST, windowRect_.left, windowRect_.top,
               windowRect_.right - windowRect_.left, windowRect_.bottom - windowRect_.top,
               SWP_SHOWWINDOW | SWP_NOACTIVATE);
  shown_ = 1;
  if (closeWhenRests_) {
    // The first rest tick compares with this position: a cursor that has not moved by then hides
    // the tip after one interval.
    GetCursorPos(&lastCursor_);
    restTimer_ = SetTimer(hwnd_, kRestTimer, restInterval_, nullptr);
  }
}

// The owner check comes before everything else, so a refused call leaves the text and the ids as
// they were. An id that has no string shows an empty tip.
int CToolTipWnd::Show(HINSTANCE instance, HWND owner, POINT pt, const RECT* item) {
  if (!OwnerCheck(owner)) return 0;
  if (id_ != -1) {
    if (id_ == shownId_) return id_;  // shown or about to be: the delay is not restarted
    char text[81] = {0};
    LoadStringA(instance, UINT(id_ + stringBase_), text, sizeof(text));
    std::memcpy(requestedText_, text, sizeof(text));
  }
  if (item)
    hoverRect_ = *item;
  else
    SetRectEmpty(&hoverRect_);
  // The window must exist before the next call, which compares hwnd_ with g_lastShown to spare
  // this tip itself.
  if (!CreateTipWindow(instance, owner)) return 0;
  CloseLastShownIfOther();
  // Recorded before the delay ends, so that another tip opening meanwhile also cancels this one's
  // pending timer.
  g_lastShown = hwnd_;
  SetWindowLongPtrW(hwnd_, kLongObject28, reinterpret_cast<LONG_PTR>(this));
  shownId_ = id_;
  MeasureAndPlace(pt);
  StartShowing();
  // A text of its own has no id to return; 1 keeps the result apart from the 0 of a failure.
  return id_ == -1 ? 1 : id_;
}

// Null colours stand for the system's tooltip colours. The column is centred with textWidth_, so
// MeasureAndPlace must have run for this text.
void CToolTipWnd::Draw(HDC dc, const RECT& r, const COLORREF* text, const COLORREF* back,
                       bool vertical) {
  HBRUSH brush = CreateSolidBrush(back ? *back : GetSysColor(COLOR_INFOBK));
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, text ? *text : GetSysColor(COLOR_INFOTEXT));
  LOGFONTA lf{};
  std::vector<wchar_t> wide = Wide932(shownText_);
  TipFontFor(&lf, vertical, wide.data(), int(wide.size()));
  HFONT font = CreateFontIndirectA(&lf);
  HGDIOBJ old = SelectObject(dc, font);
  int n = int(strnlen(shownText_, 80));
  if (!vertical) {
    TextOutA(dc, r.left + 2, r.top + 2, shownText_, n);
  } else {
    // One character under the other; with the vertical face the glyphs stand upright and are
    // drawn leftwards from the right edge of their cell: the column stands in the middle.
    int column = textWidth_ > 0 ? textWidth_ : int(r.right - r.left);
    // In a client area 18 wide, a column of 14 gets x = (18 + 14) / 2 = 16: its cells cover 2 to
    // 16, two pixels free on either side.
    int x = int(r.left) + (int(r.right - r.left) + column) / 2;
    int y = r.top + 1 + kVerticalRoom / 2;
    for (int i = 0; i < n && y < r.bottom;) {
      int len = (IsLeadByte932(static_cast<unsigned char>(shownText_[i])) && i + 1 < n) ? 2 : 1;
      SIZE s{};
      GetTextExtentPoint32A(dc, shownText_ + i, len, &s);
      TextOutA(dc, x, y, shownText_ + i, len);
      y += s.cx > 0 ? s.cx : s.cy;
      i += len;
    }
  }
  SelectObject(dc, old);
  DeleteObject(font);
}

void CToolTipWnd::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd_, &ps);
  RECT client{};
  GetClientRect(hwnd_, &client);
  // Saving the state keeps whatever Draw, which a derived class may replace, sets in the context
  // from lasting.
  int saved = SaveDC(dc);
  Draw(dc, client, nullptr, nullptr, vertical_ != 0);
  RestoreDC(dc, saved);
  EndPaint(hwnd_, &ps);
}

void CToolTipWnd::OnTimer(UINT_PTR id) {
  if (id == kShowTimer) {
    ShowNow();
  } else if (id == kRestTimer) {
    POINT now{};
    GetCursorPos(&now);
    // Two equal positions one interval apart count as rest; Hide then kills this timer too.
    if (now.x == lastCursor_.x && now.y == lastCursor_.y)
      Hide();
    else
      lastCursor_ = now;
  }
}

LRESULT CToolTipWnd::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_SETCURSOR:
      if (closeOnCursor_) Close();
      // Close clears hwnd_, so the handle is looked at again before the default handling.
      return hwnd_ ? DefWindowProcW(hwnd_, msg, wp, lp) : 0;
    case WM_TIMER:
      OnTimer(wp);
      return 0;
    default:
      return DefWindowProcW(hwnd_, msg, wp, lp);
  }
}

LRESULT CALLBACK CToolTipWnd::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  CToolTipWnd* self = ObjectOf(hwnd);
  if (msg == WM_CREATE && !self && g_creating) {
    g_creating->hwnd_ = hwnd;
    return g_creating->OnMessage(msg, wp, lp);
  }
  // Also reached when the window goes without DestroyTip, for example along with its owner.
  // Forgetting the handle makes the next Show create a new window.
  if (msg == WM_DESTROY) {
    SetWindowLongPtrW(hwnd, kLongObject, 0);
    SetWindowLongPtrW(hwnd, kLongObject28, 0);
    if (g_lastShown == hwnd) g_lastShown = nullptr;
    if (self && self->hwnd_ == hwnd) self->hwnd_ = nullptr;
    return 0;
  }
  if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
  // Answered here and not passed on, so an OnMessage override does not see this message from the
  // window.
  if (msg == WM_SETCURSOR) {
    // Closing destroys the window: finish the default handling on the handle first.
    LRESULT r = DefWindowProcW(hwnd, msg, wp, lp);
    if (self->closeOnCursor_) self->Close();
    return r;
  }
  return self->OnMessage(msg, wp, lp);
}

}  // namespace ovra
