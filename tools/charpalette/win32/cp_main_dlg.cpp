#include "tools/charpalette/win32/cp_main_dlg.h"

#include <commctrl.h>

#include "common/imeesc.h"
#include "common/win32/monitor_win32.h"
#include "lib/wui/wui_help.h"
#include "common/user_profile.h"
#include "tools/charpalette/controls/win32/char_grid.h"
#include "tools/charpalette/cp_help_topics.h"
#include "tools/charpalette/win32/cp_code_table.h"
#include "tools/charpalette/win32/cp_ime_link.h"
#include "tools/charpalette/win32/cp_charinfo.h"
#include "tools/charpalette/win32/cp_kanji_page.h"
#include "tools/charpalette/win32/cp_kanji_use.h"
#include "tools/charpalette/win32/cp_radical_dlg.h"
#include "tools/charpalette/win32/cp_program.h"

namespace ovra::cp {
namespace {

constexpr int kGridIds[] = {1102, 1202, 1302, 1412, 1430, 1502, 1601, 1606};

bool IsGridId(int id) {
  for (int g : kGridIds) {
    if (g == id) return true;
  }
  return false;
}

// The tab control: the default button follows its focus, and after a page switch it erases
// its background once, so that the page over it does not flicker.
class CTabControl : public wui::CWuiControl {
 public:
  bool* erased = nullptr;

