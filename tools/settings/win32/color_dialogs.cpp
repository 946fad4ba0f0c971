#include "tools/settings/win32/color_dialogs.h"

#include <commctrl.h>

#include <algorithm>

#include "tools/settings/settings_strings.h"
#include "tools/settings/win32/prop_main.h"
#include "tools/settings/win32/prop_shared.h"
#include "tools/settings/win32/style_editor_shared.h"
#include "tools/settings/win32/wide_text.h"

namespace ovra::settings {

const int kColorListOrder[kColorItems] = {10, 2, 1, 3, 0, 4, 5, 6, 7, 8, 9};

const SystemColorChoice kSystemColorChoices[22] = {
    {u"＜未選択＞", -1},
    {u"アクティブウィンドウの境界", 10},
    {u"アクティブウィンドウのタイトル", 2},
    {u"MDIアプリケーションの背景", 12},
    {u"デスクトップ", 1},
    {u"プッシュボタン表面の影", 15},
    {u"コントロール内の選択されたボタン", 20},
    {u"プッシュボタンの縁の影", 16},
    {u"プッシュボタンのテキスト", 18},
    {u"タイトルのテキスト", 9},
    {u"灰色テキスト", 17},
    {u"コントロール内の選択された項目", 13},
    {u"コントロール内の選択された項目のテキスト", 14},
    {u"非アクティブウィンドウの境界", 11},
    {u"非アクティブウィンドウのタイトル", 3},
    {u"非アクティブのタイトルのテキストの色", 19},
    {u"メニューの背景", 4},
    {u"メニュー内のテキスト", 7},
    {u"スクロールバーの灰色領域", 0},
    {u"ウィンドウの背景", 5},
    {u"ウィンドウ枠", 6},
    {u"ウィンドウ内のテキスト", 8},
};

namespace {

COLORREF Ref(uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }
uint32_t Rgb(COLORREF c) {
  return static_cast<uint32_t>(GetRValue(c)) << 16 | static_cast<uint32_t>(GetGValue(c)) << 8 | GetBValue(c);
}

const char16_t kEditorCaption[] = u"表示色ｶｽﾀﾏｲｻﾞ";
const char16_t kSettingsCaption[] = u"OVRA13ﾌﾟﾛﾊﾟﾃｨ";
const wchar_t kSampleProp[] = L"ovra.colorsample";
const wchar_t kColSetProp[] = L"ovra.colset";

constexpr int kPaletteItem = 10;
constexpr int kSampleFrame145 = 1113;
constexpr int kSampleFrame144 = 1097;
constexpr DWORD kColorEditorTopic = 1061;
constexpr DWORD kColorDialogTopic = 1062;
constexpr int kColorHelpButton = 1038;
constexpr int kBasicGrid = 720;
constexpr int kCustomGrid = 721;
constexpr int kSpectrum = 710;
constexpr int kLuminance = 702;

const DWORD kColorEditorHelp[] = {101, 167, 108, 167, 102, 169, 1007, 170, 113, 124,
                                  107, 124, 1113, 168, 0, 0};
const DWORD kColorDialogHelp[] = {static_cast<DWORD>(-1), 171, 1267, 171, 1268, 171, 207, 172, 1269, 172,
                                  1270, 172, 720, 173, 721, 174, 710, 175, 702, 175, 709, 176,
                                  723, 177, 703, 177, 724, 177, 704, 177, 725, 177, 705, 177,
                                  726, 178, 706, 178, 727, 178, 707, 178, 728, 178, 708, 178,
                                  712, 179, 1271, 180, 1097, 168, 0, 0};

// The pieces of a sample: text and the item whose colours it takes; marked pieces show what the
// selected item colours.
struct Piece {
  const char16_t* text;
  int item;
  bool marked;
};
struct SampleLine {
  Piece pieces[4];
};
const SampleLine kSamples[10] = {
    {{{u"あした", 0, true}, {u"は", 0, true}, {u"はれかな？", 0, true}, {u"_", 0, true}}},
    {{{u"明日は", 1, true}, {u"晴れかな", 2, false}}},
    {{{u"明日は", 1, false}, {u"晴れかな", 2, true}}},
    {{{u"あしたは", 3, true}, {u"はれかな？", 0, false}}},
    {{{u"あした", 0, false}, {u"は", 4, true}, {u"はれかな？", 0, false}}},
    {{{u"あした", 5, true}, {u"は", 5, true}, {u"はれかな？", 5, true}, {u"_", 5, true}}},
    {{{u"あした", 5, false}, {u"は", 6, true}, {u"はれかな？", 5, false}}},
    {{{u"あしたは", 7, true}, {u"はれかな？", 5, false}}},
    {{{u"たくさん", 2, false}, {u"食べれる", 1, false}, {u"《ら抜き表現》", 8, true}}},
    {{{u"たくさん", 1, false}, {u"食べれる", 2, false}, {u"《ら抜き表現》", 9, true}}},
};

RECT ItemRectIn(HWND dialog, int id, HWND target) {
  RECT r = {};
  GetWindowRect(GetDlgItem(dialog, id), &r);
  MapWindowPoints(nullptr, target, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

void Fill(HDC dc, int left, int top, int right, int bottom, COLORREF color) {
  const RECT r = {left, top, right, bottom};
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// The palette background the settings dialog asks for, when the window belongs to it.
int PaletteBackgroundOf(HWND window) {
  for (HWND w = window; w != nullptr; w = GetParent(w)) {
    wchar_t caption[64] = L"";
    GetWindowTextW(w, caption, 64);
    if (lstrcmpW(caption, W(kSettingsCaption)) == 0) {
      if (CPropMainDlg* dialog = CurrentPropMainDlg()) return dialog->nGetPaletteBackground();
      return kPalettePlain;
    }
  }
  return kPalettePlain;
}

}  // namespace

// A miniature palette: the end pieces, three button cells and the plain raised one, all with
// the face colour, framed grey at the top and left, black at the bottom and right.
void DrawPaletteSample(HDC dc, HWND window, uint32_t face, int x, int y) {
  PaletteFace f;
  f.face = Ref(face);
  f.background = PaletteBackgroundOf(window);
  auto cell = [&](int left, int right, int w, int h, int resource) {
    f.pictureWidth = w;
    f.pictureHeight = h;
    f.resource = resource;
    return RECT{x + left, y, x + right + 1, y + 30};
  };
  PaintLeftEndDivider(dc, cell(0, 21, 18, 27, 681), f);
  PaintRowMiddle(dc, cell(22, 48, 24, 24, 491), f);
  PaintRowMiddle(dc, cell(49, 75, 24, 24, 492), f);
  PaintRowMiddle(dc, cell(76, 127, 48, 24, 493), f);
  PaintRightEnd(dc, cell(128, 154, 24, 24, 683), f);
  PaintPlainRaised(dc, cell(155, 177, 20, 27, 708), f);
  HPEN grey = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
  HGDIOBJ old = SelectObject(dc, grey);
  MoveToEx(dc, x - 1, y + 28, nullptr);
  LineTo(dc, x - 1, y - 1);
  LineTo(dc, x + 177, y - 1);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  LineTo(dc, x + 177, y + 29);
  LineTo(dc, x - 2, y + 29);
  SelectObject(dc, old);
  DeleteObject(grey);
}

namespace {

void AddContextHelpButton(HWND hwnd) {
  const LONG_PTR ex = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
  SetWindowLongPtrW(hwnd, GWL_EXSTYLE, ex | WS_EX_CONTEXTHELP);
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

}  // namespace

uint32_t Win32SystemColors::Get(int index) { return Rgb(GetSysColor(index)); }

// --- The sample -------------------------------------------------------------------------------------

void DrawColorSample(HWND dialog, HWND target, HDC dc, int item, bool inColorDialog,
                     DisplayColorModel& model, SystemColors& system) {
  RECT left = ItemRectIn(dialog, inColorDialog ? 1057 : 1004, target);
  RECT right = ItemRectIn(dialog, inColorDialog ? 1058 : 1005, target);
  if (inColorDialog) {
    ++left.bottom;
    ++right.bottom;
  }
  const COLORREF window = GetSysColor(COLOR_WINDOW);
  // The palette sample is taller than a line of text: its band reaches below it.
  const int bottom = item == kPaletteItem ? std::max<int>(right.bottom + 4, left.top + 4 + 31) : right.bottom + 4;
  Fill(dc, left.left + 2, left.top - 1, right.left - 2, bottom,
       GetSysColor(item == kPaletteItem ? COLOR_DESKTOP : COLOR_WINDOW));
  if (item == kPaletteItem) {
    RECT outer;
    GetWindowRect(dialog, &outer);
    const int width = outer.right - outer.left;
    POINT at = {inColorDialog ? (width * 9 / 10 - 143) / 2 : (width * 2 / 3 - 143) / 2, 0};
    MapWindowPoints(dialog, target, &at, 1);
    DrawPaletteSample(dc, dialog, model.ItemColor(kPaletteItem, true, system), at.x, left.top + 4);
    return;
  }
  if (item < 0 || item >= 10) return;
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(OEM_FIXED_FONT));
  const int oldMode = SetBkMode(dc, OPAQUE);
  int x = left.left + 4 + (inColorDialog ? 70 : 0);
  const int y = right.top;
  for (const Piece& p : kSamples[item].pieces) {
    if (p.text == nullptr) break;
    const int n = static_cast<int>(std::char_traits<char16_t>::length(p.text));
    const COLORREF fore = Ref(model.ItemColor(p.item, false, system));
    SetTextColor(dc, fore);
    SetBkColor(dc, Ref(model.ItemColor(p.item, true, system)));
    TextOutW(dc, x, y, W(p.text), n);
    SIZE size = {};
    GetTextExtentPoint32W(dc, W(p.text), n, &size);
    if (p.marked) Fill(dc, x, right.bottom, x + size.cx, right.bottom + 2, RGB(0, 0, 0));
    switch (model.dialogItem(p.item).underline) {
      case 1:
        Fill(dc, x, left.bottom, x + size.cx, left.bottom + 1, fore);
        break;
      case 2:
        for (int px = x; px < x + size.cx; ++px) SetPixel(dc, px, left.bottom, (px - x) % 2 == 0 ? fore : window);
        break;
      case 3:
        Fill(dc, x, left.bottom, x + size.cx, left.bottom + 2, fore);
        break;
      default:
        break;
    }
    x += size.cx;
  }
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
}

// --- The colour dialog --------------------------------------------------------------------------------

INT_PTR CColSetDlg::Run(HINSTANCE instance, HWND owner, int item) {
  owner_ = owner;
  session_ = std::make_unique<ColorPickSession>(model_, item, system_);
  session_->SetArea(item == kPaletteItem);
  for (int i = 0; i < kUserColors; ++i) custom_[i] = Ref(model_.dialogUserColor(i));
  CHOOSECOLORW cc = {};
  cc.lStructSize = sizeof cc;
  cc.hwndOwner = owner;
  cc.hInstance = reinterpret_cast<HWND>(instance);
  cc.rgbResult = Ref(session_->Rgb(item == kPaletteItem));
  cc.lpCustColors = custom_;
  cc.Flags = CC_FULLOPEN | CC_RGBINIT | CC_SHOWHELP | CC_ENABLETEMPLATE | CC_ENABLEHOOK;
  cc.lCustData = reinterpret_cast<LPARAM>(this);
  cc.lpfnHook = Hook;
  cc.lpTemplateName = MAKEINTRESOURCEW(kColorDialogTemplate);
  initialised_ = false;
  notDragging_ = true;
  setByList_ = false;
  const BOOL ok = ChooseColorW(&cc);
  hwnd_ = nullptr;
  INT_PTR result = IDOK;
  if (ok) {
    for (int i = 0; i < kUserColors; ++i) model_.SetDialogUserColor(i, Rgb(custom_[i]));
  } else {
    // Closed without OK, or never shown: the item as it was.
    session_->Cancel();
    result = CommDlgExtendedError() != 0 ? -1 : IDCANCEL;
  }
  session_.reset();
  return result;
}

UINT_PTR CALLBACK CColSetDlg::Hook(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  CColSetDlg* self = nullptr;
  if (msg == WM_INITDIALOG) {
    self = reinterpret_cast<CColSetDlg*>(reinterpret_cast<CHOOSECOLORW*>(lp)->lCustData);
    SetPropW(hwnd, kColSetProp, self);
    self->hwnd_ = hwnd;
  } else {
    self = static_cast<CColSetDlg*>(GetPropW(hwnd, kColSetProp));
  }
  if (msg == WM_NCDESTROY) RemovePropW(hwnd, kColSetProp);
  return self ? self->OnMessage(msg, wp, lp) : 0;
}

void CColSetDlg::OnInit() {
  addCounter_ = 0;
  HWND list = GetDlgItem(hwnd_, kColorSystemList);
  for (const SystemColorChoice& c : kSystemColorChoices) {
    const LRESULT at = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(W(c.text)));
    SendMessageW(list, CB_SETITEMDATA, at, c.number);
  }
  SendMessageW(list, CB_SETCURSEL, 0, 0);
  const int item = session_->item();
  const DISPCOLORITEM& it = model_.dialogItem(item);
  if (item == kPaletteItem) {
    CheckRadioButton(hwnd_, kColorCharArea, kColorBackArea, kColorBackArea);
    for (int id : {kColorCharArea, kColorUnderlineOn, kColorUnderlineOff}) EnableWindow(GetDlgItem(hwnd_, id), FALSE);
  } else {
    CheckRadioButton(hwnd_, kColorCharArea, kColorBackArea, kColorCharArea);
    CheckRadioButton(hwnd_, kColorUnderlineOn, kColorUnderlineOff,
                     it.underline != 0 ? kColorUnderlineOn : kColorUnderlineOff);
  }
  ShowAreaSystemColor();
  HWND sample = GetDlgItem(hwnd_, kSampleFrame144);
  SetPropW(sample, kSampleProp, this);
  sampleProc_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(sample, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CColSetDlg::SampleProc)));
  AddContextHelpButton(hwnd_);
  setByList_ = false;
  initialised_ = true;
}

LRESULT CALLBACK CColSetDlg::SampleProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = static_cast<CColSetDlg*>(GetPropW(hwnd, kSampleProp));
  const LRESULT r = CallWindowProcW(self->sampleProc_, hwnd, msg, wp, lp);
  if (msg == WM_PAINT && self->session_) {
    HDC dc = GetDC(hwnd);
    DrawColorSample(self->hwnd_, hwnd, dc, self->session_->item(), true, self->model_, self->system_);
    ReleaseDC(hwnd, dc);
  }
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(self->sampleProc_));
    RemovePropW(hwnd, kSampleProp);
  }
  return r;
}

