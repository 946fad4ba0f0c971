/*
 * Runs the modal dialog in which a radical and its place in a character are chosen.
 * CpRunRadicalDialog hands a RADICALREQ to CRadicalDlg, which makes its four tab pages as they are
 * first shown and applies the request to the one it names. A page's grid notifies the page, the
 * page passes selections and picks to the dialog as WM_COMMAND, and the dialog updates the
 * preview. Answer reads the chosen radical from the preview, not from the list. The radical table
 * and the string source are shared statics made on first use.
 */
#include "tools/charpalette/win32/cp_radical_dlg.h"

#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "lib/wui/wui.h"
#include "platform/cp932.h"
#include "tools/charpalette/controls/win32/char_grid.h"
#include "tools/charpalette/controls/win32/ucs_edit2.h"
#include "tools/charpalette/cp_help_topics.h"
#include "tools/charpalette/win32/cp_ime_link.h"
#include "tools/charpalette/win32/cp_kanji_use.h"
#include "tools/charpalette/win32/cp_page_services.h"
#include "tools/charpalette/win32/cp_program.h"
#include "tools/charpalette/win32/cp_radical_view.h"

namespace ovra::cp {
namespace {

using charpalette::CCharGrid;

// Rows of the three lists hold a 24-pixel image and two lines of 12-pixel text with room
// around them; the cells of the 部首一覧 grid a 16-pixel image with two pixels on each side.
constexpr int kRowHeight = 32;
constexpr int kGridCell = 20;
constexpr int kTextHeight = 12;
// Dialog templates by tab number. The same number picks the row of kIds, the name string and the
// branch of the switches on tab_, so all of them must keep one order.
constexpr int kTabTemplates[4] = {165, 207, 208, 209};
constexpr UINT kTabNames = 15;  // strings 15-18

// The names part of a radical split into its name tokens and its sound tokens ("/" between).
void SplitNames(const std::string& names, std::vector<std::string>* name, std::vector<std::string>* sound) {
  name->clear();
  sound->clear();
  std::vector<std::string>* into = name;
  std::string token;
  // Runs one step past the end, where a made-up ',' stores the last token. "a,b/c" leaves a and b
  // in name and c in sound; empty tokens are dropped, and nothing switches back to name after a
  // '/'.
  for (size_t i = 0; i <= names.size(); ++i) {
    const uint8_t b = i < names.size() ? uint8_t(names[i]) : uint8_t(',');
    if (i < names.size() && platform::cp932::IsLeadByte(b) && i + 1 < names.size()) {
      token += names.substr(i, 2);
      ++i;
      continue;
    }
    if (b == ',' || b == '/') {
      if (!token.empty()) into->push_back(token);
      token.clear();
      if (b == '/') into = sound;
    } else {
      token += char(b);
    }
  }
}

std::string FirstTwo(const std::vector<std::string>& tokens) {
  if (tokens.empty()) return {};
  return tokens.size() == 1 ? tokens[0] : tokens[0] + "," + tokens[1];
}

class CRadicalDlg;
// The open dialog, set in its OnInitDialog and cleared on WM_DESTROY. Pages store the chosen
// reading through it.
CRadicalDlg* g_dlg = nullptr;

// One tab of the dialog: a field with its jump (or search) button and a list.
class CRadicalTabPage : public wui::CWuiDialog {
 public:
  CRadicalTabPage(CRadicalDlg* dlg, int tab) : dlg_(dlg), tab_(tab) {}
  ~CRadicalTabPage() override = default;  // the list's window owns its grid object

  int Tab() const { return tab_; }
  CCharGrid* List() const { return list_; }
  int FieldId() const { return kIds[tab_][0]; }
  int JumpId() const { return kIds[tab_][1]; }
  int ListId() const { return kIds[tab_][2]; }
  // Radicals are numbered from 1; 0 stands for no radical, which is what a blank cell or an item
  // out of range gives.
  int RadicalOfItem(int item) const;
  int SelectedRadical() const { return list_ ? RadicalOfItem(list_->GetSelection()) : 0; }
  std::string SelectedReading() const;
  void Sync(const RADICALREQ& req);
  void PaintRows(HWND grid, int topRow);
  void PaintZoom(HWND popup);
  bool IsItemSelectable(int item) const;
  void FocusList() {
    if (list_) SetFocus(list_->GetWindow());
  }

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;

 private:
  // One row per tab: the entry field, its button, the list. FieldId, JumpId and ListId read it, so
  // the message handlers can serve all four tabs.
  static constexpr int kIds[4][3] = {
      {IDC_RD_LIST_STROKES, IDC_RD_LIST_JUMP, IDC_RD_LIST_GRID},
      {IDC_RD_STROKE_FIELD, IDC_RD_STROKE_JUMP, IDC_RD_STROKE_LIST},
      {IDC_RD_NAME_FIELD, IDC_RD_NAME_JUMP, IDC_RD_NAME_LIST},
      {IDC_RD_KANJI_FIELD, IDC_RD_KANJI_SEARCH, IDC_RD_KANJI_LIST},
  };
  void MakeList();
  void Jump();
  void SearchKanji();
  void SelectItem(int item, bool toTop);
  void SetJumpDefault(bool jump);
  void DrawStrokes(HDC dc, int strokes, int x, int y);
  void PaintStrip(const DRAWITEMSTRUCT* item);
  void EditMenu(HWND field, int x, int y);
  std::u16string FieldText() const;

