/*
 * Implements the small popup windows of the UI: the mode indicator at the caret, the prediction
 * tip and the tooltip of the bars. Each follows the same path on top of CToolTipWnd: create the
 * window, work out its size and place, clamp it to the screen, then call StartShowing and draw in
 * OnPaint. The measuring and the painting must agree on fonts, margins and gaps, since the window
 * is sized before it is painted. The indicator and the prediction tip live in UiState, and the
 * routines at the end hide or delete them there.
 */
#include "ime/ui/win32/ui_tips.h"

#include <algorithm>
#include <cstring>

#include "common/win32/monitor_win32.h"
#include "ime/ui/key_label.h"
#include "ime/ui/tip_texts.h"
#include "ime/ui/win32/text_layer.h"
#include "ime/ui/win32/ui_draw.h"
#include "ime/ui/win32/ui_state.h"
#include "ime/ui/win32/ui_text.h"

namespace ovra::ui {
namespace {

constexpr UINT_PTR kExpandTimer = 10;
constexpr UINT_PTR kTrackTimer = 11;
// CBarTip::OnTimer treats this timer as the end of the show delay.
constexpr UINT_PTR kShowTimerId = 2;
// The prediction tip: pixels between its border and its text, and the height of the gap that
// holds the rule between the text and its keys.
constexpr int kPredictMargin = 3;
constexpr int kPredictRuleGap = 5;

bool g_indicatorShown = false;
// The values of the last bar tooltip of ids 516-519, process-wide.
std::u16string g_lastBarValue;
int g_lastBarId = -1;

// The status font of the bar tooltip, or the system font without the metrics.
HFONT BarTipFont() {
  // The caller owns the font and must delete it. On null the callers select the stock system font,
  // which is not deleted.
  NONCLIENTMETRICSW ncm{};
  ncm.cbSize = sizeof(ncm);
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0))
    return CreateFontIndirectW(&ncm.lfStatusFont);
  return nullptr;
}

// The UI window that owns a bar or child window, and its context.
HIMC ContextOfOwner(HWND owner) {
  // Climbs the chain of owners, starting with the window itself, until the class name is that of
  // the UI window. A chain that ends without one gives null, and the tooltip then appears without
  // context values.
  for (HWND w = owner; w; w = GetWindow(w, GW_OWNER)) {
    wchar_t name[32] = {0};
    GetClassNameW(w, name, 32);
    if (std::wcscmp(name, kUiClassName) == 0)
      return UiContext(w);
  }
  return nullptr;
}

}  // namespace

// --- Caret mode indicator -------------------------------------------------------------------

CModeIndicatorTip::CModeIndicatorTip() {
  // No delay, no hover check and no closing on cursor movement: the indicator belongs to the
  // caret, not to the mouse. A positive time from the settings makes it close by itself, while 0
  // or less sets no such limit.
  delayedShow_ = 0;
  hoverCheck_ = 0;
  closeWhenOther_ = 0;
  closeOnCursor_ = 0;
  int32_t time = Sb().opt.caretModeTime;
  if (time > 0) SetCloseWhenRests(true, time);
}

CModeIndicatorTip::~CModeIndicatorTip() { g_indicatorShown = false; }

// Forgetting the id makes the next ShowIndicator build the window again, even for the mode shown
// last.
void CModeIndicatorTip::Close() {
  CToolTipWnd::Close();
  indicatorId_ = -1;
  g_indicatorShown = false;
}

bool CModeIndicatorTip::Detailed() const { return Sb().opt.caretModeDetail != 0; }

// The table holds three groups of six: plain, detailed and detailed vertical. Id 4, detailed and
// vertical, gives 2 * 6 + 4 = 16, "OFFEIDAIV". The vertical flag has no effect on the plain set,
// and an id outside 0 to 5 is taken as 0.
const char* CModeIndicatorTip::BitmapName(int id, bool detailed, bool vertical) {
  static const char* const kNames[18] = {
      "ONEISHO",   "ONEIDAI",   "ONKANA",   "OFFEISHO",   "OFFEIDAI",   "OFFKANA",
      "ONEISHOD",  "ONEIDAID",  "ONKANAD",  "OFFEISHOD",  "OFFEIDAID",  "OFFKANAD",
      "ONEISHOV",  "ONEIDAIV",  "ONKANAV",  "OFFEISHOV",  "OFFEIDAIV",  "OFFKANAV"};
  if (id < 0 || id > 5) id = 0;
  int group = !detailed ? 0 : vertical ? 2 : 1;
  return kNames[group * 6 + id];
}

