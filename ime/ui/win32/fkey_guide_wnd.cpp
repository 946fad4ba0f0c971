/*
 * Shows a bar of function key labels that floats, docks to a screen edge, or is drawn by the tool
 * bar when both share one line. ShowBar and SetDocked read the settings through LoadPlacement,
 * then Relayout places the window and LayoutIn divides its length between the end items and the
 * key strip. SetKeyFunctions feeds in new key codes, which may lengthen the keys and cause a
 * repaint. The global settings block is the shared state: placement is read from it and written
 * back, so a setting has to be stored before LoadPlacement runs.
 */
#include "ime/ui/win32/fkey_guide_wnd.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/win32/monitor_win32.h"
#include "ime/ui/ime_menu.h"
#include "ime/ui/win32/app_bar_client.h"
#include "ime/ui/win32/bar_paint.h"
#include "ime/ui/win32/ime_popup_menu.h"
#include "ime/ui/win32/tool_bar_wnd.h"
#include "ime/ui/win32/ui_bars.h"
#include "ime/ui/win32/ui_draw.h"
#include "ime/ui/win32/ui_menus.h"
#include "ime/ui/win32/ui_messages.h"
#include "ime/ui/win32/ui_rects.h"
#include "ime/ui/win32/ui_state.h"
#include "ime/ui/win32/ui_tips.h"