 protected:
  LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override {
    switch (msg) {
      case WM_SETFOCUS:
        CpSetDefaultButton(nullptr, IDOK, true);
        break;
      case WM_KILLFOCUS:
        CpSetDefaultButton(nullptr, IDOK, false);
        break;
      case WM_ERASEBKGND:
        if (erased && *erased) return 1;
        if (erased) *erased = true;
        break;
    }
    return Default(msg, wp, lp);
  }
};
CTabControl g_tab;

// Moves a window into the work area of its monitor.
void ClampWindowToMonitor(HWND hwnd) {
  RECT r;
  GetWindowRect(hwnd, &r);
  RECT fitted = r;
  FitRectToMonitor(&fitted);
  if (!EqualRect(&r, &fitted)) {
    SetWindowPos(hwnd, nullptr, fitted.left, fitted.top, fitted.right - fitted.left,
                 fitted.bottom - fitted.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

}  // namespace

CCharPaletteDlg::CCharPaletteDlg(std::string cmdLine) { cmdLine_.Set(cmdLine); }

CCharPaletteDlg::~CCharPaletteDlg() {
  for (HBITMAP b : bitmaps_) {
    if (b) DeleteObject(b);
  }
  if (uiFont_) DeleteObject(uiFont_);
}

SIZE CCharPaletteDlg::DefaultSize() const {
  CpMetrics m;
  m.baseUnit = Cp().baseUnit;
  m.cxBorder = GetSystemMetrics(SM_CXBORDER);
  m.cyBorder = GetSystemMetrics(SM_CYBORDER);
  m.cxVScroll = GetSystemMetrics(SM_CXVSCROLL);
  m.cxDlgFrame = GetSystemMetrics(SM_CXDLGFRAME);
  m.cyDlgFrame = GetSystemMetrics(SM_CYDLGFRAME);
  m.cxFrame = GetSystemMetrics(SM_CXFRAME);
  m.cyFrame = GetSystemMetrics(SM_CYFRAME);
  m.cyCaption = GetSystemMetrics(SM_CYCAPTION);
  m.cyMenu = GetSystemMetrics(SM_CYMENU);
  m.nt3 = Cp().nt3;
  const CpSize s = CpDefaultWindowSize(m);
  return {s.cx, s.cy};
}

BOOL CCharPaletteDlg::OnInitDialog() {
  CpProgram& cp = Cp();
  icon_ = LoadIconW(cp.instance, MAKEINTRESOURCEW(IDI_CP_ICON));
  SendMessageW(hwnd_, WM_SETICON, ICON_BIG, LPARAM(icon_));
  SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, LPARAM(icon_));
  cp.mainWnd = hwnd_;
  wheelMsg_ = RegisterWindowMessageW(L"MSWHEEL_ROLLMSG");
  const int bitmapIds[3] = {charpalette::IDB_CP_TRUETYPE, charpalette::IDB_CP_VIEW_SMALL,
                            charpalette::IDB_CP_VIEW_LARGE};
  for (int i = 0; i < 3; ++i) bitmaps_[i] = LoadBitmapW(cp.instance, MAKEINTRESOURCEW(bitmapIds[i]));

  // The input method: found once; without it the palette runs but hands nothing over.
  CpImeLinkWin32& link = CpImeLinkOfProgram();
  if (void* layout = link.FindIme()) {
    link.Escape(layout, IMEESC_REGISTERCLIENT, hwnd_);
    cp.imeAvailable = true;
  } else if (link.InstalledButInactive()) {
    cp.imeAvailable = true;
  } else {
    CpMessageBox(hwnd_, IDS_CP_NO_IME, MB_ICONWARNING);
    cp.imeAvailable = false;
  }

  uiFont_ = CreateFontW(cp.baseUnit, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                        OUT_DEVICE_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                        L"ＭＳ Ｐゴシック");
  cp.options = CpReadOptions(cp.settings);
  cp.stayOnTop = cp.options.stayOnTop;
  cp.autoZoom = cp.options.autoZoom ? 1 : 0;
  cp.fontInfoMask = cp.options.fontInfoMask;
  HMENU menu = GetMenu(hwnd_);
  CheckMenuItem(menu, 32775, cp.stayOnTop ? MF_CHECKED : MF_UNCHECKED);
  CheckMenuItem(menu, 32776, cp.autoZoom ? MF_CHECKED : MF_UNCHECKED);
  CheckMenuItem(menu, 32795, (cp.fontInfoMask & 1) ? MF_UNCHECKED : MF_CHECKED);
  CheckMenuItem(menu, 32796, (cp.fontInfoMask & 2) ? MF_UNCHECKED : MF_CHECKED);
  if (cp.stayOnTop) SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  std::u16string folder;
  if (GetInstallFolder(u"OVRA13", &folder) > 0) cp.installFolder = W(folder);
  else cp.installFolder = W(cp.settings.ReadEnv(u"ＯＶＲＡフォルダ"));
  if (!cp.installFolder.empty() && cp.installFolder.back() != L'\\') cp.installFolder += L'\\';

  tab_ = Item(IDC_CP_TAB);
  for (int i = 0; i < kPageCount; ++i) {
    const std::wstring text = LoadStr(IDS_CP_TAB_FIRST + i);
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<wchar_t*>(text.c_str());
    SendMessageW(tab_, TCM_INSERTITEMW, i, LPARAM(&item));
  }
  SendMessageW(tab_, WM_SETFONT, WPARAM(uiFont_), TRUE);
  g_tab.erased = &tabErased_;
  g_tab.Subclass(tab_);

  for (int i = 0; i < kPageCount; ++i) pages_[i] = CpCreatePage(i);
  RestorePlacement();
  ParseCmdLine();
  if (current_ < 0) SwitchPage(kDefaultPage);
  if (cp.stayOnTop) SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  return TRUE;
}

void CCharPaletteDlg::ParseCmdLine() {
  const CpCmdLineResult r = CpParseCmdLine(cmdLine_.Text());
  if (r.pageCommand != 0) SendMessageW(hwnd_, WM_COMMAND, WPARAM(r.pageCommand), r.secondNumber);
  if (r.showCode) {
    // A code to show: the radical dialog does not stay over it.
    if (HWND radical = CpRadicalDialogWindow()) SendMessageW(radical, WM_SYSCOMMAND, SC_CLOSE, 0);
    PostMessageW(hwnd_, WM_COMMAND, CPCMD_SHOWCODE, LPARAM(r.showCodeParam));
  }
}

void CCharPaletteDlg::SwitchPage(int n) {
  if (n < 0 || n >= kPageCount) return;
  InvalidateRect(tab_, nullptr, TRUE);
  tabErased_ = false;
  if (!firstSwitch_ && current_ >= 0 && pages_[current_]->Hwnd()) ShowWindow(pages_[current_]->Hwnd(), SW_HIDE);
  firstSwitch_ = false;
  SendMessageW(tab_, TCM_SETCURSEL, n, 0);
  CPalettePage* page = pages_[n].get();
  if (page->Hwnd() == nullptr) {
    page->CreatePage(hwnd_);
    // A new child goes to the bottom of its siblings: the page must lie over the tab control.
    if (page->Hwnd()) SetWindowPos(page->Hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    RECT rc;
    GetClientRect(hwnd_, &rc);
    Layout(rc.right, rc.bottom);
  }
  current_ = n;
  if (page->Hwnd()) {
    ShowWindow(page->Hwnd(), SW_SHOW);
    page->Activate(hwnd_);
  }
}

void CCharPaletteDlg::Layout(int cx, int cy) {
  const int fx = GetSystemMetrics(SM_CXDLGFRAME), fy = GetSystemMetrics(SM_CYDLGFRAME);
  const CpRect t = CpTabRect(cx, cy, fx, fy);
  HWND focus = GetFocus();
  MoveWindow(tab_, t.x, t.y, t.cx, t.cy, TRUE);
  // The pages fill the tab control's display area.
  RECT area = {t.x, t.y, t.x + t.cx, t.y + t.cy};
  SendMessageW(tab_, TCM_ADJUSTRECT, FALSE, LPARAM(&area));
  const CpRect p = CpPageRect(cx, cy, fx, fy, Cp().baseUnit);
  const int top = area.top > p.y ? area.top : p.y;
  for (auto& page : pages_) {
    if (page && page->Hwnd()) {
      MoveWindow(page->Hwnd(), area.left, top, area.right - area.left, area.bottom - top, TRUE);
    }
  }
  if (focus && IsWindow(focus)) SetFocus(focus);
  SendMessageW(tab_, WM_SETFONT, WPARAM(uiFont_), TRUE);
}

void CCharPaletteDlg::RestorePlacement() {
  CpSettings& s = Cp().settings;
  const SIZE def = DefaultSize();
  int w = 0, h = 0, x = 0, y = 0;
  const bool haveSize = CpParsePair(s.Read(u"ウィンドウサイズ", u""), &w, &h);
  const CpSize size = CpStartWindowSize({int(def.cx), int(def.cy)}, haveSize, {w, h});
  RECT work;
  if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) {
    work = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  }
  RECT r = {work.right - def.cx, work.top, work.right - def.cx + size.cx, work.top + size.cy};
  if (CpParsePair(s.Read(u"ウィンドウ位置", u""), &x, &y)) {
    OffsetRect(&r, x - r.left, y - r.top);
  }
  ShowWindow(hwnd_, SW_HIDE);
  const std::u16string style = s.Read(u"ウィンドウスタイル", u"標準");
  MoveWindow(hwnd_, r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
  if (style == u"最大化") {
    SendMessageW(hwnd_, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  } else if (style == u"最小化") {
    SendMessageW(hwnd_, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  } else {
    ClampWindowToMonitor(hwnd_);
  }
  ShowWindow(hwnd_, SW_SHOW);
  placed_ = true;
}

void CCharPaletteDlg::SavePlacement() {
  if (!placed_ || !Cp().settings.HasFile()) return;
  RECT r;
  GetWindowRect(hwnd_, &r);
  if (!IsIconic(hwnd_) && !IsZoomed(hwnd_)) Cp().settings.Write(u"ウィンドウ位置", CpFormatPair(r.left, r.top));
  Cp().settings.Write(u"ウィンドウスタイル", IsIconic(hwnd_) ? u"最小化" : IsZoomed(hwnd_) ? u"最大化" : u"標準");
}

void CCharPaletteDlg::HideZoom() {
  if (CPalettePage* p = Current()) p->ShowZoom(false);
}

void CCharPaletteDlg::Close() {
  CpSettings& s = Cp().settings;
  if (s.HasFile()) {
    const std::string state = std::to_string(current_ < 0 ? kDefaultPage : current_) + " 0";
    s.Write(u"表示状態", std::u16string(state.begin(), state.end()));
    for (auto& page : pages_) {
      if (page && page->Hwnd()) page->SaveSettings();
    }
  }
  Cp().data.Close();
  CpCloseKanjiDic();
  End(IDCANCEL);
}

void CCharPaletteDlg::ShowVersion() {
  HideZoom();
  wui::CWuiDialog dlg;
  dlg.DoModal(Cp().instance, MAKEINTRESOURCEW(IDD_CP_VERSION), hwnd_);
}

void CCharPaletteDlg::ToggleOption(int id) {
  CpProgram& cp = Cp();
  HMENU menu = GetMenu(hwnd_);
  const bool on = !(GetMenuState(menu, id, MF_BYCOMMAND) & MF_CHECKED);
  CheckMenuItem(menu, id, on ? MF_CHECKED : MF_UNCHECKED);
  switch (id) {
    case 32775:
      cp.stayOnTop = on;
      SetWindowPos(hwnd_, on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      cp.settings.WriteOption(u"最前面表示", on);
      break;
    case 32776:
      cp.autoZoom = on ? 1 : 0;
      if (HWND f = GetFocus()) SendMessageW(f, on ? WM_SETFOCUS : WM_KILLFOCUS, 0, 0);
      cp.settings.WriteOption(u"自動拡大表示", on);
      break;
    case 32795:
      cp.fontInfoMask = uint8_t(on ? cp.fontInfoMask & ~1 : cp.fontInfoMask | 1);
      cp.settings.WriteOption(u"和文フォント情報出力", on);
      break;
    case 32796:
      cp.fontInfoMask = uint8_t(on ? cp.fontInfoMask & ~2 : cp.fontInfoMask | 2);
      cp.settings.WriteOption(u"欧文フォント情報出力", on);
      break;
  }
}

bool CCharPaletteDlg::OnCommand(int id, int code, HWND control) {
  CPalettePage* page = Current();
  HWND target = target_ && IsWindow(target_) ? target_ : GetFocus();
  switch (id) {
    case IDOK:
      return true;
    case IDCANCEL:
    case 32792:
      Close();
      return true;
    case 7:
      SendMessageW(target, WM_UNDO, 0, 0);
      return true;
    case CPCMD_CMDLINE: {
      HANDLE map = OpenFileMappingW(FILE_MAP_READ, FALSE, L"VxMmfOvra13cpSharedMemory");
      if (map) {
        if (const void* view = MapViewOfFile(map, FILE_MAP_READ, 0, 0, kMappingBytes)) {
          cmdLine_.Set(CpReadMapping(static_cast<const uint8_t*>(view), kMappingBytes));
          UnmapViewOfFile(view);
          ParseCmdLine();
        }
        CloseHandle(map);
      }
      return true;
    }
    case 1103: case 1203: case 1303: case 1416: case 1503: case 1607: case 32804:
      if (page) page->CommitChar();
      return true;
    case 1109: case 1207: case 1313: case 1422: case 1510: case 1604: case 32807:
      if (page) page->ShowCharInfo();
      return true;
    case 1603: case 32810:
      if (page) page->DeleteChar();
      return true;
    case 32809:
      if (page) page->DeleteAll();
      return true;
    case 32772: case 32806: case 1602:
      if (page) page->RegisterChar();
      return true;
    case 32773: case 32805:
      if (page) page->RegisterWord();
      return true;
    case 32803:
      if (page) page->CopyChar();
      return true;
    case 32793:
      if (HWND f = GetFocus()) SendMessageW(f, WM_COPY, 0, 0);
      return true;
    case 32798: SendMessageW(target, WM_COPY, 0, 0); return true;
    case 32799: SendMessageW(target, WM_CUT, 0, 0); return true;
    case 32800: SendMessageW(target, WM_PASTE, 0, 0); return true;
    case 32801: SendMessageW(target, WM_CLEAR, 0, 0); return true;
    case 32802: SendMessageW(target, EM_SETSEL, 0, -1); return true;
    case 32775: case 32776: case 32795: case 32796:
      ToggleOption(id);
      return true;
    case 32794:
      HideZoom();
      CpShowKanjiInfo(hwnd_);
      return true;
    case CPCMD_SHOWCODE:
      // kind x 2^24 + code: the Japanese code table shows the code in code system kind - 1.
      if (auto* japanese = current_ == 2 ? dynamic_cast<CJapaneseCodePage*>(page) : nullptr) {
        const uint32_t value = uint32_t(reinterpret_cast<LPARAM>(control));
        japanese->ShowCode(int(value >> 24) - 1, value & 0xFFFFFF);
      }
      return true;
    case 32789: {
      HideZoom();
      const std::wstring path = CpHelpPath();
      if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        CpMessageBox(hwnd_, IDS_CP_NO_HELP, MB_TASKMODAL | MB_ICONERROR);
      } else {
        wui::HelpRequest r;
        r.kind = wui::HelpKind::kTopic;
        r.path = path;
        r.window = hwnd_;
        wui::ShowHelp(r);
      }
      return true;
    }
    case 32779:
      HideZoom();
      PostMessageW(hwnd_, WM_SYSCOMMAND, SC_CONTEXTHELP, 0);
      return true;
    case 32780:
      ShowVersion();
      return true;
    case 33000:
      HideZoom();
      CpShowHelp(target, targetTopic_);
      return true;
    case 34003: case 34004: {
      if (HWND radical = CpRadicalDialogWindow()) {
        SendMessageW(radical, WM_COMMAND, WPARAM(id), 0);
        return true;
      }
      if (CpKanjiInfoWindow() || CpCharInfoWindow()) return true;
      const int n = current_ < 0 ? 0 : (current_ + (id == 34003 ? 1 : kPageCount - 1)) % kPageCount;
      SetFocus(tab_);
      SwitchPage(n);
      return true;
    }
  }
  // The kanji search page's own commands: its buttons, views, sort keys and variants.
  if (auto* kanji = dynamic_cast<CKanjiSearchPage*>(page)) {
    if (id == 32816 || id == 32817) {
      kanji->SetViewMode(id == 32817 ? 1 : 0);
      return true;
    }
    if (id >= 32821 && id <= 32835) {
      kanji->SetSortKey(id - 32821);
      return true;
    }
    if (id >= 32901 && id <= 32999) {
      kanji->CommitVariant(id - 32901);
      return true;
    }
  }
  if (id > CPCMD_PAGE_BASE && id <= CPCMD_PAGE_BASE + kPageCount) {
    SwitchPage(id - CPCMD_PAGE_BASE - 1);
    return true;
  }
  return false;
}

int CCharPaletteDlg::TabAt(POINT screen) const {
  TCHITTESTINFO hit = {};
  hit.pt = screen;
  ScreenToClient(tab_, &hit.pt);
  return int(SendMessageW(tab_, TCM_HITTEST, 0, LPARAM(&hit)));
}

void CCharPaletteDlg::OnContextMenu(HWND from, int x, int y) {
  HideZoom();
  CpSetStateBits(kCpStateMenuOpen, true);
  HWND target = nullptr;
  POINT at = {x, y};
  int topic = 0;
  if (CpIsKeyboardMenu(x, y)) {
    target = GetFocus();
    RECT r = {};
    if (target == tab_) {
      SendMessageW(tab_, TCM_GETITEMRECT, WPARAM(current_), LPARAM(&r));
      MapWindowPoints(tab_, nullptr, reinterpret_cast<POINT*>(&r), 2);
    } else if (target) {
      GetWindowRect(target, &r);
    }
    at = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    if (target == tab_) topic = CpHelpTopicOfPage(current_);
  } else {
    const int tab = TabAt(at);
    if (tab >= 0) {
      target = tab_;
      topic = CpHelpTopicOfPage(tab);
    } else {
      CPalettePage* page = Current();
      HWND parents[2] = {page ? page->Hwnd() : nullptr, hwnd_};
      for (HWND parent : parents) {
        if (!parent) continue;
        POINT pt = at;
        ScreenToClient(parent, &pt);
        HWND child = ChildWindowFromPointEx(parent, pt, CWP_SKIPINVISIBLE);
        if (child && child != parent && child != tab_) {
          target = child;
          break;
        }
      }
    }
  }
  if (target && target != tab_) {
    // A combo box's inner edit counts as the combo box.
    HWND page = Current() ? Current()->Hwnd() : nullptr;
    while (GetParent(target) && GetParent(target) != page && GetParent(target) != hwnd_) target = GetParent(target);
    topic = CpHelpTopicOfControl(GetDlgCtrlID(target));
  }
  target_ = target;
  targetTopic_ = topic;
  const int id = target && target != tab_ ? GetDlgCtrlID(target) : 0;
  int menuId = 170;
  if (id == 1102 || id == 1202 || id == 1302 || id == 1502) menuId = 168;
  else if (id == 1412 || id == 1430) menuId = 171;
  else if (id == 1601) menuId = 169;
  else if (id == 1606) menuId = 174;
  else if (id == 1310 || id == 1507) menuId = 167;
  else if (id == 1423 || id == 1429) menuId = 0;
  if (menuId != 0) {
    if (menuId != 170 && target) SetFocus(target);
    HMENU menu = LoadMenuW(Cp().instance, MAKEINTRESOURCEW(menuId));
    HMENU popup = GetSubMenu(menu, 0);
    TrackPopupMenu(popup, TPM_RIGHTBUTTON, at.x, at.y, 0, hwnd_, nullptr);
    DestroyMenu(menu);
  }
  CpSetStateBits(kCpStateMenuOpen, false);
}

void CCharPaletteDlg::OnInitMenuPopup(HMENU menu) {
  CPalettePage* page = Current();
  const bool selection = page && page->GetSelection() >= 0;
  HWND target = target_ && IsWindow(target_) ? target_ : nullptr;
  const bool usable = target && IsWindowEnabled(target);
  HWND focus = GetFocus();
  const int focusId = focus ? GetDlgCtrlID(focus) : 0;
  const bool gridFocused = focus && IsGridId(focusId) && IsWindowEnabled(focus) && selection;
  const bool symbol = page && page->IsSymbolFontChar() != 0;
  DWORD sel = target ? DWORD(SendMessageW(target, EM_GETSEL, 0, 0)) : 0;
  const bool hasSel = LOWORD(sel) != HIWORD(sel);
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    const UINT id = GetMenuItemID(menu, i);
    int enable = -1;
    switch (id) {
      case 7: enable = target && SendMessageW(target, EM_CANUNDO, 0, 0); break;
      case 32772: enable = gridFocused && (current_ != 5 || focusId == 1601); break;
      case 32793: enable = gridFocused; break;
      case 32773: enable = gridFocused && !symbol; break;
      case 32798: case 32799: case 32801: enable = target && hasSel; break;
      case 32800: enable = IsClipboardFormatAvailable(CF_TEXT); break;
      case 32802: enable = target && GetWindowTextLengthW(target) > 0; break;
      case 32803: case 32804: case 32806: case 32807: case 32809: case 32810:
        enable = selection && usable;
        break;
      case 32805: enable = selection && usable && !symbol; break;
    }
    if (enable >= 0) EnableMenuItem(menu, i, MF_BYPOSITION | (enable ? MF_ENABLED : MF_GRAYED));
  }
  if (current_ == 3) CpInitKanjiMenu(menu);
}

INT_PTR CCharPaletteDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  if (wheelMsg_ != 0 && msg == wheelMsg_) {
    if (HWND f = GetFocus()) SendMessageW(f, WM_MOUSEWHEEL, wp << 16, lp);
    *handled = true;
    return 0;
  }
  switch (msg) {
    case WM_SIZE:
      if (wp != SIZE_MINIMIZED) Layout(LOWORD(lp), HIWORD(lp));
      if (wp != SIZE_MINIMIZED || placed_) SavePlacement();
      break;
    case WM_MOVE:
      SavePlacement();
      break;
    case WM_GETMINMAXINFO: {
      auto* mm = reinterpret_cast<MINMAXINFO*>(lp);
      const SIZE def = DefaultSize();
      mm->ptMinTrackSize.x = def.cx;
      mm->ptMinTrackSize.y = def.cy;
      *handled = true;
      return 0;
    }
    case WM_ENTERSIZEMOVE:
      HideZoom();
      CpSetStateBits(kCpStateMovingOrSizing, true);
      break;
    case WM_EXITSIZEMOVE: {
      CpSetStateBits(kCpStateMovingOrSizing, false);
      RECT r;
      GetWindowRect(hwnd_, &r);
      if (!IsIconic(hwnd_) && !IsZoomed(hwnd_)) {
        Cp().settings.Write(u"ウィンドウサイズ", CpFormatPair(r.right - r.left, r.bottom - r.top));
      }
      break;
    }
    case WM_ENTERMENULOOP:
      HideZoom();
      CpSetStateBits(kCpStateMenuOpen, true);
      break;
    case WM_EXITMENULOOP:
      CpSetStateBits(kCpStateMenuOpen, false);
      break;
    case WM_SYSCOMMAND:
      if ((wp & 0xFFF0) == SC_MINIMIZE || (wp & 0xFFF0) == SC_MAXIMIZE) HideZoom();
      if ((wp & 0xFFF0) == SC_RESTORE) {
        DefWindowProcW(hwnd_, msg, wp, lp);
        ClampWindowToMonitor(hwnd_);
        SetWindowLongPtrW(hwnd_, DWLP_MSGRESULT, 0);
        *handled = true;
        return TRUE;
      }
      break;
    case WM_NOTIFY: {
      const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
      if (hdr->hwndFrom == tab_ && hdr->code == TCN_SELCHANGE) {
        SwitchPage(int(SendMessageW(tab_, TCM_GETCURSEL, 0, 0)));
        *handled = true;
      }
      break;
    }
    case WM_CONTEXTMENU:
      OnContextMenu(reinterpret_cast<HWND>(wp), short(LOWORD(lp)), short(HIWORD(lp)));
      *handled = true;
      return TRUE;
    case WM_INITMENUPOPUP:
      OnInitMenuPopup(reinterpret_cast<HMENU>(wp));
      break;
    case WM_MEASUREITEM:
      if (CpMeasureVariantItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lp))) {
        *handled = true;
        return TRUE;
      }
      break;
    case WM_DRAWITEM:
      if (CpDrawVariantItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lp))) {
        *handled = true;
        return TRUE;
      }
      break;
    case WM_HELP: {
      const auto* info = reinterpret_cast<const HELPINFO*>(lp);
      HideZoom();
      HWND control = static_cast<HWND>(info->hItemHandle);
      int topic = 0;
      if (control == tab_) {
        const int tab = TabAt(info->MousePos);
        topic = CpHelpTopicOfPage(tab >= 0 ? tab : current_);
      } else {
        topic = CpHelpTopicOfControl(info->iCtrlId);
      }
      if (topic != 0) {
        CpShowHelp(control, topic);
        *handled = true;
        return TRUE;
      }
      break;
    }
  }
  return 0;
}

}  // namespace ovra::cp