  CRadicalDlg* dlg_;
  int tab_;
  CCharGrid* list_ = nullptr;
  CpRadicalGroups groups_;  // this grid's layout of the stroke groups (tab 0)
  std::vector<uint16_t> kanjiRadicals_;  // tab 3
  HFONT font_ = nullptr;
  CpImeState ime_;
  // The field the edit menu was opened on. The chosen command arrives as a message after EditMenu
  // has returned, so the target has to be kept here.
  HWND menuTarget_ = nullptr;
};
constexpr int CRadicalTabPage::kIds[4][3];

// The grid is a direct child of its page. The cast yields null when the parent is not such a page,
// and callers test for that.
CRadicalTabPage* PageOfGrid(HWND grid) {
  return dynamic_cast<CRadicalTabPage*>(wui::CWuiWnd::FromHandle(GetParent(grid)));
}

void PaintListCallback(HWND grid, int topRow) {
  if (CRadicalTabPage* page = PageOfGrid(grid)) {
    page->PaintRows(grid, topRow);
  } else {
    // Without a page there is nothing to draw, but the update region still has to be validated, or
    // Windows would keep sending WM_PAINT.
    PAINTSTRUCT ps;
    BeginPaint(grid, &ps);
    EndPaint(grid, &ps);
  }
}

void RadicalPaintZoomCallback(HWND grid, HWND popup) {
  if (CRadicalTabPage* page = PageOfGrid(grid)) page->PaintZoom(popup);
}

int RadicalSelectableCallback(void* context, int item) {
  return static_cast<CRadicalTabPage*>(context)->IsItemSelectable(item) ? 1 : 0;
}

class CRadicalDlg : public wui::CWuiDialog {
 public:
  explicit CRadicalDlg(RADICALREQ* req) : req_(req) {}
  ~CRadicalDlg() override = default;

  void OnListSelection(int radical);
  void OnListPick();
  void ShowTab(int t);
  CRadicalTabPage* Current() const { return current_ >= 0 ? pages_[current_].get() : nullptr; }
  std::string lastReading;  // the reading of the entry last chosen in 部首名

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;
  bool PreTranslateMessage(MSG* msg) override;

 private:
  void Answer();
  void ContextMenu(HWND from, int x, int y);
  CRadicalView* Preview() const { return CRadicalView::FromWindow(Item(IDC_RD_PREVIEW)); }

  RADICALREQ* req_;
  // The tab whose page still has to receive the request; -1 once that is done, which matches no
  // tab.
  int pendingMode_ = 0;
  int current_ = -1;
  // Null until the tab is first shown. Afterwards a page is hidden rather than destroyed, so it
  // comes back with its field and selection.
  std::unique_ptr<CRadicalTabPage> pages_[4];
  HWND tab_ = nullptr;
  HFONT uiFont_ = nullptr;
};

// --- The tab pages -------------------------------------------------------------------------------

BOOL CRadicalTabPage::OnInitDialog() {
  font_ = CreateFontW(kTextHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"ＭＳ 明朝");
  if (tab_ == 0) SendMessageW(Item(IDC_RD_LIST_STROKES), EM_LIMITTEXT, 2, 0);
  if (tab_ == 1) SendMessageW(Item(IDC_RD_STROKE_FIELD), EM_LIMITTEXT, 2, 0);
  if (tab_ == 2) SendMessageW(Item(IDC_RD_NAME_FIELD), EM_LIMITTEXT, 7, 0);
  if (tab_ == 3) SendMessageW(Item(IDC_RD_KANJI_FIELD), EM_LIMITTEXT, 5, 0);
  MakeList();
  return FALSE;
}

void CRadicalTabPage::MakeList() {
  HWND placeholder = Item(ListId());
  RECT r;
  // The template's control only marks the place: its rectangle, in the page's client coordinates,
  // gives the list made below its position and size.
  GetWindowRect(placeholder, &r);
  MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&r), 2);
  const int b = GetSystemMetrics(SM_CXBORDER), sb = GetSystemMetrics(SM_CXVSCROLL);
  const int w = r.right - r.left, h = r.bottom - r.top;
  list_ = new CCharGrid(hwnd_);
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL;
  if (tab_ == 0) {
    const int cellW = kGridCell + 2 * b;
    // Six borders and the scroll bar come off the width before it is divided: w = 250 with 1-pixel
    // borders and a 17-pixel bar leaves 227, which holds 10 cells of 22. A very narrow control
    // still gets one column.
    const int cols = std::max(1, (w - 6 * b - sb) / cellW);
    // A copy, because Layout moves the cells to fit this grid's columns and the shared groups must
    // keep their own layout.
    groups_ = CpProgramRadicalGroups();
    groups_.Layout(cols);
    // The count runs to the last cell of the last stroke group, so it takes in blank cells as
    // well; IsItemSelectable rules those out.
    const int count = groups_.LastCell(kStrokeGroups - 1) + 1;
    list_->Create(hwnd_, style, 1, ListId(), r.left, r.top, std::max(1, (h - 6 * b) / (kGridCell + 2 * b)), cols,
                  kGridCell, kGridCell, 0, count, 0);
    list_->SetSelectableEx(RadicalSelectableCallback, this);
    list_->AttachZoom(RadicalPaintZoomCallback, &Cp().autoZoom, kGridCell, kGridCell, 3);
    // The stroke labels run beside the grid's rows.
    RECT g;
    GetWindowRect(list_->GetWindow(), &g);
    MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&g), 2);
    RECT s;
    GetWindowRect(Item(IDC_RD_LIST_STRIP), &s);
    MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&s), 2);
    // Only the vertical extent is taken from the grid, so that PaintStrip can place a label by row
    // number times cell height. The strip keeps its own left edge and width.
    MoveWindow(Item(IDC_RD_LIST_STRIP), s.left, g.top, s.right - s.left, g.bottom - g.top, FALSE);
  } else {
    // Tab 3 starts with no items; Sync or SearchKanji fills it.
    int count = 0;
    if (tab_ == 1) count = CpRadicalCount();
    if (tab_ == 2) count = CpReadingCount();
    // Made with a provisional cell width of 10; Relayout then gives the single column the whole
    // width less borders and scroll bar.
    list_->Create(hwnd_, style, 0, ListId(), r.left, r.top, 1, 1, 10, kRowHeight, 0, count, 0);
    list_->Relayout(w - 6 * b - sb, kRowHeight, r.left, r.top, w, h, 1);
  }
  list_->SetCallbacks(PaintListCallback, nullptr, nullptr, 0, -1);
  if (tab_ == 0) list_->SetSelectableEx(RadicalSelectableCallback, this);
}