uint32_t CColSetDlg::PickerRgb() const {
  auto value = [&](int id) {
    BOOL ok = FALSE;
    const UINT v = GetDlgItemInt(hwnd_, id, &ok, FALSE);
    return ok && v <= 255 ? v : 0u;
  };
  return value(706) << 16 | value(707) << 8 | value(708);
}

void CColSetDlg::SetPicker(uint32_t rgb) {
  // The picker follows its value fields (the platform's own set-colour message is not answered
  // everywhere).
  const bool wasInitialised = initialised_;
  initialised_ = false;
  SetDlgItemInt(hwnd_, 706, (rgb >> 16) & 0xFF, FALSE);
  SetDlgItemInt(hwnd_, 707, (rgb >> 8) & 0xFF, FALSE);
  SetDlgItemInt(hwnd_, 708, rgb & 0xFF, FALSE);
  initialised_ = wasInitialised;
  InvalidateRect(GetDlgItem(hwnd_, 709), nullptr, TRUE);
}

void CColSetDlg::ShowAreaSystemColor() {
  const DISPCOLORITEM& it = model_.dialogItem(session_->item());
  const bool back = session_->background();
  int select = 0;
  if (back ? it.backSystem : it.charSystem) {
    const int number = back ? it.backColor : it.charColor;
    for (int i = 1; i < 22; ++i) {
      if (kSystemColorChoices[i].number == number) select = i;
    }
  }
  SendDlgItemMessageW(hwnd_, kColorSystemList, CB_SETCURSEL, select, 0);
}

