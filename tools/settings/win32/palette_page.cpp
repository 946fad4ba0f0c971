/*
 * Edits the buttons of a palette bar and five options, with a preview of the bar painted on the
 * page itself. Mouse messages drive three states, idle, pressed and dragging, which select
 * buttons, move them, drop them off the bar or bring in rows of the function list. Edits collect
 * in current_; defaults_ serves the reset button and initial_ the test for changes. LayoutBar
 * computes the rectangles that painting, hit testing and tool tips share, so it must run before
 * them, and after SetupScroll when the count or size changed. The settings file is written only by
 * bApply and bWriteToFile.
 */
#include "tools/settings/win32/palette_page.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>

#include "tools/settings/env_profiles.h"
#include "tools/settings/prop_globals.h"
#include "tools/settings/win32/prop_controls.h"
#include "tools/settings/win32/prop_shared.h"

namespace ovra::settings {
namespace {

// Both types are 16 bits wide on Windows, so the pointer can be reinterpreted without converting
// the text.
const wchar_t* W(const char16_t* s) { return reinterpret_cast<const wchar_t*>(s); }

const char16_t kCaption[] = u"OVRAﾊﾟﾚｯﾄ設定";
// One option under two numbers: showWhenOff is read from the running module as 238 and sent to it
// as 237.
constexpr int kLiveGet = 238;
constexpr int kLiveSet = 237;
// The main dialog's tab strip.
constexpr int kHostTabStrip = 1000;

// One drop-down list: its control, the option number for PaletteOption and SetPaletteOption, and
// its texts. A text's index is the option's value; a list of two leaves the third text null.
struct OptionList {
  int id;
  int option;
  const char16_t* items[3];
};
const OptionList kOptionLists[5] = {
    {kPalShowWhenOff, 0, {u"しない", u"する"}},
    {kPalButtonSize, 1, {u"標準", u"精細"}},
    {kPalToolTips, 2, {u"しない", u"する"}},
    {kPalDimUnavailable, 3, {u"しない", u"する"}},
    {kPalBackground, 4, {u"ﾌﾟﾚｰﾝ", u"ｸﾞﾗﾃﾞｰｼｮﾝ", u"ｽｹﾙﾄﾝ"}},
};

// Pairs of control number and help topic, closed by a pair of zeros.
const DWORD kPageHelp[] = {kPalGroup, 94, kPalAdd, 95, kPalRemove, 96, kPalFuncList, 97,
                           kPalShowWhenOff, 98, kPalButtonSize, 99, kPalToolTips, 100,
                           kPalDimUnavailable, 4125, kPalBackground, 4126, kPalReset, 101, 0, 0};

// The bar's geometry in pixels: the height, the grip, the pitch of a button and the width of the
// double-width mode button, for the standard (16 x 16 faces) and the fine size (24 x 24).
struct BarMetrics {
  int height, grip, pitch, wide, face, endWidth;
};
// A pitch is the face plus 5 pixels and the wide button two faces plus 5: 16 + 5 = 21 and 32 + 5 =
// 37 here, 24 + 5 = 29 and 48 + 5 = 53 below. The end width belongs to the two small boxes at the
// right end.
constexpr BarMetrics kStd = {19, 18, 21, 37, 16, 12};
constexpr BarMetrics kFine = {27, 18, 29, 53, 24, 12};
// A size other than kSizeFine is drawn as standard, so an unknown value still has a geometry.
const BarMetrics& Metrics(int size) { return size == kSizeFine ? kFine : kStd; }

// Cursors: move, remove, add, not allowed; each for one item and for several.
enum CursorKind { kCurMove = 0, kCurRemove = 2, kCurAdd = 4, kCurNo = 6 };

WideOptionsLive* Live() { return PropLiveOptions(); }

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

CPalettePage::CPalettePage() {
  ResetPaletteSettings(&current_);
  defaults_ = current_;
  initial_ = current_;
}

CPalettePage::~CPalettePage() {
  if (icons_ != nullptr) ImageList_Destroy(icons_);
}

bool CPalettePage::CreatePage(HINSTANCE instance, HWND parent) {
  // The window classes must be registered before Create, or the template's controls could not be
  // made. ICC_TAB_CLASSES also brings in the tool tip class that OnInitDialog uses.
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_LISTVIEW_CLASSES | ICC_UPDOWN_CLASS | ICC_TAB_CLASSES};
  InitCommonControlsEx(&icc);
  return Create(instance, MAKEINTRESOURCEW(kPaletteTemplate), parent) != nullptr;
}

// --- Settings ---------------------------------------------------------------------------------

void CPalettePage::ReadSettings(bool askLive) {
  ReadPaletteSection(&current_, PropGlobals().currentFile);
  // With the link on, the running module's showWhenOff replaces the one from the file, but only if
  // it is 0 or 1; another answer keeps the file's value.
  if (askLive && PropGlobals().liveLink == 1) {
    if (WideOptionsLive* live = Live()) {
      const int v = live->Get(kLiveGet);
      if (v == 0 || v == 1) current_.showWhenOff = v;
    }
  }
}

// True only when the file was written. fileWritten_ is set on that path alone, and bWriteToFile
// puts it back because its target is another file.
bool CPalettePage::WriteSection(const PALETTESETTINGS& s) {
  // The live option goes to the running module whatever the link says; the module ignores
  // what it cannot take.
  if (WideOptionsLive* live = Live()) live->Set(kLiveSet, s.showWhenOff);
  if (!WritePaletteSection(s, PropGlobals().currentFile)) return false;
  fileWritten_ = true;
  return true;
}

// Does nothing without a window, so current_ keeps what was loaded. A list with no selection
// returns a negative index and leaves its option as it was.
void CPalettePage::CollectOptions() {
  if (Hwnd() == nullptr) return;
  for (const OptionList& list : kOptionLists) {
    const LRESULT sel = SendMessageW(Item(list.id), CB_GETCURSEL, 0, 0);
    if (sel >= 0) SetPaletteOption(&current_, list.option, static_cast<int>(sel));
  }
}

void CPalettePage::ShowOptions() {
  for (const OptionList& list : kOptionLists) {
    const int v = PaletteOption(current_, list.option);
    // The number of texts bounds the value: 2 is valid for the background, while a list of two
    // texts shows no selection for it.
    const int n = list.items[2] != nullptr ? 3 : 2;
    SendMessageW(Item(list.id), CB_SETCURSEL, v >= 0 && v < n ? v : -1, 0);
  }
}

// Called when settings are loaded, not after edits, so the button's state tells whether the loaded
// settings differed from the defaults.
void CPalettePage::EnableReset() {
  EnableWindow(Item(kPalReset),
               !SamePaletteButtons(current_, defaults_) || !SamePaletteOptions(current_, defaults_));
}

BOOL CPalettePage::OnInitDialog() {
  SendMessageW(Item(kPalScroll), UDM_SETRANGE32, 0, 0);
  SendMessageW(Item(kPalScroll), UDM_SETPOS32, 0, 0);
  ShowWindow(Item(kPalScroll), SW_HIDE);
  const bool reloaded = reloadPending_;
  ResetPaletteSettings(&current_);
  defaults_ = current_;
  // A page first shown after a profile switch reads the file alone; otherwise the running module
  // is asked as well.
  ReadSettings(!reloaded);
  reloadPending_ = false;

  for (const OptionList& list : kOptionLists) {
    HWND combo = Item(list.id);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (const char16_t* item : list.items) {
      if (item != nullptr) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(W(item)));
    }
  }
  // The cursor resources must follow the order of CursorKind, the form for one item before the
  // form for several, since OnMouseMove picks cursors_[kind + several].
  for (int i = 0; i < 8; ++i) {
    cursors_[i] = LoadCursorW(PropInstance(), MAKEINTRESOURCEW(kPalCursors + i));
  }
  // One tool tip window serves the two end boxes and one the buttons. Their tools are rectangles
  // of the page and not windows, so RelayToTips has to feed them the mouse messages.
  tipEnds_ = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0,
                             Hwnd(), nullptr, PropInstance(), nullptr);
  tipButtons_ = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0,
                                Hwnd(), nullptr, PropInstance(), nullptr);
  FillFunctionList();
  SetupScroll();
  LayoutBar();
  ShowOptions();
  SetupToolTips();
  // Taken after SetupToolTips, which collects the controls once more, so that a page just opened
  // counts as unmodified.
  initial_ = current_;
  EnableReset();
  UpdateButtons(false);
  initialised_ = true;
  return TRUE;
}