// The sizes are fixed here and not read from the bitmaps, so a bitmap of another size must be
// matched by a change here. Ids from 3 up are the narrower "off" pictures.
SIZE CModeIndicatorTip::BitmapSize(int id, bool detailed, bool vertical) {
  bool off = id >= 3;
  if (!detailed) return {off ? 2 : 4, 4};
  if (!vertical) return {off ? 28 : 35, 12};
  return {14, off ? 30 : 33};
}

int CModeIndicatorTip::ShowIndicator(HINSTANCE instance, HWND owner, POINT pt, int id) {
  // A repeated request for the mode on display changes nothing, so the window is neither moved nor
  // repainted.
  if (id == indicatorId_ && shown_) return id;
  if (!CreateTipWindow(instance, owner)) return 0;
  indicatorId_ = id;
  bool detailed = Detailed();
  SIZE size = BitmapSize(id, detailed, verticalPlacement_);
  // One pixel is added on each side for the frame: a 35 by 12 picture gets a window of 37 by 14.
  // In vertical placement the window lies to the left of the point, with its right edge on it.
  int w = size.cx + 2, h = size.cy + 2;
  int left = verticalPlacement_ ? pt.x - w : pt.x;
  windowRect_ = {left, pt.y, left + w, pt.y + h};
  ClampRectToScreen(&windowRect_);
  InvalidateRect(hwnd_, nullptr, FALSE);
  delayedShow_ = 0;
  StartShowing();
  g_indicatorShown = true;
  return id;
}

LRESULT CModeIndicatorTip::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCPAINT) return 0;  // the frame is drawn by hand after each paint
  return CToolTipWnd::OnMessage(msg, wp, lp);
}

// Paints in two passes. The picture goes into the client area through the paint DC, then the frame
// is drawn through a window DC, which also covers the non-client border.
void CModeIndicatorTip::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd_, &ps);
  bool detailed = Detailed();
  SIZE size = BitmapSize(indicatorId_, detailed, verticalPlacement_);
  HBITMAP bmp = LoadUiBitmap(BitmapName(indicatorId_, detailed, verticalPlacement_));
  if (bmp) {
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(dc, 0, 0, size.cx, size.cy, mem, 0, 0, SRCCOPY);
    // The bitmap must be out of the memory DC before it is deleted, because GDI does not delete a
    // bitmap that is still selected.
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bmp);
  }
  EndPaint(hwnd_, &ps);
  HDC wdc = GetWindowDC(hwnd_);
  RECT r{};
  GetWindowRect(hwnd_, &r);
  // A window DC has its origin at the window's top left corner, so the screen rectangle is reduced
  // to its width and height.
  RECT frame{0, 0, r.right - r.left, r.bottom - r.top};
  HBRUSH brush = CreateSolidBrush(detailed ? RGB(0x00, 0x00, 0x0A) : RGB(255, 255, 255));
  FrameRect(wdc, &frame, brush);
  DeleteObject(brush);
  ReleaseDC(hwnd_, wdc);
}

// --- Prediction tip -----------------------------------------------------------------------

CPredictTip::CPredictTip() {
  delayedShow_ = 0;
  hoverCheck_ = 0;
  closeOnCursor_ = 0;
}

// Takes at most 100 units; null counts as empty text. The result compares the old text with the
// new one before it is replaced: 0 for the same text, otherwise -1 or 1 by their order.
int CPredictTip::SetPredictText(const char16_t* text) {
  std::u16string next;
  for (int i = 0; text && text[i] && i < 100; ++i) next += text[i];
  int cmp = text_.compare(next);
  text_ = next;
  id_ = -1;
  shownId_ = -1;
  return cmp < 0 ? -1 : cmp > 0 ? 1 : 0;
}

