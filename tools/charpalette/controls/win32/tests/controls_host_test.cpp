// The palette's controls in a host window of their own on the shared display: two drag grids
// (a history and a registered list), a code grid with unselectable cells, the splitter, a font
// combo box and "UCSEDIT2", with pictures of the host, the zoom popup and a drag in progress.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/win32/tests/window_picture.h"
#include "tools/charpalette/controls/win32/char_grid.h"
#include "tools/charpalette/controls/win32/cp_text_lib.h"
#include "tools/charpalette/controls/win32/split_bar.h"
#include "tools/charpalette/controls/win32/ucs_edit2.h"

namespace ovra::charpalette {
namespace {

constexpr int kHistoryId = 1601;
constexpr int kRegisteredId = 1606;
constexpr int kCodeId = 1102;
constexpr int kSplitId = 1282;
constexpr int kEditId = 1401;
constexpr int kComboId = 1403;
constexpr int kCell = 24;

std::wstring Shot(const wchar_t* name) {
  return std::wstring(OVRA_SCREENSHOT_DIR) + L"\\" + name + L".bmp";
}

// The host's data: what the pages would own.
struct HostData {
  std::u16string history = u"漢字文字記号あいうアイウ";
  std::u16string registered = u"〒※★";
  int autoZoom = 1;
  std::vector<std::pair<int, LPARAM>> notes;  // (code, lParam) of every grid notification
  int dropCount = 0;
  int dropEffect = -2;
  int dropAt = -1;
  int dropItem = -1;
  std::vector<int> splitCodes;
  SPLITNOTIFY lastSplit = {};
  int zoomQueries = 0;
};
HostData* g_data = nullptr;
CpFontRecord g_font = {};
bool g_haveFont = false;

std::u16string& DataOf(HWND grid) {
  return GetDlgCtrlID(grid) == kRegisteredId ? g_data->registered : g_data->history;
}

// Fonts of the text layer are anchored at the character's centre: x is the middle of the cell.
void DrawGlyph(HDC dc, const RECT& r, char16_t c, int size) {
  const int x = (r.left + r.right) / 2;
  const int y = r.top + (r.bottom - r.top - size) / 2;
  if (!g_haveFont || !CpDrawCharInCell(dc, g_font, size, x, y, &r, &c, 1)) {
    SetBkMode(dc, TRANSPARENT);
    TextOutW(dc, x - size / 2, y, reinterpret_cast<const wchar_t*>(&c), 1);
  }
}

void PaintList(HWND grid, int topRow) {
  CCharGrid* g = CCharGrid::FromWindow(grid);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(grid, &ps);
  RECT client;
  GetClientRect(grid, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  const SIZE cell = g->GetCellSize();
  const int cols = g->GetMetric(1), rows = g->GetMetric(0) + 1;
  const std::u16string& data = DataOf(grid);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const int item = (topRow - g->GetMetric(7) + r) * cols + c;
      if (item >= static_cast<int>(data.size())) continue;
      RECT cr = {c * cell.cx, r * cell.cy, (c + 1) * cell.cx, (r + 1) * cell.cy};
      DrawGlyph(dc, cr, data[static_cast<size_t>(item)], kCell - 6);
    }
  EndPaint(grid, &ps);
}

// The code grid: row n holds U+3040 + 16 n .. ; codes without a hiragana are not selectable.
int CodeSelectable(int item) { return (0x3041 + item) <= 0x3096 && (item % 16) != 15; }

void PaintCodes(HWND grid, int topRow) {
  CCharGrid* g = CCharGrid::FromWindow(grid);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(grid, &ps);
  RECT client;
  GetClientRect(grid, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  const SIZE cell = g->GetCellSize();
  const int cols = g->GetMetric(1), rows = g->GetMetric(0) + 1;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const int item = (topRow - g->GetMetric(7) + r) * cols + c;
      if (item >= g->GetMetric(5)) continue;
      RECT cr = {c * cell.cx, r * cell.cy, (c + 1) * cell.cx, (r + 1) * cell.cy};
      if (!CodeSelectable(item)) {
        HBRUSH grey = CreateSolidBrush(RGB(224, 224, 224));
        FillRect(dc, &cr, grey);
        DeleteObject(grey);
        continue;
      }
      DrawGlyph(dc, cr, static_cast<char16_t>(0x3041 + item), cell.cy - 4);
    }
  EndPaint(grid, &ps);
}

void CellDraw(HWND grid, HDC dc, int item) {
  const std::u16string& data = DataOf(grid);
  if (item < 0 || item >= static_cast<int>(data.size())) return;
  const SIZE cell = CCharGrid::FromWindow(grid)->GetCellSize();
  RECT r = {0, 0, cell.cx, cell.cy};
  DrawGlyph(dc, r, data[static_cast<size_t>(item)], kCell - 6);
}

void ZoomPaint(HWND grid, HWND popup) {
  CCharGrid* g = CCharGrid::FromWindow(grid);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(popup, &ps);
  RECT r;
  GetClientRect(popup, &r);
  FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
  const std::u16string& data = DataOf(grid);
  const int sel = g ? g->GetSelection() : -1;
  if (sel >= 0 && sel < static_cast<int>(data.size()))
    DrawGlyph(dc, r, data[static_cast<size_t>(sel)], (r.bottom - r.top) * 3 / 4);
  EndPaint(popup, &ps);
}

void Drop(int effect, HWND source, int item, HWND target, int at) {
  g_data->dropCount++;
  g_data->dropEffect = effect;
  g_data->dropItem = item;
  g_data->dropAt = at;
  std::u16string& from = DataOf(source);
  std::u16string& to = DataOf(target);
  if (item < 0 || item >= static_cast<int>(from.size())) return;
  const char16_t c = from[static_cast<size_t>(item)];
  if (source == target) return;
  to.insert(static_cast<size_t>(std::min<int>(at, static_cast<int>(to.size()))), 1, c);
  CCharGrid::FromWindow(target)->AddItem(at);
}

LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == GRIDMSG_NOTIFY && g_data != nullptr) {
    g_data->notes.push_back({HIWORD(wp), lp});
    if (HIWORD(wp) == GRIDN_ZOOMQUERY) g_data->zoomQueries++;
    return 0;
  }
  if (msg == WM_NOTIFY && g_data != nullptr && wp == kSplitId) {
    const auto* n = reinterpret_cast<const SPLITNOTIFY*>(lp);
    g_data->splitCodes.push_back(static_cast<int>(n->hdr.code));
    g_data->lastSplit = *n;
    return 0;
  }
  if (msg == WM_DRAWITEM && wp == kComboId) {
    CpDrawFontComboItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lp), 12, GetModuleHandleW(nullptr));
    return TRUE;
  }
  if (msg == WM_MEASUREITEM && wp == kComboId) {
    reinterpret_cast<MEASUREITEMSTRUCT*>(lp)->itemHeight = 12;
    return TRUE;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

class ControlsHost : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    HINSTANCE inst = GetModuleHandleW(nullptr);
    ASSERT_EQ(1, CpRegisterControlClasses(inst));
    ASSERT_TRUE(CpBindTextLib());
    ASSERT_TRUE(CpBuildProgramFonts());
    const CFontList& fonts = CpProgramFonts();
    for (int i = 0; i < fonts.Count() && !g_haveFont; ++i)
      if (fonts.At(i)->CharSet() == SHIFTJIS_CHARSET) g_haveFont = fonts.Get(i, &g_font);
    if (!g_haveFont && fonts.Count() > 0) g_haveFont = fonts.Get(0, &g_font);
    WNDCLASSW wc = {};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = inst;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"CpControlsHost";
    RegisterClassW(&wc);
  }

  void SetUp() override {
    data_ = HostData();
    g_data = &data_;
    HINSTANCE inst = GetModuleHandleW(nullptr);
    host_ = CreateWindowExW(0, L"CpControlsHost", L"Palette controls", WS_OVERLAPPEDWINDOW,
                            40, 40, 560, 340, nullptr, nullptr, inst, nullptr);
    ASSERT_NE(nullptr, host_);
    history_ = new CCharGridDrag(host_);
    history_->Create(host_, WS_VISIBLE | WS_TABSTOP, 0, kHistoryId, 10, 10, 3, 4, kCell, kCell, 0,
                     static_cast<int>(data_.history.size()), 0);
    history_->SetCallbacks(PaintList, CellDraw, nullptr, 0, 0);
    history_->EnableDragEdit(1);
    history_->SetDropHandler(Drop, 0);
    history_->AttachZoom(ZoomPaint, &data_.autoZoom, kCell, kCell, 3);
    registered_ = new CCharGridDrag(host_);
    registered_->Create(host_, WS_VISIBLE | WS_TABSTOP, 0, kRegisteredId, 10, 130, 3, 4, kCell,
                        kCell, 0, static_cast<int>(data_.registered.size()), 0);
    registered_->SetCallbacks(PaintList, CellDraw, nullptr, 0, 0);
    registered_->EnableDragEdit(1);
    registered_->SetDropHandler(Drop, 0);
    codes_ = new CCharGrid(host_);
    codes_->Create(host_, WS_VISIBLE | WS_TABSTOP, 1, kCodeId, 150, 10, 4, 16, 16, 16, 2, 96, 0);
    codes_->SetCallbacks(PaintCodes, nullptr, CodeSelectable, 2, 0);
    split_ = CreateWindowExW(0, L"SplitName", L"", WS_CHILD | WS_VISIBLE, 140, 10, 3, 280, host_,
                             reinterpret_cast<HMENU>(kSplitId), inst, nullptr);
    edit_ = nullptr;
    if (UcsEdit2RegisterClass(inst))
      edit_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"UCSEDIT2", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                              150, 250, 200, 24, host_, reinterpret_cast<HMENU>(kEditId), inst,
                              nullptr);
    if (edit_ != nullptr)
      SendMessageW(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
                   TRUE);
    combo_ = CreateWindowExW(0, L"COMBOBOX", L"",
                             WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED |
                                 CBS_HASSTRINGS | WS_VSCROLL,
                             370, 130, 170, 170, host_, reinterpret_cast<HMENU>(kComboId), inst,
                             nullptr);
    const CFontList& fonts = CpProgramFonts();
    for (int i = 0; i < fonts.Count() && i < 12; ++i) {
      const LRESULT at = SendMessageA(combo_, CB_ADDSTRING, 0,
                                      reinterpret_cast<LPARAM>(fonts.At(i)->Face().c_str()));
      // The TrueType mark for outline fonts (bit 16 of the item data).
      const bool outline = (fonts.At(i)->bytes[92] & 0x4) != 0;
      SendMessageA(combo_, CB_SETITEMDATA, at, outline ? 0x10000 : 0);
    }
    SendMessageA(combo_, CB_SETCURSEL, 0, 0);
    ShowWindow(host_, SW_SHOW);
    UpdateWindow(host_);
    test::WaitUntilPainted(host_);
    data_.notes.clear();
  }

  void TearDown() override {
    if (host_ != nullptr) DestroyWindow(host_);
    test::DrainMessages();
    g_data = nullptr;
  }

  // The notifications of one code posted since the last look.
  std::vector<LPARAM> Notes(int code) {
    test::DrainMessages();
    std::vector<LPARAM> out;
    for (auto& n : data_.notes)
      if (n.first == code) out.push_back(n.second);
    return out;
  }

  static LPARAM Point(int x, int y) { return MAKELPARAM(x, y); }
  POINT CellCentre(CCharGrid* g, int item) {
    const SIZE cell = g->GetCellSize();
    const int rel = item - g->GetMetric(4);
    return {(rel % g->GetMetric(1)) * cell.cx + cell.cx / 2,
            (rel / g->GetMetric(1)) * cell.cy + cell.cy / 2};
  }

  HostData data_;
  HWND host_ = nullptr;
  CCharGridDrag* history_ = nullptr;
  CCharGridDrag* registered_ = nullptr;
  CCharGrid* codes_ = nullptr;
  HWND split_ = nullptr;
  HWND edit_ = nullptr;
  HWND combo_ = nullptr;
};