void CColSetDlg::RedrawSamples() {
  InvalidateRect(GetDlgItem(hwnd_, kSampleFrame144), nullptr, TRUE);
  if (owner_) InvalidateRect(GetDlgItem(owner_, kSampleFrame145), nullptr, TRUE);
}

void CColSetDlg::Apply(uint32_t rgb, int system) {
  if (!session_->bApply(rgb, system)) Beep();
  RedrawSamples();
}

UINT_PTR CColSetDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      OnInit();
      return TRUE;
    case WM_LBUTTONDOWN: {
      POINT pt = {static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
      RECT spectrum = ItemRectIn(hwnd_, kSpectrum, hwnd_);
      RECT luminance = ItemRectIn(hwnd_, kLuminance, hwnd_);
      luminance.right += luminance.right - luminance.left;
      if (PtInRect(&spectrum, pt) || PtInRect(&luminance, pt)) notDragging_ = false;
      for (int grid : {kBasicGrid, kCustomGrid}) {
        RECT r = ItemRectIn(hwnd_, grid, hwnd_);
        if (PtInRect(&r, pt)) SetFocus(GetDlgItem(hwnd_, grid));
      }
      return 0;
    }
    case WM_LBUTTONUP:
      notDragging_ = true;
      return 0;
    case WM_HELP:
      return OnHelpShared(reinterpret_cast<const HELPINFO*>(lp), kColorDialogHelp);
    case WM_CONTEXTMENU:
      OnContextMenuShared(reinterpret_cast<HWND>(wp), kColorDialogHelp);
      return TRUE;
    case WM_COMMAND:
      break;
    default:
      return 0;
  }
  const int id = LOWORD(wp);
  const int code = HIWORD(wp);
  const int item = session_->item();
  switch (id) {
    case 708:
      if (code == EN_UPDATE && initialised_) {
        HWND focus = GetFocus();
        const bool inGrid = focus == GetDlgItem(hwnd_, kBasicGrid) || focus == GetDlgItem(hwnd_, kCustomGrid);
        if (inGrid && notDragging_) {
          int system = -1;
          if (setByList_) {
            const LRESULT sel = SendDlgItemMessageW(hwnd_, kColorSystemList, CB_GETCURSEL, 0, 0);
            if (sel > 0) system = kSystemColorChoices[sel].number;
          }
          Apply(PickerRgb(), system);
          if (!setByList_) SendDlgItemMessageW(hwnd_, kColorSystemList, CB_SETCURSEL, 0, 0);
        }
      }
      return 0;
    case kColorSystemList: {
      if (code != CBN_SELCHANGE || !initialised_) return 0;
      const LRESULT sel = SendDlgItemMessageW(hwnd_, kColorSystemList, CB_GETCURSEL, 0, 0);
      if (sel < 0 || sel >= 22) return 0;
      const int number = kSystemColorChoices[sel].number;
      if (number >= 0) {
        const uint32_t rgb = system_.Get(number);
        setByList_ = true;
        SetPicker(rgb);
        setByList_ = false;
        Apply(rgb, number);
      } else {
        const uint32_t rgb = PickerRgb();
        bool known = false;
        for (int s = 1; s < kFirstSystemSlot; ++s) known = known || model_.SlotColor(s) == rgb;
        if (known) {
          Apply(rgb, -1);
        } else {
          const uint32_t factory = DisplayColorModel::FactoryRgb(item, session_->background());
          SetPicker(factory);
          Apply(factory, -1);
        }
      }
      return TRUE;
    }
    case kColorCharArea:
    case kColorBackArea:
      if (code != BN_CLICKED) return 0;
      session_->SetArea(id == kColorBackArea);
      RedrawSamples();
      SetFocus(GetDlgItem(hwnd_, id));
      ShowAreaSystemColor();
      SetPicker(session_->Rgb(session_->background()));
      return TRUE;
    case kColorUnderlineOn:
    case kColorUnderlineOff:
      if (code != BN_CLICKED) return 0;
      session_->SetUnderline(id == kColorUnderlineOn ? 1 : 0);
      RedrawSamples();
      return TRUE;
    case kColorAddButton: {
      if (code != BN_CLICKED) return 0;
      // The colour goes to the next position in order, after the sixteenth to the first again;
      // it stays even when the dialog is cancelled.
      const uint32_t rgb = PickerRgb();
      custom_[addCounter_] = Ref(rgb);
      model_.SetDialogUserColor(addCounter_, rgb);
      addCounter_ = (addCounter_ + 1) % kUserColors;
      InvalidateRect(hwnd_, nullptr, FALSE);
      return TRUE;
    }
    case IDOK:
      if (item != kPaletteItem && session_->Rgb(false) == session_->Rgb(true)) {
        Beep();
        nMessageBoxRes(hwnd_, kStrColorsMustDiffer, kEditorCaption, MB_OK | MB_ICONWARNING);
        SetFocus(GetDlgItem(hwnd_, IDOK));
        return TRUE;
      }
      return 0;
    case kColorHelpButton:
      PropHelpTopic(hwnd_, kColorDialogTopic);
      return TRUE;
    default:
      return 0;
  }
}