void CPredictTip::SetKeyLabels(const std::u16string& commit, const std::u16string& predict) {
  keyLines_[0] = u"確定 : " + (commit.empty() ? std::u16string(u"(キー割付なし)") : commit);
  keyLines_[1] = u"省入力候補 : " + (predict.empty() ? std::u16string(u"(キー割付なし)") : predict);
}

// The size is given along and across the text, not as screen width and height: the callers swap cx
// and cy for vertical text. Text of 60 by 16 with key lines of 100 by 16 and 120 by 16 gives 120
// by 48, plus 5 for the gap and 8 for the margins: 128 by 61.
void CPredictTip::Measure(bool expanded, SIZE* size) {
  HDC screen = GetDC(nullptr);
  TEXTDC dc = TextCreateDC(screen);
  // Measured upright in the face the tip draws with.
  LOGFONTA lf{};
  TipFontFor(&lf, vertical_ != 0, reinterpret_cast<const wchar_t*>(text_.c_str()), int(text_.size()));
  // A face name starting with "@" selects the glyphs turned for vertical writing. Dropping the
  // sign and the rotation makes cx the length of the line. The move overlaps itself and carries
  // the terminator along, hence memmove.
  if (lf.lfFaceName[0] == '@') {
    std::memmove(lf.lfFaceName, lf.lfFaceName + 1, sizeof(lf.lfFaceName) - 1);
    lf.lfEscapement = lf.lfOrientation = 0;
  }
  TEXTFONT font = TextCreateFont(dc, &lf);
  TEXTFONT old = TextSelectFont(dc, font);
  SIZE s{};
  TextGetExtentW(dc, text_.c_str(), int(text_.size()), &s);
  int width = s.cx, height = s.cy;
  if (expanded) {
    for (const std::u16string& line : keyLines_) {
      SIZE k{};
      TextGetExtentW(dc, line.c_str(), int(line.size()), &k);
      width = std::max<int>(width, k.cx);
      height += k.cy;
    }
    height += kPredictRuleGap;
  }
  TextSelectFont(dc, old);
  TextDeleteFont(dc, font);
  TextDeleteDC(dc);
  ReleaseDC(nullptr, screen);
  // The text keeps a margin inside the border on every side.
  size->cx = width + 2 * (kPredictMargin + 1);
  size->cy = height + 2 * (kPredictMargin + 1);
}

// Shows the text alone at first; OnTimer adds the key lines after two seconds. The unclamped
// anchor is kept for that second placement. For vertical text the window extends to the left of
// the anchor.
int CPredictTip::ShowAt(HINSTANCE instance, HWND owner, POINT anchor) {
  if (!CreateTipWindow(instance, owner)) return 0;
  anchor_ = anchor;
  expanded_ = false;
  SIZE size{};
  Measure(false, &size);
  if (vertical_)
    windowRect_ = {anchor.x - size.cy, anchor.y, anchor.x, anchor.y + size.cx};
  else
    windowRect_ = {anchor.x, anchor.y, anchor.x + size.cx, anchor.y + size.cy};
  ClampRectToScreen(&windowRect_);
  InvalidateRect(hwnd_, nullptr, TRUE);
  StartShowing();
  SetTimer(hwnd_, kExpandTimer, 2000, nullptr);
  return 1;
}

// Handles the one-time expansion and leaves other timers to the base class. The rectangle is
// worked out again from the anchor, not from the present window, which clamping may have moved.
void CPredictTip::OnTimer(UINT_PTR id) {
  if (id != kExpandTimer) {
    CToolTipWnd::OnTimer(id);
    return;
  }
  KillTimer(hwnd_, kExpandTimer);
  expanded_ = true;
  SIZE size{};
  Measure(true, &size);
  if (vertical_)
    windowRect_ = {anchor_.x - size.cy, anchor_.y, anchor_.x, anchor_.y + size.cx};
  else
    windowRect_ = {anchor_.x, anchor_.y, anchor_.x + size.cx, anchor_.y + size.cy};
  ClampRectToScreen(&windowRect_);
  // The window is resized in place without being activated, so typing goes on in the application.
  SetWindowPos(hwnd_, HWND_TOPMOST, windowRect_.left, windowRect_.top,
               windowRect_.right - windowRect_.left, windowRect_.bottom - windowRect_.top,
               SWP_NOACTIVATE);
  InvalidateRect(hwnd_, nullptr, TRUE);
}