bool CRadicalTabPage::IsItemSelectable(int item) const {
  if (tab_ == 0) return groups_.CpIsRadicalCell(item);
  return item >= 0 && list_ && item < list_->GetMetric(5);
}

int CRadicalTabPage::RadicalOfItem(int item) const {
  if (item < 0) return 0;
  switch (tab_) {
    case 0: return groups_.CpIsRadicalCell(item) ? groups_.CpRadicalOfCell(item) : 0;
    // Listed in number order, so item 0 is radical 1 and the last item is radical
    // CpRadicalCount().
    case 1: return item + 1 <= CpRadicalCount() ? item + 1 : 0;
    case 2: {
      std::string reading;
      // Items here are readings, not radicals: the entry names its radical, and a result of 0 or
      // less counts as none.
      const int n = CpReadingEntry(CpResourceStrings(), item, &reading);
      return n > 0 ? n : 0;
    }
    case 3: return item < int(kanjiRadicals_.size()) ? kanjiRadicals_[size_t(item)] : 0;
  }
  return 0;
}

std::string CRadicalTabPage::SelectedReading() const {
  std::string reading;
  if (tab_ == 2 && list_ && list_->GetSelection() >= 0) {
    CpReadingEntry(CpResourceStrings(), list_->GetSelection(), &reading);
  }
  return reading;
}

void CRadicalTabPage::SelectItem(int item, bool toTop) {
  // Searches pass a negative item when nothing matched; the list then keeps its position and
  // selection. Metric 4 is the first visible item, so toTop brings the match to the top row.
  if (!list_ || item < 0) return;
  if (toTop) list_->SetMetric(4, item);
  list_->Select(item);
}

void CRadicalTabPage::Sync(const RADICALREQ& req) {
  const int first = req.count > 0 ? req.radicals[0] : 0;
  switch (tab_) {
    case 0: SelectItem(0, true); break;
    case 1: if (first > 0) SelectItem(first - 1, true); break;
    case 2: {
      // Bounded by the field's size, since a name that fills it would have no terminator.
      const std::string name(req.name, strnlen(req.name, sizeof req.name));
      SelectItem(CpFindReadingOfRadical(CpResourceStrings(), first, name), true);
      break;
    }
    case 3:
      kanjiRadicals_.clear();
      // At most five radicals, ending at the first 0 even when count says more. An empty list gets
      // selection -1 and is disabled; a filled one starts on its first item.
      for (int i = 0; i < req.count && i < 5 && req.radicals[i] > 0; ++i) kanjiRadicals_.push_back(req.radicals[i]);
      list_->SetCount(int(kanjiRadicals_.size()), kanjiRadicals_.empty() ? -1 : 0);
      EnableWindow(list_->GetWindow(), !kanjiRadicals_.empty());
      InvalidateRect(list_->GetWindow(), nullptr, TRUE);
      break;
  }
}

std::u16string CRadicalTabPage::FieldText() const {
  HWND field = Item(FieldId());
  if (tab_ >= 2) {
    char16_t buf[64] = {};
    charpalette::UcsEdit2GetText(field, buf, 64);
    return buf;
  }
  return U(ItemText(FieldId()));
}

void CRadicalTabPage::Jump() {
  const std::u16string text = FieldText();
  if (tab_ == 3) {
    SearchKanji();
    return;
  }
  if (tab_ == 2) {
    // The typed reading is turned into code page 932 and half-width kana before the search. The
    // focus moves to the list even when nothing is found.
    const int at = CpFindReading(CpResourceStrings(), CpToHalfKana(platform::cp932::FromUtf16(text)));
    if (at >= 0) SelectItem(at, true);
    FocusList();
    return;
  }
  int strokes = CpDigitsValue(text);
  // An empty field does nothing and leaves the focus where it is. Other values are clamped, so 0
  // becomes 1 and a number above kStrokeGroups becomes kStrokeGroups.
  if (text.empty()) return;
  if (strokes < 1) strokes = 1;
  if (strokes > kStrokeGroups) strokes = kStrokeGroups;
  if (tab_ == 0) {
    SelectItem(groups_.FirstCellOfStrokes(strokes), true);
  } else {
    int n = 0;
    // A stroke count may have no radical, so the search goes upwards to the first count that has
    // one: with none at 15, the first radical of 16 is taken. The shared groups serve here because
    // groups_ is filled only on tab 0.
    for (int s = strokes; s <= kStrokeGroups && n == 0; ++s) n = CpProgramRadicalGroups().FirstRadicalOfStrokes(s);
    if (n > 0) SelectItem(n - 1, true);
  }
  FocusList();
}

void CRadicalTabPage::SearchKanji() {
  const std::u16string text = FieldText();
  if (text.empty()) return;
  // Only the first character counts. Kana, Latin letters and halves of surrogate pairs fall
  // outside both ranges and leave the list as it was.
  const char16_t c = text[0];
  if (!((c >= 0x4E00 && c <= 0xABFF) || (c >= 0xF900 && c <= 0xFB00))) return;
  std::vector<uint16_t> radicals;
  // 0 is success. Any other value empties the list, and 16053 and 16055 are also the string ids of
  // a message shown to the user.
  const int msg = CpGetBusnoByKanji(c, &radicals);
  kanjiRadicals_.clear();
  if (msg == 0) {
    for (uint16_t r : radicals) {
      if (r > 0 && int(r) <= CpRadicalCount()) kanjiRadicals_.push_back(r);
    }
  }
  list_->SetCount(int(kanjiRadicals_.size()), kanjiRadicals_.empty() ? -1 : 0);
  EnableWindow(list_->GetWindow(), !kanjiRadicals_.empty());
  InvalidateRect(list_->GetWindow(), nullptr, TRUE);
  // With the list empty SelectedRadical() is 0, so this report of a changed selection makes the
  // dialog clear its preview.
  if (kanjiRadicals_.empty()) SendMessageW(GetParent(hwnd_), WM_COMMAND, MAKEWPARAM(ListId(), 1), 0);
  if (msg == 16053 || msg == 16055) {
    MessageBoxW(GetParent(hwnd_), LoadStr(UINT(msg)).c_str(), L"部首設定 - 漢字参照", MB_TASKMODAL | MB_OK);
  }
  if (!kanjiRadicals_.empty()) FocusList();
}