namespace ovra::ui {
namespace {

const char* const kKeyBitmaps[kGuideMaxKeys] = {"FKG1",  "FKG2",  "FKG3",  "FKG4",  "FKG5",
                                                "FKG6",  "FKG7",  "FKG8",  "FKG9",  "FKG10",
                                                "FKG11", "FKG12", "FKG13", "FKG14", "FKG15"};
const BARITEMTEMPLATE kGripTemplate = {4, 17, 4, 25, -1, "RSBOX1", 0, 0, 0};
const BARITEMTEMPLATE kHandleFloating = {4, 17, 4, 25, -1, nullptr, 0, 0, 0};
const BARITEMTEMPLATE kHandleDocked = {13, 17, 13, 25, -1, nullptr, 0, 0, 0};
// This bitmap is only the starting one; LayoutIn chooses the name by expansion, size and
// direction.
const BARITEMTEMPLATE kToggleTemplate = {12, 17, 12, 25, 514, "BMBTN21_1", 0, 0, 0};

}  // namespace

CFkeyGuideWnd::CFkeyGuideWnd() {
  // The strip takes an array of pointers, and these point into this very object, so a copied bar
  // would still refer to the keys of the first.
  for (int i = 0; i < kGuideMaxKeys; ++i) keyPtrs_[i] = &keys_[i];
}

CFkeyGuideWnd::~CFkeyGuideWnd() {
  delete tip_;
  tip_ = nullptr;
  if (bIsWindow() && refreshTimer_) KillTimer(hwnd_, kRefreshTimer);
  // Both links are cleared only if they still name this bar, so a newer bar that has registered
  // itself keeps its place.
  if (AppBarClient().GuideBar() == this) AppBarClient().SetGuideBar(nullptr);
  if (toolBar_ && toolBar_->GuideBar() == this) toolBar_->SetGuideBar(nullptr);
}

int CFkeyGuideWnd::Init() {
  keyCount_ = GuideKeyCount(Sb().opt.keyboardType);
  // Every possible key gets its template, although only the first keyCount_ of them go to the
  // strip.
  for (int i = 0; i < kGuideMaxKeys; ++i) {
    keys_[i].Reset();
    keys_[i].LoadTemplate(BARITEMTEMPLATE{17, 17, 25, 25, -1, kKeyBitmaps[i], 0, 0, 0});
    keys_[i].SetFlags(kBarActKeyButton);
  }
  startGrip_.Reset();
  startGrip_.LoadTemplate(kGripTemplate);
  startGrip_.SetFlags(kBarActResizeStart);
  endGrip_.Reset();
  endGrip_.LoadTemplate(kGripTemplate);
  startHandle_.Reset();
  startHandle_.LoadTemplate(kHandleFloating);
  endHandle_.Reset();
  endHandle_.LoadTemplate(kHandleFloating);
  endHandle_.SetFlags(kBarActMoveHandle);
  toggle_.Reset();
  toggle_.LoadTemplate(kToggleTemplate);
  toggle_.SetToggle(0);
  strip_.SetItems(keyPtrs_, keyCount_);
  strip_.EnableScrolling(true);
  thickness_ = kGuideThickness;
  vertical_ = 0;
  docked_ = 0;
  large_ = 0;
  return 1;
}

HWND CFkeyGuideWnd::CreateBar(HINSTANCE instance, HWND ui) {
  // The window is created disabled so that clicks do not activate it; HandleMessage therefore
  // takes the mouse from WM_SETCURSOR.
  return Create(instance, ui, nullptr, WS_POPUP | WS_DISABLED | WS_BORDER, nullptr, false);
}

// --- Lengths ----------------------------------------------------------------------------------------

int CFkeyGuideWnd::WantedKeyLength() const {
  // The longest label can only lengthen a key beyond the standard, never shorten it.
  return std::max(GuideKeyLength(vertical_ != 0, large_ != 0), labelKeyLength_);
}

int CFkeyGuideWnd::WorkLength() const {
  const SETTINGSBLOCK& sb = Sb();
  // The corner one pixel inside; a corner never saved (0x80000000) stands for the origin.
  auto inside = [](int32_t v) { return v == INT32_MIN ? 0 : v - 1; };
  // The saved corner is the right and bottom edge, which lie one past the last pixel. With a
  // monitor ending at 1920, a corner of 1920 would already belong to the next one, while 1919
  // still finds the right work area.
  POINT at{inside(sb.toolbar.keyGuidePos[0]), inside(sb.toolbar.keyGuidePos[1])};
  if (!IsRectEmpty(&windowRect_)) at = POINT{windowRect_.left, windowRect_.top};
  RECT work = WorkAreaAtPoint(at);
  return vertical_ ? work.bottom - work.top : work.right - work.left;
}

int CFkeyGuideWnd::KeyLength() const {
  // A length imposed by SetFixedLength wins over both the labels and the limit of the work area.
  if (fixedLength_) return forcedKeyLength_;
  // Longer labels widen the keys, but the whole bar stays inside its work area.
  return KeyLengthWithin(WantedKeyLength(), keyCount_, EndsLength(docked_ != 0) + 4 + strip_.MarginSum(),
                         WorkLength());
}

// Measures the labels of all four groups of the row, not just the group on show, so that switching
// groups does not change the key length. The result only grows, and true means it did;
// LoadPlacement zeroes labelKeyLength_ first when a fresh measurement is wanted.
bool CFkeyGuideWnd::MeasureLabels() {
  int codes[4][kGuideMaxKeys];
  for (int g = 0; g < 4; ++g) {
    for (int k = 0; k < kGuideMaxKeys; ++k) {
      int32_t code = hasRow_ ? int32_t(row_[g * kGuideMaxKeys + k]) : -1;
      codes[g][k] = code > 255 ? -1 : code;
    }
  }
  // Without a row, the codes the keys hold now stand in for the first group, and the other three
  // stay at -1.
  if (!hasRow_)
    for (int k = 0; k < kGuideMaxKeys; ++k) codes[0][k] = keys_[k].Number();
  HDC screen = ::GetDC(nullptr);
  HFONT font = CreateBarFont();
  HGDIOBJ old = SelectObject(screen, font);
  int room = 0;
  for (int g = 0; g < 4; ++g) {
    std::vector<std::u16string> labels;
    for (int k = 0; k < keyCount_; ++k) labels.push_back(KeyLabelText(2000, codes[g][k]));
    room = std::max(room, DistinctKeyLabelRoom(screen, labels));
  }
  // The font has to leave the device context before it can be deleted.
  SelectObject(screen, old);
  DeleteObject(font);
  ::ReleaseDC(nullptr, screen);
  int wanted = room > 0 ? KeyLengthForLabelRoom(room, vertical_ != 0) : 0;
  if (wanted <= labelKeyLength_) return false;
  labelKeyLength_ = wanted;
  return true;
}

// Must count the same items that LayoutIn places in each state, or the computed bar length and the
// real layout drift apart.
int CFkeyGuideWnd::EndsLength(bool docked) const {
  bool v = vertical_ != 0;
  if (docked) return startHandle_.Along(v) + endHandle_.Along(v);
  return toggle_.Along(v) + startGrip_.Along(v) + endGrip_.Along(v) + startHandle_.Along(v);
}

// Unlike GetLength, this ignores a fixed length and tells what the bar would take if left to
// itself.
int CFkeyGuideWnd::GetNaturalLength() const {
  int ends = EndsLength(docked_ != 0) + 4 + strip_.MarginSum();
  return KeyLengthWithin(WantedKeyLength(), keyCount_, ends, WorkLength()) * keyCount_ + ends;
}

int CFkeyGuideWnd::GetLength() const {
  return KeyLength() * keyCount_ + EndsLength(docked_ != 0) + 4 + strip_.MarginSum();
}

void CFkeyGuideWnd::SetFixedLength(int length, int fixed) {
  if (!fixed) {
    // Only a real change from fixed to free drops the resources; repeated calls with fixed at 0
    // cost nothing.
    if (fixedLength_) {
      DropStyleResources();
      if (BarStyle() >= 2) MarkShapeRefresh();
    }
    fixedLength_ = 0;
    return;
  }
  // The docked ends are taken off whatever the present state. With a length of 640, ends of 26,
  // margins of 2 and 12 keys, 610 pixels remain and each key gets 50; the 10 left over belong to
  // no key. The two max calls guard against dividing by zero and against keys of no length.
  int perKey = (length - EndsLength(true) - strip_.MarginSum() - 2) / std::max(keyCount_, 1);
  forcedKeyLength_ = std::max(perKey, 1);
  fixedLength_ = 1;
}

// This setting holds the expanded state: ToggleExpand flips it, and a finished resize drag clears
// it.
bool CFkeyGuideWnd::Expanded() const { return Sb().toolbar.notLoaded1608 != 0; }

// Worked out afresh from the settings and the tool bar on each call, so the answer can change in
// the middle of a method that alters them. When it is 1, this window stays hidden and repaints go
// to toolBar_->RenderAgain.
int CFkeyGuideWnd::IsCombined() const {
  const SETTINGSBLOCK& sb = Sb();
  return sb.toolbar.paletteTaskbar && sb.toolbar.keyGuideTaskbar &&
                 sb.toolbar.paletteVertical == sb.toolbar.keyGuideVertical &&
                 sb.toolbar.paletteTaskbarEdge == sb.toolbar.keyGuideTaskbarEdge &&
                 sb.toolbar.keyGuideOneLine && toolBar_ && toolBar_->bIsWindow() && toolBar_->IsDocked()
             ? 1
             : 0;
}

// --- Layout ----------------------------------------------------------------------------------------

int CFkeyGuideWnd::SetLayout(int vertical) {
  int previous = vertical_;
  vertical_ = vertical ? 1 : 0;
  bool v = vertical_ != 0;
  for (CBarButton* item : {static_cast<CBarButton*>(&startHandle_), static_cast<CBarButton*>(&endHandle_),
                           static_cast<CBarButton*>(&toggle_)})
    item->SetVertical(v);
  startGrip_.SetVerticalResize(v);
  endGrip_.SetVerticalResize(v);
  strip_.SetVertical(v);
  Sb().toolbar.keyGuideVertical = vertical_;
  UpdateMenuTexts();
  return previous;
}

void CFkeyGuideWnd::UpdateMenuTexts() { SetGuideBarMenuState(docked_ != 0, vertical_ != 0); }

// Works inwards from both ends: each placed item moves a or end, and what is left between them
// belongs to the keys. The client rectangle need not start at 0, since the tool bar's part is
// passed in here too.
void CFkeyGuideWnd::LayoutIn(const RECT& client, bool docked) {
  bool v = vertical_ != 0;
  bool expanded = Expanded();
  int length = v ? client.bottom - client.top : client.right - client.left;
  int across = v ? client.right - client.left : client.bottom - client.top;
  int base = v ? client.top : client.left;
  // One pixel is kept free on both sides: a client area 30 pixels across gives c0 = 1 and c1 = 29.
  int c0 = (v ? client.left : client.top) + 1, c1 = c0 + across - 2;
  int a = base + 1, end = base + length - 1;
  // The floating and docked sets differ, so everything is hidden first; otherwise a toggle or grip
  // from the other state would still be drawn and hit.
  for (CBarButton* item : {static_cast<CBarButton*>(&startGrip_), static_cast<CBarButton*>(&endGrip_),
                           static_cast<CBarButton*>(&toggle_), static_cast<CBarButton*>(&startHandle_),
                           static_cast<CBarButton*>(&endHandle_)}) {
    item->SetVisible(false);
    item->SetPlaced(false);
  }
  auto place = [&](CBarButton& item, int from, int to) {
    item.Place(AlongRect(v, from, to, c0, c1), true);
    item.SetVisible(true);
  };
  if (!docked) {
    place(startGrip_, a, a + startGrip_.Along(v));
    a += startGrip_.Along(v);
    place(startHandle_, a, a + startHandle_.Along(v));
    a += startHandle_.Along(v);
    place(endGrip_, end - endGrip_.Along(v), end);
    end -= endGrip_.Along(v);
    // A collapsed, large, vertical bar gives "BMBTN21_1LH"; an expanded, small, horizontal one
    // gives "BMBTN21".
    std::string name = std::string(expanded ? "BMBTN21" : "BMBTN21_1") + (large_ ? "L" : "") + (v ? "H" : "");
    toggle_.SetBitmap(name.c_str());
    place(toggle_, end - toggle_.Along(v), end);
    end -= toggle_.Along(v);
  } else {
    place(startHandle_, a, a + startHandle_.Along(v));
    a += startHandle_.Along(v);
    place(endHandle_, end - endHandle_.Along(v), end);
    end -= endHandle_.Along(v);
  }
  // Keys of the standard (or forced) length; a longer span is shared out among them, a shorter
  // one scrolls.
  int span = std::max(end - a, 0);
  int perKey = KeyLength();
  for (int i = 0; i < keyCount_; ++i) {
    keys_[i].SetVertical(v);
    keys_[i].SetLarge(large_ != 0);
    // All keys get the same rectangle, so this sets their size only; their positions along the bar
    // are left to the strip.
    keys_[i].Place(AlongRect(v, 0, perKey, 0, c1 - c0), false);
  }
  strip_.SetCount(keyCount_);
  // Twelve keys of 50 pixels need 600: a span of 640 is shared out among them, while a span of 500
  // turns scrolling on. Forced lengths are never spread.
  bool fits = span >= perKey * keyCount_;
  strip_.SetSpread(fits && !fixedLength_);
  strip_.EnableScrolling(!fits);
  strip_.SetRect(AlongRect(v, a, a + span, c0, c1));
}

int CFkeyGuideWnd::Relayout() {
  SETTINGSBLOCK& sb = Sb();
  // A floating window must have its final size before the client area is read for the layout.
  if (!docked_) PlaceWindow();
  RECT client{};
  GetClientRect(&client);
  LayoutIn(client, docked_ != 0);
  RECT r{};
  // An expanded bar is not saved, so that collapsing it finds the earlier length and corner again.
  if (!docked_ && !Expanded() && GetWindowRect(&r)) {
    sb.toolbar.keyGuideSize = vertical_ ? r.bottom - r.top : r.right - r.left;
    sb.toolbar.keyGuidePos[0] = r.right;
    sb.toolbar.keyGuidePos[1] = r.bottom;
  }
  if (BarStyle() >= 2) MarkShapeRefresh();
  return vertical_ ? client.bottom : client.right;
}

// The order matters: size and direction decide how labels are measured, the measured labels decide
// the length, and the docked state decides which handles count towards it. The floating rectangle
// therefore comes last. This computes windowRect_ but does not move the window.
void CFkeyGuideWnd::LoadPlacement() {
  SETTINGSBLOCK& sb = Sb();
  large_ = sb.opt.buttonSize ? 1 : 0;
  thickness_ = large_ ? kGuideThicknessLarge : kGuideThickness;
  for (CBarButton* item : {static_cast<CBarButton*>(&startGrip_), static_cast<CBarButton*>(&endGrip_),
                           static_cast<CBarButton*>(&toggle_)})
    item->SetLarge(large_ != 0);
  SetLayout(sb.toolbar.keyGuideVertical);
  // MeasureLabels never shrinks this value, so it must start from zero when the size or direction
  // may have changed.
  labelKeyLength_ = 0;
  MeasureLabels();
  SetDockedState(sb.toolbar.keyGuideTaskbar);
  AppBarClient().SetOneLine(sb.toolbar.keyGuideOneLine);
  RECT v = VirtualScreenRect();
  POINT corner{sb.toolbar.keyGuidePos[0], sb.toolbar.keyGuidePos[1]};
  // The corner is a right and bottom edge: one equal to v.right still shows the bar, while one
  // equal to v.left would leave it wholly outside. A corner off the screen is replaced by one just
  // inside the work area at the origin.
  if (corner.x <= v.left || corner.x > v.right || corner.y <= v.top || corner.y > v.bottom) {
    RECT work = WorkAreaAtPoint(POINT{0, 0});
    sb.toolbar.keyGuidePos[0] = work.right - 1;
    sb.toolbar.keyGuidePos[1] = work.bottom - 1;
  }
  // The handles: 4-pixel rows while floating, 13-pixel rows while docked.
  const BARITEMTEMPLATE& h = docked_ ? kHandleDocked : kHandleFloating;
  startHandle_.LoadTemplate(h);
  endHandle_.LoadTemplate(h);
  endHandle_.SetFlags(kBarActMoveHandle);
  for (CBarHandle* handle : {&startHandle_, &endHandle_}) {
    handle->SetVertical(vertical_ != 0);
    handle->SetLarge(large_ != 0);
  }
  if (!docked_) {
    // The saved size may be longer than needed, and the user's choice then stands; a saved size
    // too short for the present labels is raised.
    int length = std::max(GetLength(), int(sb.toolbar.keyGuideSize));
    RECT r{};
    r.right = sb.toolbar.keyGuidePos[0];
    r.bottom = sb.toolbar.keyGuidePos[1];
    // The bar extends left or up from its corner: with a corner at x = 1900 and a length of 640, a
    // horizontal bar starts at 1260.
    if (vertical_) {
      r.left = r.right - thickness_;
      r.top = r.bottom - length;
    } else {
      r.left = r.right - length;
      r.top = r.bottom - thickness_;
    }
    windowRect_ = r;
  }
}

void CFkeyGuideWnd::PlaceWindow() {
  SETTINGSBLOCK& sb = Sb();
  if (docked_) return;
  RECT r = windowRect_;
  if (IsRectEmpty(&r)) {
    r = RECT{sb.toolbar.keyGuidePos[0] - GetLength(), sb.toolbar.keyGuidePos[1] - thickness_,
             sb.toolbar.keyGuidePos[0], sb.toolbar.keyGuidePos[1]};
  }
  bool v = vertical_ != 0;
  int natural = GetLength();
  bool expanded = Expanded();
  // Expanded, the bar takes the full work area along its direction and keeps its position across
  // it.
  if (expanded) {
    RECT work = WorkAreaAtPoint(POINT{r.left, r.top});
    natural = v ? work.bottom - work.top : work.right - work.left;
    if (v) {
      r.top = work.top, r.bottom = work.bottom;
    } else {
      r.left = work.left, r.right = work.right;
    }
  }
  // Never shorter than the natural length: the bar grows towards its start.
  if (v) {
    // The thickness is set again from the left or top edge, so a rectangle made for another button
    // size is corrected here.
    r.right = r.left + thickness_;
    if (r.bottom - r.top < natural) r.top = r.bottom - natural;
  } else {
    r.bottom = r.top + thickness_;
    if (r.right - r.left < natural) r.left = r.right - natural;
  }
  ClampRectToScreen(&r);
  MoveToRect(r, true);
  // While expanded, only the position across the bar is saved. The other co-ordinate keeps the
  // collapsed corner, so a horizontal bar returns to its old right end.
  if (expanded) {
    (v ? sb.toolbar.keyGuidePos[0] : sb.toolbar.keyGuidePos[1]) = v ? r.right : r.bottom;
  } else if (sb.toolbar.keyGuidePos[0] != r.right || sb.toolbar.keyGuidePos[1] != r.bottom) {
    sb.toolbar.keyGuidePos[0] = r.right;
    sb.toolbar.keyGuidePos[1] = r.bottom;
  }
}

// --- Contents -----------------------------------------------------------------------------------------

int CFkeyGuideWnd::SetKeyFunctions(const uint16_t* row, int32_t group) {
  CloseTooltip();
  if (IsCombined() && toolBar_) toolBar_->CloseTooltip();
  int32_t codes[kGuideMaxKeys];
  GuideRowCodes(row, group, codes);
  // The labels are measured again only for a new row (the same row comes with every key).
  bool newRow = (row != nullptr) != hasRow_ || (row && !std::equal(row, row + 4 * kGuideMaxKeys, row_));
  // The row has to be stored after the comparison above and before MeasureLabels below, which
  // reads it from row_.
  hasRow_ = row != nullptr;
  if (row) std::copy(row, row + 4 * kGuideMaxKeys, row_);
  bool changed = false;
  for (int k = 0; k < kGuideMaxKeys; ++k) {
    // Codes outside the key functions name none.
    int32_t code = codes[k] > 255 ? -1 : codes[k];
    // The test comes before the new number is stored, as the old code would be lost afterwards.
    if (code != keys_[k].Number()) changed = true;
    keys_[k].SetNumber(code);
  }
  // Labels that need longer keys make a floating bar grow at once.
  if (newRow && MeasureLabels() && !docked_ && !fixedLength_ && bIsWindow() && bIsVisible() && !IsCombined()) {
    Relayout();
    changed = true;
  }
  int style = BarStyle();
  if (style >= 2 && changed) {
    MarkShapeRefresh();
    if (!HostFlags().guideRedrawLock) {
      // While the timer runs, further changes are only noted. The keys already hold their new
      // numbers, so the single repaint at the tick shows the latest state of a quick series of
      // changes.
      if (refreshTimer_) {
        refreshPending_ = 1;
        return 0;
      }
      StartRefreshTimer();
    }
  }
  // Styles below 2 repaint on every call, the others only when a code or the layout changed.
  if (style < 2 || changed) {
    if (IsCombined() && toolBar_) {
      toolBar_->RenderAgain();
    } else {
      Invalidate(nullptr, false);
      if (style == 2 && HostFlags().guideRedrawLock && bIsVisible()) UpdateWindow(hwnd_);
    }
  }
  return 0;
}

void CFkeyGuideWnd::StartRefreshTimer() {
  if (!bIsWindow()) return;
  refreshTimer_ = SetTimer(hwnd_, kRefreshTimer, kRefreshDelay, nullptr);
  refreshPending_ = 0;
}

void CFkeyGuideWnd::ApplyColours() {
  SetBarFaceColour(Sb().opt.color32Fg & 0xFFFFFF);
  DropStyleResources();
  Invalidate(nullptr, false);
}

// --- Showing and docking --------------------------------------------------------------------------

void CFkeyGuideWnd::EnsureHelpers() {
  int style = BarStyle();
  // A combined bar has no visible window of its own, so it needs no helper windows either.
  if (style < 2 || IsCombined()) return;
  if (!backing_) {
    auto* backing = new CBarChildWnd(this);
    backing->Create(instance_, owner_, nullptr, WS_POPUP | WS_DISABLED | WS_BORDER, nullptr, false);
    backing_ = backing;
  }
  if (style == 2 && !overlay_) {
    auto* overlay = new CBarChildWnd(this);
    overlay->Create(instance_, owner_, nullptr, WS_POPUP | WS_DISABLED | WS_BORDER, nullptr, false);
    if (overlay->bIsWindow())
      SetWindowLongW(overlay->Hwnd(), GWL_EXSTYLE,
                     GetWindowLongW(overlay->Hwnd(), GWL_EXSTYLE) | WS_EX_TRANSPARENT);
    overlay_ = overlay;
  }
}

// Shows the bar as the settings describe it, or hides it. The return value is whether it was
// visible before, not whether the call worked.
int CFkeyGuideWnd::ShowBar(int command) {
  SETTINGSBLOCK& sb = Sb();
  if (!bIsWindow()) return 0;
  delete tip_;
  tip_ = nullptr;
  int previous = bIsVisible();
  if (command != SW_HIDE) {
    // Must be read before LoadPlacement, which overwrites docked_ from the settings; the pair
    // tells a bar that stays docked from one that still has to be docked.
    bool wasDocked = docked_ != 0;
    LoadPlacement();
    if (wasDocked && docked_) {
      int edge = NormalizeEdge(sb.toolbar.keyGuideTaskbarEdge);
      if (sb.toolbar.keyGuideOneLine && sb.toolbar.paletteTaskbarEdge == edge && sb.toolbar.paletteTaskbar &&
          toolBar_ && toolBar_->bIsWindow() && toolBar_->IsDocked()) {
        AppBarClient().Combine(edge);
        RefreshWindowRect();
      } else {
        AppBarClient().DockGuideBar(this, edge, thickness_);
      }
    } else if (!wasDocked && docked_) {
      int edge = NormalizeEdge(sb.toolbar.keyGuideTaskbarEdge);
      // LoadPlacement has already claimed the docked state, but no edge has been given yet. The
      // flag is withdrawn for DockTo and set again only on success.
      docked_ = 0;
      if (DockTo(kBarKindGuideBar, edge, thickness_)) {
        docked_ = 1;
        dockedEdge_ = edge;
        appBar_.uEdge = UINT(edge);
        if (toolBar_ && toolBar_->bIsWindow() && !toolBar_->IsDocked()) toolBar_->PlaceFloating(true);
      } else {
        // Nobody took the bar: it floats where its settings put it.
        SetDockedState(0);
        LoadPlacement();
      }
    }
    Relayout();
    if (BarStyle() == 2 && HostFlags().guideRedrawLock)
      PostMessageW(owner_, UIMSG_REFRESHBAR, 1, 0);
    else
      EnsureHelpers();
  } else {
    hovered_ = nullptr;
  }
  // In the combined case the bar counts as shown although its own windows are hidden, because the
  // tool bar draws the keys.
  if (IsCombined() || command == SW_HIDE) {
    if (backing_ && backing_->bIsWindow()) backing_->Show(SW_HIDE);
    if (overlay_ && overlay_->bIsWindow()) overlay_->Show(SW_HIDE);
    Show(SW_HIDE);
    if (IsCombined() && toolBar_) toolBar_->RenderAgain();
    return previous;
  }
  Show(command);
  Invalidate(nullptr, false);
  if (BarStyle() == 2 && HostFlags().guideRedrawLock) UpdateWindow(hwnd_);
  return previous;
}

void CFkeyGuideWnd::SetDockedState(int docked) {
  SETTINGSBLOCK& sb = Sb();
  AppBarClient().SetGuideBar(this);
  if (bIsWindowsNT3()) {
    docked = 0;
    sb.toolbar.keyGuideTaskbar = 0;
  } else if (!TrayManagerWindow() || WindowsEnding()) {
    docked = 0;
  } else {
    sb.toolbar.keyGuideTaskbar = docked ? 1 : 0;
  }
  docked_ = docked ? 1 : 0;
  if (docked_ && EdgeRectsEmpty()) AppBarClient().QueryGuideEdgeRects(this, false);
  dockedEdge_ = NormalizeEdge(sb.toolbar.keyGuideTaskbarEdge);
  UpdateMenuTexts();
  if (IsLive(owner_)) StoreGuideBarPlacement(owner_);
}

int CFkeyGuideWnd::SetDocked(int docked, int edge) {
  SETTINGSBLOCK& sb = Sb();
  if (!TrayManagerWindow() || WindowsEnding()) return 0;
  // Taken only on the step from floating to docked; docking again at another edge must not
  // overwrite the remembered state.
  if (docked && !docked_) {
    rememberedLayout_ = vertical_;
    rememberedExpanded_ = Expanded();
    verticalAtDockStart_ = vertical_;
  }
  sb.toolbar.keyGuideTaskbar = docked;
  int result = Dock(docked, kBarKindGuideBar, thickness_, edge);
  // The setting held the wish during Dock; now it takes the actual result, so a refused docking is
  // not stored as done.
  sb.toolbar.keyGuideTaskbar = docked_;
  if (docked_) sb.toolbar.keyGuideTaskbarEdge = int32_t(appBar_.uEdge);
  SetDockedState(docked_);
  if (docked_) {
    if (toolBar_ && toolBar_->bIsWindow() && !toolBar_->IsDocked()) toolBar_->PlaceFloating(true);
  } else {
    // The expansion from before docking comes back first, because the placement and layout that
    // follow depend on it.
    sb.toolbar.notLoaded1608 = rememberedExpanded_ ? 1 : 0;
    LoadPlacement();
  }
  DropStyleResources();
  LoadPlacement();
  Relayout();
  Invalidate(nullptr, false);
  if (bIsVisible()) UpdateWindow(hwnd_);
  // A request to dock succeeds only if the bar really ended up docked.
  return docked ? result && docked_ : result;
}

void CFkeyGuideWnd::ChangeLayout(int vertical) {
  SETTINGSBLOCK& sb = Sb();
  // Stores the new direction before LoadPlacement, which would otherwise read the old one and turn
  // the bar back.
  SetLayout(vertical);
  LoadPlacement();
  if (docked_) {
    // The present edge may not suit the new direction, so a matching one is derived and then used
    // for docking.
    int edge = TurnEdge(sb.toolbar.keyGuideTaskbarEdge, vertical_ != 0);
    sb.toolbar.keyGuideTaskbarEdge = edge;
    appBar_.uEdge = UINT(edge);
    AppBarClient().SetOneLine(0);
    AppBarClient().DockGuideBar(this, edge, thickness_);
  } else {
    // The old rectangle has the shape of the other direction. Once emptied, the work area is
    // looked up from the saved corner and the rectangle is built anew.
    windowRect_ = RECT{};
    LoadPlacement();
  }
  PlaceWindow();
  Relayout();
  Invalidate(nullptr, false);
  if (bIsVisible()) UpdateWindow(hwnd_);
}

void CFkeyGuideWnd::UndockForClose() {
  // Gives up the screen edge but leaves the docked setting as it is; GuideClose still reads that
  // setting afterwards.
  if (!docked_) return;
  AppBarClient().UndockBar(kBarKindGuideBar);
  docked_ = 0;
}

void CFkeyGuideWnd::ToggleExpand() {
  SETTINGSBLOCK& sb = Sb();
  sb.toolbar.notLoaded1608 = Expanded() ? 0 : 1;
  // Drops the full-length rectangle so that a collapsing bar is rebuilt from its saved corner and
  // size.
  windowRect_ = RECT{};
  ShowBar(SW_SHOWNOACTIVATE);
}

void CFkeyGuideWnd::OnDroppedDocked(POINT screen) {
  int edge = NormalizeEdge(EdgeFromPoint(screen, 0, 0));
  // The comparison has to come before the drop is handled, since dockedEdge_ is overwritten below
  // with the edge that the settings then hold.
  if (edge != dockedEdge_) DropStyleResources();
  AppBarClient().OnGuideBarDropped(this, screen, thickness_);
  dockedEdge_ = NormalizeEdge(Sb().toolbar.keyGuideTaskbarEdge);
  if (IsLive(owner_)) StoreGuideBarPlacement(owner_);
}

// --- Hit testing and the mouse ---------------------------------------------------------------------

CBarButton* CFkeyGuideWnd::HitItem(POINT client) {
  // The end items are asked before the strip, so they win if the areas ever touch.
  for (CBarButton* item : {static_cast<CBarButton*>(&startGrip_), static_cast<CBarButton*>(&endGrip_),
                           static_cast<CBarButton*>(&startHandle_), static_cast<CBarButton*>(&endHandle_),
                           static_cast<CBarButton*>(&toggle_)})
    if (item->HitTest(client.x, client.y)) return item;
  return strip_.HitTest(client.x, client.y);
}

// Expects a point in the co-ordinates of the window that last called PaintGuidePart, as the items
// were laid out there.
CBarButton* CFkeyGuideWnd::HitGuidePart(POINT client) { return HitItem(client); }

// Takes a screen point and also gives the item's rectangle in screen co-ordinates; out may be null
// and is left untouched when nothing is hit.
int CFkeyGuideWnd::bHitButton(POINT screen, RECT* out) {
  if (!bIsWindow() || !bIsVisible()) return 0;
  POINT client = screen;
  ScreenToClient(&client);
  CBarButton* item = HitItem(client);
  if (!item) return 0;
  if (out) {
    *out = ToRect(item->GetRect());
    ClientRectToScreen(out);
  }
  return 1;
}

void CFkeyGuideWnd::CloseTooltip() {
  if (tip_) tip_->Hide();
}

void CFkeyGuideWnd::CloseTip() { CloseTooltip(); }

void CFkeyGuideWnd::ShowKeyTip(CBarButton* item, HWND owner) {
  // A tip appears only for a key that has a function and whose label was cut when drawn; a label
  // that fits already says everything.
  if (!item || item->Kind() != BarItemKind::kKey || item->Number() < 0 || !item->textCut) return;
  if (CImePopupMenu::IsMenuTracking() || !GetOwnerContext()) return;
  if (!tip_) {
    tip_ = new CBarTip();
    tip_->SetHoverCheck(false);
  }
  // The same base of 2000 is used for the labels, so the tip shows the full text of the same
  // string.
  tip_->SetStringBase(2000);
  tip_->SetId(item->Number());
  RECT r = ToRect(item->GetRect());
  tip_->ShowBarTip(UiResourceModule(), owner, &r, true);
}

void CFkeyGuideWnd::OnItemHover(CBarButton* item, bool same) {
  if (!item || same) return;
  // In style 2 the child window, where there is one, serves as the tip's owner in place of this
  // window.
  HWND owner = BarStyle() == 2 && GetChildWnd() ? GetChildWnd() : hwnd_;
  ShowKeyTip(item, owner);
}

int CFkeyGuideWnd::RepaintItem(CBarButton* item, int state) {
  if (!item) return 0;
  // The tool bar's window shows the keys in the combined case, so painting a single item here
  // would reach a hidden window.
  if (IsCombined() && toolBar_) {
    toolBar_->RenderAgain();
    return 1;
  }
  return PaintTextItem(item, state, windowRect_);
}

void CFkeyGuideWnd::OnItemClick(CBarButton* item) {
  if (item == &toggle_) {
    ToggleExpand();
    return;
  }
  uint32_t flags = item->Flags();
  // The top bit marks the scroll arrows. They are handled before the key test and always return
  // here, so a click on an arrow never runs a key function. Any such flag other than
  // kBarActScrollBack scrolls forward.
  if (flags & 0x80000000u) {
    if (strip_.Scroll(flags == kBarActScrollBack)) {
      strip_.Relayout();
      if (IsCombined() && toolBar_)
        toolBar_->RenderAgain();
      else
        Invalidate(nullptr, false);
    }
    return;
  }
  if (flags & kBarActKeyButton) ExecuteBarItem(*this, *item, 0);
}

void CFkeyGuideWnd::OnDragBegin() {
  AppBarClient().SetGuideBar(this);
  if (toolBar_ && toolBar_->bIsWindow()) AppBarClient().SetToolBar(toolBar_);
  // The edge rectangles are fetched before the drag moves, as DragOutlineRect looks them up for
  // each pointer position.
  if (docked_) AppBarClient().QueryGuideEdgeRects(this, large_ != 0);
}

RECT CFkeyGuideWnd::DragOutlineRect(POINT screen) {
  if (docked_) {
    RECT r{};
    GetEdgeRect(&r, NormalizeEdge(EdgeFromPoint(screen, 0, 0)));
    // Where no rectangle is known for that edge, the outline stays at the bar's present place.
    if (IsRectEmpty(&r)) r = windowRect_;
    return r;
  }
  return CPaletteCommonWnd::DragOutlineRect(screen);
}

void CFkeyGuideWnd::OnDragDrop(POINT screen, const RECT& outline) {
  SETTINGSBLOCK& sb = Sb();
  if (docked_) {
    OnDroppedDocked(screen);
    return;
  }
  // Resizing ends the expanded state; otherwise the Relayout below would stretch the bar to the
  // full work area again and discard the dragged size.
  if (dragKind_ == kBarActResizeStart || dragKind_ == kBarActResizeEnd) sb.toolbar.notLoaded1608 = 0;
  MoveToRect(outline, true);
  // PlaceWindow starts from windowRect_, so the new outline has to be there before Relayout.
  windowRect_ = outline;
  sb.toolbar.keyGuidePos[0] = outline.right;
  sb.toolbar.keyGuidePos[1] = outline.bottom;
  Relayout();
  Invalidate(nullptr, false);
}

void CFkeyGuideWnd::ShowGuideMenu() {
  if (!IsLive(owner_)) return;
  UpdateMenuTexts();
  // Posted rather than sent, so the press is fully handled before the menu opens.
  PostMessageW(owner_, UIMSG_SHOWMENU, 0, kMenuGuideBar);
}

void CFkeyGuideWnd::OnRightPress() {
  if (CImePopupMenu::IsMenuTracking()) return;
  ShowGuideMenu();
}

// --- Painting -------------------------------------------------------------------------------------

void CFkeyGuideWnd::PaintItems(HDC dc, HDC mask, HDC mask2, const RECT& client) {
  HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  HPEN dark = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  HBRUSH face = CreateSolidBrush(BarFaceColour());
  // The context only borrows the pens, font and masks; they must live until the last PaintBarItem
  // call and are deleted after it.
  BarPaintContext c;
  c.hwnd = hwnd_;
  c.dc = dc;
  c.light = light;
  c.dark = dark;
  c.mask = mask;
  c.mask2 = mask2;
  HFONT font = CreateBarFont();
  c.font = font;
  c.keyLabels = KeyLabels();
  for (CBarButton* item : {static_cast<CBarButton*>(&toggle_), static_cast<CBarButton*>(&startHandle_),
                           static_cast<CBarButton*>(&endHandle_), static_cast<CBarButton*>(&startGrip_),
                           static_cast<CBarButton*>(&endGrip_)})
    PaintBarItem(*item, c, kItemNormal);
  for (int i = 0; i < keyCount_; ++i) {
    CBarButton& k = keys_[i];
    if (!k.Visible()) continue;
    PaintBarItem(k, c, &k == hovered_ ? kItemHover : int(kBarActKeyButton));
  }
  if (strip_.BackShown()) PaintBarItem(strip_.BackArrow(), c, kItemNormal);
  // The arrows are drawn after the keys, so they stay on top at the ends of the strip.
  if (strip_.ForwardShown()) PaintBarItem(strip_.ForwardArrow(), c, kItemNormal);
  (void)client;
  DeleteObject(font);
  DeleteObject(face);
  DeleteObject(light);
  DeleteObject(dark);
}

std::vector<std::u16string> CFkeyGuideWnd::KeyLabels() const {
  std::vector<std::u16string> labels;
  for (int k = 0; k < keyCount_; ++k) labels.push_back(KeyLabelText(2000, keys_[k].Number()));
  return labels;
}

void CFkeyGuideWnd::PaintGuidePart(HDC dc, HDC mask, const RECT& part) {
  // Gives the items positions inside the tool bar's window, always in the docked arrangement.
  // HitGuidePart relies on this layout until the next one.
  LayoutIn(part, true);
  PaintItems(dc, mask, nullptr, part);
}

void CFkeyGuideWnd::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd_, &ps);
  // The first painting takes the real window rectangle and lays the items out once, before
  // anything is drawn.
  if (firstPaint_) {
    firstPaint_ = 0;
    RefreshWindowRect();
    Relayout();
  }
  RECT client{};
  GetClientRect(&client);
  // A bar docked on its own follows the rectangle held for it: if the window has strayed, it is
  // moved and the client area is read again for the layout.
  if (docked_ && !IsCombined()) {
    RECT bar = AppBarRect(kBarKindGuideBar);
    RECT now{};
    GetWindowRect(&now);
    if (!IsRectEmpty(&bar) && !EqualRect(&bar, &now)) {
      MoveToRect(bar, false);
      GetClientRect(&client);
    }
    // The shape decides the direction: a rectangle 30 wide and 900 high counts as vertical. The
    // last orientation setting is overruled here.
    bool tall = bar.bottom - bar.top > bar.right - bar.left;
    if (!IsRectEmpty(&bar) && (tall ? 1 : 0) != vertical_) SetLayout(tall);
    LayoutIn(client, true);
  }
  // A bitmap needs at least one pixel each way, even when the client area is empty.
  int w = std::max<LONG>(client.right, 1), h = std::max<LONG>(client.bottom, 1);
  int style = BarStyle();
  // Everything is drawn into memory and shown in one go by ShowPainted, so no half-drawn bar
  // appears.
  HDC mem = CreateCompatibleDC(dc);
  HBITMAP picture = CreateCompatibleBitmap(dc, w, h);
  HGDIOBJ oldPicture = SelectObject(mem, picture);
  HBITMAP gradient = style == 1 ? GradientBitmap(dc) : nullptr;
  if (gradient) {
    HDC g = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(g, gradient);
    BitBlt(mem, 0, 0, w, h, g, 0, 0, SRCCOPY);
    SelectObject(g, old);
    DeleteDC(g);
  } else {
    HBRUSH face = CreateSolidBrush(BarFaceColour());
    FillRect(mem, &client, face);
    DeleteObject(face);
  }
  ShapeMasks shape = BeginShapeMasks(dc, client, style);
  HDC mask = shape.mask, mask2 = shape.mask2;
  DrawFrame(mem, mask);
  PaintItems(mem, mask, mask2, client);
  ShowPainted(dc, mem, client, style, &shape);
  // The old bitmap goes back first, because one that is still selected cannot be deleted.
  SelectObject(mem, oldPicture);
  DeleteObject(picture);
  DeleteDC(mem);
  EndPaint(hwnd_, &ps);
}

