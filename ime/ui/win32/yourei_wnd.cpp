// The homonym usage-example window and the candidate window's side of it: when it is due (a
// pause on a candidate with examples, by keyboard or pointer), how it asks the engine to show it
// (key function 94), how it opens on the engine's answer, follows the selection and closes.
#include "ime/ui/win32/yourei_wnd.h"

#include <algorithm>
#include <cstring>

#include "common/imeesc.h"
#include "common/str_table.h"
#include "common/win32/monitor_win32.h"
#include "ime/ui/draw_geometry.h"
#include "ime/ui/win32/cand_wnd.h"
#include "ime/ui/win32/scroll_wnd.h"
#include "ime/ui/win32/text_layer.h"
#include "ime/ui/win32/ui_draw.h"
#include "ime/ui/win32/ui_parts.h"
#include "ime/ui/win32/ui_state.h"
#include "ime/ui/win32/ui_tips.h"
#include "ime/ui/win32/ui_wnd_util.h"

namespace ovra::ui {

namespace {

// This bounds the walk over the engine's array if the null that ends it is not met. It also keeps
// entry indexes at 63 or below, so they stay apart from the hit codes that follow.
constexpr int kMaxEntries = 64;
// HitTest returns these codes and plain entry indexes through the same int, and pressed_ stores
// either. The codes must therefore stay above the largest entry index, with -1 left for no hit.
constexpr int kHitClose = 102, kHitWrap = 103, kHitCaption = 101;
constexpr int kRoomBeside = 150;  // pixels of work area beside the candidate window it needs
constexpr int kKfOpenExamples = 94, kKfCloseExamples = 95;
constexpr int kYoureiBarInset = 2;   // title bars from the window's borders
constexpr int kYoureiTitleLead = 5;  // a title's text from its bar's start

// The selection the usage-example logic saw last (process-wide, one candidate window at a time).
int g_lastSelection = -1;

RECT Work(HWND w) { return WorkAreaOfWindow(w); }

SIZE DlgFrame() { return {GetSystemMetrics(SM_CXDLGFRAME), GetSystemMetrics(SM_CYDLGFRAME)}; }

// The caller owns both contexts. It deletes the returned text context first and then releases
// *screen with ReleaseDC(nullptr, ...), as MakeFonts and TextExtent do.
TEXTDC ScreenText(HDC* screen) {
  *screen = GetDC(nullptr);
  return TextCreateDC(*screen);
}

}  // namespace

// A zero address gives an empty list, which the layout and painting code accepts. Each row is
// stored with its own length as its sole break position, the same form PaintPage hands to
// YoureiCutLine. Tag and value are narrowed to 16 bits here, so comparisons with tag_ and value_
// work on the signed 16-bit numbers.
std::vector<YoureiEntry> ReadYoureiEntries(uintptr_t address) {
  std::vector<YoureiEntry> out;
  if (!address) return out;
  // The engine's tables live in this process; the array ends with a null.
  const CStrTable* const* tables = reinterpret_cast<const CStrTable* const*>(address);
  for (int i = 0; i < kMaxEntries && tables[i]; ++i) {
    const CStrTable& t = *tables[i];
    YoureiEntry e;
    e.tag = int16_t(t.nGetTag());
    e.value = int16_t(t.nGetValue());
    e.title = t.Title();
    for (size_t r = 0; r < t.nRows(); ++r) e.rows.push_back({t.Row(r), {int(t.Row(r).size())}});
    out.push_back(std::move(e));
  }
  return out;
}

CYoureiWnd::CYoureiWnd() = default;

CYoureiWnd::~CYoureiWnd() {
  StopTimers();
  delete scrollBar_;
  delete tip_;
  DropBitmap();
  FreeFonts();
}

// Changes the flag alone and returns the old one. The fonts and the window's size were made for
// the earlier direction and stay so until MakeFonts and Layout run again.
int CYoureiWnd::SetVertical(int vertical) {
  int old = vertical_;
  vertical_ = vertical;
  return old;
}

// The handles are cleared after deletion because both MakeFonts and the destructor come through
// here, and a stale handle would be deleted twice.
void CYoureiWnd::FreeFonts() {
  DeleteUiTextFont(reinterpret_cast<TEXTFONT>(font_));
  DeleteUiTextFont(reinterpret_cast<TEXTFONT>(bold_));
  font_ = bold_ = nullptr;
}

// The system status font at 14 pixels (the text layer's default face when the system has none);
// vertical: its "@" face turned a quarter.
void CYoureiWnd::MakeFonts() {
  FreeFonts();
  NONCLIENTMETRICSA m{};
  // The size stops right after lfMessageFont, leaving out the padded-border member that newer
  // headers append. Systems older than that member reject the larger structure size, while newer
  // ones accept both.
  m.cbSize = offsetof(NONCLIENTMETRICSA, lfMessageFont) + sizeof(LOGFONTA);
  LOGFONTA lf{};
  if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, m.cbSize, &m, 0)) lf = m.lfStatusFont;
  else lstrcpynA(lf.lfFaceName, "MS UI Gothic", LF_FACESIZE);
  // A negative height asks for 14 pixels of character height without the internal leading. Zero
  // width lets the font mapper choose the matching width.
  lf.lfHeight = -14;
  lf.lfWidth = 0;
  // The "@" takes one place in the buffer, so the name gets LF_FACESIZE - 1 bytes including its
  // null and a long face name is cut rather than overrun. The angle is in tenths of a degree: 2700
  // is 270 degrees counterclockwise, which makes the text run downward.
  if (vertical_) {
    char face[LF_FACESIZE] = "@";
    lstrcpynA(face + 1, lf.lfFaceName, LF_FACESIZE - 1);
    lstrcpynA(lf.lfFaceName, face, LF_FACESIZE);
    lf.lfEscapement = lf.lfOrientation = 2700;
  }
  font_ = reinterpret_cast<HFONT>(CreateUiTextFont(&lf));
  lf.lfWeight = FW_BOLD;
  bold_ = reinterpret_cast<HFONT>(CreateUiTextFont(&lf));
  HDC screen;
  TEXTDC dc = ScreenText(&screen);
  // The line height is measured on the bold face, since titles can be drawn with it. A reported
  // height of 16 gives lines of 18 pixels, and the floor of 12 keeps the height at 14 or more even
  // if the metrics stay zero. Layout divides pages by this number, so the fonts must exist before
  // it runs.
  TEXTFONT old = TextSelectFont(dc, reinterpret_cast<TEXTFONT>(bold_));
  TEXTMETRICA tm{};
  TextGetMetrics(dc, &tm);
  TextSelectFont(dc, old);
  TextDeleteDC(dc);
  ::ReleaseDC(nullptr, screen);
  lineHeight_ = std::max<int>(tm.tmHeight, 12) + 2;
}

