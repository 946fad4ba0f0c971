// The tool bar: its items and their templates, settings, layout along the bar, painting and
// mouse. Docking through the coordinator is in app_bar_client.cpp, the notification area in
// tray_dock.cpp.
#include "common/handle_word.h"
#include "ime/ui/win32/tool_bar_wnd.h"

#include <algorithm>
#include <cstring>

#include "common/win32/monitor_win32.h"
#include "ime/ui/ime_menu.h"
#include "ime/ui/win32/app_bar_client.h"
#include "ime/ui/win32/bar_paint.h"
#include "ime/ui/win32/fkey_guide_wnd.h"
#include "ime/ui/win32/ime_popup_menu.h"
#include "ime/ui/win32/ui_bars.h"
#include "ime/ui/win32/ui_draw.h"
#include "ime/ui/win32/ui_menus.h"
#include "ime/ui/win32/ui_messages.h"
#include "ime/ui/win32/ui_parts.h"
#include "ime/ui/win32/ui_rects.h"
#include "ime/ui/win32/ui_state.h"
#include "ime/ui/win32/ui_tips.h"

namespace ovra::ui {
namespace {

// {width, height, large width, large height, number, bitmap, reserved, menu, callback}: the
// sizes of a horizontal bar; the fixed items span the bar's inner thickness.
const BARITEMTEMPLATE kLampTemplate = {11, 17, 11, 25, 515, nullptr, 0, 0, kCallbackToggleOpen};
// The number -1 also switches the tip off, since OnItemHover returns for items with a negative
// number.
const BARITEMTEMPLATE kHandleTemplate = {11, 9, 11, 17, -1, nullptr, 0, 0, 0};
const BARITEMTEMPLATE kResizeTemplate = {4, 17, 4, 25, -1, "RSBOX1", 0, 0, 0};
const BARITEMTEMPLATE kTrayTemplate = {13, 8, 13, 12, 513, "BMBTN20", 0, 0, 0};
const BARITEMTEMPLATE kMaxTemplate = {13, 7, 13, 11, 514, "BMBTN21", 0, 0, 0};
// The numbers 516 to 519 are tested by value in OnItemHover, so a renumbering here has to be
// repeated there.
const BARITEMTEMPLATE kModeTemplates[kModeButtons] = {
    {17, 17, 25, 25, 516, "BMBtn1", 0, kMenuCharKind, 0},
    {17, 17, 25, 25, 517, "BMBtn6", 0, kMenuConvMode, 0},
    {33, 17, 49, 25, 518, "BMBtn11", 0, kMenuInputMode, 0},
    {17, 17, 25, 25, 519, "BMLbl2", 0, kMenuLetterCase, 0},
};
// Fills the slots from configured_ up. It has the size of a function button, and its number -1
// makes RefreshUsability pass over it.
const BARITEMTEMPLATE kEmptyTemplate = {19, 17, 27, 25, -1, nullptr, 0, 0, 0};
// Width of one function button in the small and the large bar. FunctionExtent adds 2 to it for
// each button, giving 21 or 29.
constexpr int kFuncWidth = 19, kFuncLargeWidth = 27;
constexpr int kGroove = 5;

// The last configured count this process saw (-1 before the first look) and the last
// correction of a shared line.
int g_lastConfigured = -1;
// FitToLine hands this value out again whenever a new correction comes out negative.
int g_lastCorrection = 0;

}  // namespace

// The strips work on arrays of pointers. They are wired once here, and Init passes them to
// SetItems, so mode_ and func_ must stay where they are as long as the bar lives.
CToolBarWnd::CToolBarWnd() {
  for (int i = 0; i < kModeButtons; ++i) modePtrs_[i] = &mode_[i];
  for (int i = 0; i < kMaxFunctionButtons; ++i) funcPtrs_[i] = &func_[i];
  SetBarFaceColour(RGB(192, 192, 192));
}

// The coordinator is cleared only while it still points to this bar, so that another bar
// registered in the meantime keeps its place.
CToolBarWnd::~CToolBarWnd() {
  delete tip_;
  tip_ = nullptr;
  if (bIsWindow() && refreshTimer_) KillTimer(hwnd_, kRefreshTimer);
  if (AppBarClient().ToolBar() == this) AppBarClient().SetToolBar(nullptr);
}

// Puts the fixed items and the four mode buttons back to their templates. Size and direction are
// not applied here; SetLarge and SetVertical do that later.
void CToolBarWnd::LoadFixedTemplates() {
  lamp_.Reset();
  lamp_.LoadTemplate(kLampTemplate);
  handle_.Reset();
  handle_.LoadTemplate(kHandleTemplate);
  startResize_.Reset();
  startResize_.LoadTemplate(kResizeTemplate);
  // Both ends share one template, so the start end is told apart by this action flag. OnDragDrop
  // compares the drag kind with the resize actions.
  startResize_.SetFlags(kBarActResizeStart);
  endResize_.Reset();
  endResize_.LoadTemplate(kResizeTemplate);
  tray_.Reset();
  // The template is constant, so a local copy takes the changed number.
  BARITEMTEMPLATE tray = kTrayTemplate;
  if (Sb().opt.noTrayStore) tray.number = -1;  // no tip either
  tray_.LoadTemplate(tray);
  max_.Reset();
  max_.LoadTemplate(kMaxTemplate);
  max_.SetToggle(0);
  for (int i = 0; i < kModeButtons; ++i) {
    mode_[i].Reset();
    mode_[i].LoadTemplate(kModeTemplates[i]);
  }
}

// Sets the start state before any window exists: small, horizontal, floating, not maximised. The
// strips get their items before LoadButtons runs, because that ends by setting the count of the
// function strip.
int CToolBarWnd::Init() {
  hwnd_ = nullptr;
  modeExtent_ = funcExtent_ = 0;
  maximised_ = 0;
  windowRect_ = RECT{};
  LoadFixedTemplates();
  vertical_ = 0;
  thickness_ = kToolBarThickness;
  large_ = 0;
  docked_ = 0;
  modeStrip_.SetItems(modePtrs_, kModeButtons);
  funcStrip_.SetItems(funcPtrs_, kMaxFunctionButtons);
  modeStrip_.SetVertical(false);
  funcStrip_.SetVertical(false);
  LoadButtons();
  // Start values for the mode words. ReadModeWords returns them until a first input context has
  // been read, so the mode buttons have something to display before that. The romaji word is the
  // inverse of its engine byte: 0 gives 1.
  const uint8_t* engine = Sb().engine.b;
  lastWords_ = ModeWords{};
  lastWords_.inputMode = 1;
  lastWords_.charKindFlags = engine[33];
  lastWords_.convMode = engine[36];
  lastWords_.romaji = engine[32] == 0 ? 1 : 0;
  lastWords_.halfMode = 0;
  return 1;
}

// A disabled window gets no ordinary mouse input. The system still sends it WM_SETCURSOR with the
// mouse message in the high word, and HandleMessage takes the presses from there.
HWND CToolBarWnd::CreateBar(HINSTANCE instance, HWND ui) {
  return Create(instance, ui, nullptr, WS_POPUP | WS_DISABLED | WS_BORDER, nullptr, false);
}

// --- Settings, counts and lengths ------------------------------------------------------------

void CToolBarWnd::LoadButtons() {
  // Rebuilds every function button from the settings. It reads vertical_ and large_, so both have
  // to be set before the call, and it sets configured_, which ComputeCounts needs after it.
  SETTINGSBLOCK& sb = Sb();
  int32_t setting = sb.opt.buttonCount;
  configured_ = ConfiguredButtonCount(setting);
  HIMC himc = GetOwnerContext();
  // The context is locked only when greying is on; otherwise the lock is given null and the
  // usability of the functions is not asked for.
  CImcLock imc(sb.opt.greyDisabled ? himc : nullptr);
  CImcPrivateLock priv(imc.Get());
  CUiContextQueries* queries = priv ? priv->context : nullptr;
  for (int i = 0; i < kMaxFunctionButtons; ++i) {
    CBarFuncButton& b = func_[i];
    b.Reset();
    if (i >= configured_) {
      b.LoadTemplate(kEmptyTemplate);
      continue;
    }
    // A negative count setting means the built-in default buttons; otherwise the stored list is
    // used.
    int32_t kf = setting < 0 ? kDefaultFunctionButtons[i] : sb.opt.buttons[i];
    // With greying on and no context to ask, a button turns grey. With greying off, it is never
    // grey.
    bool gray = sb.opt.greyDisabled && (!queries || queries->nGetProp(kf) == 0);
    std::string name = FunctionButtonBitmap(kf, false, gray);
    BARITEMTEMPLATE t{kFuncWidth, 17, kFuncLargeWidth, 25, kf, name.c_str(), 0, 0, 0};
    b.LoadTemplate(t);
    b.SetVertical(vertical_ != 0);
    b.SetLarge(large_ != 0);
    // The template carries the small picture, so a large bar replaces it after SetLarge.
    if (large_) b.SetBitmap(FunctionButtonBitmap(kf, true, gray).c_str());
  }
  funcStrip_.SetCount(configured_);
}

// Splits the stored number of buttons into mode and function buttons. Run it after LoadButtons,
// since the split depends on configured_.
void CToolBarWnd::ComputeCounts() {
  counts_ = ButtonCounts(Sb().toolbar.paletteButtons, configured_);
  // A changed number of configured buttons makes the remembered split of a shared line stale, so
  // the mark goes back to -1. The first look in a process only records the number and leaves the
  // stored mark alone.
  if (g_lastConfigured != configured_) {
    if (g_lastConfigured != -1) Sb().toolbar.attachMark = -1;
    g_lastConfigured = configured_;
  }
}

// Length of everything but the two strips, and it has to match what PlaceItems places. A docked
// bar has only groove and lamp: 5 + 11 = 16 with the small template. A floating one has both ends,
// the lamp and one column, where tray and maximise button stand one above the other, hence the
// larger of the two: 4 + 11 + 13 + 4 = 32.
int CToolBarWnd::FixedLength() const {
  if (docked_) return lamp_.Along(vertical_ != 0) + kGroove;
  bool v = vertical_ != 0;
  return startResize_.Along(v) + lamp_.Along(v) + std::max(tray_.Along(v), max_.Along(v)) +
         endResize_.Along(v);
}

// Adds up template lengths, not placed rectangles, because UpdateModeButtons may have stretched
// button 3 at the last paint. Counts outside 0 to 4 are clamped.
int CToolBarWnd::ModeExtent(int modeCount) const {
  int n = std::max(0, std::min(modeCount, kModeButtons));
  int length = modeStrip_.MarginSum();
  for (int i = 0; i < n; ++i) length += mode_[i].TemplateAlong();
  return length;
}

// Length of the function strip for a given count. Ten small buttons take 10 * 21 = 210 plus the
// margins; scrolling adds the two arrows with 2 pixels each.
int CToolBarWnd::FunctionExtent(int functionCount, bool scrolling) const {
  int each = (large_ ? kFuncLargeWidth : kFuncWidth) + 2;
  int length = funcStrip_.MarginSum() + std::max(0, functionCount) * each;
  if (scrolling) length += 2 * (kStripBackArrow.width + 2);
  return length;
}

// LayoutFit, LayoutDocked and FitToLine take this sum apart again, so a change to its parts or to
// the 4 must be made there too.
int CToolBarWnd::TotalLength(int modeCount, int functionCount, bool scrolling) const {
  // The fixed items, both strips, the inset of one pixel at each end and the border.
  return FixedLength() + ModeExtent(modeCount) + FunctionExtent(functionCount, scrolling) + 4;
}

// Shortest useful share of a line: the lamp, all four mode buttons and one function button, with
// 16 more when several are configured. FitToLine compares the space left with it.
int CToolBarWnd::GetMinLength() const {
  bool v = vertical_ != 0;
  int length = lamp_.Along(v) + ModeExtent(kModeButtons) + 6;
  if (configured_ >= 1) length += func_[0].Along(v);
  if (configured_ >= 2) length += 16;
  return length;
}

// Does nothing when the size stays the same. The thickness changes here, but the window does not;
// the caller has to place it and lay it out again.
void CToolBarWnd::SetLarge(bool large) {
  int l = large ? 1 : 0;
  if (l == large_) return;
  large_ = l;
  thickness_ = large ? kToolBarThicknessLarge : kToolBarThickness;
  for (CBarButton* item : {static_cast<CBarButton*>(&lamp_), static_cast<CBarButton*>(&handle_),
                           static_cast<CBarButton*>(&startResize_), static_cast<CBarButton*>(&endResize_),
                           static_cast<CBarButton*>(&tray_), static_cast<CBarButton*>(&max_)})
    item->SetLarge(large);
  modeStrip_.LayoutDefault(large);
  funcStrip_.LayoutDefault(large);
  // Only the tray button gets its large picture here. The maximise button's picture also depends
  // on direction and state, and SetVertical, which ApplySettings calls next, builds its name.
  tray_.SetBitmap(large ? "BMBTN20L" : "BMBTN20");
  // The split was stored in pixels of the old button size, so it is forgotten.
  Sb().toolbar.attachMark = -1;
  if (guide_ && guide_->bIsWindow() && guide_->bIsVisible()) guide_->ShowBar(SW_SHOWNOACTIVATE);
}

// Turns the items and the strips, writes the direction back to the settings and returns the
// previous one. Window and item rectangles stay as they are until the next placement and Layout.
int CToolBarWnd::SetVertical(int vertical) {
  int previous = vertical_;
  vertical_ = vertical ? 1 : 0;
  SetPaletteMenuState(docked_ != 0, vertical_ != 0);
  for (CBarButton* item : {static_cast<CBarButton*>(&lamp_), static_cast<CBarButton*>(&handle_),
                           static_cast<CBarButton*>(&tray_), static_cast<CBarButton*>(&max_)})
    item->SetVertical(vertical_ != 0);
  startResize_.SetVerticalResize(vertical_ != 0);
  endResize_.SetVerticalResize(vertical_ != 0);
  modeStrip_.SetVertical(vertical_ != 0);
  funcStrip_.SetVertical(vertical_ != 0);
  const char* maxName = maximised_ ? "BMBTN21_1" : "BMBTN21";
  // The suffixes go in a fixed order, size before direction: a maximised large vertical bar gives
  // "BMBTN21_1LH". LayoutFit and ToggleMaximize build the name the same way.
  std::string name = std::string(maxName) + (large_ ? "L" : "") + (vertical_ ? "H" : "");
  max_.SetBitmap(name.c_str());
  Sb().toolbar.paletteVertical = vertical_;
  return previous;
}

// Brings the object in line with the settings without moving the window. The order matters: size
// and direction come first because LoadButtons reads them, then ComputeCounts uses the new
// configured_, and PlaceFloating uses the counts.
void CToolBarWnd::ApplySettings() {
  SETTINGSBLOCK& sb = Sb();
  SetLarge(sb.opt.buttonSize != 0);
  SetVertical(sb.toolbar.paletteVertical != 0);
  SetDocked(sb.toolbar.paletteTaskbar);
  // Only the low 24 bits hold the colour. Without the mask, a set high byte would make the
  // comparison below see a change every time.
  COLORREF face = sb.opt.color32Fg & 0xFFFFFF;
  if (face != BarFaceColour()) {
    SetBarFaceColour(face);
    if (guide_ && guide_->bIsWindow()) guide_->DropStyleResources();
  }
  LoadButtons();
  ComputeCounts();
  maximised_ = sb.toolbar.paletteSize != 0 ? 1 : 0;
  // Stores the total after the split, so a setting larger than the configured buttons allow is
  // corrected. Docked and maximised bars leave it alone, because it is the count to which
  // ToggleMaximize returns.
  if (!docked_ && !maximised_) sb.toolbar.paletteButtons = counts_.mode + counts_.function;
  // Only computes windowRect_. Layout later takes the length for LayoutFit from that rectangle.
  PlaceFloating(false);
  if (BarStyle() >= 2 && IsSharedLine()) {
    UpdateHelperWindows();
    maskRefresh_ = backingMaskRefresh_ = 1;
  } else if (guide_) {
    guide_->MarkShapeRefresh();
  }
}

// --- Placement and layout ------------------------------------------------------------------------

void CToolBarWnd::PlaceFloating(bool move) {
  // The stored position is the lower right corner, so the bar grows to the left or upwards. A
  // horizontal bar 300 long with its corner at x 1919 starts at 1619. A docked bar is placed by
  // the coordinator, so nothing happens for it.
  if (docked_) return;
  SETTINGSBLOCK& sb = Sb();
  // A bar that was never placed goes to the lower right corner of the work area of the monitor
  // that holds the point 0, 0, which is the primary one.
  if (sb.toolbar.palettePos[0] == kUnplaced || sb.toolbar.palettePos[1] == kUnplaced) {
    RECT work = WorkAreaAtPoint(POINT{0, 0});
    sb.toolbar.palettePos[0] = work.right - 1;
    sb.toolbar.palettePos[1] = work.bottom - 1;
  }
  int functions = maximised_ ? configured_ : counts_.function;
  int modes = maximised_ ? kModeButtons : counts_.mode;
  // The scroll arrows count only once the bar is cut short and scrolls (LayoutMaximized decides);
  // counted here they would stand as an empty gap before the end column.
  int length = TotalLength(modes, functions, false);
  RECT r{};
  r.right = sb.toolbar.palettePos[0];
  r.bottom = sb.toolbar.palettePos[1];
  if (vertical_) {
    r.left = r.right - thickness_;
    r.top = r.bottom - length;
  } else {
    r.left = r.right - length;
    r.top = r.bottom - thickness_;
  }
  // The rectangle may come back moved or shorter than asked. LayoutMaximized finds out from
  // windowRect_ whether the bar was cut.
  ClampRectToScreen(&r);
  windowRect_ = r;
  if (!move) return;
  Move(r.left, r.top, r.right - r.left, r.bottom - r.top, true);
  // The stored corner follows the clamped rectangle; otherwise the next placement would start from
  // a corner off the screen.
  if (sb.toolbar.palettePos[0] != r.right || sb.toolbar.palettePos[1] != r.bottom) {
    sb.toolbar.palettePos[0] = r.right;
    sb.toolbar.palettePos[1] = r.bottom;
  }
  if (IsLive(owner_)) {
    CUiPrivateLock uip(owner_);
    CImcLock imc(uip ? uip->himc : nullptr);
    CopyToolBarPosToContext(uip.Get(), imc.Get());
  }
}

// Chooses one of three layouts, with docking taking precedence over the maximised state. The state
// is read again from the settings, so code that changes maximised_ must write paletteSize as well
// or the change is lost here.
void CToolBarWnd::Layout() {
  SETTINGSBLOCK& sb = Sb();
  maximised_ = sb.toolbar.paletteSize != 0 ? 1 : 0;
  if (docked_)
    LayoutDocked();
  else if (maximised_)
    LayoutMaximized();
  else
    LayoutFit(Along(windowRect_));
  // Takes the corner the window really has, so that the settings agree with the screen after any
  // of the floating layouts.
  if (!docked_) {
    RECT r{};
    if (GetWindowRect(&r) && (sb.toolbar.palettePos[0] != r.right || sb.toolbar.palettePos[1] != r.bottom)) {
      sb.toolbar.palettePos[0] = r.right;
      sb.toolbar.palettePos[1] = r.bottom;
    }
  }
  if (BarStyle() >= 2) {
    // Item positions may have changed, so the shape masks of styles 2 and up have to be built
    // again.
    maskRefresh_ = backingMaskRefresh_ = 1;
    if (!IsSharedLine() && backing_ && backing_->bIsWindow()) backing_->Show(SW_HIDE);
  }
}

// Turns a wanted length into whole buttons and then sizes the window to exactly those. All mode
// buttons come before the first function button. With room 150, mode buttons taking 90 and 21 per
// function button, (150 - 90) / 21 gives 2 function buttons.
void CToolBarWnd::LayoutFit(int length) {
  SETTINGSBLOCK& sb = Sb();
  bool v = vertical_ != 0;
  int room = length - 4 - FixedLength();
  int allModes = ModeExtent(kModeButtons);
  if (room >= allModes) {
    counts_.mode = kModeButtons;
    int each = func_[0].Along(v);
    counts_.function = each > 0 ? std::min(configured_, (room - allModes) / each) : 0;
  } else {
    // Counts how many mode buttons fit, but keeps at least three. When the wanted length is
    // shorter than that, the bar ends up longer than asked.
    int k = 0;
    while (k < kModeButtons && ModeExtent(k + 1) <= room) ++k;
    counts_.mode = std::max(k, 3);
    counts_.function = 0;
  }
  // Once every configured button is visible the bar counts as maximised, and the setting is
  // written too because Layout reads it back. With no function buttons configured this switch is
  // not made.
  if (counts_.mode == kModeButtons && counts_.function == configured_ && configured_ > 0) {
    maximised_ = 1;
    sb.toolbar.paletteSize = 1;
    std::string name = std::string("BMBTN21_1") + (large_ ? "L" : "") + (vertical_ ? "H" : "");
    max_.SetBitmap(name.c_str());
  }
  // This layout holds whole buttons only, so the strip does not scroll and any earlier scroll
  // position is undone.
  funcStrip_.EnableScrolling(false);
  funcStrip_.SetFirstVisible(0);
  modeExtent_ = ModeExtent(counts_.mode);
  funcExtent_ = FunctionExtent(counts_.function, false);
  // Resizes the window from counts_. PlaceItems reads the client rectangle and so has to come
  // after it.
  PlaceFloating(true);
  // Left alone when the bar has just become maximised, so the earlier smaller count is still there
  // to return to.
  if (!maximised_) sb.toolbar.paletteButtons = counts_.mode + counts_.function;
  PlaceItems();
}

// Asks for the full length first and then looks at what PlaceFloating could get. If 900 was needed
// and the clamp left 800, the function strip scrolls.
void CToolBarWnd::LayoutMaximized() {
  counts_.mode = kModeButtons;
  counts_.function = configured_;
  PlaceFloating(true);
  // The strip scrolls when the monitor cut the bar.
  int full = TotalLength(kModeButtons, configured_, false);
  bool scroll = Along(windowRect_) < full;
  funcStrip_.EnableScrolling(scroll);
  modeExtent_ = ModeExtent(kModeButtons);
  funcExtent_ = FunctionExtent(configured_, scroll);
  PlaceItems();
}

// The window size is given here, so the buttons adapt to the client length instead of the other
// way round. On a shared line the bar's part begins at lineStart_, after the guide.
void CToolBarWnd::LayoutDocked() {
  RECT client{};
  GetClientRect(&client);
  int length = Along(client);
  counts_.mode = kModeButtons;
  counts_.function = configured_;
  modeExtent_ = ModeExtent(kModeButtons);
  int start = IsSharedLine() ? lineStart_ : 1;
  int room = length - 1 - start - FixedLength() - modeExtent_;
  int need = FunctionExtent(configured_, false);
  // If 210 are needed and 150 are free, the strip scrolls and gets 150. A negative room becomes 0.
  bool scroll = need > room && configured_ > 0;
  funcStrip_.EnableScrolling(scroll);
  funcExtent_ = scroll ? std::max(room, 0) : need;
  PlaceItems();
}

// Works in positions along and across the bar, and AlongRect turns them into rectangles, so one
// set of steps serves both directions. It expects counts_, modeExtent_ and funcExtent_ from the
// layout that calls it.
void CToolBarWnd::PlaceItems() {
  RECT client{};
  GetClientRect(&client);
  bool v = vertical_ != 0;
  int length = Along(client);
  int across = v ? client.right - client.left : client.bottom - client.top;
  int c0 = 1, c1 = across - 1;
  int end = length - 1;
  modeStrip_.SetCount(counts_.mode);
  // Docked and maximised strips hold all configured buttons, because they can scroll to those that
  // do not fit. A fitted bar holds only the counted ones.
  funcStrip_.SetCount(docked_ || maximised_ ? configured_ : counts_.function);
  if (docked_) {
    startResize_.SetPlaced(false), endResize_.SetPlaced(false);
    tray_.SetPlaced(false), max_.SetPlaced(false), handle_.SetPlaced(false);
    int total = FixedLength() + modeExtent_ + funcExtent_;
    // Without a shared line the content is pushed to the far end: with end 999 and total 300 it
    // starts at 699. The floor of 1 keeps a bar that is too long inside the border inset.
    int start = IsSharedLine() ? lineStart_ : std::max(1, end - total);
    int a = start + kGroove;
    lamp_.Place(AlongRect(v, a, a + lamp_.Along(v), c0, c1), true);
    lamp_.SetVisible(true);
    a += lamp_.Along(v);
    modeStrip_.SetRect(AlongRect(v, a, a + modeExtent_, c0, c1));
    a += modeExtent_;
    // The function strip takes whatever is left up to the end. The maximum keeps the rectangle
    // from turning inside out when the mode buttons already reach past it.
    funcStrip_.SetRect(AlongRect(v, a, std::max(a, end), c0, c1));
    return;
  }
  int a = 1;
  startResize_.Place(AlongRect(v, a, a + startResize_.Along(v), c0, c1), true);
  startResize_.SetVisible(true);
  a += startResize_.Along(v);
  lamp_.Place(AlongRect(v, a, a + lamp_.Along(v), c0, c1), true);
  lamp_.SetVisible(true);
  a += lamp_.Along(v);
  modeStrip_.SetRect(AlongRect(v, a, a + modeExtent_, c0, c1));
  a += modeExtent_;
  // From here the items are placed backwards from the far end, and the function strip gets the gap
  // between a and e.
  int e = end;
  endResize_.Place(AlongRect(v, e - endResize_.Along(v), e, c0, c1), true);
  endResize_.SetVisible(true);
  e -= endResize_.Along(v);
  // The column at the end: the tray button, the maximise button under it, the drag handle
  // under that when the bar is thick enough.
  int column = std::max(tray_.Along(v), max_.Along(v));
  int y = c0;
  tray_.Place(AlongRect(v, e - column, e, y, y + tray_.Across(v)), true);
  tray_.SetVisible(true);
  y += tray_.Across(v);
  max_.Place(AlongRect(v, e - column, e, y, y + max_.Across(v)), true);
  max_.SetVisible(true);
  y += max_.Across(v) + 1;
  // With the small template heights the handle would start at 1 + 8 + 7 + 1 = 17 and end at 26, so
  // it appears only if c1 is at least 26.
  bool handleFits = y + handle_.Across(v) <= c1;
  handle_.Place(AlongRect(v, e - column, e, y, y + handle_.Across(v)), handleFits);
  handle_.SetVisible(handleFits);
  if (!handleFits) handle_.SetPlaced(false);
  e -= column;
  funcStrip_.SetRect(AlongRect(v, a, std::max(a, e), c0, c1));
}

// Keeps the size and stores the lower right corner, as PlaceFloating expects: x 100 with a width
// of 300 stores 400. A docked bar is not moved.
void CToolBarWnd::MoveTo(int x, int y) {
  if (!bIsWindow() || docked_) return;
  RECT r{};
  GetWindowRect(&r);
  Move(x, y, r.right - r.left, r.bottom - r.top, true);
  Sb().toolbar.palettePos[0] = x + (r.right - r.left);
  Sb().toolbar.palettePos[1] = y + (r.bottom - r.top);
  if (bIsVisible()) Show(SW_SHOWNOACTIVATE);
}

// The new state goes into the settings before ShowBar, because ApplySettings and Layout both read
// it from there.
void CToolBarWnd::ToggleMaximize() {
  SETTINGSBLOCK& sb = Sb();
  maximised_ = maximised_ ? 0 : 1;
  sb.toolbar.paletteSize = maximised_;
  std::string name = std::string(maximised_ ? "BMBTN21_1" : "BMBTN21") + (large_ ? "L" : "") +
                     (vertical_ ? "H" : "");
  max_.SetBitmap(name.c_str());
  tray_.SetBitmap(large_ ? "BMBTN20L" : "BMBTN20");
  if (!maximised_) {
    // Back to the remembered count of buttons.
    ComputeCounts();
    counts_ = ButtonCounts(sb.toolbar.paletteButtons, configured_);
  }
  ShowBar(SW_SHOWNOACTIVATE);
}

// --- Showing, docking, turning ------------------------------------------------------------------

int CToolBarWnd::ShowBar(int command) {
  // Brings settings, docking, layout and helper windows up to date, in that order, and shows the
  // window last. Layout needs the final client size, so it follows the docking steps.
  SETTINGSBLOCK& sb = Sb();
  if (!bIsWindow()) return 0;
  // Hiding takes the helper windows along, since they are separate popups that would otherwise
  // stay on the screen.
  if (command == SW_HIDE) {
    hovered_ = nullptr;
    if (backing_ && backing_->bIsWindow()) backing_->Show(SW_HIDE);
    if (overlay_ && overlay_->bIsWindow()) overlay_->Show(SW_HIDE);
    return Show(SW_HIDE);
  }
  delete tip_;
  tip_ = nullptr;
  sb.tray.clickTarget = HandleWord(owner_);
  // Has to be read before ApplySettings, which overwrites docked_ from the settings. Afterwards a
  // bar that was docked already could not be told from one that is still to be docked.
  bool wasDocked = docked_ != 0;
  ApplySettings();
  if (sb.toolbar.keyGuideShown && guide_ && guide_->bIsWindow() && !guide_->IsCombined())
    guide_->ShowBar(SW_SHOWNOACTIVATE);
  if (docked_) {
    int edge = NormalizeEdge(sb.toolbar.paletteTaskbarEdge);
    // A bar already docked only has its edge and thickness renewed. On a line shared with a docked
    // guide, both bars are arranged together.
    if (wasDocked) {
      if (IsSharedLine() && guide_ && guide_->IsDocked()) {
        SetAppBarThickness(thickness_);
        AppBarClient().Combine(edge);
      } else {
        AppBarClient().DockToolBar(this, edge, thickness_);
      }
      RefreshWindowRect();
    } else {
      // Counts as floating until DockTo accepts it, so a refusal leaves no false docked state
      // behind.
      docked_ = 0;
      if (DockTo(kBarKindToolBar, edge, thickness_)) {
        docked_ = 1;
        dockedEdge_ = edge;
        appBar_.uEdge = UINT(edge);
        if (guide_ && guide_->bIsWindow() && !guide_->IsDocked()) guide_->PlaceWindow();
        if (IsSharedLine()) AppBarClient().Combine(edge);
      } else {
        // No tray manager took the bar: it floats, and the settings say so.
        sb.toolbar.paletteTaskbar = 0;
        SetDocked(0);
        PlaceFloating(true);
      }
    }
  }
  Layout();
  if (BarStyle() >= 2) {
    if (BarStyle() == 2 && HostFlags().guideRedrawLock && guide_ && guide_->bIsWindow())
      PostMessageW(owner_, UIMSG_REFRESHBAR, 0, 0);
    else
      UpdateHelperWindows();
  }
  // Everything is prepared by now, but the window stays hidden and 1 is returned instead of the
  // previous visibility.
  if (sb.toolbar.paletteState && !bIsWindowsNT3()) return 1;  // lives in the notification area
  int previous = Show(command);
  DropStyleResources();
  if (IsSharedLine() && !GetOwnerContext() && guide_) {
    guide_->Relayout();
  }
  Invalidate(nullptr, false);
  if (BarStyle() == 2 && HostFlags().guideRedrawLock) UpdateWindow(hwnd_);
  return previous;
}

// Records the docked state without moving the window and returns the previous one. It also
// registers the bar with the coordinator and passes the placement on to the owner.
int CToolBarWnd::SetDocked(int docked) {
  SETTINGSBLOCK& sb = Sb();
  int previous = docked_;
  // Docking is impossible without a tray manager, on NT 3 or while Windows is ending, so the bar
  // floats. The stored choice is not overwritten in that case.
  bool noTray = bIsWindowsNT3() || !TrayManagerWindow() || WindowsEnding();
  if (noTray) docked = 0;
  AppBarClient().SetToolBar(this);
  // The edge rectangles must be known before the bar counts as docked, because outline and line
  // room are taken from them.
  if (docked && IsRectEmpty(&edgeRects_[0])) AppBarClient().QueryToolBarEdgeRects(this, false);
  docked_ = docked ? 1 : 0;
  appBar_.uEdge = UINT(NormalizeEdge(sb.toolbar.paletteTaskbarEdge));
  if (!noTray) sb.toolbar.paletteTaskbar = docked_;
  SetPaletteMenuState(docked_ != 0, vertical_ != 0);
  if (IsLive(owner_)) StoreToolBarPlacement(owner_);
  return previous;
}

// Docks or undocks on request. For docking the result is nonzero only if the call succeeded and
// the bar really ended up docked.
int CToolBarWnd::DockToTaskBar(int dock, int edge) {
  SETTINGSBLOCK& sb = Sb();
  if (!TrayManagerWindow() || WindowsEnding()) return 0;
  sb.toolbar.attachMark = -1;
  // Remembered only on the way from floating to docked, so a second dock call does not replace the
  // direction the bar had while floating.
  if (dock && !docked_) verticalAtDockStart_ = vertical_;
  // Must come before paletteTaskbar is changed below, because IsSharedLine reads that setting. The
  // guide loses its partner, so its cached resources go and the owner is told by a posted message.
  if (!dock && IsSharedLine() && guide_) {
    guide_->DropStyleResources();
    PostMessageW(owner_, UIMSG_REFRESHBAR, 1, 0);
  }
  sb.toolbar.paletteTaskbar = dock;
  int result = Dock(dock, kBarKindToolBar, thickness_, edge);
  // A refusal leaves the bar floating, and the settings follow the bar.
  sb.toolbar.paletteTaskbar = docked_;
  if (docked_) sb.toolbar.paletteTaskbarEdge = int32_t(appBar_.uEdge);
  SetDocked(docked_);
  if (docked_) {
    if (guide_ && guide_->bIsWindow() && !guide_->IsDocked()) guide_->PlaceWindow();
  } else {
    // A bar that comes loose starts in the fitted state with the remembered number of buttons.
    ComputeCounts();
    maximised_ = 0;
    sb.toolbar.paletteSize = 0;
    PlaceFloating(true);
  }
  DropStyleResources();
  Layout();
  Invalidate(nullptr, false);
  if (bIsVisible()) UpdateWindow(hwnd_);
  return dock ? result && docked_ : result;
}

// Turns the bar and places it again. The direction is set first because LoadButtons and the
// placement depend on it; a docked bar also changes to an edge that suits the new direction.
int CToolBarWnd::SetLayout(int vertical) {
  SETTINGSBLOCK& sb = Sb();
  SetVertical(vertical);
  ComputeCounts();
  if (!docked_ && !maximised_) sb.toolbar.paletteButtons = counts_.mode + counts_.function;
  LoadButtons();
  if (docked_) {
    int edge = TurnEdge(sb.toolbar.paletteTaskbarEdge, vertical_ != 0);
    sb.toolbar.paletteTaskbarEdge = edge;
    appBar_.uEdge = UINT(edge);
    AppBarClient().DockToolBar(this, edge, thickness_);
  } else {
    PlaceFloating(true);
  }
  Layout();
  DropStyleResources();
  Invalidate(nullptr, false);
  if (bIsVisible()) UpdateWindow(hwnd_);
  return 0;
}

// A hidden bar only takes over the colour. Its cached resources can wait, since ShowBar drops them
// anyway.
void CToolBarWnd::RefreshColour() {
  SetBarFaceColour(Sb().opt.color32Fg & 0xFFFFFF);
  if (!bIsVisible()) return;
  DropStyleResources();
  Invalidate(nullptr, false);
  UpdateWindow(hwnd_);
}

// Creates the helper windows on first need and keeps them. Style 2 uses a backing and an overlay,
// style 3 a backing that gets the bar itself; styles below 2 use neither.
void CToolBarWnd::UpdateHelperWindows() {
  int style = BarStyle();
  if (style < 2) return;
  if (maskRefresh_ && !backing_) {
    auto* backing = new CBarChildWnd(style == 3 ? this : nullptr);
    backing->Create(instance_, owner_, nullptr, WS_POPUP | WS_DISABLED | WS_BORDER, nullptr, false);
    backing_ = backing;
  }
  if (style == 2 && !overlay_) {
    auto* overlay = new CBarChildWnd(this);
    overlay->Create(instance_, owner_, nullptr, WS_POPUP | WS_DISABLED | WS_BORDER, nullptr, false);
    // The transparent style makes the system paint the overlay after the windows beneath it that
    // belong to the same thread.
    if (overlay->bIsWindow())
      SetWindowLongW(overlay->Hwnd(), GWL_EXSTYLE,
                     GetWindowLongW(overlay->Hwnd(), GWL_EXSTYLE) | WS_EX_TRANSPARENT);
    overlay_ = overlay;
  }
}

// Paints the whole bar at once with new masks. Use it where a change reaches beyond one item, as
// with the guide part or a moved split.
void CToolBarWnd::RenderAgain() {
  maskRefresh_ = backingMaskRefresh_ = 1;
  Invalidate(nullptr, false);
  if (bIsVisible()) UpdateWindow(hwnd_);
}

// Exchanges the pictures of function buttons whose usability changed. Without a context nothing is
// touched, so the last look remains.
void CToolBarWnd::RefreshUsability() {
  SETTINGSBLOCK& sb = Sb();
  if (!sb.opt.greyDisabled) return;
  HIMC himc = GetOwnerContext();
  if (!himc) return;
  CImcLock imc(himc);
  CImcPrivateLock priv(imc.Get());
  CUiContextQueries* queries = priv ? priv->context : nullptr;
  int first = funcStrip_.FirstVisible();
  int last = funcStrip_.LastVisible();
  // A last index that is negative or too large falls back to the last configured button. With none
  // configured it becomes -1 and the loop does not run.
  if (last < 0 || last >= configured_) last = configured_ - 1;
  if (!funcStrip_.Scrolling()) first = 0;
  bool changed = false;
  for (int i = std::max(first, 0); i <= last && i < kMaxFunctionButtons; ++i) {
    int32_t kf = func_[i].Number();
    if (kf < 0) continue;
    bool gray = !queries || queries->nGetProp(kf) == 0;
    std::string name = FunctionButtonBitmap(kf, large_ != 0, gray);
    // Only a different picture name leads to a repaint, so calling this often costs little while
    // nothing changes.
    if (name != func_[i].Bitmap()) {
      func_[i].SetBitmap(name.c_str());
      changed = true;
    }
  }
  if (!changed) return;
  RECT area{funcStrip_.Rect().left, funcStrip_.Rect().top, funcStrip_.Rect().right, funcStrip_.Rect().bottom};
  // Limits how often the shaped styles repaint. The first change paints and starts the timer;
  // later ones only set refreshPending_, and OnTimer then paints them together. Their pictures are
  // already set, so no change is lost.
  if (BarStyle() >= 2 && !(HostFlags().guideRedrawLock && guide_ && guide_->bIsVisible())) {
    if (refreshTimer_) {
      refreshPending_ = 1;
      return;
    }
    refreshTimer_ = SetTimer(hwnd_, kRefreshTimer, kRefreshDelay, nullptr);
    maskRefresh_ = 1;
  }
  Invalidate(&area, false);
}

// --- Shared line with the guide bar -----------------------------------------------------------

bool CToolBarWnd::IsSharedLine() const {
  // Derived anew from docked_ and the settings on each call. A true result guarantees that guide_
  // exists and has a window, which is why callers use guide_ afterwards without a check of their
  // own.
  const SETTINGSBLOCK& sb = Sb();
  return docked_ && sb.toolbar.paletteTaskbar && sb.toolbar.keyGuideTaskbar &&
         sb.toolbar.paletteVertical == sb.toolbar.keyGuideVertical &&
         sb.toolbar.paletteTaskbarEdge == sb.toolbar.keyGuideTaskbarEdge && sb.toolbar.keyGuideOneLine &&
         guide_ && guide_->bIsWindow();
}

// The guide takes the left or upper part of the line, up to but not including lineStart_. True
// implies a valid guide_, as with IsSharedLine.
bool CToolBarWnd::InGuidePart(POINT client) const {
  if (!IsSharedLine()) return false;
  return (vertical_ ? client.y : client.x) < lineStart_;
}

// Space left for the guide once this bar has all its buttons: 1280 along the edge and 500 for the
// bar leave 778. The result can be negative, and it is 0 for a floating bar.
int CToolBarWnd::GetLineRoom(int edge) {
  if (!docked_) return 0;
  RECT r{};
  GetEdgeRect(&r, edge);
  RECT work = WorkAreaRect();
  IntersectRect(&r, &r, &work);
  int length = Along(r);
  return length - TotalLength(kModeButtons, configured_, false) - 2;
}

// Finds the pixels left over at the end of the line when only whole function buttons are shown.
// With share 700, fixed length 16, mode buttons 90, 21 per button and 30 configured, 590 / 21 fits
// 28, and 700 - (16 + 90 + 588 + 4) leaves 2.
int CToolBarWnd::FitToLine(int start) {
  if (!docked_) return 0;
  RECT work = WorkAreaRect();
  int workLength = vertical_ ? work.bottom - work.top : work.right - work.left;
  int share = workLength - start;
  int correction;
  if (share < GetMinLength()) {
    // Equal to share minus the minimum length and so negative here, which makes the function
    // return the last correction instead.
    correction = workLength - GetMinLength() - start;
  } else {
    int room = share - 4 - FixedLength() - ModeExtent(kModeButtons);
    int each = func_[0].Along(vertical_ != 0);
    // A button length of 0 gives no buttons instead of a division by zero.
    int fit = each > 0 ? std::max(0, std::min(configured_, room / each)) : 0;
    correction = share - (FixedLength() + ModeExtent(kModeButtons) + fit * each + 4);
  }
  if (correction < 0) return g_lastCorrection;
  g_lastCorrection = correction;
  return correction;
}

// Moves the border between guide and bar within limits: the guide keeps at least half its natural
// length, the bar its fixed items and all mode buttons. With end 1000, 16 and 90 the upper limit
// is 1000 - 111 = 889. If the limits cross, nothing changes and 0 is returned.
int CToolBarWnd::MoveSplit(int position) {
  if (!IsSharedLine()) return 0;
  RECT client{};
  GetClientRect(&client);
  int end = Along(client);
  int most = end - (FixedLength() + ModeExtent(kModeButtons) + 5);
  int least = guide_->GetNaturalLength() / 2;
  if (most < least) return 0;
  position = std::max(least, std::min(position, most));
  // At the lower limit -1 is stored instead of a position, the same value that other places use to
  // forget the split.
  Sb().toolbar.attachMark = position <= least ? -1 : position;
  // Set before Layout, because LayoutDocked, PlaceItems and InGuidePart all read it.
  lineStart_ = position;
  Layout();
  RenderAgain();
  return 1;
}

// --- Hit testing and the mouse -----------------------------------------------------------------

CBarButton* CToolBarWnd::HitItem(POINT client) {
  // The button returned may belong to the guide. OnItemClick and RepaintItem find that out again
  // from the position of its rectangle.
  if (InGuidePart(client)) return guide_->HitGuidePart(client);
  for (CBarButton* item : {static_cast<CBarButton*>(&lamp_), static_cast<CBarButton*>(&handle_),
                           static_cast<CBarButton*>(&tray_), static_cast<CBarButton*>(&max_),
                           static_cast<CBarButton*>(&startResize_), static_cast<CBarButton*>(&endResize_)})
    if (item->HitTest(client.x, client.y)) return item;
  if (CBarButton* b = modeStrip_.HitTest(client.x, client.y)) return b;
  return funcStrip_.HitTest(client.x, client.y);
}

// Takes a screen point and returns the button's rectangle in screen coordinates. When the result
// is 0, out is left unchanged.
int CToolBarWnd::bHitButton(POINT screen, RECT* out) {
  if (!bIsWindow() || !bIsVisible()) return 0;
  POINT client = screen;
  ScreenToClient(&client);
  RECT c{};
  GetClientRect(&c);
  if (!PtInRect(&c, client)) return 0;
  CBarButton* item = HitItem(client);
  if (!item) return 0;
  if (out) {
    *out = RECT{item->GetRect().left, item->GetRect().top, item->GetRect().right, item->GetRect().bottom};
    ClientRectToScreen(out);
  }
  return 1;
}

// The split can be grabbed a little beside the line: with lineStart_ at 400, positions 398 to 403
// count.
uint32_t CToolBarWnd::HoverDragKind(POINT client) {
  if (!IsSharedLine()) return 0;
  int a = vertical_ ? client.y : client.x;
  return a >= lineStart_ - 2 && a < lineStart_ + 4 ? kDragSplit : 0;
}

void CToolBarWnd::CloseTooltip() {
  if (tip_) tip_->Hide();
}

void CToolBarWnd::CloseTip() {
  CloseTooltip();
  if (guide_) guide_->CloseTooltip();
}

void CToolBarWnd::OnItemHover(CBarButton* item, bool same) {
  if (!item) return;
  POINT client{};
  GetCursorPos(&client);
  ScreenToClient(&client);
  // Tips of the guide part are the guide's own, and they are shown only when the pointer reaches a
  // new key.
  if (InGuidePart(client)) {
    if (!same) guide_->ShowKeyTip(item, hwnd_);
    return;
  }
  // While the pointer rests on one item, only the mode buttons go on to show their tip again.
  if (same && !(item->Number() >= 516 && item->Number() <= 519)) return;
  if (item->Number() < 0 || !Sb().opt.toolTips) return;
  if (CImePopupMenu::IsMenuTracking() || !GetOwnerContext()) return;
  if (!tip_) {
    tip_ = new CBarTip();
    tip_->SetHoverCheck(false);
  }
  tip_->SetId(item->Number());
  RECT r{item->GetRect().left, item->GetRect().top, item->GetRect().right, item->GetRect().bottom};
  HWND owner = BarStyle() == 2 && GetChildWnd() ? GetChildWnd() : hwnd_;
  tip_->ShowBarTip(UiResourceModule(), owner, &r, true);
}

// Paints one item in the given state without a full repaint, as long as it lies outside the guide
// part.
int CToolBarWnd::RepaintItem(CBarButton* item, int state) {
  if (!item) return 0;
  POINT client{item->GetRect().left, item->GetRect().top};
  if (IsSharedLine() && InGuidePart(client)) {
    // The guide part belongs to the shared picture: paint it again whole.
    RenderAgain();
    return 1;
  }
  return PaintItem(item, state, windowRect_);
}

void CToolBarWnd::OnItemClick(CBarButton* item) {
  uint32_t flags = item->Flags();
  POINT client{item->GetRect().left, item->GetRect().top};
  if (InGuidePart(client)) {
    ExecuteBarItem(*this, *item, 0);
    return;
  }
  // The high bit marks the scroll arrows. Both strips can have them, so the arrow's own position
  // tells which strip to scroll.
  if (flags & 0x80000000u) {
    CBarStrip& strip = modeStrip_.HitTest(client.x, client.y) ? modeStrip_ : funcStrip_;
    // When the strip does not move, nothing is laid out or painted.
    if (strip.Scroll(flags == kBarActScrollBack)) {
      strip.Relayout();
      if (BarStyle() >= 2) {
        RenderAgain();
      } else {
        RECT area{strip.Rect().left, strip.Rect().top, strip.Rect().right, strip.Rect().bottom};
        Invalidate(&area, false);
        UpdateWindow(hwnd_);
      }
    }
    return;
  }
  if (flags == kBarActToggle) {
    ToggleMaximize();
    return;
  }
  if (flags == kBarActTray) {
    // On NT 3 the button does not dock to the notification area; the bar shrinks to three buttons
    // instead, the smallest count LayoutFit allows.
    if (bIsWindowsNT3()) {
      SETTINGSBLOCK& sb = Sb();
      maximised_ = 0;
      sb.toolbar.paletteSize = 0;
      sb.toolbar.paletteButtons = 3;
      ShowBar(SW_SHOWNOACTIVATE);
    } else if (IsLive(owner_)) {
      CUiPrivateLock uip(owner_);
      if (uip) ToggleTrayDock(owner_, uip.Get());
    }
    return;
  }
  ExecuteBarItem(*this, *item, 0);
}

void CToolBarWnd::OnDragBegin() {
  AppBarClient().SetToolBar(this);
  if (guide_ && guide_->bIsWindow()) AppBarClient().SetGuideBar(guide_);
  // Uses the point of the press, not the present pointer position, which may have crossed the
  // split by now. OnDragDrop relies on guideDrag_ to know which part was grabbed.
  POINT client{pressPoint_.x, pressPoint_.y};
  ScreenToClient(&client);
  guideDrag_ = InGuidePart(client);
  if (docked_) AppBarClient().QueryToolBarEdgeRects(this, large_ != 0);
}

RECT CToolBarWnd::DragOutlineRect(POINT screen) {
  // For the split the outline is an empty rectangle at the pointer in client coordinates.
  // OnDragDrop passes its left or top to MoveSplit, which expects just that.
  if (dragKind_ == kDragSplit) {
    POINT client = screen;
    ScreenToClient(&client);
    return RECT{client.x, client.y, client.x, client.y};
  }
  if (docked_) {
    RECT r{};
    // The outline of a docked bar is the whole strip at the edge nearest the pointer. If no
    // rectangle is known for that edge, the bar's present one stands in.
    GetEdgeRect(&r, NormalizeEdge(EdgeFromPoint(screen, 0, 0)));
    if (IsRectEmpty(&r)) r = windowRect_;
    return r;
  }
  return CPaletteCommonWnd::DragOutlineRect(screen);
}

void CToolBarWnd::OnDragDrop(POINT screen, const RECT& outline) {
  SETTINGSBLOCK& sb = Sb();
  if (dragKind_ == kDragSplit) {
    MoveSplit(vertical_ ? outline.top : outline.left);
    return;
  }
  // Dragging the guide part off this edge takes only the guide away and leaves the bar docked.
  // Dropped within the edge, the drag counts as one of the whole bar.
  if (guideDrag_ && guide_ && docked_) {
    RECT own{};
    GetEdgeRect(&own, dockedEdge_);
    if (!PtInRect(&own, screen)) {
      guide_->OnDroppedDocked(screen);
      RefreshWindowRect();
      Layout();
      guideDrag_ = false;
      return;
    }
  }
  guideDrag_ = false;
  if (docked_) {
    DockToEdgeAt(screen);
  } else {
    if (dragKind_ == kBarActResizeStart || dragKind_ == kBarActResizeEnd) {
      // Leaves the maximised state, in the settings too. Otherwise Layout would go back to the
      // full length and undo the resize.
      maximised_ = 0;
      sb.toolbar.paletteSize = 0;
      // The anchor follows the end that stays.
      sb.toolbar.palettePos[0] = outline.right;
      sb.toolbar.palettePos[1] = outline.bottom;
    } else {
      sb.toolbar.palettePos[0] = outline.right;
      sb.toolbar.palettePos[1] = outline.bottom;
    }
    Move(outline.left, outline.top, outline.right - outline.left, outline.bottom - outline.top, true);
  }
  // Must precede Layout, because LayoutFit takes the wanted length from windowRect_.
  RefreshWindowRect();
  Layout();
  Invalidate(nullptr, false);
}

void CToolBarWnd::DockToEdgeAt(POINT screen) {
  SETTINGSBLOCK& sb = Sb();
  int edge = NormalizeEdge(EdgeFromPoint(screen, 0, 0));
  if (edge != ChooseEdge()) {
    DropStyleResources();
    if (guide_) guide_->DropStyleResources();
  }
  AppBarClient().OnToolBarDropped(this, screen, thickness_);
  // The edge is read back from the settings after the drop instead of being taken from the
  // pointer, so both members match what was stored.
  dockedEdge_ = NormalizeEdge(sb.toolbar.paletteTaskbarEdge);
  appBar_.uEdge = UINT(dockedEdge_);
  if (IsLive(owner_)) StoreToolBarPlacement(owner_);
}

void CToolBarWnd::OnRightPress() {
  if (CImePopupMenu::IsMenuTracking()) return;
  POINT client{};
  GetCursorPos(&client);
  ScreenToClient(&client);
  if (InGuidePart(client)) {
    guide_->ShowGuideMenu();
    return;
  }
  PostMessageW(owner_, UIMSG_SHOWMENU, 0, 0);
}

// --- Painting -------------------------------------------------------------------------------------

void CToolBarWnd::ReadModeWords(ModeWords* w, bool* hasContext, bool* open, bool* kana, bool* caps) {
  // Fills lastWords_ from the context when there is one. Without it the words of the last context
  // stay in use, and kana and caps come from the keyboard's toggle bits.
  HIMC himc = GetOwnerContext();
  CImcLock imc(himc);
  CImcPrivateLock priv(imc.Get());
  *hasContext = priv.Get() != nullptr;
  *open = himc && UiPort().GetOpenStatus(himc);
  if (priv) {
    lastWords_.inputMode = priv->inputMode;
    lastWords_.charKindFlags = priv->charKindFlags;
    lastWords_.convMode = priv->convMode;
    lastWords_.romaji = priv->romaji;
    lastWords_.halfMode = priv->halfMode;
    lastWords_.symbolForm = priv->accentKind;
    *kana = priv->kanaLock != 0;
    *caps = priv->capsLock != 0;
  } else {
    *kana = (GetKeyState(VK_KANA) & 1) != 0;
    *caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
  }
  *w = lastWords_;
}

// Runs in a fixed order: pictures and sizes first, then Relayout, and only then the stretching of
// button 3 and the hiding of buttons. An earlier stretch would be lost in the relayout.
void CToolBarWnd::UpdateModeButtons() {
  ModeWords w;
  bool hasContext = false, open = false, kana = false, caps = false;
  ReadModeWords(&w, &hasContext, &open, &kana, &caps);
  ModeButtonLook look = ModeButtons(w, hasContext, open, kana, caps, large_ != 0, vertical_ != 0);
  // Each button back to its own size (button 3 may have been stretched at the last paint).
  for (int i = 0; i < kModeButtons; ++i) {
    mode_[i].SetBitmap(look.bitmap[i].c_str());
    mode_[i].SetLarge(large_ != 0);
  }
  modeStrip_.Relayout();
  if (look.wideThird && mode_[2].Visible()) {
    // Buttons 1 and 2 have no picture, so the strip packed button 3 at its start: it takes their
    // room as well (its wide picture needs it), and button 4 keeps its place after all three.
    bool v = vertical_ != 0;
    // With 17 for each of the first two buttons the lead is 34: button 3 grows from 10..43 to
    // 10..77, and button 4 moves from 43..60 to 77..94.
    int lead = mode_[0].TemplateAlong() + mode_[1].TemplateAlong();
    BarRect r = mode_[2].GetRect();
    (v ? r.bottom : r.right) += lead;
    mode_[2].Place(r, true);
    if (mode_[3].Visible()) {
      BarRect r4 = mode_[3].GetRect();
      (v ? r4.top : r4.left) += lead;
      (v ? r4.bottom : r4.right) += lead;
      mode_[3].Place(r4, true);
    }
  }
  for (int i = 0; i < 2; ++i)
    if (!look.show[i]) mode_[i].SetVisible(false);
  // The first three buttons have a frame only while input is open; the fourth needs just a
  // context.
  for (int i = 0; i < 3; ++i) mode_[i].SetFrame(open);
  mode_[3].SetFrame(hasContext);
}

// Draws everything into a memory bitmap and shows it in one step, which avoids flicker. The first
// paint also does the layout, from the rectangle the window really has.
void CToolBarWnd::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd_, &ps);
  if (firstPaint_) {
    firstPaint_ = 0;
    RefreshWindowRect();
    Layout();
  }
  RECT client{};
  GetClientRect(&client);
  // For a zero size CreateCompatibleBitmap would return a monochrome bitmap of one pixel, so at
  // least 1 by 1 is asked for.
  int w = std::max<LONG>(client.right, 1), h = std::max<LONG>(client.bottom, 1);
  int style = BarStyle();
  HDC mem = CreateCompatibleDC(dc);
  // Made from the window DC. A new memory DC holds a monochrome bitmap, and a bitmap made to match
  // it would lose the colours.
  HBITMAP picture = CreateCompatibleBitmap(dc, w, h);
  HGDIOBJ oldPicture = SelectObject(mem, picture);
  HBRUSH face = CreateSolidBrush(BarFaceColour());
  HBITMAP gradient = style == 1 ? GradientBitmap(dc) : nullptr;
  if (gradient) {
    HDC g = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(g, gradient);
    BitBlt(mem, 0, 0, w, h, g, 0, 0, SRCCOPY);
    SelectObject(g, old);
    DeleteDC(g);
  } else {
    FillRect(mem, &client, face);
  }
  ShapeMasks shape = BeginShapeMasks(dc, client, style);
  HDC mask = shape.mask, mask2 = shape.mask2;
  DrawFrame(mem, mask);
  HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  HPEN dark = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  // Separator lines in the groove before the lamp. With the lamp at 6 they lie at 3 and 2, and the
  // third one of a shared line at 1.
  if (docked_ && lamp_.Placed()) {
    BarRect l = lamp_.GetRect();
    bool v = vertical_ != 0;
    int at = v ? l.top : l.left;
    auto across = [&](HPEN pen, int pos) {
      HGDIOBJ old = SelectObject(mem, pen);
      if (v) {
        MoveToEx(mem, l.left, pos, nullptr);
        LineTo(mem, l.right, pos);
      } else {
        MoveToEx(mem, pos, l.top, nullptr);
        LineTo(mem, pos, l.bottom);
      }
      // The old pen goes back in after each line, so the pens can be deleted later without being
      // selected.
      SelectObject(mem, old);
    };
    across(light, at - 3);
    across(dark, at - 4);
    if (IsSharedLine()) {
      HPEN deep = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DDKSHADOW));
      across(deep, at - 5);
      DeleteObject(deep);
    }
  }
  BarPaintContext c;
  c.hwnd = hwnd_;
  c.dc = mem;
  c.light = light;
  c.dark = dark;
  // With a gradient the items get no background brush, so that the gradient stays visible behind
  // them.
  c.background = gradient ? nullptr : face;
  c.fill = !gradient;
  c.mask = mask;
  c.mask2 = mask2;
  HIMC himc = GetOwnerContext();
  c.hasContext = himc != nullptr;
  c.open = himc && UiPort().GetOpenStatus(himc);
  for (CBarButton* item : {static_cast<CBarButton*>(&lamp_), static_cast<CBarButton*>(&handle_),
                           static_cast<CBarButton*>(&tray_), static_cast<CBarButton*>(&max_),
                           static_cast<CBarButton*>(&startResize_), static_cast<CBarButton*>(&endResize_)})
    PaintBarItem(*item, c, kItemNormal);
  // Must run before PaintStrip, because it decides the pictures, rectangles and visibility of the
  // mode buttons.
  UpdateModeButtons();
  BarPaintContext strips = c;
  strips.fill = false;
  strips.background = gradient ? nullptr : face;
  PaintStrip(modeStrip_, strips, nullptr, nullptr);
  PaintStrip(funcStrip_, strips, nullptr, nullptr);
  if (IsSharedLine()) {
    RECT part = client;
    if (vertical_)
      part.bottom = lineStart_;
    else
      part.right = lineStart_;
    guide_->PaintGuidePart(mem, mask, part);
  }
  DeleteObject(light);
  DeleteObject(dark);
  // Needs both the finished picture and the window DC, so it comes before the bitmap is released
  // and before EndPaint.
  ShowPainted(dc, mem, client, style, &shape);
  DeleteObject(face);
  // GDI does not delete a bitmap that is still selected into a DC, so the old one is put back
  // first.
  SelectObject(mem, oldPicture);
  DeleteObject(picture);
  DeleteDC(mem);
  EndPaint(hwnd_, &ps);
}