void CRadicalTabPage::DrawStrokes(HDC dc, int strokes, int x, int y) {
  wchar_t num[8];
  std::swprintf(num, 8, L"%d", strokes);
  RECT top = {x, y, x + 26, y + kTextHeight + 1};
  RECT bottom = {x, y + kTextHeight + 2, x + 26, y + 2 * kTextHeight + 3};
  DrawTextW(dc, num, -1, &top, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
  DrawTextW(dc, L"画", -1, &bottom, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void CRadicalTabPage::PaintRows(HWND grid, int topRow) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(grid, &ps);
  if (!list_) {
    EndPaint(grid, &ps);
    return;
  }
  RECT rc;
  GetClientRect(grid, &rc);
  HDC mem = CreateCompatibleDC(dc);
  HBITMAP bmp = CreateCompatibleBitmap(dc, rc.right, rc.bottom);
  HGDIOBJ oldBmp = SelectObject(mem, bmp);
  FillRect(mem, &rc, GetSysColorBrush(COLOR_WINDOW));
  HGDIOBJ oldFont = SelectObject(mem, font_);
  SetBkMode(mem, TRANSPARENT);
  SetTextColor(mem, GetSysColor(COLOR_WINDOWTEXT));
  const SIZE cell = list_->GetCellSize();
  // Metric 0 is the number of rows, 1 the columns, 4 the first visible item and 5 the item count.
  const int rows = list_->GetMetric(0), cols = list_->GetMetric(1);
  const int first = list_->GetMetric(4);
  const int count = list_->GetMetric(5);
  const int b = GetSystemMetrics(SM_CXBORDER);
  (void)topRow;
  // Goes one row further than the grid has, so that a row cut off at the bottom edge is drawn too;
  // items past the count are skipped.
  for (int r = 0; r <= rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const int item = first + r * cols + c;
      if (item >= count) continue;
      const int x = c * cell.cx + b, y = r * cell.cy + b;
      const int n = RadicalOfItem(item);
      if (tab_ == 0) {
        // Centred inside the borders: a 22-pixel cell with 1-pixel borders leaves (22 - 2 - 16) /
        // 2 = 2 pixels on each side. Cells without a radical stay blank.
        if (n > 0) CpDrawRadical(mem, n, false, x + (cell.cx - 2 * b - 16) / 2, y + (cell.cy - 2 * b - 16) / 2, 16, 16);
        continue;
      }
      const int w = cell.cx - 2 * b;
      const std::string names = CpRadicalNames(CpResourceStrings(), n);
      std::vector<std::string> name, sound;
      SplitNames(names, &name, &sound);
      const int strokes = CpProgramRadicalGroups().CpStrokesOfRadical(n);
      // Centres two text lines with a 2-pixel gap: (32 - 24 - 2) / 2 = 3 pixels below the row's
      // top.
      const int textTop = y + (kRowHeight - 2 * kTextHeight - 2) / 2;
      // The names, and under them the sound readings; a row without the second line has its
      // names in the middle.
      auto names2 = [&](int left, int right) {
        const std::wstring first = CpFaceW(FirstTwo(name)), second = CpFaceW(FirstTwo(sound));
        const UINT f = DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
        if (second.empty()) {
          RECT line = {left, y, right, y + kRowHeight};
          DrawTextW(mem, first.c_str(), -1, &line, f | DT_VCENTER);
          return;
        }
        RECT line1 = {left, textTop, right, textTop + kTextHeight + 1};
        RECT line2 = {left, textTop + kTextHeight + 2, right, textTop + 2 * kTextHeight + 3};
        DrawTextW(mem, first.c_str(), -1, &line1, f);
        DrawTextW(mem, second.c_str(), -1, &line2, f);
      };
      if (tab_ == 1) {
        DrawStrokes(mem, strokes, x + 4, textTop);
        CpDrawRadical(mem, n, true, x + 38, y + 4, 24, 24);
        names2(x + 74, x + w - 4);
      } else if (tab_ == 2) {
        // A row here is one reading, so its own text is shown instead of the radical's names. The
        // text ends 4 pixels before the stroke box at x + w - 34.
        std::string reading;
        CpReadingEntry(CpResourceStrings(), item, &reading);
        CpDrawRadical(mem, n, true, x + 8, y + 4, 24, 24);
        RECT line = {x + 44, y, x + w - 38, y + kRowHeight};
        DrawTextW(mem, CpFaceW(reading).c_str(), -1, &line, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        DrawStrokes(mem, strokes, x + w - 34, textTop);
      } else {
        CpDrawRadical(mem, n, true, x + 8, y + 4, 24, 24);
        names2(x + 44, x + w - 38);
        DrawStrokes(mem, strokes, x + w - 34, textTop);
      }
      // A faint line between rows keeps them apart.
      RECT sep = {x, y + cell.cy - 2 * b - 1, x + w, y + cell.cy - 2 * b};
      FillRect(mem, &sep, GetSysColorBrush(COLOR_BTNFACE));
    }
  }
  BitBlt(dc, 0, 0, rc.right, rc.bottom, mem, 0, 0, SRCCOPY);
  // GDI does not delete a bitmap that is still selected into a device context, so the old objects
  // go back first. font_ is not deleted here; it lives until WM_DESTROY.
  SelectObject(mem, oldFont);
  SelectObject(mem, oldBmp);
  DeleteObject(bmp);
  DeleteDC(mem);
  EndPaint(grid, &ps);
}

void CRadicalTabPage::PaintZoom(HWND popup) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(popup, &ps);
  RECT rc;
  GetClientRect(popup, &rc);
  FillRect(dc, &rc, GetSysColorBrush(COLOR_WINDOW));
  const int n = SelectedRadical();
  // The largest square that leaves 4 pixels free around it: a 72 by 60 popup gives a side of 52 at
  // (10, 4). A popup 8 pixels or less in either direction gets only its background.
  const int side = std::min(rc.right, rc.bottom) - 8;
  if (n > 0 && side > 0) CpDrawRadical(dc, n, true, (rc.right - side) / 2, (rc.bottom - side) / 2, side, side);
  EndPaint(popup, &ps);
}

void CRadicalTabPage::PaintStrip(const DRAWITEMSTRUCT* di) {
  FillRect(di->hDC, &di->rcItem, GetSysColorBrush(COLOR_BTNFACE));
  if (!list_) return;
  HFONT font = CreateFontW(kTextHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"ＭＳ Ｐゴシック");
  HGDIOBJ old = SelectObject(di->hDC, font);
  SetBkMode(di->hDC, TRANSPARENT);
  SetTextColor(di->hDC, GetSysColor(COLOR_BTNTEXT));
  const SIZE cell = list_->GetCellSize();
  const int rows = list_->GetMetric(0), cols = list_->GetMetric(1), first = list_->GetMetric(4);
  const int edge = 2 * GetSystemMetrics(SM_CXEDGE);
  for (int r = 0; r < rows; ++r) {
    const int cellIndex = first + r * cols;
    const int strokes = groups_.CpStrokesOfCell(cellIndex);
    // A label goes only on a row that starts a stroke group. Further rows of the group stay bare,
    // and so does the top row when the grid is scrolled into the middle of one.
    if (strokes < 1 || groups_.FirstCellOfStrokes(strokes) != cellIndex) continue;
    wchar_t text[16];
    std::swprintf(text, 16, L"%3d画", strokes);
    // edge / 2 is the width of one 3-D edge, added as the top offset: with an edge of 2 and
    // 22-pixel cells, row 3 runs from 68 to 90.
    RECT line = {0, edge / 2 + r * cell.cy, di->rcItem.right - 2, edge / 2 + (r + 1) * cell.cy};
    DrawTextW(di->hDC, text, -1, &line, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  SelectObject(di->hDC, old);
  DeleteObject(font);
}

// Moves the default look between the page's button and the dialog's OK, so that one of the two has
// it. This changes the looks only: the DM_SETDEFID id stays at OK, and Enter is routed in
// CRadicalDlg::PreTranslateMessage.
void CRadicalTabPage::SetJumpDefault(bool jump) {
  SendMessageW(Item(JumpId()), BM_SETSTYLE, jump ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
  HWND dlg = GetParent(hwnd_);
  SendMessageW(GetDlgItem(dlg, IDC_RD_OK), BM_SETSTYLE, jump ? BS_PUSHBUTTON : BS_DEFPUSHBUTTON, TRUE);
}

void CRadicalTabPage::EditMenu(HWND field, int x, int y) {
  HMENU menu = LoadMenuW(Cp().instance, MAKEINTRESOURCEW(167));
  HMENU popup = GetSubMenu(menu, 0);
  const DWORD sel = DWORD(SendMessageW(field, EM_GETSEL, 0, 0));
  const bool hasSel = LOWORD(sel) != HIWORD(sel);
  EnableMenuItem(popup, 7, MF_BYCOMMAND | (SendMessageW(field, EM_CANUNDO, 0, 0) ? MF_ENABLED : MF_GRAYED));
  // Copy, cut and clear need a selection, paste needs text on the clipboard, and select-all needs
  // a field that is not empty. OnCommand carries out the same ids.
  for (UINT id : {32798u, 32799u, 32801u}) EnableMenuItem(popup, id, MF_BYCOMMAND | (hasSel ? MF_ENABLED : MF_GRAYED));
  EnableMenuItem(popup, 32800, MF_BYCOMMAND | (IsClipboardFormatAvailable(CF_TEXT) ? MF_ENABLED : MF_GRAYED));
  EnableMenuItem(popup, 32802, MF_BYCOMMAND | (GetWindowTextLengthW(field) > 0 ? MF_ENABLED : MF_GRAYED));
  SetFocus(field);
  menuTarget_ = field;
  // While this flag is up the page answers GRIDN_ZOOMQUERY with 1, so it must come down again once
  // the menu closes.
  CpSetRadicalMenuOpen(true);
  // Called without TPM_RETURNCMD, so the choice comes back to this page as a WM_COMMAND.
  TrackPopupMenu(popup, TPM_RIGHTBUTTON, x, y, 0, hwnd_, nullptr);
  CpSetRadicalMenuOpen(false);
  DestroyMenu(menu);
}

bool CRadicalTabPage::OnCommand(int id, int code, HWND control) {
  if (id == JumpId() && (code == BN_CLICKED)) {
    Jump();
    return true;
  }
  // The field and its button act as one place: moving from one to the other first takes the
  // default look away and then gives it back.
  if ((id == JumpId() && code == BN_SETFOCUS) || (id == FieldId() && code == EN_SETFOCUS)) {
    SetJumpDefault(true);
    if (id == FieldId()) {
      // Tabs 2 and 3 each have their own pair of IME calls. ime_ carries the state from here to
      // the kill-focus branch, which must use the matching call.
      if (tab_ == 2) CpImeForceOn(Item(id), &ime_);
      if (tab_ == 3) CpImeOpenSave(Item(id), &ime_);
      if (tab_ < 2) SendMessageW(Item(id), EM_SETSEL, 0, -1);
    }
    return true;
  }
  if ((id == JumpId() && code == BN_KILLFOCUS) || (id == FieldId() && code == EN_KILLFOCUS)) {
    SetJumpDefault(false);
    if (id == FieldId()) {
      if (tab_ == 2) CpImeRestore(Item(id), ime_);
      if (tab_ == 3) CpImeOpenRestore(Item(id), ime_);
    }
    return true;
  }
  HWND target = menuTarget_ && IsWindow(menuTarget_) ? menuTarget_ : GetFocus();
  switch (id) {
    case 7: SendMessageW(target, WM_UNDO, 0, 0); return true;
    case 32798: SendMessageW(target, WM_COPY, 0, 0); return true;
    case 32799: SendMessageW(target, WM_CUT, 0, 0); return true;
    case 32800: SendMessageW(target, WM_PASTE, 0, 0); return true;
    case 32801: SendMessageW(target, WM_CLEAR, 0, 0); return true;
    case 32802: SendMessageW(target, EM_SETSEL, 0, -1); return true;
    case 33000: CpShowHelp(target, CpHelpTopicOfControl(GetDlgCtrlID(target))); return true;
    // A page is a child dialog, so OK and Cancel go on to the parent, which ends the whole dialog.
    case IDOK:
    case IDCANCEL:
      SendMessageW(GetParent(hwnd_), WM_COMMAND, WPARAM(id), 0);
      return true;
  }
  return false;
}

INT_PTR CRadicalTabPage::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  using namespace charpalette;
  switch (msg) {
    case GRIDMSG_NOTIFY: {
      const int code = HIWORD(wp);
      if (!list_) break;
      if (code == GRIDN_SELCHANGE) {
        // Kept in the dialog because Answer, which runs later from another message, fills the
        // request's name from it.
        if (tab_ == 2) g_dlg->lastReading = SelectedReading();
        SendMessageW(GetParent(hwnd_), WM_COMMAND, MAKEWPARAM(ListId(), 1), SelectedRadical());
      } else if (code == GRIDN_PICK) {
        if (SelectedRadical() > 0) SendMessageW(GetParent(hwnd_), WM_COMMAND, MAKEWPARAM(ListId(), 2), SelectedRadical());
      } else if (code == GRIDN_REPAINTED && tab_ == 0) {
        // Scrolling repaints the grid, and the strip has to follow for its labels to stay beside
        // their rows.
        InvalidateRect(Item(IDC_RD_LIST_STRIP), nullptr, FALSE);
      } else if (code == GRIDN_ZOOMQUERY) {
        *handled = true;
        // A dialog procedure hands a message's result back through DWLP_MSGRESULT and returns
        // TRUE; the plain return value would not reach the sender.
        SetWindowLongPtrW(hwnd_, DWLP_MSGRESULT, CpIsRadicalMenuOpen() ? 1 : 0);
        return TRUE;
      }
      *handled = true;
      return TRUE;
    }
    case WM_DRAWITEM: {
      const auto* di = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
      if (di->CtlID == IDC_RD_LIST_STRIP) {
        PaintStrip(di);
        *handled = true;
        return TRUE;
      }
      break;
    }
    case WM_CONTEXTMENU: {
      HWND from = reinterpret_cast<HWND>(wp);
      const int id = GetDlgCtrlID(from);
      if (from != hwnd_ && (id == IDC_RD_LIST_STROKES || id == IDC_RD_STROKE_FIELD)) {
        // Through short, because screen coordinates are negative on a monitor left of or above the
        // primary one. A pair of -1 means the keyboard, and the menu then opens at the field's
        // centre.
        int x = short(LOWORD(lp)), y = short(HIWORD(lp));
        if (x == -1 && y == -1) {
          RECT r;
          GetWindowRect(from, &r);
          x = (r.left + r.right) / 2;
          y = (r.top + r.bottom) / 2;
        }
        EditMenu(from, x, y);
        *handled = true;
        return TRUE;
      }
      // Everything else is the dialog's: a help item for the control.
      SendMessageW(GetParent(hwnd_), WM_CONTEXTMENU, wp, lp);
      *handled = true;
      return TRUE;
    }
    case WM_DESTROY:
      if (font_) DeleteObject(font_);
      font_ = nullptr;
      list_ = nullptr;  // the list's window goes with the page and takes its object along
      break;
  }
  return 0;
}

// --- The dialog ----------------------------------------------------------------------------------

BOOL CRadicalDlg::OnInitDialog() {
  // Set before ShowTab, since a page writes lastReading through g_dlg when its list reports a
  // selection.
  g_dlg = this;
  pendingMode_ = req_->mode;
  if (pendingMode_ < 0 || pendingMode_ > 3) pendingMode_ = 0;
  tab_ = Item(IDC_RD_TAB);
  // The middle of the screen, 4 pixels right of it.
  RECT r;
  GetWindowRect(hwnd_, &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  const int sx = GetSystemMetrics(SM_CXSCREEN), sy = GetSystemMetrics(SM_CYSCREEN);
  SetWindowPos(hwnd_, Cp().stayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, (sx - w) / 2 + 4, (sy - h) / 2, 0, 0,
               SWP_NOSIZE);
  // The preview is square; the place label and combo move down with its bottom.
  HWND preview = Item(IDC_RD_PREVIEW);
  RECT p;
  GetWindowRect(preview, &p);
  MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&p), 2);
  // What the height lacks to make a square, and so how far the controls below move: 120 by 100
  // gives 20. A preview taller than wide gives a negative value and moves them up.
  const int grow = (p.right - p.left) - (p.bottom - p.top);
  MoveWindow(preview, p.left, p.top, p.right - p.left, p.right - p.left, FALSE);
  for (int id : {IDC_RD_PLACE_LABEL, IDC_RD_PLACE}) {
    RECT c;
    GetWindowRect(Item(id), &c);
    MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&c), 2);
    MoveWindow(Item(id), c.left, c.top + grow, c.right - c.left, c.bottom - c.top, FALSE);
  }
  if (CRadicalView* v = Preview()) v->SetLarge(true);
  for (int t = 0; t < 4; ++t) {
    const std::wstring text = LoadStr(kTabNames + UINT(t));
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<wchar_t*>(text.c_str());
    SendMessageW(tab_, TCM_INSERTITEMW, t, LPARAM(&item));
  }
  // The combo's index is used directly as the place value, to and from the preview, so these
  // entries must stay in the order of the place constants.
  for (const wchar_t* place : {L"上", L"下", L"左", L"右", L"指定しない"}) {
    SendMessageW(Item(IDC_RD_PLACE), CB_ADDSTRING, 0, LPARAM(place));
  }
  SendMessageW(Item(IDC_RD_PLACE), CB_SETCURSEL, kPlaceAny, 0);
  SendMessageW(hwnd_, DM_SETDEFID, IDC_RD_OK, 0);
  SetAccelerators(LoadAcceleratorsW(Cp().instance, MAKEINTRESOURCEW(IDR_CP_ACCEL)));
  ShowTab(pendingMode_);
  if (CRadicalTabPage* page = Current()) page->FocusList();
  return FALSE;
}