// Measures one string along its line, for horizontal and vertical pages alike. Layout and
// PaintPage both pass it as the measuring callback with the normal face, so their line breaks
// agree.
int CYoureiWnd::TextExtent(const std::u16string& s, bool bold) const {
  if (s.empty()) return 0;
  HDC screen;
  TEXTDC dc = ScreenText(&screen);
  TEXTFONT old = TextSelectFont(dc, reinterpret_cast<TEXTFONT>(bold ? bold_ : font_));
  SIZE size{0, 0};
  TextGetExtentW(dc, s.data(), int(s.size()), &size);
  TextSelectFont(dc, old);
  TextDeleteDC(dc);
  ::ReleaseDC(nullptr, screen);
  return size.cx;
}

// Paint redraws the page just when page_bitmap_ is null. Any change to what is shown (page,
// current entry, pressed button, size, wrapping) must drop the bitmap before invalidating, or the
// old picture is copied out again.
void CYoureiWnd::DropBitmap() {
  if (page_bitmap_) DeleteObject(page_bitmap_);
  page_bitmap_ = nullptr;
}

// Creates the window hidden and empty, then sizes it. MakeFonts has to come after vertical_ is set
// and before Layout, which needs lineHeight_ and the fonts for measuring. The window is disabled,
// so clicks reach it as WM_SETCURSOR and are handled in OnSetCursor. On false the caller still
// owns the object and deletes it.
bool CYoureiWnd::Init(HWND cand, bool vertical, int tag, int value, uintptr_t entries) {
  cand_ = cand;
  vertical_ = vertical ? 1 : 0;
  caption_ = GetSystemMetrics(SM_CYCAPTION) * 3 / 4;
  tag_ = tag;
  value_ = value;
  address_ = entries;
  entries_ = ReadYoureiEntries(entries);
  delete scrollBar_;
  scrollBar_ = new CScrollWnd(UiState().instance);
  RECT none{0, 0, 0, 0};
  if (!Create(UiState().instance, cand, nullptr, WS_POPUP | WS_DISABLED | WS_DLGFRAME, &none, false)) return false;
  MakeFonts();
  Layout(0);
  return true;
}

void CYoureiWnd::SetCurrent(int tag, int value) {
  if (tag == tag_ && value == value_) return;
  tag_ = tag;
  value_ = value;
  page_ = YoureiPageOf(entries_, pageEnds_, tag, value);
  DropBitmap();
  Invalidate(nullptr, false);
}

// Recomputes line length, page size, page breaks and position. Zero for entries keeps the copies
// already held, and another address reads the tables again. "Along" is the direction in which a
// line of text runs and "across" the one in which lines stack, so the two swap screen axes between
// horizontal and vertical pages.
void CYoureiWnd::Layout(uintptr_t entries) {
  if (entries) {
    address_ = entries;
    entries_ = ReadYoureiEntries(entries);
  }
  SIZE f = DlgFrame();
  RECT candRect{};
  ::GetWindowRect(cand_, &candRect);
  // An x of 0x80000000 marks that the user has not placed the window. Until then it is positioned
  // from the candidate window.
  const bool userPlaced = user_.x != int32_t(0x80000000u);
  RECT work = userPlaced ? WorkAreaAtPoint(user_) : Work(cand_);
  int along, across;
  // Without a user position, the line may use the larger free side of the candidate window. With a
  // work area from 0 to 1920 and a candidate window from 600 to 900, that is max(1020, 600) = 1020
  // pixels, less the frame.
  if (!vertical_) {
    along = userPlaced ? work.right - user_.x
                       : std::max(work.right - candRect.right, candRect.left - work.left);
    along -= 2 * f.cx;
    across = (work.bottom - work.top) - 2 * f.cy - caption_;
  } else {
    along = userPlaced ? work.bottom - user_.y
                       : std::max(work.bottom - candRect.bottom, candRect.top - work.top);
    along -= 2 * f.cy + caption_;
    across = (work.right - work.left) - 2 * f.cx;
  }
  SETTINGSBLOCK& sb = Sb();
  int32_t* stored = sb.homonymSizes[vertical_ ? 1 : 0];
  // A stored line length below 200 or a negative stored page size means the default is taken, and
  // both are then limited to the room there is. After a resize the user's measures go into the
  // settings instead. They are stored here, before the trimming further down, so a short list does
  // not shrink the remembered page size.
  if (!sizing_) {
    lineLength_ = vertical_ ? 400 - 2 * f.cy - caption_ : 350 - 2 * f.cx;
    if (stored[0] >= 200) lineLength_ = stored[0];
    lineLength_ = std::max(std::min(lineLength_, along), 1);
    pageExtent_ = stored[1] >= 0 ? stored[1] : (vertical_ ? 350 : 400);
    pageExtent_ = std::max(std::min(pageExtent_, across), lineHeight_);
  } else {
    stored[0] = lineLength_;
    stored[1] = pageExtent_;
  }
  auto extent = [this](const std::u16string& s) { return TextExtent(s, false); };
  int halfWork = vertical_ ? (work.right - work.left) / 2 : (work.bottom - work.top) / 2;
  // The scroll bar's width is known to be needed only after paging, and taking it shortens the
  // lines, which can change the paging. The first pass may set scroll_ and go round once more; the
  // second finds scroll_ nonzero and cannot ask for room again.
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<int> lines;
    for (const YoureiEntry& e : entries_)
      lines.push_back(int(YoureiEntryLines(e, lineLength_ - scroll_, wrap_, extent).size()));
    // When the first entry alone is taller than the page, the page grows, up to half the work
    // area. With 18-pixel lines, 25 lines need 450; a page of 400 on a work area 1040 high is then
    // raised to 520 if that much room is available across.
    if (!lines.empty() && pageExtent_ < halfWork && lines[0] * lineHeight_ > pageExtent_)
      pageExtent_ = std::min(halfWork, std::max(across, lineHeight_));
    pageEnds_ = YoureiPages(lines, lineHeight_, pageExtent_);
    if (pageEnds_.size() > 1 && scroll_ == 0 && lineLength_ > 2 * GetSystemMetrics(SM_CXVSCROLL)) {
      // A second page: room for the scroll bar along the lines, then the layout again.
      scroll_ = vertical_ ? GetSystemMetrics(SM_CYHSCROLL) : GetSystemMetrics(SM_CXVSCROLL);
      continue;
    }
    // A single page needs no scroll bar and is trimmed to its contents. Six lines of 18 pixels use
    // 108, so a page of 400 becomes 113.
    if (pageEnds_.size() == 1) {
      scroll_ = 0;
      int used = 0;
      for (int n : lines) used += n * lineHeight_;
      pageExtent_ = std::max(std::min(pageExtent_, used + 5), lineHeight_);
    }
    break;
  }
  // The scroll bar counts in units of the first page's entry count, at least 1. With page ends 3,
  // 5 and 8 the unit is 3, the range 9, and the last page sits at position 6. OnScroll divides by
  // the same unit to get back to pages.
  scrollUnit_ = std::max(pageEnds_.empty() ? 1 : pageEnds_[0], 1);
  page_ = YoureiPageOf(entries_, pageEnds_, tag_, value_);
  int x, y, width, height;
  if (!vertical_) {
    width = lineLength_ + 2 * f.cx;
    height = pageExtent_ + caption_ + 2 * f.cy;
    x = userPlaced ? user_.x : candRect.right;
    y = userPlaced ? user_.y : candRect.top;
  } else {
    width = pageExtent_ + 2 * f.cx;
    height = lineLength_ + caption_ + 2 * f.cy;
    // Vertical pages are anchored by their right edge, because their columns run leftward. For
    // them user_.x therefore holds a right edge, and the width is subtracted to get the left.
    x = (userPlaced ? user_.x : candRect.right) - width;
    y = userPlaced ? user_.y : candRect.bottom;
  }
  DropBitmap();
  Place(x, y, width, height, true);
}