// --- The colour editor ---------------------------------------------------------------------------------

CColorCustomizeDlg::CColorCustomizeDlg() : colSet_(model_, system_) {}
CColorCustomizeDlg::~CColorCustomizeDlg() = default;

void CColorCustomizeDlg::SetStyle(const std::u16string& name, const std::u16string& path) {
  styleName_ = name;
  stylePath_ = path;
}

bool CColorCustomizeDlg::bLoad(const std::u16string& stylePath) {
  model_.ResetUserColors();
  const bool ok = !stylePath.empty() && model_.bLoadStyleColors(stylePath);
  model_.SnapshotColors(!ok);
  return ok || stylePath.empty();
}

bool CColorCustomizeDlg::bIsModified() const { return model_.bColorsModified(); }

bool CColorCustomizeDlg::bWrite(const std::u16string& stylePath) { return model_.bWriteStyleColors(stylePath); }

INT_PTR CColorCustomizeDlg::Run(HINSTANCE instance, HWND owner, StyleEditorHost& host) {
  host_ = &host;
  instance_ = instance;
  model_.SetEditorRunning(true);
  const INT_PTR r = DoModal(instance, MAKEINTRESOURCEW(kColorEditorTemplate), owner);
  model_.SetEditorRunning(false);
  host_ = nullptr;
  return r;
}