void CRadicalDlg::ShowTab(int t) {
  if (t < 0 || t > 3) return;
  if (current_ >= 0 && current_ != t && pages_[current_]->Hwnd()) ShowWindow(pages_[current_]->Hwnd(), SW_HIDE);
  // TCM_SETCURSEL sends no TCN_SELCHANGE, so this does not call back into ShowTab.
  SendMessageW(tab_, TCM_SETCURSEL, t, 0);
  current_ = t;
  CRadicalTabPage* page = pages_[t].get();
  if (!page) {
    pages_[t] = std::make_unique<CRadicalTabPage>(this, t);
    page = pages_[t].get();
    page->Create(Cp().instance, MAKEINTRESOURCEW(kTabTemplates[t]), hwnd_);
    RECT area;
    GetWindowRect(tab_, &area);
    MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&area), 2);
    RECT display = area;
    // The rectangle goes into the tab control's coordinates, is cut down to the display area below
    // the tabs, and comes back to the dialog's coordinates for placing the page.
    MapWindowPoints(hwnd_, tab_, reinterpret_cast<POINT*>(&display), 2);
    SendMessageW(tab_, TCM_ADJUSTRECT, FALSE, LPARAM(&display));
    MapWindowPoints(tab_, hwnd_, reinterpret_cast<POINT*>(&display), 2);
    // On top of the tab control, its sibling, which could otherwise cover the page.
    SetWindowPos(page->Hwnd(), HWND_TOP, display.left, display.top, 0, 0, SWP_NOSIZE);
    if (pendingMode_ == t) {
      // The request is applied once, to the page it names.
      SendMessageW(Item(IDC_RD_PLACE), CB_SETCURSEL, req_->position <= 4 ? int(req_->position) : int(kPlaceAny), 0);
      if (CRadicalView* v = Preview()) {
        // Done before OnListSelection runs: when the list settles on this same radical, that
        // method sees no change and keeps the requested place. A position above 4 counts as
        // kPlaceAny.
        v->SetRadical(req_->count > 0 ? req_->radicals[0] : 0, req_->position <= 4 ? int(req_->position) : int(kPlaceAny));
      }
      page->Sync(*req_);
      pendingMode_ = -1;
    }
  }
  ShowWindow(page->Hwnd(), SW_SHOW);
  // The preview follows the tab being shown, so returning to a page brings back its radical, and a
  // page with no selection clears it.
  OnListSelection(page->SelectedRadical());
  InvalidateRect(hwnd_, nullptr, TRUE);
}