// Where the ink of a character drawn into cells of a memory bitmap lies, cell by cell.
struct InkBox {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  bool Any() const { return right >= 0; }
};
std::vector<InkBox> InkPerCell(HDC mem, HBITMAP bmp, int cells, int cell) {
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = cells * cell;
  bi.bmiHeader.biHeight = -cell;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  std::vector<uint32_t> px(static_cast<size_t>(cells * cell * cell));
  GetDIBits(mem, bmp, 0, static_cast<UINT>(cell), px.data(), &bi, DIB_RGB_COLORS);
  std::vector<InkBox> out(static_cast<size_t>(cells));
  for (int y = 0; y < cell; ++y)
    for (int x = 0; x < cells * cell; ++x) {
      if ((px[static_cast<size_t>(y * cells * cell + x)] & 0xFFFFFF) == 0xFFFFFF) continue;
      InkBox& b = out[static_cast<size_t>(x / cell)];
      const int cx = x % cell;
      b.left = std::min(b.left, cx);
      b.right = std::max(b.right, cx);
      b.top = std::min(b.top, y);
      b.bottom = std::max(b.bottom, y);
    }
  return out;
}

// A character drawn through the text layer into memory-bitmap cells lies inside each cell and in
// its middle, whatever the cell size: the point handed to the library allows for its anchoring
// below the internal leading (drawn at the cell's top edge, a character was cut off above). The
// font fills the cell (a face whose widest glyph is wider than a kanji still gets a font of about
// the cell's height), and a character given as Shift-JIS bytes lands where its UTF-16 form does.
TEST_F(ControlsHost, CharactersDrawnIntoCellsAreCentred) {
  ASSERT_TRUE(g_haveFont);
  for (int cell : {13, 16, 24, 36, 72}) {
    SCOPED_TRACE(cell);
    constexpr int kCells = 4;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, kCells * cell, cell);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(mem, bmp);
    RECT all = {0, 0, kCells * cell, cell};
    FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    int fitted = 0, made = 0, height = 0;
    {
      CpCellPainter painter(mem, cell);
      ASSERT_TRUE(painter.Ready());
      painter.SetTextColor(RGB(0, 0, 0));
      painter.SetBkMode(TRANSPARENT);
      // Three cells through the painter, the last one from bytes: one font for the one face.
      for (int i = 0; i < kCells - 2; ++i) {
        const RECT r = {i * cell, 0, (i + 1) * cell, cell};
        EXPECT_TRUE(painter.Draw(g_font, r, u'田'));
      }
      const RECT bytes = {(kCells - 2) * cell, 0, (kCells - 1) * cell, cell};
      EXPECT_TRUE(painter.DrawBytes(g_font, bytes, "\x93\x63", 2));
      fitted = painter.FittedSize();
      made = painter.FacesMade();
      height = painter.CharHeight();
    }
    EXPECT_EQ(1, made);
    EXPECT_GT(fitted, 0);
    EXPECT_LE(fitted, cell);
    EXPECT_GE(fitted, cell * 3 / 4);
    EXPECT_LE(height, cell);
    // The last one through the single-character call, at the top of a character box of the
    // fitted size centred in the cell.
    const RECT last = {(kCells - 1) * cell, 0, kCells * cell, cell};
    EXPECT_TRUE(CpDrawCharInCell(mem, g_font, fitted, (last.left + last.right) / 2,
                                 (cell - height) / 2, &last, u"田", 1));
    const std::vector<InkBox> ink = InkPerCell(mem, bmp, kCells, cell);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    const int slack = std::max(2, cell / 8);
    for (int i = 0; i < kCells; ++i) {
      SCOPED_TRACE(i);
      const InkBox& b = ink[static_cast<size_t>(i)];
      ASSERT_TRUE(b.Any());
      // Nothing was cut at the cell's edges: the ink keeps off the top and bottom rows.
      EXPECT_GT(b.top, 0);
      EXPECT_LT(b.bottom, cell - 1);
      EXPECT_LE(std::abs((b.left + b.right) - (cell - 1)), 2 * slack);
      EXPECT_LE(std::abs((b.top + b.bottom) - (cell - 1)), 2 * slack);
    }
    const InkBox& fromBytes = ink[kCells - 2];
    EXPECT_EQ(ink[0].left, fromBytes.left);
    EXPECT_EQ(ink[0].right, fromBytes.right);
    EXPECT_EQ(ink[0].top, fromBytes.top);
    EXPECT_EQ(ink[0].bottom, fromBytes.bottom);
  }
}