int CColorCustomizeDlg::SelectedItem() const {
  const LRESULT sel = SendDlgItemMessageW(Hwnd(), kColorItemList, LB_GETCURSEL, 0, 0);
  return sel >= 0 && sel < kColorItems ? kColorListOrder[sel] : kColorListOrder[0];
}

BOOL CColorCustomizeDlg::OnInitDialog() {
  model_.RevertDialogColors();
  model_.RevertUserColors();
  HWND list = Item(kColorItemList);
  const int stops[2] = {135, 173};
  SendMessageW(list, LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(stops));
  for (int item : kColorListOrder) {
    const std::u16string text = std::u16string(DisplayColorModel::ItemText(item)) + u"\t";
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(W(text)));
  }
  SendMessageW(list, LB_SETCURSEL, 0, 0);
  const bool factory = host_->bFactoryOnly() || stylePath_.empty();
  std::u16string shown = factory ? std::u16string(kFactoryName) : styleName_;
  SetDlgItemTextFit(Hwnd(), kColorStyleName, &shown);
  EnableWindow(Item(kColorStyleName), !factory);
  menu_.SubclassDlgItem(kColorMenuButton, Hwnd());
  if (menu_.ItemCount() == 0) {
    menu_.AppendItem(MF_STRING, kColorLoadCommand, L"他のｽﾀｲﾙから読込(&R)...");
    menu_.AppendItem(MF_STRING, kColorMonoCommand, L"ﾓﾉｸﾛ標準(&S)");
  }
  HWND sample = Item(kSampleFrame145);
  SetPropW(sample, kSampleProp, this);
  sampleProc_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(sample, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CColorCustomizeDlg::SampleProc)));
  AddContextHelpButton(Hwnd());
  return TRUE;
}