void CPalettePage::FillFunctionList() {
  HWND list = Item(kPalFuncList);
  ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT);
  // The icons are built once and reused when the list is filled again.
  if (icons_ == nullptr) {
    icons_ = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, kPaletteFuncCount, 0);
    HDC screen = GetDC(nullptr);
    HDC from = CreateCompatibleDC(screen);
    HDC to = CreateCompatibleDC(screen);
    for (int row = 0; row < kPaletteFuncCount; ++row) {
      // The face's two halves: the mask (white where transparent) OR the picture (black there)
      // gives the face on white, and white is the list's transparent colour.
      HBITMAP strip = static_cast<HBITMAP>(LoadImageW(
          PropInstance(), MAKEINTRESOURCEW(kPalFaceSmall + row), IMAGE_BITMAP, 0, 0, 0));
      HBITMAP icon = CreateCompatibleBitmap(screen, 16, 16);
      HGDIOBJ oldTo = SelectObject(to, icon);
      PatBlt(to, 0, 0, 16, 16, WHITENESS);
      // A face that cannot be loaded leaves a white, fully transparent icon. It is still added, so
      // that image numbers stay equal to row numbers.
      if (strip != nullptr) {
        HGDIOBJ oldFrom = SelectObject(from, strip);
        BitBlt(to, 0, 0, 16, 16, from, 0, 0, SRCCOPY);
        BitBlt(to, 0, 0, 16, 16, from, 16, 0, SRCPAINT);
        SelectObject(from, oldFrom);
        DeleteObject(strip);
      }
      // The icon must leave the device context before the image list reads it, because a bitmap
      // can't be used there while it is selected.
      SelectObject(to, oldTo);
      ImageList_AddMasked(icons_, icon, RGB(255, 255, 255));
      DeleteObject(icon);
    }
    DeleteDC(from);
    DeleteDC(to);
    ReleaseDC(nullptr, screen);
  }
  ListView_SetImageList(list, icons_, LVSIL_SMALL);
  ListView_DeleteAllItems(list);
  int widest = 0;
  for (int row = 0; row < kPaletteFuncCount; ++row) {
    LVITEMW item = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = row;
    item.iImage = row;
    item.pszText = const_cast<wchar_t*>(W(PaletteFuncAt(row).name));
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    widest = std::max(widest, static_cast<int>(SendMessageW(list, LVM_GETSTRINGWIDTHW, 0,
                                                            reinterpret_cast<LPARAM>(item.pszText))));
  }
  // A width of 0 means that the list has no column yet; a second filling must not add another.
  if (ListView_GetColumnWidth(list, 0) == 0) {
    LVCOLUMNW column = {};
    column.mask = LVCF_WIDTH;
    column.cx = 0;
    SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
  }
  // Room for the longest name, the scroll bar and 16 pixels more: a name of 120 with a bar of 17
  // gives 153.
  ListView_SetColumnWidth(list, 0, widest + GetSystemMetrics(SM_CXVSCROLL) + 16);
  // The first row gets the focus but no selection, so the arrow keys have a start and the add
  // button stays disabled.
  ListView_SetItemState(list, 0, LVIS_FOCUSED, LVIS_FOCUSED);
}

