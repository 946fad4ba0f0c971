#include "tools/charpalette/win32/cp_charinfo.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "lib/wui/wui.h"
#include "platform/cp932.h"
#include "tools/charpalette/controls/win32/char_grid.h"
#include "tools/charpalette/controls/win32/cp_text_lib.h"
#include "tools/charpalette/controls/win32/ucs_edit2.h"
#include "tools/charpalette/cp_help_topics.h"
#include "tools/charpalette/cp_jcode.h"
#include "tools/charpalette/cp_kanji_lib.h"
#include "tools/charpalette/win32/cp_ime_link.h"
#include "tools/charpalette/win32/cp_kanji_use.h"
#include "tools/charpalette/win32/cp_page_services.h"
#include "tools/charpalette/win32/cp_program.h"

namespace ovra::cp {

int CpAddRegisteredChar(uint16_t code, const std::string& face);  // the character box's list

namespace {

using charpalette::CCharGrid;

// The ids that differ between the two dialogs.
struct InfoIds {
  int firstLabel;  // "音読み："; the ten labels follow two apart, each value one after its label
  int charLabel, charGrid, variantLabel, variantGrid, commit, close;
};
constexpr InfoIds kKanjiIds = {2158, 2154, 2155, 2156, 2157, 2179, 2181};
constexpr InfoIds kCharIds = {2105, 2101, 2102, 2103, 2104, 2125, 2126};
enum : int {
  IDC_CI_PROMPT = 2180, IDC_CI_FIELD_LABEL = 2150, IDC_CI_FIELD = 2151, IDC_CI_SHOW = 2152,
  IDC_CI_FONT = 2178,
};

// The state of the character shown.
struct CharState {
  char16_t ch = 0;
  uint16_t sjis = 0;  // 0: no Shift-JIS form
  uint32_t jis = 0, kuten = 0;
  KJINFO info{};
  bool found = false;
};

CharState Compute(char16_t ch, const std::wstring& face) {
  CharState s;
  s.ch = ch;
  // The code through the font's code page: a character that turns into "?" has none.
  const charpalette::CFontList& fonts = charpalette::CpProgramFonts();
  const charpalette::CpFontRecord* record = fonts.At(fonts.Find(CpFaceA(face).c_str()));
  int code = -1;
  if (record && record->CharSet() == SHIFTJIS_CHARSET) {
    char mb[3] = {};
    const int n = charpalette::CpWideCharToFontBytes(record, ch, mb);
    if (n == 2) code = (uint8_t(mb[0]) << 8) | uint8_t(mb[1]);
    else if (n == 1 && !(mb[0] == '?' && ch != u'?')) code = uint8_t(mb[0]);
  } else {
    code = platform::cp932::EncodeChar(ch);
  }
  if (code > 0) {
    s.sjis = uint16_t(code);
    s.jis = code < 0x100 ? uint32_t(code) : CpSjisToJis(uint32_t(code));
    s.kuten = code < 0x100 ? uint32_t(code) : CpSjisToKuten(uint32_t(code));
  }
  s.found = CpGetKanjiInfo(ch, &s.info) == 0;  // a failure here shows no message
  return s;
}

const wchar_t* const kGrades[7] = {L"外", L"１", L"２", L"３", L"４", L"５", L"６"};

class CInfoDlg;
CInfoDlg* g_kanji = nullptr;
CInfoDlg* g_char = nullptr;
CInfoDlg* g_closed = nullptr;  // the object of a dialog closed last

class CInfoDlg : public wui::CWuiDialog {
 public:
  explicit CInfoDlg(bool kanji) : kanji_(kanji), ids_(kanji ? kKanjiIds : kCharIds) {}
  ~CInfoDlg() override = default;  // the grids' windows own their objects

  void ShowChar(char16_t ch, const std::wstring& face);
  void LookUp();
  void PaintGrid(HWND grid);
  void PaintZoom(HWND grid, HWND popup);
  std::wstring FaceName() const;
  charpalette::CpFontRecord FaceRecord() const;

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;
  bool PreTranslateMessage(MSG* msg) override;