void CPredictTip::Close() {
  // The timer is stopped while the window handle is still at hand. Otherwise it could expand a tip
  // that has been closed.
  if (hwnd_) KillTimer(hwnd_, kExpandTimer);
  CToolTipWnd::Close();
  anchor_ = {int32_t(0x80000000u), int32_t(0x80000000u)};
  expanded_ = false;
}

void CPredictTip::OnPaint() {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd_, &ps);
  RECT client{};
  GetClientRect(hwnd_, &client);
  // Pen and brush have the same colour, so this tip has a plain background with no outline.
  FillRectWithPen(hdc, GetSysColor(COLOR_INFOBK), GetSysColor(COLOR_INFOBK), client);
  TEXTDC dc = TextCreateDC(hdc);
  LOGFONTA lf{};
  // Unlike Measure, painting keeps the "@" face and the rotation, since here the text has to
  // appear in its real direction.
  TipFontFor(&lf, vertical_ != 0, reinterpret_cast<const wchar_t*>(text_.c_str()), int(text_.size()));
  TEXTFONT font = TextCreateFont(dc, &lf);
  TEXTFONT old = TextSelectFont(dc, font);
  TextSetColor(dc, GetSysColor(COLOR_INFOTEXT));
  TextSetBkMode(dc, TRANSPARENT);
  std::u16string lines[3] = {text_, keyLines_[0], keyLines_[1]};
  int count = expanded_ ? 3 : 1;
  // The distance already used by earlier lines, starting at the margin. It runs down from the top
  // for horizontal text and leftwards from the right edge for vertical text.
  int along = kPredictMargin;
  for (int i = 0; i < count; ++i) {
    SIZE s{};
    TextGetExtentW(dc, lines[i].c_str(), int(lines[i].size()), &s);
    int lineHeight = vertical_ ? s.cx : s.cy;
    if (vertical_)
      TextDrawW(dc, client.right - kPredictMargin - along, kPredictMargin, lines[i].c_str(), int(lines[i].size()));
    else
      TextDrawW(dc, kPredictMargin, along, lines[i].c_str(), int(lines[i].size()));
    along += lineHeight;
    if (i == 0 && expanded_) {
      // A rule in the middle of the gap between the text and the keys.
      int at = along + kPredictRuleGap / 2;
      // The rule is drawn with GDI on the paint DC, while the text goes through the text layer's
      // DC made from it.
      HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_INFOTEXT));
      HGDIOBJ oldPen = SelectObject(hdc, pen);
      if (vertical_) {
        MoveToEx(hdc, client.right - at, kPredictMargin, nullptr);
        LineTo(hdc, client.right - at, client.bottom - kPredictMargin);
      } else {
        MoveToEx(hdc, kPredictMargin, at, nullptr);
        LineTo(hdc, client.right - kPredictMargin, at);
      }
      SelectObject(hdc, oldPen);
      DeleteObject(pen);
      // Must be the same gap that Measure added. If the text ends at 19, the rule is at 21 and the
      // first key line starts at 24.
      along += kPredictRuleGap;
    }
  }
  TextSelectFont(dc, old);
  TextDeleteFont(dc, font);
  TextDeleteDC(dc);
  EndPaint(hwnd_, &ps);
}

// --- Bar tooltip -------------------------------------------------------------------------------

CBarTip::CBarTip() { stringBase_ = 1500; }