void CRadicalDlg::OnListSelection(int radical) {
  CRadicalView* v = Preview();
  if (!v) return;
  // Compared first, so that a repeated report of the same radical does not wipe a place already
  // chosen.
  if (radical != v->GetRadical()) {
    // A radical chosen in a list starts without a place; the combo shows it.
    v->SetRadical(radical, kPlaceAny);
    SendMessageW(Item(IDC_RD_PLACE), CB_SETCURSEL, kPlaceAny, 0);
  }
  EnableWindow(Item(IDC_RD_PREVIEW), radical > 0);
}

void CRadicalDlg::Answer() {
  CRadicalView* v = Preview();
  // Without a radical in the preview even OK reports result 0, and the request's other fields stay
  // as they came.
  if (v && v->GetRadical() > 0) {
    req_->mode = int16_t(current_);
    std::memset(req_->name, 0, sizeof req_->name);
    // Copies at most size - 1 bytes into the zeroed field, so the name ends in a zero byte; the
    // other tabs leave it empty.
    if (current_ == 2) std::strncpy(req_->name, lastReading.c_str(), sizeof req_->name - 1);
    std::memset(req_->radicals, 0, sizeof req_->radicals);
    req_->radicals[0] = uint16_t(v->GetRadical());
    req_->count = 1;
    req_->position = uint16_t(v->GetPosition());
    req_->result = 1;
  } else {
    req_->result = 0;
  }
}