 private:
  void Show(const CharState& s);
  void ClearShown();
  void OnGridSelection(int grid);
  void MakeCurrent(int grid);
  char16_t ItemChar(int grid, int item) const;
  char16_t FocusedGridChar() const;
  void Commit();
  void ContextMenu(HWND from, int x, int y);
  void DefaultFor(int id);

  bool kanji_;
  InfoIds ids_;
  CCharGrid* grids_[2] = {};
  int currentGrid_ = 0;
  std::u16string list_;  // the character, then its variants
  CharState shown_, saved_;
  std::wstring face_;    // dialog 211: the page's face
  CFontNameCombo fonts_;  // dialog 210: combo 2178
  CpImeState ime_;
  int defaultId_ = 0;
  bool menuOpen_ = false;
};

CInfoDlg* DlgOfGrid(HWND grid) { return dynamic_cast<CInfoDlg*>(wui::CWuiWnd::FromHandle(GetParent(grid))); }
void InfoPaintGridCallback(HWND grid, int) {
  if (CInfoDlg* d = DlgOfGrid(grid)) d->PaintGrid(grid);
}
void InfoPaintZoomCallback(HWND grid, HWND popup) {
  if (CInfoDlg* d = DlgOfGrid(grid)) d->PaintZoom(grid, popup);
}

std::wstring CInfoDlg::FaceName() const {
  if (!kanji_) return face_.empty() ? L"ＭＳ Ｐゴシック" : face_;
  const std::string f = fonts_.GetSelectedFace();
  return f.empty() ? L"ＭＳ Ｐゴシック" : CpFaceW(f);
}

charpalette::CpFontRecord CInfoDlg::FaceRecord() const {
  charpalette::CpFontRecord record;
  if (kanji_ && fonts_.GetSelectedFont(&record)) return record;
  return charpalette::CpRecordOfFace(CpFaceA(FaceName()));
}

BOOL CInfoDlg::OnInitDialog() {
  CpProgram& cp = Cp();
  const int cell = cp.baseUnit * 3 / 2;
  const int b = GetSystemMetrics(SM_CXBORDER);
  for (int g = 0; g < 2; ++g) {
    const int label = g == 0 ? ids_.charLabel : ids_.variantLabel;
    const int id = g == 0 ? ids_.charGrid : ids_.variantGrid;
    RECT r;
    GetWindowRect(Item(label), &r);
    MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&r), 2);
    grids_[g] = new CCharGrid(hwnd_);
    grids_[g]->Create(hwnd_, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, id, r.left, r.bottom + 2, 1, g == 0 ? 1 : 8, cell,
                      cell, 0, 0, 0);
    grids_[g]->SetCallbacks(InfoPaintGridCallback, nullptr, nullptr, 0, -1);
    grids_[g]->AttachZoom(InfoPaintZoomCallback, &cp.autoZoom, cell, cell, 3);
    // The grid goes after its caption in the Tab order.
    SetWindowPos(grids_[g]->GetWindow(), Item(label), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    (void)b;
  }
  if (kanji_) {
    fonts_.Attach(Item(IDC_CI_FONT));
    fonts_.Fill(kCpFontsShiftJis, cp.baseUnit);
    fonts_.SelectFace(CpFaceOfSetting(cp.settings.Read(u"漢字情報フォント名", u"ＭＳ Ｐゴシック")));
    SendMessageW(Item(IDC_CI_FIELD), EM_LIMITTEXT, 9, 0);
    // The field starts with the clipboard's text.
    SendMessageW(Item(IDC_CI_FIELD), WM_CHAR, 22, 0);
    SetFocus(Item(IDC_CI_FIELD));
  }
  EnableWindow(Item(ids_.commit), FALSE);
  currentGrid_ = 0;
  return FALSE;
}

void CInfoDlg::ClearShown() {
  shown_ = CharState();
  list_.clear();
  grids_[0]->SetCount(0, -1);
  grids_[1]->SetCount(0, -1);
  Show(shown_);
}

void CInfoDlg::Show(const CharState& s) {
  wchar_t buf[64];
  const bool info = s.found;
  auto set = [this](int n, const std::wstring& text) { SetDlgItemTextW(hwnd_, ids_.firstLabel + 2 * n + 1, text.c_str()); };
  set(0, info ? CpFaceW(CpKanjiFieldText(s.info.OnYomi, sizeof s.info.OnYomi)) : L"");
  set(1, info ? CpFaceW(CpKanjiFieldText(s.info.KunYomi, sizeof s.info.KunYomi)) : L"");
  set(2, info ? CpFaceW(CpKanjiFieldText(s.info.BushuYomi, sizeof s.info.BushuYomi)) : L"");
  std::swprintf(buf, 64, L"%d", s.info.Kakusu);
  set(3, info ? buf : L"");
  set(4, !info ? L"" : s.info.Jouyou == 0 ? L"外" : s.info.Jouyou == 1 ? L"該当" : L"");
  set(5, info && s.info.Haitou <= 6 ? kGrades[s.info.Haitou] : L"");
  std::swprintf(buf, 64, L"%04X", s.jis);
  set(6, s.sjis ? buf : L"");
  std::swprintf(buf, 64, L"%04X", s.sjis);
  set(7, s.sjis ? buf : L"");
  std::swprintf(buf, 64, L"%05X", s.kuten);
  set(8, s.sjis ? buf : L"");
  std::swprintf(buf, 64, L"%04X", unsigned(s.ch));
  set(9, s.ch ? buf : L"");
  EnableWindow(Item(ids_.commit), !list_.empty());
}

void CInfoDlg::LookUp() {
  char16_t text[16] = {};
  charpalette::UcsEdit2GetText(Item(IDC_CI_FIELD), text, 16);
  if (text[0] == 0) {
    CpMessageBox(hwnd_, 16004, MB_TASKMODAL);
    ClearShown();
    return;
  }
  shown_ = Compute(text[0], FaceName());
  saved_ = shown_;
  list_.assign(1, text[0]);
  if (shown_.found) list_ += std::u16string(shown_.info.Itaiji);
  grids_[0]->SetCount(1, 0);
  grids_[1]->SetCount(int(list_.size()) - 1, list_.size() > 1 ? 0 : -1);
  EnableWindow(grids_[1]->GetWindow(), list_.size() > 1);
  InvalidateRect(grids_[0]->GetWindow(), nullptr, TRUE);
  InvalidateRect(grids_[1]->GetWindow(), nullptr, TRUE);
  MakeCurrent(0);
  SetFocus(grids_[0]->GetWindow());
  grids_[0]->Select(0);
  Show(shown_);
}

void CInfoDlg::ShowChar(char16_t ch, const std::wstring& face) {
  if (!(ch == saved_.ch && face == face_ && saved_.ch != 0)) {
    face_ = face;
    shown_ = Compute(ch, face);
  } else {
    shown_ = saved_;
  }
  saved_ = shown_;
  list_.assign(1, ch);
  if (shown_.found) list_ += std::u16string(shown_.info.Itaiji);
  grids_[0]->SetCount(1, 0);
  grids_[1]->SetCount(int(list_.size()) - 1, list_.size() > 1 ? 0 : -1);
  EnableWindow(grids_[1]->GetWindow(), list_.size() > 1);
  InvalidateRect(grids_[0]->GetWindow(), nullptr, TRUE);
  InvalidateRect(grids_[1]->GetWindow(), nullptr, TRUE);
  if (GetFocus() == grids_[1]->GetWindow()) SetFocus(grids_[0]->GetWindow());
  MakeCurrent(0);
  grids_[0]->Select(0);
  Show(shown_);
}

void CInfoDlg::MakeCurrent(int grid) {
  currentGrid_ = grid;
  grids_[grid]->SetFrameWhenUnfocused(1);
  grids_[1 - grid]->SetFrameWhenUnfocused(0);
  InvalidateRect(grids_[1 - grid]->GetWindow(), nullptr, FALSE);
}

char16_t CInfoDlg::ItemChar(int grid, int item) const {
  const size_t at = size_t(item) + (grid == 1 ? 1 : 0);
  return item >= 0 && at < list_.size() ? list_[at] : 0;
}

void CInfoDlg::OnGridSelection(int grid) {
  const int sel = grids_[grid]->GetSelection();
  const char16_t ch = ItemChar(grid, sel);
  if (!ch) return;
  if (grid == 0) {
    shown_ = saved_;
  } else {
    shown_ = Compute(ch, FaceName());
  }
  Show(shown_);
}

char16_t CInfoDlg::FocusedGridChar() const {
  HWND f = GetFocus();
  for (int g = 0; g < 2; ++g) {
    if (f == grids_[g]->GetWindow()) return ItemChar(g, grids_[g]->GetSelection());
  }
  return 0;
}

void CInfoDlg::Commit() {
  if (shown_.ch) CpCommitChar(true, uint8_t(shown_.ch & 0xFF), uint8_t(shown_.ch >> 8), CpFaceA(FaceName()), nullptr);
}

void CInfoDlg::PaintGrid(HWND grid) {
  const int g = grids_[0] && grid == grids_[0]->GetWindow() ? 0 : 1;
  const charpalette::CpFontRecord record = FaceRecord();
  CpPaintGridCells(grid, grids_[0] && grids_[1] ? grids_[g] : nullptr, COLOR_WINDOW,
                   [&](charpalette::CpCellPainter& painter, int i, const RECT& cell) {
                     painter.Draw(record, cell, ItemChar(g, i));
                   });
}

void CInfoDlg::PaintZoom(HWND grid, HWND popup) {
  const int g = grids_[0] && grid == grids_[0]->GetWindow() ? 0 : 1;
  const int sel = grids_[0] && grids_[1] ? grids_[g]->GetSelection() : -1;
  CpPaintZoomCell(popup, sel >= 0 && ItemChar(g, sel) != 0 ? sel : -1,
                  [&](charpalette::CpCellPainter& painter, int i, const RECT& cell) {
                    painter.Draw(FaceRecord(), cell, ItemChar(g, i));
                  });
}

void CInfoDlg::DefaultFor(int id) {
  int def = ids_.commit;
  if (kanji_ && id == IDC_CI_FIELD) def = IDC_CI_SHOW;
  if (id == IDC_CI_SHOW || id == ids_.commit || id == ids_.close) def = id;
  if (def == defaultId_) return;
  if (defaultId_) SendMessageW(Item(defaultId_), BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  defaultId_ = def;
  SendMessageW(Item(def), BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  SendMessageW(hwnd_, DM_SETDEFID, WPARAM(def), 0);
}

void CInfoDlg::ContextMenu(HWND from, int x, int y) {
  const int id = GetDlgCtrlID(from);
  if (id == IDC_CI_PROMPT && kanji_) return;
  if (x == -1 && y == -1) {
    RECT r;
    GetWindowRect(from, &r);
    x = (r.left + r.right) / 2;
    y = (r.top + r.bottom) / 2;
  }
  const bool grid = id == ids_.charGrid || id == ids_.variantGrid;
  HMENU menu = LoadMenuW(Cp().instance, MAKEINTRESOURCEW(grid ? 173 : 170));
  HMENU popup = GetSubMenu(menu, 0);
  if (grid) {
    SetFocus(from);
    const int g = id == ids_.charGrid ? 0 : 1;
    const bool empty = grids_[g]->GetMetric(5) <= 0;
    bool symbol = false;
    if (!kanji_) {
      const charpalette::CFontList& fonts = charpalette::CpProgramFonts();
      const charpalette::CpFontRecord* rec = fonts.At(fonts.Find(CpFaceA(FaceName()).c_str()));
      symbol = rec && rec->CharSet() == SYMBOL_CHARSET;
    }
    for (UINT item = 32803; item <= 32806; ++item) {
      const bool grey = empty || (item == 32805 && symbol);
      EnableMenuItem(popup, item, MF_BYCOMMAND | (grey ? MF_GRAYED : MF_ENABLED));
    }
    EnableMenuItem(popup, 32804, MF_BYCOMMAND | (empty ? MF_GRAYED : MF_ENABLED));
  }
  menuOpen_ = true;
  const int cmd = TrackPopupMenu(popup, TPM_RIGHTBUTTON | TPM_RETURNCMD, x, y, 0, hwnd_, nullptr);
  menuOpen_ = false;
  DestroyMenu(menu);
  if (cmd == 33000) {
    CpShowHelp(from, CpHelpTopicOfControl(id));
  } else if (cmd != 0) {
    SendMessageW(hwnd_, WM_COMMAND, WPARAM(cmd), 0);
  }
}

bool CInfoDlg::PreTranslateMessage(MSG* msg) {
  if (!hwnd_ || !(msg->hwnd == hwnd_ || IsChild(hwnd_, msg->hwnd))) return false;
  // A modeless dialog: its keys (Tab, Enter, mnemonics) through the dialog manager.
  return IsDialogMessageW(hwnd_, msg) != FALSE;
}

bool CInfoDlg::OnCommand(int id, int code, HWND control) {
  if (code == EN_SETFOCUS || code == BN_SETFOCUS || code == CBN_SETFOCUS) {
    DefaultFor(id);
    if (kanji_ && id == IDC_CI_FIELD) CpImeOpenSave(Item(id), &ime_);
  }
  if (kanji_ && id == IDC_CI_FIELD && code == EN_KILLFOCUS) CpImeOpenRestore(Item(id), ime_);
  switch (id) {
    case IDOK:
      if (kanji_ && GetFocus() == Item(IDC_CI_FIELD)) LookUp();
      else if (IsWindowEnabled(Item(defaultId_ ? defaultId_ : ids_.commit))) {
        SendMessageW(hwnd_, WM_COMMAND, WPARAM(defaultId_ ? defaultId_ : ids_.commit), 0);
      }
      return true;
    case IDC_CI_SHOW:
      if (kanji_) LookUp();
      return true;
    case 32804:
      Commit();
      return true;
    case IDCANCEL:
      DestroyWindow(hwnd_);
      return true;
    case 32803: {
      const char16_t c = FocusedGridChar();
      if (c) CpCopyCharToClipboard(hwnd_, true, uint8_t(c & 0xFF), uint8_t(c >> 8), CpFaceA(FaceName()));
      return true;
    }
    case 32805:
      if (shown_.ch) CpRegisterWord(hwnd_, shown_.ch);
      return true;
    case 32806:
      if (shown_.ch) CpAddRegisteredChar(shown_.ch, CpFaceA(FaceName()));
      return true;
    case IDC_CI_FONT:
      if (code == CBN_SELCHANGE) {
        InvalidateRect(grids_[0]->GetWindow(), nullptr, TRUE);
        InvalidateRect(grids_[1]->GetWindow(), nullptr, TRUE);
      }
      return true;
  }
  if (id == ids_.commit) {
    Commit();
    return true;
  }
  if (id == ids_.close) {
    DestroyWindow(hwnd_);
    return true;
  }
  return false;
}

INT_PTR CInfoDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  using namespace charpalette;
  switch (msg) {
    case GRIDMSG_NOTIFY: {
      const int g = LOWORD(wp) == ids_.charGrid ? 0 : 1;
      if (!grids_[0] || !grids_[1]) break;
      switch (HIWORD(wp)) {
        case GRIDN_SELCHANGE:
          if (g == currentGrid_) OnGridSelection(g);
          break;
        case GRIDN_SETFOCUS:
          MakeCurrent(g);
          OnGridSelection(g);
          DefaultFor(LOWORD(wp));
          break;
        case GRIDN_PICK:
          Commit();
          break;
        case GRIDN_ZOOMQUERY:
          SetWindowLongPtrW(hwnd_, DWLP_MSGRESULT, menuOpen_ ? 1 : 0);
          break;
      }
      *handled = true;
      return TRUE;
    }
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
      if (!fonts_.OwnerDrawMessage(hwnd_, msg, lp, Cp().baseUnit)) break;
      *handled = true;
      return TRUE;
    case WM_CONTEXTMENU:
      ContextMenu(reinterpret_cast<HWND>(wp), short(LOWORD(lp)), short(HIWORD(lp)));
      *handled = true;
      return TRUE;
    case WM_CTLCOLORSTATIC: {
      // The values are drawn with a transparent background over the dialog's face.
      HDC dc = reinterpret_cast<HDC>(wp);
      SetBkMode(dc, TRANSPARENT);
      *handled = true;
      return INT_PTR(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_HELP: {
      const auto* info = reinterpret_cast<const HELPINFO*>(lp);
      const int topic = CpHelpTopicOfControl(info->iCtrlId);
      if (topic) CpShowHelp(static_cast<HWND>(info->hItemHandle), topic);
      *handled = true;
      return TRUE;
    }
    case WM_DESTROY:
      if (kanji_ && Cp().settings.HasFile()) Cp().settings.Write(u"漢字情報フォント名", U(FaceName()));
      // The grids' windows go with the dialog and take their objects along.
      grids_[0] = grids_[1] = nullptr;
      break;
    case WM_NCDESTROY:
      // The dialog goes when it is closed: its object is deleted once the layer has let go of
      // it (at the next opening of either dialog, or at the end).
      if (g_kanji == this) g_kanji = nullptr;
      if (g_char == this) g_char = nullptr;
      delete g_closed;
      g_closed = this;
      break;
  }
  return 0;
}

// Keeps the windows in order: 210 first, 211 after it, the palette last.
void OrderWindows() {
  HWND after = HWND_TOP;
  for (HWND w : {CpKanjiInfoWindow(), CpCharInfoWindow(), Cp().mainWnd}) {
    if (!w) continue;
    SetWindowPos(w, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    after = w;
  }
}

}  // namespace

void CpShowCharInfo(HWND owner, char16_t ch, const wchar_t* face) {
  const std::wstring f = face ? face : L"";
  if (!g_char) {
    g_char = new CInfoDlg(false);
    if (!g_char->Create(Cp().instance, MAKEINTRESOURCEW(211), owner)) {
      delete g_char;
      g_char = nullptr;
      return;
    }
    g_char->ShowChar(ch, f);
    SetWindowPos(g_char->Hwnd(), Cp().stayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ShowWindow(g_char->Hwnd(), SW_SHOW);
    OrderWindows();
    return;
  }
  if (GetActiveWindow() == g_char->Hwnd()) return;
  g_char->ShowChar(ch, f);
}

HWND CpCharInfoWindow() { return g_char ? g_char->Hwnd() : nullptr; }

void CpShowKanjiInfo(HWND owner) {
  if (!g_kanji) {
    g_kanji = new CInfoDlg(true);
    if (!g_kanji->Create(Cp().instance, MAKEINTRESOURCEW(210), owner)) {
      delete g_kanji;
      g_kanji = nullptr;
      return;
    }
  }
  SetWindowPos(g_kanji->Hwnd(), Cp().stayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  ShowWindow(g_kanji->Hwnd(), SW_SHOW);
  OrderWindows();
}

HWND CpKanjiInfoWindow() { return g_kanji ? g_kanji->Hwnd() : nullptr; }

}  // namespace ovra::cp