// A fitting area that is not square (a list row, a zoom view): the font is as high as the
// area allows, and a character is centred in a cell wider than high.
TEST_F(ControlsHost, FontsFitAnAreaWiderThanHigh) {
  ASSERT_TRUE(g_haveFont);
  constexpr int kW = 60, kH = 20;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, kW, kW);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(mem, bmp);
  RECT all = {0, 0, kW, kW};
  FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  int fitted = 0, height = 0;
  {
    CpCellPainter painter(mem, kW, kH);
    painter.SetTextColor(RGB(0, 0, 0));
    painter.SetBkMode(TRANSPARENT);
    EXPECT_TRUE(painter.Draw(g_font, RECT{0, 0, kW, kH}, u'田'));
    fitted = painter.FittedSize();
    height = painter.CharHeight();
  }
  const std::vector<InkBox> ink = InkPerCell(mem, bmp, 1, kW);
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  EXPECT_LE(height, kH);
  EXPECT_GE(fitted, kH * 3 / 4);
  const InkBox& b = ink[0];
  ASSERT_TRUE(b.Any());
  EXPECT_LT(b.bottom, kH);
  EXPECT_LE(std::abs((b.left + b.right) - (kW - 1)), 4);
  EXPECT_LE(std::abs((b.top + b.bottom) - (kH - 1)), 4);
}