void CRadicalDlg::OnListPick() {
  Answer();
  End(IDOK);
}

void CRadicalDlg::ContextMenu(HWND from, int x, int y) {
  HWND target = from;
  int topic = 0;
  if (x == -1 && y == -1) {
    RECT r;
    GetWindowRect(from, &r);
    x = (r.left + r.right) / 2;
    y = (r.top + r.bottom) / 2;
  }
  if (from == tab_) {
    TCHITTESTINFO hit = {};
    hit.pt = {x, y};
    ScreenToClient(tab_, &hit.pt);
    // A point on no tab gives -1, and the help is then that of the current tab.
    const int t = int(SendMessageW(tab_, TCM_HITTEST, 0, LPARAM(&hit)));
    topic = CpHelpTopicOfRadicalTab(t >= 0 ? t : current_);
  } else {
    topic = CpHelpTopicOfControl(GetDlgCtrlID(from));
  }
  if (topic == 0) return;
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, 33000, L"ヘルプ(&W)");
  CpSetRadicalMenuOpen(true);
  // With TPM_RETURNCMD the choice is the return value and no WM_COMMAND is sent, so 33000 is dealt
  // with right here.
  const int cmd = TrackPopupMenu(menu, TPM_RIGHTBUTTON | TPM_RETURNCMD, x, y, 0, hwnd_, nullptr);
  CpSetRadicalMenuOpen(false);
  DestroyMenu(menu);
  if (cmd == 33000) CpShowHelp(target, topic);
}