void CToolBarWnd::PaintNonClient() {
  HDC dc = GetWindowDC(hwnd_);
  if (!dc) return;
  RECT r{};
  ::GetWindowRect(hwnd_, &r);
  // A window DC has its origin at the window's upper left corner, so the screen rectangle is
  // shifted to 0, 0.
  OffsetRect(&r, -r.left, -r.top);
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DDKSHADOW));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, r.left, r.top, r.right, r.bottom);
  if (IsSharedLine()) {
    // The side that faces the guide part stays open.
    HPEN face = CreatePen(PS_SOLID, 1, BarFaceColour());
    // Covers the border on the guide's side with the face colour but leaves the corner pixels,
    // since the line starts one pixel in and LineTo does not draw its end point.
    SelectObject(dc, face);
    if (vertical_) {
      MoveToEx(dc, r.left + 1, r.top, nullptr);
      LineTo(dc, r.right - 1, r.top);
    } else {
      MoveToEx(dc, r.left, r.top + 1, nullptr);
      LineTo(dc, r.left, r.bottom - 1);
    }
    SelectObject(dc, pen);
    DeleteObject(face);
  }
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  ::ReleaseDC(hwnd_, dc);
}

void CToolBarWnd::OnTimer(WPARAM id) {
  if (id == kHoverTimer) {
    HoverTimerTick();
    return;
  }
  if (id == kRefreshTimer) {
    // A window timer repeats until it is killed, and here one tick is wanted. Clearing
    // refreshTimer_ lets the next change in RefreshUsability paint at once.
    KillTimer(hwnd_, kRefreshTimer);
    refreshTimer_ = 0;
    if (refreshPending_) {
      refreshPending_ = 0;
      maskRefresh_ = 1;
      RECT area{funcStrip_.Rect().left, funcStrip_.Rect().top, funcStrip_.Rect().right, funcStrip_.Rect().bottom};
      Invalidate(&area, false);
    }
  }
}