TEST_F(ControlsHost, KeysMoveTheSelectionOverUnselectableCells) {
  HWND g = codes_->GetWindow();
  SetFocus(g);
  EXPECT_EQ(16, codes_->GetMetric(1));
  codes_->Select(14);
  data_.notes.clear();
  SendMessageW(g, WM_KEYDOWN, VK_RIGHT, 0);  // 15 has no character: on to 16
  EXPECT_EQ(16, codes_->GetSelection());
  SendMessageW(g, WM_KEYDOWN, VK_END, 0);
  EXPECT_EQ(0x3096 - 0x3041, codes_->GetSelection());
  SendMessageW(g, WM_KEYDOWN, VK_DOWN, 0);  // nothing below: no move, nothing posted
  test::DrainMessages();
  data_.notes.clear();
  SendMessageW(g, WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_TRUE(Notes(GRIDN_SELCHANGE).empty());
  SendMessageW(g, WM_KEYDOWN, VK_HOME, 0);
  EXPECT_EQ(0, codes_->GetSelection());
  test::DrainMessages();
  data_.notes.clear();
  SendMessageW(g, WM_KEYDOWN, VK_RETURN, 0);
  ASSERT_EQ(1u, Notes(GRIDN_PICK).size());
  EXPECT_EQ(0, Notes(GRIDN_PICK)[0]);
  // Page Down in the last page reaches the last row; the view follows.
  SendMessageW(g, WM_KEYDOWN, VK_NEXT, 0);
  SendMessageW(g, WM_KEYDOWN, VK_NEXT, 0);
  EXPECT_EQ(2 + (96 - 1) / 16, codes_->GetMetric(8));
  EXPECT_EQ(codes_->GetMetric(8), 2 + codes_->GetSelection() / 16);
}

TEST_F(ControlsHost, AnEmptyGridIsDisabledAndIgnoresKeysAndClicks) {
  CCharGrid* empty = new CCharGrid(host_);
  HWND w = empty->Create(host_, WS_VISIBLE, 0, 1999, 400, 10, 2, 4, 16, 16, 0, 0, 0);
  ASSERT_NE(nullptr, w);
  EXPECT_FALSE(IsWindowEnabled(w));
  EXPECT_FALSE(GetWindowLongW(w, GWL_STYLE) & WS_VSCROLL);
  SendMessageW(w, WM_KEYDOWN, VK_DOWN, 0);
  SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, Point(5, 5));
  SendMessageW(w, WM_LBUTTONUP, 0, Point(5, 5));
  EXPECT_EQ(-1, empty->GetSelection());
  // The whole history fits: no scroll bar, and the wheel does nothing.
  const int top = history_->GetMetric(6);
  SendMessageW(history_->GetWindow(), WM_MOUSEWHEEL, MAKEWPARAM(0, -120), 0);
  EXPECT_EQ(top, history_->GetMetric(6));
  EXPECT_FALSE(GetWindowLongW(history_->GetWindow(), GWL_STYLE) & WS_VSCROLL);
  // The code grid does not fit: the wheel scrolls it.
  SendMessageW(codes_->GetWindow(), WM_MOUSEWHEEL, MAKEWPARAM(0, -120), 0);
  EXPECT_GT(codes_->GetMetric(6), 2);
}