// Second half of a profile switch: OnProfileSwitched has loaded current_, and the screen follows
// here. Without a window the flag stays set, and OnInitDialog reads the file itself.
void CPalettePage::Refresh() {
  if (!reloadPending_ || Hwnd() == nullptr) return;
  reloadPending_ = false;
  position_ = 0;
  SetupScroll();
  LayoutBar();
  RepaintBar();
  ShowOptions();
  SetupToolTips();
  EnableReset();
  UpdateButtons(false);
}

bool CPalettePage::bIsModified() {
  if (Hwnd() == nullptr) return false;
  CollectOptions();
  return !SamePaletteButtons(current_, initial_) || !SamePaletteOptions(current_, initial_);
}

void CPalettePage::OnProfileSwitched(bool useLive) {
  ReadSettings(useLive);
  // A selection is a state of the page and not a setting, and the old one means nothing on the new
  // profile's bar.
  for (PALETTEBUTTON& b : current_.buttons) b.selected = 0;
  initial_ = current_;
  reloadPending_ = true;
}

bool CPalettePage::bValidate() {
  if (!initialised_ || Hwnd() == nullptr || PropGlobals().liveLink != 1) return true;
  CollectOptions();
  // A Yes is remembered for the life of the page object, so later checks do not ask again.
  if (current_.background != kBackGradation || gradationAccepted_) return true;
  int bits = 0;
  // A depth_ function, when set, replaces the screen's own answer.
  if (depth_) {
    bits = depth_();
  } else {
    HDC screen = GetDC(nullptr);
    bits = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
    ReleaseDC(nullptr, screen);
  }
  // 8 bits on 1 plane are 256 colours and lead to the question; 16 bits and more pass without it.
  if (bits > 8) return true;
  MessageBeep(MB_ICONWARNING);
  const std::u16string text = std::u16string(u"表現可能な色が256色以下の環境では\nﾊﾟﾚｯﾄ背景") +
                              u"\"ｸﾞﾗﾃﾞｰｼｮﾝ\"" + u"の設定は無効になります";
  if (MessageBoxW(Hwnd(), W(text.c_str()), W(kCaption),
                  MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES) {
    SetFocus(Item(kPalBackground));
    return false;
  }
  gradationAccepted_ = true;
  return true;
}

bool CPalettePage::bApply() {
  CollectOptions();
  // The palette's section is written whatever the per-user flags say.
  if (!bEnsureEnvIdentities(PropGlobals())) return false;
  return WriteSection(current_);
}

bool CPalettePage::bWriteToFile(const std::u16string& path, bool usePage, bool useLive) {
  PROPGLOBALS& g = PropGlobals();
  PALETTESETTINGS values = current_;
  if (usePage && Hwnd() != nullptr) {
    CollectOptions();
    values = current_;
  } else {
    // ReadSettings fills only current_, so current_ is lent to it and then put back: unsaved edits
    // on the page survive an export of the stored settings.
    const PALETTESETTINGS kept = current_;
    ResetPaletteSettings(&current_);
    ReadSettings(useLive);
    values = current_;
    current_ = kept;
  }
  // The writer writes the current settings file: the new file stands in for this write.
  const std::u16string before = g.currentFile;
  g.currentFile = path;
  // Writing to another path does not count as writing the current settings file, so the flag
  // WriteSection sets is undone.
  const bool wasWritten = fileWritten_;
  if (bEnsureEnvIdentities(g)) WriteSection(values);
  fileWritten_ = wasWritten;
  g.currentFile = before;
  return true;
}

void CPalettePage::FocusEdge(bool last) {
  if (Hwnd() == nullptr) return;
  SetFocus(last ? LastControl() : Item(kPalFuncList));
}

// A disabled button cannot take the focus, so the background list ends the tab order then.
// PreTranslateMessage relies on this to know where Tab leaves the page.
HWND CPalettePage::LastControl() const {
  HWND reset = Item(kPalReset);
  return IsWindowEnabled(reset) ? reset : Item(kPalBackground);
}

const DWORD* CPalettePage::HelpIds() const { return kPageHelp; }

// --- The bar ----------------------------------------------------------------------------------

RECT CPalettePage::PreviewRect() const {
  // An absent preview gives an empty rectangle: OnPaint then draws nothing and no point hits the
  // bar.
  RECT r = {};
  HWND preview = Item(kPalPreview);
  if (preview == nullptr) return r;
  GetWindowRect(preview, &r);
  MapWindowPoints(nullptr, Hwnd(), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

POINT CPalettePage::Origin() const {
  const bool fine = current_.buttonSize == kSizeFine;
  // The markers come in pairs for each size, one with and one without the bar scrolled, so
  // position_ must be settled before this is asked.
  const int id = fine ? (position_ > 0 ? kPalOriginFineScrolled : kPalOriginFine)
                      : (position_ > 0 ? kPalOriginStdScrolled : kPalOriginStd);
  RECT r = {};
  GetWindowRect(Item(id), &r);
  // The bar starts at the marker's right edge, the preview's left one.
  POINT p = {r.right, r.top};
  ScreenToClient(Hwnd(), &p);
  // The bar stands in the middle of the preview's height.
  const RECT preview = PreviewRect();
  // Only x comes from the marker. A preview 41 high with the standard bar of 19 puts the bar (41 -
  // 19) / 2 = 11 pixels below the preview's top.
  p.y = preview.top + (preview.bottom - preview.top - Metrics(current_.buttonSize).height) / 2;
  return p;
}

COLORREF CPalettePage::FaceColour() const {
  // A negative index means that no system colour is chosen. backColor then counts as 0xRRGGBB,
  // while a COLORREF has red lowest: 0xFF8000 becomes RGB(255, 128, 0).
  if (current_.backSysColor >= 0) return GetSysColor(current_.backSysColor);
  const uint32_t c = current_.backColor;
  return RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

void CPalettePage::SetupScroll() {
  HWND scroll = Item(kPalScroll);
  const int max = PaletteScrollMax(current_.count, current_.buttonSize);
  // A negative maximum means no scrolling: the control is hidden and the position goes back to 0,
  // so that no part of the bar stays scrolled off.
  if (max < 0) {
    position_ = 0;
    SendMessageW(scroll, UDM_SETRANGE32, 0, 0);
    SendMessageW(scroll, UDM_SETPOS32, 0, 0);
    ShowWindow(scroll, SW_HIDE);
    return;
  }
  // Removing buttons or choosing another size can lower the maximum; the old position is kept as
  // far as it still fits.
  position_ = Clamp(position_, 0, max);
  SendMessageW(scroll, UDM_SETRANGE32, 0, max);
  SendMessageW(scroll, UDM_SETPOS32, 0, position_);
  ShowWindow(scroll, SW_SHOWNA);
}

// Lays the parts out from left to right, x being the edge reached so far. Parts not drawn get an
// empty rectangle, which is how OnPaint, HitButton and SetupToolTips know to skip them.
void CPalettePage::LayoutBar() {
  const BarMetrics& m = Metrics(current_.buttonSize);
  const POINT o = Origin();
  int x = o.x;
  const int widths[5] = {m.grip, m.pitch, m.pitch, m.wide, m.pitch};
  for (int i = 0; i < 5; ++i) {
    // The first five scroll steps hide the fixed parts one by one. At position 2 the grip and the
    // first mode button are gone and the next part starts at the origin. At position 0 in standard
    // size these parts take 18 + 21 + 21 + 37 + 21 = 118 pixels.
    if (i < std::min(position_, 5)) {
      fixed_[i] = RECT{0, 0, 0, 0};
      continue;
    }
    fixed_[i] = RECT{x, o.y, x + widths[i], o.y + m.height};
    x += widths[i];
  }
  const int first = PaletteFirstVisible(position_);
  const int most = PaletteVisibleButtons(current_.buttonSize);
  // Runs over the whole array and not just the count, so that places freed by a removal lose their
  // old rectangles.
  for (int i = 0; i < kPaletteMaxButtons; ++i) {
    PALETTEBUTTON& b = current_.buttons[i];
    if (i >= first && i < current_.count && i < first + most) {
      b.rect = PALETTERECT{x, o.y, x + m.pitch, o.y + m.height};
      x += m.pitch;
    } else {
      b.rect = PALETTERECT{0, 0, 0, 0};
    }
  }
  // The two end boxes share the height: with 19 pixels the upper one gets 9 and the lower one 10.
  ends_[0] = RECT{x, o.y, x + m.endWidth, o.y + m.height / 2};
  ends_[1] = RECT{x, o.y + m.height / 2, x + m.endWidth, o.y + m.height};
}

RECT CPalettePage::ButtonRect(int index) const {
  if (index < 0 || index >= current_.count) return RECT{0, 0, 0, 0};
  const PALETTERECT& r = current_.buttons[index].rect;
  return RECT{r.left, r.top, r.right, r.bottom};
}

// The reverse of HitGap for a drawn button: a point 2 pixels inside its left edge lies in the half
// that means the gap before it. An index at or past the count gives a point in the upper end box's
// column.
POINT CPalettePage::GapPoint(int index) const {
  const BarMetrics& m = Metrics(current_.buttonSize);
  if (index < current_.count) {
    const RECT r = ButtonRect(index);
    return POINT{r.left + 2, r.top + m.height / 2};
  }
  return POINT{ends_[0].left + 2, ends_[0].top + m.height / 2};
}

void CPalettePage::RepaintBar() {
  const RECT r = PreviewRect();
  // No erasing is needed, as OnPaint covers the whole preview; erasing would bring back the
  // flicker.
  InvalidateRect(Hwnd(), &r, FALSE);
}

void CPalettePage::OnPaint(HDC dc) {
  const RECT preview = PreviewRect();
  const int w = preview.right - preview.left, h = preview.bottom - preview.top;
  if (w <= 0 || h <= 0) return;
  // Drawn off screen and copied at once, so that a drag does not flicker.
  HDC mem = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, w, h);
  HGDIOBJ old = SelectObject(mem, bitmap);
  // The bitmap starts at the preview's corner. The shifted origin lets the drawing below use page
  // coordinates, and it is set back before the copy.
  SetViewportOrgEx(mem, -preview.left, -preview.top, nullptr);
  FillRect(mem, &preview, GetSysColorBrush(COLOR_BTNFACE));

  const BarMetrics& m = Metrics(current_.buttonSize);
  const bool fine = current_.buttonSize == kSizeFine;
  PaletteFace face;
  face.face = FaceColour();
  face.background = current_.background;
  // Copies the shared colour and background and adds one picture's resource and size, so one
  // picture's values never reach the next.
  auto picture = [&](int resource, int pw, int ph) {
    PaletteFace f = face;
    f.resource = resource;
    f.pictureWidth = pw;
    f.pictureHeight = ph;
    return f;
  };
  if (fixed_[0].right > fixed_[0].left) {
    PaintLeftEndDivider(mem, fixed_[0], picture(kPalFixedPictures + (fine ? 1 : 0), 14, fine ? 23 : 15));
  }
  // The fixed pictures lie in pairs, standard then fine: 0 and 1 for the grip, 2 to 9 for the four
  // mode buttons. The fine size adds 1; 10 and 11 are the end boxes in both sizes.
  const int modeFaces[4] = {2, 4, 6, 8};
  for (int i = 1; i < 5; ++i) {
    if (fixed_[i].right <= fixed_[i].left) continue;
    const int pw = i == 3 ? m.face * 2 : m.face;
    PaintRowMiddle(mem, fixed_[i], picture(kPalFixedPictures + modeFaces[i - 1] + (fine ? 1 : 0), pw, m.face));
  }
  for (int i = 0; i < current_.count; ++i) {
    const RECT r = ButtonRect(i);
    if (r.right <= r.left) continue;
    const int row = current_.buttons[i].row;
    PaintRaisedBox(mem, r, picture((fine ? kPalFaceLarge : kPalFaceSmall) + row, m.face, m.face),
                   current_.buttons[i].selected != 0);
  }
  PaintRightEnd(mem, ends_[0], picture(kPalFixedPictures + 10, 9, 7));
  PaintRightEnd(mem, ends_[1], picture(kPalFixedPictures + 11, 7, 4));

  SetViewportOrgEx(mem, 0, 0, nullptr);
  BitBlt(dc, preview.left, preview.top, w, h, mem, 0, 0, SRCCOPY);
  // The old bitmap goes back first, since a bitmap still selected in a device context cannot be
  // deleted.
  SelectObject(mem, old);
  DeleteObject(bitmap);
  DeleteDC(mem);
}

// Tools keep a copy of their rectangle, so all are removed and added again after each new layout.
void CPalettePage::SetupToolTips() {
  if (tipEnds_ == nullptr || tipButtons_ == nullptr) return;
  for (HWND tip : {tipEnds_, tipButtons_}) {
    // Tool 0 is fetched each time, because deleting it moves the next one into its place.
    while (SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0) > 0) {
      TTTOOLINFOW info = {};
      info.cbSize = sizeof info;
      SendMessageW(tip, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&info));
      SendMessageW(tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    }
  }
  auto add = [&](HWND tip, UINT id, const RECT& r, const char16_t* text) {
    TTTOOLINFOW info = {};
    info.cbSize = sizeof info;
    info.hwnd = Hwnd();
    info.uId = id;
    info.rect = r;
    info.lpszText = const_cast<wchar_t*>(W(text));
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
  };
  add(tipEnds_, 1, ends_[0], PropGlobals().nt3 ? u"ｱｲｺﾝ化" : u"ﾄﾚｲに格納");
  add(tipEnds_, 2, ends_[1], u"元のｻｲｽﾞに戻す");
  for (int i = 0; i < current_.count; ++i) {
    const RECT r = ButtonRect(i);
    if (r.right > r.left) add(tipButtons_, 100 + i, r, PaletteFuncAt(current_.buttons[i].row).name);
  }
  // The tool tip list may have just changed without being collected. Since this reads all five
  // lists into current_, a caller that has changed the options there must call ShowOptions first.
  CollectOptions();
  SendMessageW(tipEnds_, TTM_ACTIVATE, current_.toolTips == 1, 0);
  SendMessageW(tipButtons_, TTM_ACTIVATE, current_.toolTips == 1, 0);
}

void CPalettePage::RelayToTips(UINT msg, WPARAM wp, LPARAM lp) {
  MSG m = {Hwnd(), msg, wp, lp, static_cast<DWORD>(GetMessageTime()), {}};
  GetCursorPos(&m.pt);
  for (HWND tip : {tipEnds_, tipButtons_}) {
    if (tip != nullptr) SendMessageW(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
  }
}

void CPalettePage::OnScroll(int position) {
  const int max = PaletteScrollMax(current_.count, current_.buttonSize);
  // A negative maximum is raised to 0, so a position is still valid when nothing scrolls.
  position_ = Clamp(position, 0, std::max(max, 0));
  SendMessageW(Item(kPalScroll), UDM_SETPOS32, 0, position_);
  LayoutBar();
  RepaintBar();
  SetupToolTips();
}

// --- Selection and editing --------------------------------------------------------------------

std::vector<int> CPalettePage::SelectedRows() const {
  std::vector<int> rows;
  HWND list = Item(kPalFuncList);
  // The search starts before row 0 and moves up, so the rows come in list order. A row number is
  // also the function's number in PaletteFuncAt.
  int i = -1;
  while ((i = ListView_GetNextItem(list, i, LVNI_SELECTED)) >= 0) rows.push_back(i);
  return rows;
}

void CPalettePage::ClearListSelection() {
  // Item -1 addresses all rows. The notifications this causes carry no selected state, so
  // WM_NOTIFY leaves the bar's selection alone.
  ListView_SetItemState(Item(kPalFuncList), -1, 0, LVIS_SELECTED);
}

void CPalettePage::ClearBarSelection() {
  bool any = false;
  for (int i = 0; i < current_.count; ++i) {
    any = any || current_.buttons[i].selected;
    current_.buttons[i].selected = 0;
  }
  if (any) RepaintBar();
}

// The bar and the list are not meant to be selected together; should both be, the bar wins and
// only removing is offered. The bar is no window, so kPalFocusSink holds the focus for it.
void CPalettePage::UpdateButtons(bool moveFocus) {
  const bool barSelection = PaletteSelectedCount(current_) > 0;
  EnableWindow(Item(kPalRemove), barSelection);
  EnableWindow(Item(kPalAdd), !barSelection && !SelectedRows().empty());
  if (moveFocus) SetFocus(Item(barSelection ? kPalFocusSink : kPalFuncList));
}

void CPalettePage::AddRows(const std::vector<int>& rows, int at) {
  if (rows.empty()) return;
  // A full bar is reported before anything is inserted; rows that only partly fit are handled by
  // the truncated result below.
  if (current_.count >= kPaletteMaxButtons) {
    MessageBeep(MB_ICONWARNING);
    nMessageBoxRes(Hwnd(), 3028, kCaption, MB_OK | MB_ICONWARNING);
    return;
  }
  const PaletteAddResult result = PaletteInsertRows(&current_, at, rows);
  if (!result.alreadyOnBar.empty()) {
    std::u16string text;
    for (int row : result.alreadyOnBar) text += std::u16string(PaletteFuncAt(row).name) + u"\r\n";
    text += u"\r\nは既に登録されています";
    MessageBoxW(Hwnd(), W(text.c_str()), W(kCaption), MB_OK | MB_ICONWARNING);
  }
  if (result.truncated) {
    MessageBeep(MB_ICONWARNING);
    nMessageBoxRes(Hwnd(), 3029, kCaption, MB_OK | MB_ICONWARNING);
  }
  if (result.inserted > 0) {
    // The new position is worked out from the end of the inserted run: 2 rows inserted at 3 pass
    // 5. SetupScroll then clamps it to the new count.
    position_ = PaletteScrollAfterInsert(position_, result.first + result.inserted,
                                         current_.buttonSize);
    SetupScroll();
    LayoutBar();
    RepaintBar();
    SetupToolTips();
  }
  ClearListSelection();
  UpdateButtons(false);
  SetFocus(Item(kPalFuncList));
}

void CPalettePage::RemoveSelected() {
  // A negative result means that nothing was selected: the layout, the position and the focus stay
  // as they are.
  if (PaletteRemoveSelected(&current_) < 0) return;
  position_ = PaletteScrollAfterRemove(position_, current_.count, current_.buttonSize);
  SetupScroll();
  LayoutBar();
  RepaintBar();
  SetupToolTips();
  UpdateButtons(true);
}

void CPalettePage::ResetToDefaults() {
  CollectOptions();
  for (int i = 0; i < kPaletteMaxButtons; ++i) {
    const PALETTERECT keep = current_.buttons[i].rect;
    // The default buttons were never laid out, so the present rectangles are carried over until
    // LayoutBar computes new ones.
    current_.buttons[i] = defaults_.buttons[i];
    current_.buttons[i].rect = keep;
  }
  current_.count = defaults_.count;
  for (int i = 0; i < 5; ++i) SetPaletteOption(&current_, i, PaletteOption(defaults_, i));
  position_ = 0;
  SetupScroll();
  LayoutBar();
  RepaintBar();
  // Must come before SetupToolTips: that collects the lists and would otherwise put the options
  // from before the reset back into current_.
  ShowOptions();
  SetupToolTips();
  UpdateButtons(false);
  SetFocus(Item(kPalShowWhenOff));
}

// --- Mouse ------------------------------------------------------------------------------------

int CPalettePage::HitButton(POINT p) const {
  const RECT preview = PreviewRect();
  if (!PtInRect(&preview, p)) return -1;
  for (int i = 0; i < current_.count; ++i) {
    const RECT r = ButtonRect(i);
    if (PtInRect(&r, p)) return i;
  }
  return -1;
}

// Gap i lies before button i, and the count stands for the place after the last one. The middle of
// a button divides: with its left edge at 200 and a pitch of 21, x = 209 is the gap before it and
// x = 210 the next.
int CPalettePage::HitGap(POINT p) const {
  const RECT preview = PreviewRect();
  if (!PtInRect(&preview, p)) return -1;
  const BarMetrics& m = Metrics(current_.buttonSize);
  // The gaps run from half a button before the first drawn one to the end of the preview.
  const int first = PaletteFirstVisible(position_);
  const int start = first < current_.count ? ButtonRect(first).left : ends_[0].left;
  if (p.x < start - m.pitch / 2) return -1;
  for (int i = first; i < current_.count; ++i) {
    const RECT r = ButtonRect(i);
    // The first button without a rectangle lies beyond the drawn ones, so a drop to the right of
    // them goes in front of it.
    if (r.right <= r.left) return i;
    if (p.x < r.left + m.pitch / 2) return i;
  }
  return current_.count;
}

bool CPalettePage::OverControl(POINT p, int id) const {
  HWND control = Item(id);
  // A hidden control takes no drop (the page may be tested while its dialog is not shown).
  if (control == nullptr || !(GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE)) return false;
  RECT r = {};
  GetWindowRect(control, &r);
  POINT screen = p;
  ClientToScreen(Hwnd(), &screen);
  // Both sides are in screen coordinates here: GetWindowRect gives them, and the point has been
  // converted.
  return PtInRect(&r, screen) != FALSE;
}

CPalettePage::Drop CPalettePage::DropAt(POINT p, int* gap) const {
  *gap = HitGap(p);
  // The bar comes first, then the source decides: a list row may also go on the add button, a bar
  // button on the list or the remove button. Elsewhere the drop does nothing.
  if (*gap >= 0) return Drop::kGap;
  if (dragFromList_) return OverControl(p, kPalAdd) ? Drop::kAdd : Drop::kNone;
  if (OverControl(p, kPalFuncList)) return Drop::kList;
  if (OverControl(p, kPalRemove)) return Drop::kRemove;
  return Drop::kNone;
}

void CPalettePage::OnButtonDown(POINT p, WPARAM keys) {
  if (mouse_ == Mouse::kDragging) {
    // Any press while dragging ends the drag without a change.
    EndDrag();
    return;
  }
  const int hit = HitButton(p);
  const bool shift = (keys & MK_SHIFT) != 0, ctrl = (keys & MK_CONTROL) != 0;
  if (hit < 0) {
    const RECT preview = PreviewRect();
    // Only a plain click beside the buttons clears the selection; with Shift or Ctrl held a near
    // miss costs nothing.
    if (PtInRect(&preview, p) && !shift && !ctrl) {
      ClearBarSelection();
      UpdateButtons(true);
    }
    return;
  }
  if (shift) {
    // The anchor may be stale after a removal or a new selection. The first selected button
    // replaces it, or the clicked one if none is selected. With button 2 selected, Shift and a
    // click on 5 select 2 to 5.
    if (anchor_ < 0 || anchor_ >= current_.count || !current_.buttons[anchor_].selected) {
      anchor_ = hit;
      for (int i = 0; i < current_.count; ++i) {
        if (current_.buttons[i].selected) {
          anchor_ = i;
          break;
        }
      }
    }
    for (int i = 0; i < current_.count; ++i) {
      current_.buttons[i].selected = (i >= std::min(anchor_, hit) && i <= std::max(anchor_, hit)) ? 1 : 0;
    }
  } else if (!ctrl) {
    // With Ctrl none of these branches changes the selection: the toggle waits for the release,
    // because the press may still turn into a drag.
    for (int i = 0; i < current_.count; ++i) current_.buttons[i].selected = i == hit ? 1 : 0;
    anchor_ = hit;
  }
  mouse_ = Mouse::kPressed;
  pressIndex_ = hit;
  pressPoint_ = p;
  pressCtrl_ = ctrl;
  // The capture brings moves and the release here even when the mouse leaves the page.
  SetCapture(Hwnd());
  ClearListSelection();
  RepaintBar();
  UpdateButtons(true);
}

void CPalettePage::BeginDrag(bool fromList, int row) {
  mouse_ = Mouse::kDragging;
  dragFromList_ = fromList;
  // A drag begun in the function list would leave the mouse messages with the list; the page takes
  // them over.
  if (GetCapture() != Hwnd()) SetCapture(Hwnd());
  // The point (8, 8) holds the 16 x 16 icon at its middle. Without an image the drag goes on,
  // shown by the cursor alone.
  if (icons_ != nullptr && row >= 0 && ImageList_BeginDrag(icons_, row, 8, 8)) {
    POINT cursor = {};
    GetCursorPos(&cursor);
    // A null window means the whole screen, so the image can cross controls and its positions are
    // screen coordinates.
    dragImageShown_ = ImageList_DragEnter(nullptr, cursor.x, cursor.y) != FALSE;
  }
}

void CPalettePage::EndDrag() {
  if (dragImageShown_) ImageList_DragLeave(nullptr);
  if (mouse_ == Mouse::kDragging) ImageList_EndDrag();
  dragImageShown_ = false;
  // Must be idle before ReleaseCapture, which sends WM_CAPTURECHANGED at once; that handler would
  // otherwise end the same drag a second time.
  mouse_ = Mouse::kIdle;
  pressIndex_ = -1;
  if (GetCapture() == Hwnd()) ReleaseCapture();
}

void CPalettePage::OnMouseMove(POINT p) {
  if (mouse_ == Mouse::kPressed &&
      (std::abs(p.x - pressPoint_.x) > 3 || std::abs(p.y - pressPoint_.y) > 3)) {
    // A Ctrl press has not selected its button yet; the one being pulled must belong to the moved
    // set.
    if (pressCtrl_ && pressIndex_ >= 0) current_.buttons[pressIndex_].selected = 1;
    int first = -1;
    for (int i = 0; i < current_.count && first < 0; ++i) {
      if (current_.buttons[i].selected) first = i;
    }
    if (first < 0) {
      EndDrag();
      return;
    }
    RepaintBar();
    BeginDrag(false, current_.buttons[first].row);
  }
  if (mouse_ != Mouse::kDragging) return;
  if (dragImageShown_) {
    POINT cursor = p;
    ClientToScreen(Hwnd(), &cursor);
    ImageList_DragMove(cursor.x, cursor.y);
  }
  int gap = -1;
  const Drop drop = DropAt(p, &gap);
  // Used as 0 or 1 in the index: two buttons held over the list give kCurRemove + 1, cursor 3.
  const int several = (dragFromList_ ? SelectedRows().size() : PaletteSelectedCount(current_)) > 1;
  int kind = kCurNo;
  if (dragFromList_) {
    if (drop == Drop::kGap || drop == Drop::kAdd) kind = kCurAdd;
  } else if (drop == Drop::kGap) {
    kind = kCurMove;
  } else if (drop == Drop::kList || drop == Drop::kRemove) {
    kind = kCurRemove;
  }
  if (cursors_[kind + several] != nullptr) SetCursor(cursors_[kind + several]);
}

void CPalettePage::OnButtonUp(POINT p) {
  if (mouse_ == Mouse::kPressed) {
    // A click without dragging: with Ctrl it toggles the button.
    if (pressCtrl_ && pressIndex_ >= 0 && pressIndex_ < current_.count) {
      current_.buttons[pressIndex_].selected = !current_.buttons[pressIndex_].selected;
      RepaintBar();
    }
    mouse_ = Mouse::kIdle;
    pressIndex_ = -1;
    if (GetCapture() == Hwnd()) ReleaseCapture();
    UpdateButtons(true);
    return;
  }
  if (mouse_ != Mouse::kDragging) return;
  int gap = -1;
  const Drop drop = DropAt(p, &gap);
  const bool fromList = dragFromList_;
  // The source and the target are saved first, then the drag ends: AddRows can open message boxes,
  // which must not run with the mouse captured and the image on screen.
  EndDrag();
  if (fromList) {
    if (drop == Drop::kGap) AddRows(SelectedRows(), gap);
    if (drop == Drop::kAdd) AddRows(SelectedRows(), current_.count);
    return;
  }
  if (drop == Drop::kGap) {
    // A move changes neither the count nor the size, so the scroll range stays and SetupScroll is
    // not needed.
    PaletteMoveSelected(&current_, gap);
    LayoutBar();
    RepaintBar();
    SetupToolTips();
  } else if (drop == Drop::kList || drop == Drop::kRemove) {
    RemoveSelected();
  }
}

// --- Messages ---------------------------------------------------------------------------------

bool CPalettePage::OnCommand(int id, int code, HWND control) {
  switch (id) {
    case IDOK:
    case IDCANCEL:
      // The settings dialog closes, not the page.
      PostMessageW(GetParent(Hwnd()), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
      return true;
    case kPalAdd:
      // The count as position means behind the last button.
      if (code == BN_CLICKED) AddRows(SelectedRows(), current_.count);
      return true;
    case kPalRemove:
      if (code == BN_CLICKED) RemoveSelected();
      return true;
    case kPalReset:
      if (code == BN_CLICKED) ResetToDefaults();
      return true;
    case kPalButtonSize:
    case kPalBackground:
      if (code == CBN_SELCHANGE) {
        // The layout reads the size and the background from current_, so the new selection has to
        // be collected first.
        CollectOptions();
        SetupScroll();
        LayoutBar();
        RepaintBar();
        SetupToolTips();
      }
      return true;
    case kPalToolTips:
      if (code == CBN_SELCHANGE) SetupToolTips();
      return true;
    default:
      return false;
  }
}

INT_PTR CPalettePage::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  // Signed, because captured coordinates go negative left of or above the page: -5 would otherwise
  // read as 65531.
  const POINT p = {static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      RelayToTips(msg, wp, lp);
      // The right button matters only during a drag, where pressing it cancels.
      if (msg == WM_LBUTTONDOWN || mouse_ == Mouse::kDragging) OnButtonDown(p, wp);
      *handled = true;
      return TRUE;
    case WM_MOUSEMOVE:
      RelayToTips(msg, wp, lp);
      OnMouseMove(p);
      *handled = true;
      return TRUE;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      RelayToTips(msg, wp, lp);
      // A drag with the right button ends here: no help menu follows it.
      if (msg == WM_RBUTTONUP && mouse_ == Mouse::kDragging) skipContextMenu_ = true;
      // Runs after the test for the context menu, since it sets mouse_ back to idle.
      OnButtonUp(p);
      *handled = true;
      return TRUE;
    case WM_CAPTURECHANGED:
      // Another window took the mouse. This is EndDrag without the release, as the capture is
      // already gone; nothing is dropped.
      if (mouse_ != Mouse::kIdle && reinterpret_cast<HWND>(lp) != Hwnd()) {
        if (dragImageShown_) ImageList_DragLeave(nullptr);
        if (mouse_ == Mouse::kDragging) ImageList_EndDrag();
        dragImageShown_ = false;
        mouse_ = Mouse::kIdle;
      }
      return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
      if (reinterpret_cast<HWND>(lp) == Item(kPalScroll)) {
        OnScroll(static_cast<int>(SendMessageW(Item(kPalScroll), UDM_GETPOS32, 0, 0)));
        *handled = true;
      }
      return 0;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lp);
      if (header->idFrom != kPalFuncList) return 0;
      if (header->code == LVN_ITEMCHANGED) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lp);
        // Only a row becoming selected clears the bar's selection. Reacting to every change would
        // let ClearListSelection in OnButtonDown wipe out the selection just made on the bar.
        if ((change->uChanged & LVIF_STATE) && (change->uNewState & LVIS_SELECTED)) {
          ClearBarSelection();
        }
        UpdateButtons(false);
      } else if (header->code == LVN_BEGINDRAG || header->code == LVN_BEGINRDRAG) {
        const auto* drag = reinterpret_cast<const NMLISTVIEW*>(lp);
        BeginDrag(true, drag->iItem);
      }
      return 0;
    }
    case WM_DESTROY:
      if (mouse_ != Mouse::kIdle) EndDrag();
      for (HCURSOR& c : cursors_) {
        if (c != nullptr) DestroyCursor(c);
        c = nullptr;
      }
      if (tipEnds_ != nullptr) DestroyWindow(tipEnds_);
      if (tipButtons_ != nullptr) DestroyWindow(tipButtons_);
      // Null handles turn late calls of SetupToolTips and RelayToTips into no-ops.
      tipEnds_ = tipButtons_ = nullptr;
      return 0;
    case WM_HELP:
      *handled = true;
      return OnHelpShared(reinterpret_cast<const HELPINFO*>(lp), kPageHelp);
    case WM_CONTEXTMENU:
      *handled = true;
      if (skipContextMenu_) {
        skipContextMenu_ = false;
        return TRUE;
      }
      OnContextMenuShared(reinterpret_cast<HWND>(wp), kPageHelp);
      return TRUE;
    default:
      return 0;
  }
}