// Prepares the tooltip for the item in id_ and starts its delay. It returns the id, or 0 when the
// owner check fails, no item is set or the window cannot be made. The value is worked out before
// the test for a repeated item, because that test may depend on it.
int CBarTip::ShowBarTip(HINSTANCE instance, HWND owner, const RECT* item, bool withKey) {
  if (!OwnerCheck(owner)) return 0;
  if (id_ == -1) return 0;
  HIMC himc = ContextOfOwner(owner);
  // The bar may have no context. The locks then yield null, contextOpen becomes false and the key
  // line stays empty.
  CImcLock imc(himc);
  CImcPrivateLock priv(imc.Get());
  SETTINGSBLOCK& sb = Sb();
  TipValueEnvironment env;
  env.priv = priv.Get();
  env.contextOpen = imc && imc->fOpen;
  env.windowsNt3 = bIsWindowsNT3();
  env.toolBarMaximised = sb.toolbar.paletteSize != 0;
  ReadSetAndMacroNames(sb, env.setNames, env.macroNames);
  std::u16string value = BarTipValue(id_, env, nullptr);
  if (id_ == shownId_) {  // shown or about to be: the delay is not restarted
    if (id_ < 516 || id_ > 519) return id_;
    // For ids 516 to 519 the value is compared too: if it has changed, the tip is built again
    // although the item is the same.
    if (id_ == g_lastBarId && value == g_lastBarValue) return id_;
  }
  g_lastBarId = id_;
  g_lastBarValue = value;
  // Name, value and key lines.
  if (id_ >= 512 && id_ <= 519) {
    lines_[0] = value;
    lines_[1].clear();
  } else {
    wchar_t name[81] = {0};
    LoadStringW(instance, UINT(id_ + stringBase_), name, 81);
    lines_[0] = reinterpret_cast<const char16_t*>(name);
    lines_[1] = value.empty() ? std::u16string() : u"【" + value + u"】";
  }
  lines_[2].clear();
  if (withKey && id_ <= 300 && priv && priv->context) {
    uint16_t key = priv->context->pGetKeyListA(id_);
    if (key != kNoKey) lines_[2] = KeyLabel(key, sb.opt.keyboardType);
  }
  // The rectangle is in the owner's client coordinates, because OnTimer converts the cursor to
  // those before testing it. An empty rectangle means that there is no area to leave.
  if (item)
    hoverRect_ = *item;
  else
    SetRectEmpty(&hoverRect_);
  if (!CreateTipWindow(instance, owner)) return 0;
  CloseLastShownIfOther();
  // Set only once the window exists, so a failed creation is tried again on the next request.
  shownId_ = id_;
  // The lines shown, top to bottom, are also the window's text: what a screen reader reads.
  std::u16string spoken;
  for (const std::u16string* text : {&lines_[0], &lines_[1], &lines_[2]}) {
    if (!ShowsLine(*text)) continue;
    spoken += (spoken.empty() ? u"" : u"\r\n") + *text;
  }
  SetWindowTextW(hwnd_, W(spoken));
  // Measure the lines with the status font.
  HDC dc = GetDC(hwnd_);
  HFONT font = BarTipFont();
  HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
  int width = 0, height = 0;
  for (const std::u16string& line : lines_) {
    if (line.empty()) continue;
    SIZE s{};
    GetTextExtentPoint32W(dc, W(line), int(line.size()), &s);
    width = std::max<int>(width, s.cx);
    height += s.cy;
  }
  SelectObject(dc, old);
  if (font) DeleteObject(font);
  ReleaseDC(hwnd_, dc);
  width += 8;
  height += 3;
  POINT cursor{};
  GetCursorPos(&cursor);
  RECT work = WorkAreaAtPoint(cursor);
  RECT r{cursor.x + 5, cursor.y + 18, cursor.x + 5 + width, cursor.y + 18 + height};
  // At the right border the tip is pushed back inside: with a work area ending at 1920 and a right
  // edge of 1950, it moves by -31 and ends at 1919.
  if (r.right > work.right) OffsetRect(&r, work.right - 1 - r.right, 0);
  // At the bottom the tip jumps above the cursor. It started 18 pixels below, so moving up by its
  // height plus 30 leaves its lower edge 12 pixels above the cursor.
  if (r.bottom > work.bottom) OffsetRect(&r, 0, -(height + 30));
  ClampRectToScreen(&r);
  windowRect_ = r;
  InvalidateRect(hwnd_, nullptr, TRUE);
  // The tip appears after 500 ms, and OnTimer checks the cursor again at that moment.
  delayedShow_ = 1;
  showDelay_ = 500;
  StartShowing();
  return id_;
}