LRESULT CALLBACK CColorCustomizeDlg::SampleProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = static_cast<CColorCustomizeDlg*>(GetPropW(hwnd, kSampleProp));
  const LRESULT r = CallWindowProcW(self->sampleProc_, hwnd, msg, wp, lp);
  if (msg == WM_PAINT) {
    HDC dc = GetDC(hwnd);
    DrawColorSample(self->Hwnd(), hwnd, dc, self->SelectedItem(), false, self->model_, self->system_);
    ReleaseDC(hwnd, dc);
  }
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(self->sampleProc_));
    RemovePropW(hwnd, kSampleProp);
  }
  return r;
}

void CColorCustomizeDlg::RedrawSample() { InvalidateRect(Item(kSampleFrame145), nullptr, TRUE); }

void CColorCustomizeDlg::Change() {
  const int item = SelectedItem();
  SetFocus(Item(kColorItemList));
  RedrawSample();
  const INT_PTR r = colSet_.Run(instance_, Hwnd(), item);
  if (r == -1) CannotStart(Hwnd(), kStyleSettingsCaption);
  RedrawSample();
}

void CColorCustomizeDlg::LoadFromOtherStyle() {
  SetFocus(Item(kColorItemList));
  const INT_PTR r = host_->RunLoadDialog(Hwnd(), styleName_, [this](const StyleRecord& style) {
    return model_.bLoadColorsFromOtherStyle(style.path) ? 1 : 0;
  });
  if (r == -1) CannotStart(Hwnd(), kStyleSettingsCaption);
  RedrawSample();
}