int CFkeyGuideWnd::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      RefreshWindowRect();
      edgeRects_[4] = RECT{};
      AppBarClient().SetGuideBar(this);
      return 0;
    case WM_DESTROY:
      // Unregisters only itself. Nulling tip_ afterwards matters because the destructor deletes it
      // as well.
      if (AppBarClient().GuideBar() == this) AppBarClient().SetGuideBar(nullptr);
      delete tip_;
      tip_ = nullptr;
      DeleteHelpers();
      EndCapture();
      return 1;
    case WM_MOVE:
      RefreshWindowRect();
      return 1;
    case WM_SIZE:
      RefreshWindowRect();
      return 1;
    case WM_PAINT:
      Paint();
      return 1;
    case WM_NCPAINT: {
      HDC dc = GetWindowDC(hwnd_);
      RECT r{};
      ::GetWindowRect(hwnd_, &r);
      // A window DC has its origin at the window's own corner, so the screen rectangle is shifted
      // to 0,0 before the frame is drawn.
      OffsetRect(&r, -r.left, -r.top);
      HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_3DDKSHADOW));
      FrameRect(dc, &r, frame);
      DeleteObject(frame);
      ::ReleaseDC(hwnd_, dc);
      return 1;
    }
    case WM_SETCURSOR:
      // For a disabled window the system reports presses this way, with the mouse message in the
      // high word of lp.
      MouseFromSetCursor(HIWORD(lp));
      return 1;
    case WM_MOUSEMOVE:
      // The casts to short keep the sign: during a drag to the left of the window, 0xFFFB has to
      // arrive as -5 and not as 65531.
      MouseMove(POINT{short(LOWORD(lp)), short(HIWORD(lp))});
      return 1;
    case WM_LBUTTONUP:
      MouseUp(POINT{short(LOWORD(lp)), short(HIWORD(lp))});
      return 1;
    case WM_TIMER:
      if (wp == kHoverTimer) {
        HoverTimerTick();
      } else if (wp == kRefreshTimer) {
        // The timer is meant to fire once, so it is stopped at its first tick. A repaint follows
        // only if changes came in while it ran.
        KillTimer(hwnd_, kRefreshTimer);
        refreshTimer_ = 0;
        if (refreshPending_) {
          MarkShapeRefresh();
          Invalidate(nullptr, false);
          refreshPending_ = 0;
        }
      }
      return 1;
    case WM_MBUTTONDOWN:
      return 1;
    default:
      return 0;
  }
}