// Hides a visible window while its size changes. With afterWrapToggle_ set, a window the user
// placed skips the branches in Place and takes the rectangle that Layout builds from user_. It
// also works on a hidden window, which HandleExampleRequest relies on when it sets the wrapping
// before showing.
void CYoureiWnd::SetWrap(bool on) {
  if (on == wrap_) return;
  wrap_ = on;
  bool visible = bIsVisible() != 0;
  if (visible) {
    pressed_ = kHitWrap;  // placement keeps the user position
    Show(SW_HIDE);
  }
  afterWrapToggle_ = true;
  Layout(0);
  afterWrapToggle_ = false;
  pressed_ = -1;
  if (visible) Show(SW_SHOWNOACTIVATE);
}

// Killing and setting the same timer starts the full pause again, so further movement of the
// selection postpones the request. A visible window gets no new timer, as there is nothing left to
// wait for.
void CYoureiWnd::StartTimer(bool hover) {
  if (!bIsWindow()) return;
  KillTimer(hwnd_, hover ? kYoureiHoverTimer : kYoureiDelayTimer);
  if (bIsVisible()) return;
  hoverMode_ = hover;
  timer_ = SetTimer(hwnd_, hover ? kYoureiHoverTimer : kYoureiDelayTimer, hover ? kYoureiHoverMs : kYoureiDelayMs,
                    nullptr);
}

void CYoureiWnd::StopTimers() {
  if (bIsWindow()) {
    KillTimer(hwnd_, kYoureiDelayTimer);
    KillTimer(hwnd_, kYoureiHoverTimer);
  }
  timer_ = 0;
}

// Settles the final position. A finished drag or resize is kept on the monitor and becomes the
// user's place. A visible window the user placed keeps its corner and takes just the new size.
// Without a user place the window is fitted to the work area, clear of the candidate window where
// there is room. In the remaining case the rectangle is used as passed. The scroll bar is a
// separate window, so it is updated after every move.
void CYoureiWnd::Place(int x, int y, int width, int height, bool repaint) {
  RECT r{x, y, x + width, y + height};
  const bool userPlaced = user_.x != int32_t(0x80000000u);
  if (pressed_ == kHitCaption || sizing_) {
    // The end of a drag or a resize: held on the monitor, and the user's place from now on.
    POINT pt{x, y};
    KeepPartVisible(&pt, SIZE{width, height}, caption_, 2 * caption_, 2 * caption_);
    r = {pt.x, pt.y, pt.x + width, pt.y + height};
    user_ = {vertical_ ? r.right : r.left, r.top};
  } else if (userPlaced && !afterWrapToggle_ && bIsVisible()) {
    RECT now{};
    GetWindowRect(&now);
    r = {now.left, now.top, now.left + width, now.top + height};
  } else if (!userPlaced) {
    RECT candRect{};
    ::GetWindowRect(cand_, &candRect);
    POINT anchor{candRect.right, vertical_ ? candRect.bottom : candRect.top};
    RECT work = WorkAreaAtPoint(anchor);
    // The left and top corrections come last, so a window larger than the work area ends with its
    // top left corner visible, where its caption starts.
    RECT moved = r;
    if (moved.right > work.right) OffsetRect(&moved, work.right - moved.right, 0);
    if (moved.left < work.left) OffsetRect(&moved, work.left - moved.left, 0);
    if (moved.bottom > work.bottom) OffsetRect(&moved, 0, work.bottom - moved.bottom);
    if (moved.top < work.top) OffsetRect(&moved, 0, work.top - moved.top);
    RECT overlap{};
    // Fitting to the screen can push the window over the candidates. With a work area ending at
    // 1920 and candidates from 1400 to 1700, a window 350 wide at 1700 is first moved to 1570. The
    // right has 220 pixels, too few, but the left has 1400, so it ends at 1050. If neither side is
    // wide enough, the overlap stays.
    if (!EqualRect(&moved, &r) && IntersectRect(&overlap, &moved, &candRect)) {
      // Beside the candidate window on the side with room, the larger part of the work first.
      if (!vertical_) {
        bool rightRoom = work.right - candRect.right >= width, leftRoom = candRect.left - work.left >= width;
        bool preferRight = work.right - candRect.right >= candRect.left - work.left;
        if (rightRoom && (preferRight || !leftRoom)) OffsetRect(&moved, candRect.right - moved.left, 0);
        else if (leftRoom) OffsetRect(&moved, candRect.left - moved.right, 0);
      } else {
        bool belowRoom = work.bottom - candRect.bottom >= height, aboveRoom = candRect.top - work.top >= height;
        bool preferBelow = work.bottom - candRect.bottom >= candRect.top - work.top;
        if (belowRoom && (preferBelow || !aboveRoom)) OffsetRect(&moved, 0, candRect.bottom - moved.top);
        else if (aboveRoom) OffsetRect(&moved, 0, candRect.top - moved.bottom);
      }
    }
    r = moved;
  }
  Move(r.left, r.top, r.right - r.left, r.bottom - r.top, repaint);
  UpdateScroll();
}