// Distributes the window messages. The mouse comes in by two ways: through WM_SETCURSOR, and as
// plain move and button-up messages with client coordinates.
int CToolBarWnd::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      // The edge rectangles are cleared and asked for as soon as the window exists, since
      // SetDocked and the drag outline depend on them.
      ClearEdgeRects();
      AppBarClient().SetToolBar(this);
      AppBarClient().QueryToolBarEdgeRects(this, false);
      return 0;
    case WM_DESTROY:
      if (AppBarClient().ToolBar() == this) AppBarClient().SetToolBar(nullptr);
      // Set to null after deletion, because the destructor deletes the tip again.
      delete tip_;
      tip_ = nullptr;
      DeleteHelpers();
      if (gradient_) DeleteObject(gradient_);
      gradient_ = nullptr;
      EndCapture();
      return 1;
    case WM_SIZE: {
      RECT r{};
      // An empty rectangle is ignored, so windowRect_ keeps the last usable size.
      if (GetWindowRect(&r) && !IsRectEmpty(&r)) windowRect_ = r;
      if (!docked_ && buttonDown_) return 1;
      // Only a docked bar is laid out on a size change. A floating layout resizes the window
      // itself and would come back here, and during a drag OnDragDrop does the layout at the end.
      if (docked_) Layout();
      return 1;
    }
    case WM_ACTIVATE:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      return 1;
    case WM_PAINT:
      Paint();
      return 1;
    case WM_NCPAINT:
      PaintNonClient();
      return 1;
    case WM_SETCURSOR:
      MouseFromSetCursor(HIWORD(lp));
      return 1;
    case WM_MOUSEMOVE:
      // The casts to short keep the sign: a position left of the client area arrives as 0xFFFB and
      // must become -5, not 65531.
      MouseMove(POINT{short(LOWORD(lp)), short(HIWORD(lp))});
      return 1;
    case WM_LBUTTONUP:
      MouseUp(POINT{short(LOWORD(lp)), short(HIWORD(lp))});
      return 1;
    case WM_TIMER:
      OnTimer(wp);
      return 1;
    case WM_MEASUREITEM:
      if (CImePopupMenu* menu = CImePopupMenu::Current())
        menu->MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lp));
      return 1;
    case WM_DRAWITEM:
      if (CImePopupMenu* menu = CImePopupMenu::Current())
        menu->DrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
      return 1;
    default:
      return 0;
  }
}

}  // namespace ovra::ui