bool CRadicalDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
    CRadicalTabPage* page = Current();
    HWND focus = GetFocus();
    // Enter in the page's field or on its button starts the page's search. Returning true takes
    // the key away from the default handling, which would press OK. The parent is checked too, so
    // an equal id in another window does not count.
    if (page && focus && (GetDlgCtrlID(focus) == page->FieldId() || GetDlgCtrlID(focus) == page->JumpId()) &&
        GetParent(focus) == page->Hwnd()) {
      SendMessageW(page->Hwnd(), WM_COMMAND, MAKEWPARAM(page->JumpId(), BN_CLICKED), LPARAM(page->Item(page->JumpId())));
      return true;
    }
  }
  return false;
}

bool CRadicalDlg::OnCommand(int id, int code, HWND control) {
  CRadicalTabPage* page = Current();
  // A page's list reports its selection (1) and picks (2) with the radical in lParam.
  if (page && id == page->ListId() && (code == 1 || code == 2)) {
    if (code == 1) OnListSelection(page->SelectedRadical());
    if (code == 2) OnListPick();
    return true;
  }
  switch (id) {
    case IDOK:
    case IDC_RD_OK:
      Answer();
      End(IDOK);
      return true;
    case IDCANCEL:
    case IDC_RD_CANCEL:
      // Only result is written, so the caller's radicals, name and position survive a cancel.
      req_->result = 0;
      End(IDCANCEL);
      return true;
    case IDC_RD_PREVIEW:
      if (code == kRadicalViewPlaceChanged) {
        // A place set in the preview goes to the combo here, and a combo choice goes to
        // SetPosition below. CB_SETCURSEL sends no CBN_SELCHANGE, so the two do not chase each
        // other.
        if (CRadicalView* v = Preview()) SendMessageW(Item(IDC_RD_PLACE), CB_SETCURSEL, v->GetPosition(), 0);
      }
      return true;
    case IDC_RD_PLACE:
      if (code == CBN_SELCHANGE) {
        const int p = int(SendMessageW(Item(IDC_RD_PLACE), CB_GETCURSEL, 0, 0));
        if (CRadicalView* v = Preview(); v && p >= 0) v->SetPosition(p);
      }
      return true;
    case 34003:
    case 34004:
      // One tab on or back, wrapping round. Adding 3 is one back modulo 4: from tab 0 it gives (0
      // + 3) % 4 = 3, where subtracting 1 would give a negative number.
      ShowTab((current_ + (id == 34003 ? 1 : 3)) % 4);
      if (CRadicalTabPage* p = Current()) p->FocusList();
      return true;
  }
  return false;
}

INT_PTR CRadicalDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  switch (msg) {
    case WM_NOTIFY: {
      const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
      if (hdr->hwndFrom == tab_ && hdr->code == TCN_SELCHANGE) {
        ShowTab(int(SendMessageW(tab_, TCM_GETCURSEL, 0, 0)));
        *handled = true;
      }
      break;
    }
    case WM_CONTEXTMENU:
      ContextMenu(reinterpret_cast<HWND>(wp), short(LOWORD(lp)), short(HIWORD(lp)));
      *handled = true;
      return TRUE;
    case WM_HELP: {
      const auto* info = reinterpret_cast<const HELPINFO*>(lp);
      HWND control = static_cast<HWND>(info->hItemHandle);
      const int topic = control == tab_ ? CpHelpTopicOfRadicalTab(current_) : CpHelpTopicOfControl(info->iCtrlId);
      if (topic) CpShowHelp(control, topic);
      *handled = true;
      return TRUE;
    }
    case WM_DESTROY:
      g_dlg = nullptr;
      break;
  }
  return 0;
}

}  // namespace

// String lookup for the radical tables, in code page 932. A missing or empty string gives false
// and leaves *sjis untouched; text beyond 255 characters is cut by the buffer.
const CpStringSource& CpResourceStrings() {
  static const CpStringSource source = [](int id, std::string* sjis) {
    wchar_t buf[256] = {};
    const int n = LoadStringW(Cp().instance, UINT(id), buf, 256);
    if (n <= 0) return false;
    *sjis = platform::cp932::FromUtf16(std::u16string(buf, buf + n));
    return true;
  };
  return source;
}

// Loads the table from the string resources at the first call, which therefore needs
// Cp().instance. Callers get the shared object itself; one that needs other columns must lay out a
// copy, as MakeList does.
CpRadicalGroups& CpProgramRadicalGroups() {
  static CpRadicalGroups groups;
  static bool loaded = false;
  if (!loaded) {
    groups.Load(CpResourceStrings());
    groups.Layout(10);
    loaded = true;
  }
  return groups;
}

int CpRadicalCount() { return CpProgramRadicalGroups().Total(); }

// Counts the string ids in a row from kReadingStringBase up to the first missing one, at most
// 3222, and keeps the number for later calls. Ids +0 to +2 present and +3 missing give 3, whatever
// follows the gap.
int CpReadingCount() {
  static int count = -1;
  if (count < 0) {
    std::string s;
    count = 0;
    while (count < 3222 && CpResourceStrings()(kReadingStringBase + count, &s)) ++count;
  }
  return count;
}

INT_PTR CpRunRadicalDialog(HWND owner, RADICALREQ* req) {
  CRadicalDlg dlg(req);
  const INT_PTR r = dlg.DoModal(Cp().instance, MAKEINTRESOURCEW(IDD_CP_RADICAL), owner);
  // A negative value is taken as a dialog that could not be run. Answer has then not set result,
  // and 0 keeps the caller from acting on an old one.
  if (r < 0) req->result = 0;
  return r;
}

HWND CpRadicalDialogWindow() { return g_dlg ? g_dlg->Hwnd() : nullptr; }

}  // namespace ovra::cp