// The search begins after the selection and wraps round, testing the selected candidate last, so
// among duplicates the next one is chosen. With 5 candidates and selection 3 the order is 4, 0, 1,
// 2, 3. An empty list skips the loop and with it the division by zero.
void CYoureiWnd::SelectCandidate(int tag, int value) {
  CandContext c(cand_);
  if (!c.ok() || !c.list().Present()) return;
  CandList& list = c.list();
  int n = list.Count(), sel = list.Selection();
  for (int k = 1; k <= n; ++k) {
    int i = (sel + k) % n;
    if (list.Tag(i) == tag && list.Value(i) == value) {
      HWND ui = c.ui();
      UiNotify(ui, NI_SELECTCANDIDATESTR, CPS_COMPLETE, DWORD(i));
      return;
    }
  }
}

RECT CYoureiWnd::CloseRect() const {
  RECT c{};
  GetClientRect(&c);
  int s = std::max(caption_ - 2, 4);
  return {c.right - s - 1, 1, c.right - 1, 1 + s};
}

RECT CYoureiWnd::WrapRect() const {
  RECT close = CloseRect();
  int s = close.right - close.left;
  return {close.left - s - 1, close.top, close.left - 1, close.bottom};
}

// Uses the positions PaintPage recorded for the page it drew last, so the answer matches what is
// on screen. Vertical positions fall from right to left and are negated to compare in rising
// order: with columns starting at 348 and 294, x = 300 passes -348 but not -294 and gives the
// first entry. The page's start is added to make it an index into entries_.
int CYoureiWnd::EntryAt(POINT pt) const {
  if (pt.y < caption_) return -1;
  int along = vertical_ ? -pt.x : pt.y;  // vertical pages run right to left
  int start = page_ == 0 ? 0 : pageEnds_[size_t(page_ - 1)];
  int best = -1;
  for (size_t k = 0; k < entryPos_.size(); ++k)
    if (along >= (vertical_ ? -entryPos_[k] : entryPos_[k])) best = start + int(k);
  return best;
}

// The two buttons lie inside the caption strip and must be tested before it, or a click on them
// would start a drag.
int CYoureiWnd::HitTest(POINT pt) const {
  RECT close = CloseRect(), wrap = WrapRect();
  if (PtInRect(&close, pt)) return kHitClose;
  if (PtInRect(&wrap, pt)) return kHitWrap;
  if (pt.y >= 0 && pt.y < caption_) return kHitCaption;
  return EntryAt(pt);
}

// --- Painting -------------------------------------------------------------------------------------

void CYoureiWnd::PaintPage(HDC dc, const RECT& c) {
  FillRect(dc, &c, GetSysColorBrush(COLOR_INFOBK));
  RECT strip{0, 0, c.right, caption_ - 1};
  FillRect(dc, &strip, GetSysColorBrush(COLOR_ACTIVECAPTION));
  RECT wrap = WrapRect(), close = CloseRect();
  FillRectWithPen(dc, GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNFACE), wrap);
  int h = wrap.bottom - wrap.top;
  int size = h >= 20 ? 18 : h >= 12 ? 10 : 6;
  // The bitmap holds two 10 by 10 pictures side by side. The left one is ANDed in as a mask and
  // the right one ORed over it, which leaves the button face visible around the symbol.
  if (HBITMAP bmp = LoadUiBitmap(wrap_ ? "AbbrevYourei10" : "ExpandYourei10")) {
    HDC src = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(src, bmp);
    int x = wrap.left + (wrap.right - wrap.left - size) / 2 + (pressed_ == kHitWrap ? 1 : 0);
    int y = wrap.top + (h - size) / 2 + (pressed_ == kHitWrap ? 1 : 0);
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, x, y, size, size, src, 0, 0, 10, 10, SRCAND);
    StretchBlt(dc, x, y, size, size, src, 10, 0, 10, 10, SRCPAINT);
    SelectObject(src, old);
    DeleteDC(src);
    DeleteObject(bmp);
  }
  DrawButtonFrame(dc, wrap, pressed_ == kHitWrap);
  DrawCloseBox(dc, close, pressed_ == kHitClose);
  // The recorded positions are cleared before the early return, so an empty window has no entries
  // to hit.
  entryPos_.clear();
  if (entries_.empty() || pageEnds_.empty()) return;
  TEXTDC text = TextCreateDC(dc);
  TextSetBkMode(text, TRANSPARENT);
  auto extent = [this](const std::u16string& s) { return TextExtent(s, false); };
  // Each page end is the index after the page's last entry. With ends 3, 5 and 8, page 1 draws
  // entries 3 and 4.
  int start = page_ == 0 ? 0 : pageEnds_[size_t(page_ - 1)];
  int end = pageEnds_[size_t(page_)];
  const int room = lineLength_ - scroll_;
  // Horizontal: lines downward from below the caption; vertical: columns leftward from the right.
  // The title bars keep a little room from the window's borders.
  int pos = vertical_ ? pageExtent_ - kYoureiBarInset : caption_ + kYoureiBarInset;
  for (int i = start; i < end && i < int(entries_.size()); ++i) {
    const YoureiEntry& e = entries_[size_t(i)];
    entryPos_.push_back(pos);
    bool current = e.tag == tag_ && e.value == value_;
    // The width and wrapping passed here must equal those Layout used for counting lines.
    // Otherwise the entries would take more or fewer lines than the page was sized for.
    for (const YoureiLine& line : YoureiEntryLines(e, room, wrap_, extent)) {
      std::u16string shown = line.text;
      int indent = line.title ? 0 : kYoureiIndent;
      if (!wrap_ && !line.title) shown = YoureiCutLine(shown, {int(shown.size())}, room - indent, extent);
      if (line.title) {
        RECT bar = vertical_ ? RECT{pos - lineHeight_, caption_ + kYoureiBarInset, pos,
                                    std::min<int>(caption_ + room, c.bottom) - kYoureiBarInset}
                             : RECT{kYoureiBarInset, pos, std::min<int>(room, c.right) - kYoureiBarInset,
                                    pos + lineHeight_};
        COLORREF back = GetSysColor(current ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
        HBRUSH brush = CreateSolidBrush(back);
        FillRect(dc, &bar, brush);
        DeleteObject(brush);
        // Bold marks titles that share the current tag, while the dark bar above also needs the
        // value to match.
        TextSelectFont(text, reinterpret_cast<TEXTFONT>(e.tag == tag_ ? bold_ : font_));
        // Window-coloured text on the bar, unless the system's grey is too light for it.
        TextSetColor(text, ReadableTextColor(back, GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOWTEXT)));
      } else {
        TextSelectFont(text, reinterpret_cast<TEXTFONT>(font_));
        TextSetColor(text, GetSysColor(COLOR_INFOTEXT));
      }
      // Titles start inside their bars, rows further in.
      int lead = line.title ? kYoureiBarInset + kYoureiTitleLead : 5 + indent;
      if (vertical_)
        TextDrawW(text, pos, caption_ + lead, shown.data(), int(shown.size()));
      else
        TextDrawW(text, lead, pos + 1, shown.data(), int(shown.size()));
      pos += vertical_ ? -lineHeight_ : lineHeight_;
    }
  }
  TextDeleteDC(text);
}