TEST_F(ControlsHost, ClicksSelectAndADoubleClickPicks) {
  HWND g = history_->GetWindow();
  const POINT p = CellCentre(history_, 5);
  SendMessageW(g, WM_LBUTTONDOWN, MK_LBUTTON, Point(p.x, p.y));
  SendMessageW(g, WM_LBUTTONUP, 0, Point(p.x, p.y));
  EXPECT_EQ(5, history_->GetSelection());
  EXPECT_EQ(g, GetFocus());
  SendMessageW(g, WM_LBUTTONDBLCLK, MK_LBUTTON, Point(p.x, p.y));
  const auto picks = Notes(GRIDN_PICK);
  ASSERT_EQ(1u, picks.size());
  EXPECT_EQ(5, picks[0]);
  // A press on an unselectable code only takes the focus.
  HWND c = codes_->GetWindow();
  codes_->Select(3);
  const POINT q = CellCentre(codes_, 15);
  SendMessageW(c, WM_LBUTTONDOWN, MK_LBUTTON, Point(q.x, q.y));
  SendMessageW(c, WM_LBUTTONUP, 0, Point(q.x, q.y));
  EXPECT_EQ(3, codes_->GetSelection());
  EXPECT_EQ(c, GetFocus());
  EXPECT_EQ(nullptr, GetCapture());
}

TEST_F(ControlsHost, TheZoomPopupShowsBesideTheSelectedCell) {
  HWND g = history_->GetWindow();
  SetForegroundWindow(host_);
  SetFocus(g);
  history_->Select(1);
  SetCursorPos(5, 700);
  // The grid's zoom timer shows the popup.
  test::PumpUntil([&] {
    return history_->Zoom() != nullptr && IsWindowVisible(history_->Zoom()->Window());
  }, 5000);
  ASSERT_NE(nullptr, history_->Zoom());
  HWND popup = history_->Zoom()->Window();
  ASSERT_NE(nullptr, popup);
  EXPECT_TRUE(IsWindowVisible(popup));
  EXPECT_GE(data_.zoomQueries, 1);
  EXPECT_FALSE(Notes(GRIDN_ZOOMSHOWN).empty());
  RECT pr, gr;
  GetWindowRect(popup, &pr);
  GetWindowRect(g, &gr);
  EXPECT_GT(pr.left, gr.left + history_->GetCellSize().cx);
  EXPECT_EQ(kCell * 3 + 2 * GetSystemMetrics(SM_CXBORDER), pr.right - pr.left);
  // The picture: the host with the popup over it.
  test::WaitUntilPainted(host_);
  test::WaitUntilPainted(popup);
  EXPECT_TRUE(test::SaveWindowPicture(host_, Shot(L"cp_controls_zoom")));
  // Leaving the grid hides it.
  SetFocus(codes_->GetWindow());
  test::DrainMessages();
  EXPECT_FALSE(IsWindowVisible(popup));
}