// --- Menu handlers ------------------------------------------------------------------------------------

namespace {

void DropToolBarHover(UIPRIVATE* uip) {
  if (uip->toolBar && uip->toolBar->bIsWindow() && uip->toolBar->bIsVisible()) uip->toolBar->CloseTooltip();
}

void GuideClose(UIPRIVATE* uip) {
  if (!uip->guideBar) return;
  // The owner is read before CloseGuideBar, after which the bar may no longer exist.
  HWND ui = uip->guideBar->Owner();
  DropToolBarHover(uip);
  uip->guideBar->UndockForClose();
  CloseGuideBar(ui, uip, true);
  SETTINGSBLOCK& sb = Sb();
  // The tool bar had drawn the shared line, so it is shown again to lay itself out without the
  // keys.
  if (uip->toolBar && uip->toolBar->bIsVisible() && sb.toolbar.keyGuideTaskbar && sb.toolbar.keyGuideOneLine)
    uip->toolBar->ShowBar(SW_SHOWNOACTIVATE);
}
void GuideDock(UIPRIVATE* uip) {
  if (uip->guideBar) uip->guideBar->SetDocked(1, -1);
}
void GuideUndock(UIPRIVATE* uip) {
  if (!uip->guideBar) return;
  uip->guideBar->SetDocked(0, -1);
  // Raises the bars once the guide bar is a floating window again.
  RaiseBars(uip);
  DropToolBarHover(uip);
}
void GuideVertical(UIPRIVATE* uip) {
  if (uip->guideBar) uip->guideBar->ChangeLayout(1);
  DropToolBarHover(uip);
}
void GuideHorizontal(UIPRIVATE* uip) {
  if (uip->guideBar) uip->guideBar->ChangeLayout(0);
  DropToolBarHover(uip);
}

}  // namespace

void RegisterGuideBarMenuRoutines() {
  // Has to run before the guide bar's menu is used, as the commands reach these handlers only
  // through this registration.
  SetMenuRoutine(kHGuideBarClose, GuideClose);
  SetMenuRoutine(kHGuideBarDock, GuideDock);
  SetMenuRoutine(kHGuideBarUndock, GuideUndock);
  SetMenuRoutine(kHGuideBarVertical, GuideVertical);
  SetMenuRoutine(kHGuideBarHorizontal, GuideHorizontal);
}

}  // namespace ovra::ui