// Builds the page bitmap if it was dropped and then copies it out, so uncovering the window costs
// one copy. The bitmap is selected out of the memory context each time because GDI cannot delete a
// bitmap that is still selected. The tip is discarded on a repaint, and the next pointer move over
// the wrap button makes it anew.
void CYoureiWnd::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd_, &ps);
  delete tip_;
  tip_ = nullptr;
  tipShown_ = -1;
  RECT c{};
  GetClientRect(&c);
  HDC mem = CreateCompatibleDC(dc);
  if (!page_bitmap_) {
    page_bitmap_ = CreateCompatibleBitmap(dc, std::max<int>(c.right, 1), std::max<int>(c.bottom, 1));
    HGDIOBJ old = SelectObject(mem, page_bitmap_);
    PaintPage(mem, c);
    SelectObject(mem, old);
  }
  HGDIOBJ old = SelectObject(mem, page_bitmap_);
  BitBlt(dc, 0, 0, c.right, c.bottom, mem, 0, 0, SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
  EndPaint(hwnd_, &ps);
  UpdateScroll();
}

// Brings the scroll bar window in line with the layout. With one page, the bar is replaced by a
// fresh object without a created window, so scrollBar_ stays usable. A bar of the other direction
// cannot be reused and is created again. Its rectangle is converted to screen coordinates first.
void CYoureiWnd::UpdateScroll() {
  if (!bIsWindow() || !scrollBar_) return;
  if (scroll_ == 0 || pageEnds_.size() < 2) {
    delete scrollBar_;
    scrollBar_ = new CScrollWnd(UiState().instance);
    return;
  }
  RECT c{};
  GetClientRect(&c);
  RECT r = vertical_ ? RECT{0, c.bottom - scroll_, c.right, c.bottom}
                     : RECT{c.right - scroll_, caption_, c.right, c.bottom};
  MapWindowPoints(hwnd_, nullptr, reinterpret_cast<POINT*>(&r), 2);
  int32_t kind = vertical_ ? kScrollHorizontal : kScrollVertical;
  if (scrollBar_->Hwnd() && scrollBar_->Kind() == kind) {
    scrollBar_->Move(r, true);
  } else {
    delete scrollBar_;
    scrollBar_ = new CScrollWnd(UiState().instance);
    scrollBar_->Create(kind, r, hwnd_, true);
  }
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMax = scrollUnit_ * int(pageEnds_.size());
  si.nPage = UINT(scrollUnit_);
  si.nPos = scrollUnit_ * page_;
  scrollBar_->SetScrollInfo(si, notTracking_);
  scrollBar_->Show(bIsVisible() != 0);
}

// --- Timers and mouse -------------------------------------------------------------------------------

void CYoureiWnd::OnTimer(UINT_PTR id) {
  if (id != kYoureiDelayTimer && id != kYoureiHoverTimer) return;
  StopTimers();
  if (hoverMode_) {
    POINT pt{};
    GetCursorPos(&pt);
    RECT candClient{};
    ::GetClientRect(cand_, &candClient);
    POINT c = pt;
    ::ScreenToClient(cand_, &c);
    const CandMetrics& m = CandMetricsNow();
    if (!PtInRect(&candClient, c) || c.y < m.cap) return;
    int tag = 0, value = 0;
    {
      CandContext cc(cand_);
      if (!cc.ok() || !cc.list().Present()) return;
      CandGeometry g = CandGeometryOf(cand_, cc.list());
      if (cc.uip()->candScroll && cc.uip()->candScroll->Hwnd()) {
        RECT bar{};
        ::GetWindowRect(cc.uip()->candScroll->Hwnd(), &bar);
        if (PtInRect(&bar, pt)) return;
      }
      int row = CandRowAt(CandLayoutOf(cand_), c.x, c.y, g.candArea, m.listTop, m.lh,
                          CandWord(cand_, kCandWordCell), CandWord(cand_, kCandWordColumns));
      // Rows count from 1 and 0 means no candidate, so row 3 on a page starting at 9 is candidate
      // 11. Rows past the end of the list leave tag and value at zero.
      int i = cc.list().PageStart() + row - 1;
      if (row > 0 && i < cc.list().Count()) tag = cc.list().Tag(i), value = cc.list().Value(i);
    }
    // The pointer has come to rest on a different candidate than the one being waited for. That
    // one becomes current and gets a full pause of its own.
    if ((tag || value) && (tag != tag_ || value != value_)) {
      SetCurrent(tag, value);
      StartTimer(true);
      return;
    }
  }
  if (!bIsVisible()) UiEscape(OwnerUi(cand_), IMEESC_EXECFUNCTION, kKfOpenExamples);
}