TEST_F(ControlsHost, ADragFromTheHistoryCopiesIntoTheRegisteredList) {
  HWND src = history_->GetWindow();
  SetForegroundWindow(host_);
  const POINT p = CellCentre(history_, 2);
  SendMessageW(src, WM_LBUTTONDOWN, MK_LBUTTON, Point(p.x, p.y));
  ASSERT_EQ(src, GetCapture());
  // Over the registered grid, behind its last item, in the source's client coordinates.
  RECT rr;
  GetWindowRect(registered_->GetWindow(), &rr);
  POINT over = {rr.left + 3 * kCell + 10, rr.top + 14};
  ScreenToClient(src, &over);
  SendMessageW(src, WM_MOUSEMOVE, MK_LBUTTON, Point(p.x + 10, p.y + 10));
  SendMessageW(src, WM_MOUSEMOVE, MK_LBUTTON, Point(over.x, over.y));
  EXPECT_TRUE(history_->IsDragging());
  EXPECT_EQ(1, history_->DropEffect());  // another grid: a copy by default
  // The drag image is drawn on the screen as the mouse moves; a paint still due would cover it.
  test::DrainMessages();
  // The drag image is on the screen now.
  EXPECT_TRUE(test::SaveWindowPicture(host_, Shot(L"cp_controls_drag")));
  SendMessageW(src, WM_LBUTTONUP, 0, Point(over.x, over.y));
  EXPECT_FALSE(history_->IsDragging());
  EXPECT_EQ(1, data_.dropCount);
  EXPECT_EQ(1, data_.dropEffect);
  EXPECT_EQ(2, data_.dropItem);
  EXPECT_EQ(3, data_.dropAt);  // beyond the last item: at the count
  EXPECT_EQ(u"〒※★文", data_.registered);
  EXPECT_EQ(4, registered_->GetMetric(5));

  // Within the source itself the effect is a move; a drop outside every grid is refused.
  SendMessageW(src, WM_LBUTTONDOWN, MK_LBUTTON, Point(p.x, p.y));
  SendMessageW(src, WM_MOUSEMOVE, MK_LBUTTON, Point(p.x + 30, p.y));
  EXPECT_EQ(0, history_->DropEffect());
  SendMessageW(src, WM_MOUSEMOVE, MK_LBUTTON, Point(p.x, 240));
  EXPECT_EQ(-1, history_->DropEffect());
  SendMessageW(src, WM_LBUTTONUP, 0, Point(p.x, 240));
  EXPECT_EQ(1, data_.dropCount);
}