void CColorCustomizeDlg::MonoStandard() {
  const int answer = MessageBoxW(Hwnd(), W(SettingsString(kStrConfirmMonoStandard)), W(kEditorCaption),
                                 MB_YESNO | MB_ICONQUESTION);
  if (answer == IDYES) {
    HCURSOR old = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    SetCapture(Hwnd());
    model_.ApplyMonoStandard();
    ReleaseCapture();
    SetCursor(old);
    InvalidateRect(Item(kColorItemList), nullptr, TRUE);
  }
  SetFocus(Item(kColorItemList));
  RedrawSample();
  SetFocus(Item(kColorMenuButton));
}

bool CColorCustomizeDlg::bConfirmShippedStyle() {
  if (!host_->bFactoryOnly() && !host_->bIsShippedStyle(stylePath_)) return true;
  const INT_PTR r = host_->RunNewStyleDialog(Hwnd(), [this](const std::u16string& path) {
    model_.CommitDialogColors();
    model_.CommitUserColors();
    return model_.bWriteStyleColors(path);
  });
  if (r == -1) {
    CannotStart(Hwnd(), kStyleSettingsCaption);
    return false;
  }
  return r == IDOK;
}

bool CColorCustomizeDlg::OnCommand(int id, int code, HWND control) {
  switch (id) {
    case IDOK:
      if (model_.bDialogDiffers() && !bConfirmShippedStyle()) return true;
      model_.CommitDialogColors();
      model_.CommitUserColors();
      End(IDOK);
      return true;
    case IDCANCEL:
      model_.RevertDialogColors();
      model_.RevertUserColors();
      End(IDCANCEL);
      return true;
    case 9:
      if (code == BN_CLICKED) PropHelpTopic(Hwnd(), kColorEditorTopic);
      return true;
    case kColorItemList:
      if (code == LBN_SELCHANGE) RedrawSample();
      if (code == LBN_DBLCLK) Change();
      return true;
    case kColorChangeButton:
      Change();
      return true;
    case kColorLoadCommand:
      LoadFromOtherStyle();
      return true;
    case kColorMonoCommand:
      MonoStandard();
      return true;
    default:
      return false;
  }
}

INT_PTR CColorCustomizeDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  if (msg == WM_HELP) {
    *handled = true;
    return OnHelpShared(reinterpret_cast<const HELPINFO*>(lp), kColorEditorHelp);
  }
  if (msg == WM_CONTEXTMENU) {
    *handled = true;
    OnContextMenuShared(reinterpret_cast<HWND>(wp), kColorEditorHelp);
    return TRUE;
  }
  return 0;
}

}  // namespace ovra::settings