// The client area is shrunk by the frame size, so a narrow band inside the border also counts as
// frame. Near a corner two bits are set together, which makes the corners easy to grab: the right
// border within a scroll bar's width of the bottom gives 4 | 1 = 5. Points inside the page or
// outside the window give 0.
int CYoureiWnd::FramePart(POINT screen) const {
  RECT wr{}, cr{};
  GetWindowRect(&wr);
  GetClientRect(&cr);
  MapWindowPoints(hwnd_, nullptr, reinterpret_cast<POINT*>(&cr), 2);
  InflateRect(&cr, -GetSystemMetrics(SM_CXDLGFRAME), -GetSystemMetrics(SM_CYDLGFRAME));
  if (PtInRect(&cr, screen) || !PtInRect(&wr, screen)) return 0;
  int corner = GetSystemMetrics(SM_CXVSCROLL), edges = 0;
  if (screen.y >= wr.bottom - corner) edges |= 1;
  if (screen.y < wr.top + corner) edges |= 2;
  if (screen.x >= wr.right - corner) edges |= 4;
  if (screen.x < wr.left + corner) edges |= 8;
  return edges;
}

void CYoureiWnd::ShowTip(bool show) {
  if (!show) {
    if (tip_) tip_->Hide();
    tipShown_ = -1;
    return;
  }
  int id = wrap_ ? 265 : 264;
  if (id == tipShown_) return;
  if (!tip_) tip_ = new CBarTip();
  tip_->SetId(id);
  RECT r = WrapRect();
  tip_->ShowBarTip(UiState().instance, hwnd_, &r, false);
  tipShown_ = id;
}

// Stands in for the mouse-down and hover messages, reading the original message from the high word
// of lp. A left press captures the mouse, and the drag then goes on in OnMouseMove and ends in
// OnButtonUp. The frame is tested before the contents, so a press there resizes even where the
// caption lies beneath.
bool CYoureiWnd::OnSetCursor(LPARAM lp) {
  POINT pt{};
  GetCursorPos(&pt);
  POINT c = pt;
  ScreenToClient(&c);
  UINT mouse = HIWORD(lp);
  int edges = FramePart(pt);
  if (mouse == WM_MOUSEMOVE && !captured_) {
    // Edges: 1 bottom, 2 top, 4 right, 8 left.
    LPCWSTR cursor = IDC_ARROW;
    if (edges == (8 | 1) || edges == (4 | 2)) cursor = IDC_SIZENESW;
    if (edges == (8 | 2) || edges == (4 | 1)) cursor = IDC_SIZENWSE;
    if (edges == 4 || edges == 8) cursor = IDC_SIZEWE;
    if (edges == 1 || edges == 2) cursor = IDC_SIZENS;
    SetCursor(LoadCursor(nullptr, cursor));
    ShowTip(HitTest(c) == kHitWrap);
    return true;
  }
  if (mouse == WM_RBUTTONDOWN) {
    PostMessageW(cand_, kMsgCandMenu, 0, 0);
    return true;
  }
  if (mouse != WM_LBUTTONDOWN) return false;
  ShowTip(false);
  BeginCapture();
  captured_ = true;
  moved_ = false;
  pressPt_ = pt;
  GetWindowRect(&pressRect_);
  dragRect_ = pressRect_;
  if (edges) {
    sizing_ = true;
    edges_ = edges;
    pressed_ = -1;
    return true;
  }
  pressed_ = HitTest(c);
  if (pressed_ == kHitCaption) {
    // A drawn frame is drawn again at the same rectangle before it moves or the drag ends.
    // dragShown_ keeps these calls paired, so every change to dragRect_ must come between them.
    DrawMovingFrame(dragRect_);
    dragShown_ = true;
  } else if (pressed_ == kHitClose || pressed_ == kHitWrap) {
    DropBitmap();
    Invalidate(nullptr, false);
  }
  return true;
}

void CYoureiWnd::OnMouseMove() {
  if (!captured_) return;
  POINT pt{};
  GetCursorPos(&pt);
  if (sizing_) {
    RECT r = pressRect_;
    RECT work = WorkAreaAtPoint(pt);
    pt.x = std::clamp<int>(pt.x, work.left, work.right);
    pt.y = std::clamp<int>(pt.y, work.top, work.bottom);
    SIZE f = DlgFrame();
    // Keeps 200 pixels of text beside any scroll bar, and five lines across. With a 17-pixel bar
    // and a 3-pixel frame, a horizontal window is at least 223 wide. The line length is then 217,
    // which Layout accepts as a stored size since it is not below 200.
    int minAlong = 200 + scroll_ + 2 * (vertical_ ? f.cy : f.cx) + (vertical_ ? caption_ : 0);
    int minAcross = 5 * lineHeight_ + 2 * (vertical_ ? f.cx : f.cy) + (vertical_ ? 0 : caption_);
    int minW = vertical_ ? minAcross : minAlong, minH = vertical_ ? minAlong : minAcross;
    // The new edge is worked out from the rectangle at the press, not from the last drawn one, so
    // limits met on the way leave no drift. The opposite edge stays where it was.
    if (edges_ & 4) r.right = std::max<int>(r.right + pt.x - pressPt_.x, r.left + minW);
    if (edges_ & 8) r.left = std::min<int>(r.left + pt.x - pressPt_.x, r.right - minW);
    if (edges_ & 1) r.bottom = std::max<int>(r.bottom + pt.y - pressPt_.y, r.top + minH);
    if (edges_ & 2) r.top = std::min<int>(r.top + pt.y - pressPt_.y, r.bottom - minH);
    if (dragShown_) DrawMovingFrame(dragRect_);
    dragRect_ = r;
    DrawMovingFrame(dragRect_);
    dragShown_ = true;
    return;
  }
  if (pressed_ == kHitCaption) {
    // Movement of up to 2 pixels still counts as a click and leaves the window unplaced. Once
    // exceeded, moved_ stays set, so returning to the start keeps the drag alive.
    if (!moved_ && std::abs(pt.x - pressPt_.x) <= 2 && std::abs(pt.y - pressPt_.y) <= 2) return;
    moved_ = true;
    DrawMovingFrame(dragRect_);
    dragRect_ = pressRect_;
    OffsetRect(&dragRect_, pt.x - pressPt_.x, pt.y - pressPt_.y);
    DrawMovingFrame(dragRect_);
  }
}