// Recognises a line by its address, so the argument must be an element of lines_ itself; a copy
// would get past the tests. Ids 512 to 514 show the first line alone, and the key line is left out
// from id 300 up.
bool CBarTip::ShowsLine(const std::u16string& line) const {
  if (line.empty()) return false;
  const bool nameOnly = id_ >= 512 && id_ <= 514;
  if (nameOnly && &line != &lines_[0]) return false;
  return !(&line == &lines_[2] && id_ >= 300);
}

// Two timers work in turn. The first ends the delay and shows the tip if the cursor is still over
// the item. The second then checks every 5 ms and hides the tip once the cursor has left.
void CBarTip::OnTimer(UINT_PTR id) {
  POINT cursor{};
  GetCursorPos(&cursor);
  POINT pt = cursor;
  if (owner_) ScreenToClient(owner_, &pt);
  bool inside = IsRectEmpty(&hoverRect_) || PtInRect(&hoverRect_, pt);
  if (id == kShowTimerId) {
    KillTimer(hwnd_, kShowTimerId);
    if (!inside) {
      shownId_ = -1;  // not shown: the next request for it shows it
      return;
    }
    ShowNow();
    // Without an item rectangle the cursor always counts as inside, so tracking would never end
    // the tip and is not started.
    if (!IsRectEmpty(&hoverRect_)) SetTimer(hwnd_, kTrackTimer, 5, nullptr);
    return;
  }
  if (id == kTrackTimer) {
    if (!inside) {
      KillTimer(hwnd_, kTrackTimer);
      Hide();
    }
    return;
  }
  CToolTipWnd::OnTimer(id);
}

void CBarTip::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd_, &ps);
  RECT client{};
  GetClientRect(hwnd_, &client);
  FillRectWithPen(dc, GetSysColor(COLOR_INFOBK), GetSysColor(COLOR_INFOTEXT), client);
  HFONT font = BarTipFont();
  HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
  // Stacked upwards from the bottom: the key, the value, the name on top.
  RECT line = client;
  // Leaves the bottom pixel row to the outline. In a client area 40 high with lines of 16, the
  // lowest line takes 23 to 39 and the next one 7 to 23.
  line.bottom -= 1;
  const std::u16string* order[3] = {&lines_[2], &lines_[1], &lines_[0]};
  for (const std::u16string* text : order) {
    if (!ShowsLine(*text)) continue;
    SIZE s{};
    GetTextExtentPoint32W(dc, W(*text), int(text->size()), &s);
    RECT r{line.left, line.bottom - s.cy, line.right, line.bottom};
    DrawTextW(dc, W(*text), int(text->size()), &r, DT_CENTER | DT_SINGLELINE | DT_BOTTOM);
    line.bottom -= s.cy;
  }
  SelectObject(dc, old);
  if (font) DeleteObject(font);
  EndPaint(hwnd_, &ps);
}

// --- The UI window's indicator and tip --------------------------------------------------------

void HideIndicator() {
  // Hides the window but keeps the object for the next mode change; DeleteIndicator is what frees
  // it.
  if (CModeIndicatorTip* tip = UiState().indicator) {
    tip->Hide();
    g_indicatorShown = false;
  }
}

void DeleteIndicator() {
  delete UiState().indicator;
  UiState().indicator = nullptr;
  g_indicatorShown = false;
}

bool IndicatorWindowLive() { return UiState().indicator && UiState().indicator->IsWindow(); }

// The tip is hidden before it is deleted, and the state returns to -1 (no tip) even when there was
// no object.
void DestroyTip() {
  UiModuleState& state = UiState();
  if (state.tip) {
    state.tip->Hide();
    delete state.tip;
    state.tip = nullptr;
  }
  state.tipState = -1;
}

bool TipExists() { return UiState().tip != nullptr; }

}  // namespace ovra::ui