TEST_F(ControlsHost, CountChangesKeepTheSelectionInsideTheItems) {
  HWND g = registered_->GetWindow();
  registered_->Select(2);
  data_.registered.pop_back();
  registered_->RemoveItem();  // the selection at the new end moves back
  EXPECT_EQ(1, registered_->GetSelection());
  EXPECT_EQ(2, registered_->GetMetric(5));
  registered_->SetCount(0, -1);
  EXPECT_EQ(-1, registered_->GetSelection());
  EXPECT_FALSE(IsWindowEnabled(g));
  data_.registered = u"〒※★";
  registered_->SetCount(3, -1);  // none before: the first item
  EXPECT_EQ(0, registered_->GetSelection());
  EXPECT_TRUE(IsWindowEnabled(g));
  const auto counts = Notes(GRIDN_COUNT);
  ASSERT_FALSE(counts.empty());
  EXPECT_EQ(3, counts.back());

  // Smaller cells in a wider area: more columns, the first visible item stays in view.
  codes_->SetMetric(4, 80);  // as far as the last row allows
  EXPECT_EQ(32, codes_->GetMetric(4));
  codes_->Relayout(12, 12, 150, 10, 300, 80, 1);
  EXPECT_EQ(12, codes_->GetMetric(2));
  EXPECT_GT(codes_->GetMetric(1), 16);
  EXPECT_LE(codes_->GetMetric(4), 32);
  EXPECT_GT(codes_->GetMetric(4) + codes_->GetMetric(0) * codes_->GetMetric(1), 32);
  // The scroll bar moves whole rows and stops at the ends.
  codes_->Relayout(16, 16, 150, 10, 310, 78, 0);
  SendMessageW(codes_->GetWindow(), WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(2, codes_->GetMetric(6));
  SendMessageW(codes_->GetWindow(), WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(3, codes_->GetMetric(6));
  SendMessageW(codes_->GetWindow(), WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(codes_->GetMetric(8) - codes_->GetMetric(0) + 1, codes_->GetMetric(6));
  SendMessageW(codes_->GetWindow(), WM_VSCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ(codes_->GetMetric(8) - codes_->GetMetric(0) + 1, codes_->GetMetric(6));
}

TEST_F(ControlsHost, AHorizontalSplitterKeepsItsMargins) {
  CSplitBar* bar = CSplitBar::FromWindow(split_);
  ASSERT_NE(nullptr, bar);
  bar->SetOrientation(0);
  bar->SetRange({0, 0, 540, 300});
  bar->SetPosition(100);  // clamped to the extent less the margin
  RECT r;
  GetWindowRect(split_, &r);
  MapWindowPoints(nullptr, host_, reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(300 - 2 * GetSystemMetrics(SM_CYHSCROLL) - 1, r.top);
  EXPECT_EQ(540, r.right - r.left);
  EXPECT_EQ(100, bar->GetPosition());
  EXPECT_EQ(nullptr, CSplitBar::FromWindow(codes_->GetWindow()));
}

TEST_F(ControlsHost, TheSplitterReportsPressAndReleaseWithinItsRange) {
  CSplitBar* bar = CSplitBar::FromWindow(split_);
  ASSERT_NE(nullptr, bar);
  bar->SetOrientation(1);
  bar->SetRange({0, 10, 540, 290});
  bar->SetPosition(50);
  RECT r;
  GetWindowRect(split_, &r);
  MapWindowPoints(nullptr, host_, reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(269, r.left);  // centred on 270
  EXPECT_EQ(3, r.right - r.left);
  SendMessageW(split_, WM_LBUTTONDOWN, MK_LBUTTON, Point(1, 5));
  SendMessageW(split_, WM_MOUSEMOVE, MK_LBUTTON, Point(-100, 5));
  SendMessageW(split_, WM_LBUTTONUP, 0, Point(-100, 5));
  ASSERT_EQ(2u, data_.splitCodes.size());
  EXPECT_EQ(SPLITN_BEGIN, data_.splitCodes[0]);
  EXPECT_EQ(SPLITN_END, data_.splitCodes[1]);
  EXPECT_EQ(169, data_.lastSplit.x);  // the bar's client x 1 is 270 in the host
  EXPECT_EQ(169 * 100 / 540, bar->GetPosition());
  // Far to the left: clamped to the margin of two scroll-bar widths.
  SendMessageW(split_, WM_LBUTTONDOWN, MK_LBUTTON, Point(1, 5));
  SendMessageW(split_, WM_LBUTTONUP, 0, Point(-1000, 5));
  EXPECT_EQ(2 * GetSystemMetrics(SM_CXVSCROLL), data_.lastSplit.x);
}

TEST_F(ControlsHost, TheEditControlKeepsUtf16TextWithUndoAndLimit) {
  ASSERT_NE(nullptr, edit_) << "UCSEDIT2 needs VXTEX.DLL";
  SetFocus(edit_);
  SendMessageW(edit_, WM_CHAR, 'a', 0);
  SendMessageW(edit_, WM_CHAR, 'b', 0);
  SendMessageW(edit_, WM_CHAR, 8, 0);
  SendMessageW(edit_, WM_CHAR, 8, 0);
  SendMessageW(edit_, WM_CHAR, 26, 0);
  char16_t buf[64] = {};
  EXPECT_EQ(2, UcsEdit2GetText(edit_, buf, 64));
  EXPECT_EQ(std::u16string(u"ab"), std::u16string(buf));
  int caret, s0, s1, scroll;
  ASSERT_TRUE(UcsEdit2StateForTesting(edit_, &caret, &s0, &s1, &scroll));
  EXPECT_EQ(0, s0);
  EXPECT_EQ(2, s1);
  SendMessageW(edit_, WM_CHAR, 26, 0);
  EXPECT_EQ(0, UcsEdit2GetText(edit_, buf, 64));

  // A composition result longer than the limit is cut at it.
  std::u16string result(300, u'字');
  UcsEdit2InsertResultForTesting(edit_, result.c_str(), static_cast<int>(result.size()));
  EXPECT_EQ(63, UcsEdit2GetText(edit_, buf, 64));  // the buffer's size less its terminator
  std::vector<char16_t> all(400);
  EXPECT_EQ(256, UcsEdit2GetText(edit_, all.data(), 400));
  SendMessageW(edit_, EM_LIMITTEXT, 10, 0);  // below the length: unchanged
  SendMessageW(edit_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("abc def"));
  SendMessageW(edit_, EM_LIMITTEXT, 4, 0);  // below the length again
  SendMessageW(edit_, WM_CHAR, 'x', 0);
  EXPECT_EQ(8, UcsEdit2GetText(edit_, all.data(), 400));
  char mb[32] = {};
  EXPECT_EQ(8, SendMessageW(edit_, WM_GETTEXT, sizeof mb, reinterpret_cast<LPARAM>(mb)));
  EXPECT_STREQ("abc defx", mb);
  char small[4] = {};
  EXPECT_EQ(3, SendMessageW(edit_, WM_GETTEXT, sizeof small, reinterpret_cast<LPARAM>(small)));
  EXPECT_STREQ("abc", small);

  // The context menu follows the state.
  SendMessageW(edit_, WM_KEYDOWN, VK_HOME, 0);
  HMENU m = UcsEdit2BuildMenuForTesting(edit_);
  ASSERT_NE(nullptr, m);
  EXPECT_TRUE(GetMenuState(m, kUcs2Copy, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_FALSE(GetMenuState(m, kUcs2SelectAll, MF_BYCOMMAND) & MF_GRAYED);
  DestroyMenu(m);
}

TEST_F(ControlsHost, PictureOfTheControls) {
  if (edit_ != nullptr) {
    // "abc あい def" as the user would type it.
    const char16_t text[] = u"abc あい def";
    SetFocus(edit_);
    UcsEdit2InsertResultForTesting(edit_, text, 10);
    SendMessageW(edit_, WM_KEYDOWN, VK_HOME, 0);
  }
  history_->Select(3);
  codes_->Select(20);
  SetFocus(codes_->GetWindow());
  EXPECT_TRUE(test::ShowAndSavePicture(host_, Shot(L"cp_controls_host")));
  if (edit_ != nullptr) {
    // The edit field with the focus and a word selected by a double click.
    SetFocus(edit_);
    SendMessageW(edit_, WM_KEYDOWN, VK_HOME, 0);
    for (int i = 0; i < 5; ++i) SendMessageW(edit_, WM_KEYDOWN, VK_RIGHT, 0);
    SendMessageW(edit_, WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
    int caret, s0, s1, scroll;
    ASSERT_TRUE(UcsEdit2StateForTesting(edit_, &caret, &s0, &s1, &scroll));
    EXPECT_EQ(3, s0);
    EXPECT_EQ(7, s1);
    EXPECT_TRUE(test::ShowAndSavePicture(host_, Shot(L"cp_controls_edit")));
  }
  SendMessageW(combo_, CB_SHOWDROPDOWN, TRUE, 0);
  COMBOBOXINFO list = {sizeof list};
  GetComboBoxInfo(combo_, &list);
  test::WaitUntilPainted(host_);
  if (list.hwndList != nullptr) test::WaitUntilPainted(list.hwndList);
  EXPECT_TRUE(test::SaveWindowPicture(host_, Shot(L"cp_controls_font_list")));
  SendMessageW(combo_, CB_SHOWDROPDOWN, FALSE, 0);
}

TEST(CpTextLibTest, AMissingLibraryIsNotRetriedAndUcsEditNeedsEveryEntry) {
  CpSetTextLibNameForTesting(L"NOSUCHVXTEX.DLL");
  EXPECT_FALSE(CpBindTextLib());
  EXPECT_FALSE(CpBindTextLib());
  // Every entry but the one the palette never calls is still not enough.
  CpSetTextLibNameForTesting(L"vxtex_nokelv.dll");
  EXPECT_FALSE(CpBindTextLib());
  EXPECT_FALSE(CpTextLibBound());
  CpSetTextLibNameForTesting(nullptr);
  EXPECT_TRUE(CpBindTextLib());
  // A library without ordinal 111 leaves "UCSEDIT2" unregistered.
  HINSTANCE inst = GetModuleHandleW(nullptr);
  UcsEdit2UnregisterClass(inst);
  UcsEdit2SetTextLibNameForTesting(L"vxtex_no111.dll");
  EXPECT_EQ(0, UcsEdit2RegisterClass(inst));
  WNDCLASSW wc;
  EXPECT_FALSE(GetClassInfoW(inst, L"UCSEDIT2", &wc));
  UcsEdit2SetTextLibNameForTesting(nullptr);
  EXPECT_EQ(1, UcsEdit2RegisterClass(inst));
}

}  // namespace
}  // namespace ovra::charpalette