void CYoureiWnd::OnButtonUp() {
  if (!captured_) return;
  captured_ = false;
  EndCapture();
  ReleaseCapture();
  if (dragShown_) DrawMovingFrame(dragRect_);
  dragShown_ = false;
  POINT pt{};
  GetCursorPos(&pt);
  POINT c = pt;
  ScreenToClient(&c);
  if (sizing_) {
    SIZE f = DlgFrame();
    int w = dragRect_.right - dragRect_.left, h = dragRect_.bottom - dragRect_.top;
    // This reverses the width and height sums in Layout. sizing_ must stay set until Layout has
    // run, since it makes Layout store the sizes and Place record the new position.
    lineLength_ = vertical_ ? h - caption_ - 2 * f.cy : w - 2 * f.cx;
    pageExtent_ = vertical_ ? w - 2 * f.cx : h - caption_ - 2 * f.cy;
    Show(SW_HIDE);
    user_ = {vertical_ ? dragRect_.right : dragRect_.left, dragRect_.top};
    Layout(0);
    sizing_ = false;
    Show(SW_SHOWNOACTIVATE);
    return;
  }
  int pressed = pressed_;
  pressed_ = -1;
  if (pressed == kHitCaption) {
    if (moved_) {
      // Place recognises a finished drag by this value, so it is put back just for the call.
      pressed_ = kHitCaption;
      Place(dragRect_.left, dragRect_.top, dragRect_.right - dragRect_.left, dragRect_.bottom - dragRect_.top, true);
      pressed_ = -1;
    }
    return;
  }
  DropBitmap();
  Invalidate(nullptr, false);
  // The button must come up over the same item it went down on, so sliding off cancels the click.
  if (HitTest(c) != pressed) return;
  if (pressed == kHitClose) {
    // If the answer arrives during this call as request 3, this object is deleted, so no member
    // may be used after it.
    UiEscape(OwnerUi(cand_), IMEESC_EXECFUNCTION, kKfCloseExamples);
  } else if (pressed == kHitWrap) {
    SetWrap(!wrap_);
  } else if (pressed >= 0 && pressed < int(entries_.size())) {
    SelectCandidate(entries_[size_t(pressed)].tag, entries_[size_t(pressed)].value);
  }
}

void CYoureiWnd::OnScroll(UINT msg, WPARAM wp) {
  (void)msg;
  int code = LOWORD(wp), thumb = short(HIWORD(wp));
  notTracking_ = code != SB_THUMBTRACK;
  int pages = int(pageEnds_.size());
  int next = page_;
  switch (code) {
    case SB_LINEDOWN: case SB_PAGEDOWN: next = page_ + 1; break;
    case SB_LINEUP: case SB_PAGEUP: next = page_ - 1; break;
    // A thumb position is turned into pages relative to the current one. With a unit of 3 on page
    // 1, position 7 gives 1 + (7 - 3) / 3 = page 2, while position 5 stays on page 1.
    case SB_THUMBTRACK: case SB_THUMBPOSITION: next = page_ + (thumb - scrollUnit_ * page_) / std::max(scrollUnit_, 1); break;
    default: return;
  }
  next = std::clamp(next, 0, std::max(pages - 1, 0));
  if (next == page_) return;
  page_ = next;
  DropBitmap();
  Invalidate(nullptr, false);
  if (scrollBar_) scrollBar_->SetPos(scrollUnit_ * page_, notTracking_);
}

// A nonzero result means the message was dealt with here. Erasing is claimed because Paint covers
// the whole client area from the bitmap, and a separate erase would flicker. WM_DESTROY cleans up
// and still returns 0.
int CYoureiWnd::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SIZE:
      return 1;
    case WM_DESTROY:
      if (captured_) ReleaseCapture();
      captured_ = false;
      pressed_ = -1;
      StopTimers();
      return 0;
    case WM_PAINT:
      Paint();
      return 1;
    case WM_ERASEBKGND:
      return 1;
    case WM_SETCURSOR:
      return OnSetCursor(lp) ? 1 : 0;
    case WM_TIMER:
      OnTimer(wp);
      return 1;
    case WM_MOUSEMOVE:
      OnMouseMove();
      return 1;
    case WM_LBUTTONUP:
      OnButtonUp();
      return 1;
    case kMsgScrollVertical:
    case kMsgScrollHorizontal:
      OnScroll(msg, wp);
      return 1;
    default:
      return 0;
  }
}

// --- The candidate window's side ---------------------------------------------------------------------

namespace {

CYoureiWnd* Attached(UIPRIVATE* uip) { return uip ? uip->yourei : nullptr; }

// Tells the engine first and then deletes. Should the engine's answer already have removed the
// window, uip->yourei is null by then and the delete does nothing.
void CloseAttached(HWND cand, UIPRIVATE* uip) {
  if (!uip->yourei) return;
  UiEscape(OwnerUi(cand), IMEESC_EXECFUNCTION, kKfCloseExamples);
  delete uip->yourei;
  uip->yourei = nullptr;
}

// Less than 150 pixels beside the candidate window on both sides leaves no room.
bool RoomBeside(HWND cand, int layout) {
  RECT r{};
  GetWindowRect(cand, &r);
  RECT work = WorkAreaOfWindow(cand);
  // In the column layout the examples open above or below the candidates, so the free height
  // counts there instead of the free width.
  if (layout == kCandLayoutColumns)
    return r.top - work.top >= kRoomBeside || work.bottom - r.bottom >= kRoomBeside;
  return r.left - work.left >= kRoomBeside || work.right - r.right >= kRoomBeside;
}

}  // namespace