bool CPalettePage::PreTranslateMessage(MSG* msg) {
  if (Hwnd() == nullptr) return false;
  if (msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST && msg->hwnd == Hwnd()) {
    return false;
  }
  if (msg->message != WM_KEYDOWN) return false;
  if (msg->hwnd != Hwnd() && !IsChild(Hwnd(), msg->hwnd)) return false;
  HWND host = GetParent(Hwnd());
  if (msg->wParam == VK_RETURN) {
    const int id = GetDlgCtrlID(msg->hwnd);
    // Enter presses the focused button of the page. Elsewhere false leaves the key to the settings
    // dialog and its default button.
    if (GetParent(msg->hwnd) == Hwnd() && (id == kPalAdd || id == kPalRemove || id == kPalReset)) {
      PostMessageW(Hwnd(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(msg->hwnd));
      return true;
    }
    return false;
  }
  if (msg->wParam != VK_TAB || host == nullptr) return false;
  // Ctrl+Tab switches tabs: the settings dialog, next in line, does it.
  if (GetKeyState(VK_CONTROL) < 0) return false;
  HWND focus = GetFocus();
  if (GetKeyState(VK_SHIFT) < 0) {
    HWND tabs = GetDlgItem(host, kHostTabStrip);
    // Shift+Tab leaves the page only from its first control, and Tab below only from its last; in
    // between the dialog manager moves the focus.
    if (focus != Item(kPalFuncList) || tabs == nullptr) return false;
    SendMessageW(host, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(tabs), TRUE);
    return true;
  }
  HWND ok = GetDlgItem(host, IDOK);
  if (focus != LastControl() || ok == nullptr) return false;
  // The final TRUE says that the parameter is a window handle and not a direction. Going through
  // the message also keeps the default button's frame in step with the focus.
  SendMessageW(host, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(ok), TRUE);
  return true;
}

}  // namespace ovra::settings