// Decides whether the examples window should exist, and returns 1 while it is shown or waiting for
// its pause, otherwise 0. A null screen means a keyboard change and uses the selection. With a
// pointer position, the candidate under it is used, and the selection if there is none.
int CandCheckYoureiHover(HWND w, const POINT* screen) {
  CandContext c(w);
  if (!c.ok() || !c.list().Present()) return 0;
  UIPRIVATE* uip = c.uip();
  CandList& list = c.list();
  const int layout = CandLayoutOf(w);
  CYoureiWnd* y = Attached(uip);
  if (layout == kCandLayoutGrid || !RoomBeside(w, layout)) {
    CloseAttached(w, uip);
    return 0;
  }
  int index = list.Selection();
  bool overCandidate = false;
  if (screen) {
    POINT pt = *screen;
    ScreenToClient(w, &pt);
    CandGeometry g = CandGeometryOf(w, list);
    const CandMetrics& m = CandMetricsNow();
    int row = CandRowAt(layout, pt.x, pt.y, g.candArea, m.listTop, m.lh, CandWord(w, kCandWordCell),
                        CandWord(w, kCandWordColumns));
    if (row > 0 && list.PageStart() + row - 1 < list.Count()) {
      index = list.PageStart() + row - 1;
      overCandidate = true;
    }
  }
  const int tag = list.Tag(index), value = list.Value(index);
  const bool pair = tag != 0 || value != 0;
  const uintptr_t entries = list.Examples();
  // A new selection moves the page of an existing window along, and a pause already running starts
  // over as the keyboard one.
  if (list.Selection() != g_lastSelection) {
    g_lastSelection = list.Selection();
    if (y) {
      y->SetCurrent(list.Tag(list.Selection()), list.Value(list.Selection()));
      if (y->TimerRunning()) y->StartTimer(false);
    }
  }
  bool due;
  if (!screen) {
    due = Sb().opt.homonymDelay != 0 && pair && entries;
  } else {
    // Moving the pointer onto a candidate with examples lifts the mark left by an earlier opening,
    // so the window can open again after it was closed. A pause already running stays due while
    // the list has examples.
    if (overCandidate && pair && !(y && y->bIsVisible())) uip->examplesRequested = 0;
    due = (!uip->examplesRequested && pair && entries) || (entries && y && y->TimerRunning());
  }
  if (y && y->bIsVisible()) {
    // A change of sort state means the example tables have to be read and paged again. Otherwise
    // the visible window is left as it is.
    if (list.SortState() != y->SortStateAtLayout()) {
      y->SetSortState(list.SortState());
      y->SetCurrent(tag, value);
      y->Layout(entries);
      y->Invalidate(nullptr, false);
    }
    return 1;
  }
  if (!due) {
    CloseAttached(w, uip);
    return 0;
  }
  if (!y || !y->TimerRunning()) {
    if (!uip->examplesRequested || (overCandidate && tag != 0 && value != 0)) {
      CloseAttached(w, uip);
      uip->examplesRequested = 0;
      // The window is attached after Init succeeds, so uip->yourei does not point at a half-made
      // one. It stays hidden while its timer runs and is shown when the engine's request comes to
      // HandleExampleRequest.
      auto* made = new CYoureiWnd();
      if (!made->Init(w, layout == kCandLayoutColumns, tag, value, entries)) {
        delete made;
        return 0;
      }
      made->SetSortState(list.SortState());
      uip->yourei = made;
      made->StartTimer(screen != nullptr);
      return 1;
    }
    CloseAttached(w, uip);
    return 0;
  }
  if (pair) y->SetCurrent(tag, value);
  // The first pointer check switches a keyboard pause to hover mode. Later pointer moves do not
  // restart it, because OnTimer itself compares the candidate under the pointer with the awaited
  // one.
  if (screen && !y->HoverMode()) y->StartTimer(true);
  return 1;
}

void CandStopYoureiTimers(HWND w) {
  CUiPrivateLock uip(OwnerUi(w));
  if (uip && uip->yourei) uip->yourei->StopTimers();
}

// The candidate window may have changed its place or size, so a waiting window is laid out again
// and its pause restarted in the same mode. A visible or idle one is left alone.
void CandYoureiAfterScroll(HWND w) {
  CUiPrivateLock uip(OwnerUi(w));
  if (!uip || !uip->yourei || !uip->yourei->TimerRunning()) return;
  CYoureiWnd* y = uip->yourei;
  bool hover = y->HoverMode();
  y->Layout(0);
  y->StartTimer(hover);
}

// Columns put the examples below with the right edges aligned: candidates at x = 800, 300 wide,
// with a window of 356 give a left edge of 744. These are proposals, and Place may still shift
// them or keep the user's position.
void CandPlaceYourei(HWND w, int x, int y, int width, int height, int layout, bool visibleOnly) {
  CUiPrivateLock uip(OwnerUi(w));
  if (!uip || !uip->yourei || !uip->yourei->bIsWindow()) return;
  CYoureiWnd* e = uip->yourei;
  if (visibleOnly && !e->bIsVisible()) return;
  if (layout == kCandLayoutColumns)
    e->Place(x + width - e->GetWidth(), y + height, e->GetWidth(), e->GetHeight(), true);
  else if (layout == kCandLayoutGrid)
    e->Place(x, y + height, e->GetWidth(), e->GetHeight(), true);
  else
    e->Place(x + width, y, e->GetWidth(), e->GetHeight(), true);
}

void CandYoureiMenuState(UIPRIVATE* uip, bool* shown, bool* wraps) {
  CYoureiWnd* y = Attached(uip);
  *shown = y && y->bIsVisible();
  *wraps = *shown && y->Wraps();
}

// Request 1 shows the examples with wrapping, 2 without it, and 3 removes the window. Other values
// are ignored. If the window is already visible, 1 and 2 change the wrapping and nothing else.
void HandleExampleRequest(HWND ui, UIPRIVATE* uip, LPINPUTCONTEXT imc, int32_t request) {
  (void)ui;
  HWND w = uip->candWnd;
  if (request == 3) {
    DeleteExampleWnd(uip);
    return;
  }
  if ((request != 1 && request != 2) || !IsLive(w)) return;
  const bool wrap = request == 1;
  CYoureiWnd* y = Attached(uip);
  if (y && y->bIsVisible()) {
    y->SetWrap(wrap);
    return;
  }
  CImccLock block(imc->hCandInfo);
  CandList list(block.Get(), block.Size());
  const int layout = CandLayoutOf(w);
  if (!list.Present() || layout == kCandLayoutGrid || !RoomBeside(w, layout) || !list.Examples()) return;
  // A window whose pause has run out is reused, with the tables read again from the present list.
  // Otherwise a new one is made, and uip->yourei is cleared before Init so that a failure leaves
  // no pointer to the deleted window.
  if (y && !y->TimerRunning()) {
    y->SetWrap(wrap);
    y->Layout(list.Examples());
  } else {
    delete y;
    uip->yourei = nullptr;
    y = new CYoureiWnd();
    int sel = list.Selection();
    if (!y->Init(w, layout == kCandLayoutColumns, list.Tag(sel), list.Value(sel), list.Examples())) {
      delete y;
      return;
    }
    y->SetSortState(list.SortState());
    uip->yourei = y;
    y->SetWrap(wrap);
  }
  y->StopTimers();
  y->Show(SW_SHOWNOACTIVATE);
  // Keeps the pointer check from starting another pause for examples already shown.
  // CandCheckYoureiHover clears the mark when the pointer next rests on a suitable candidate with
  // the window hidden.
  uip->examplesRequested = 1;
}

void DeleteExampleWnd(UIPRIVATE* uip) {
  delete uip->yourei;
  uip->yourei = nullptr;
}

}  // namespace ovra::ui
