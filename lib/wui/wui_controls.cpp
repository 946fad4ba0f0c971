#include "lib/wui/wui_controls.h"

#include <commdlg.h>

#include <vector>

namespace wui {

// CWuiTab -------------------------------------------------------------------------------------

int CWuiTab::InsertItem(int index, const wchar_t* text) const {
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = const_cast<wchar_t*>(text);
  return static_cast<int>(Send(TCM_INSERTITEMW, index, reinterpret_cast<LPARAM>(&item)));
}

int CWuiTab::HitTest(POINT client) const {
  TCHITTESTINFO info{};
  info.pt = client;
  return static_cast<int>(Send(TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
}

RECT CWuiTab::DisplayRect() const {
  RECT r{};
  if (!hwnd_) return r;
  GetWindowRect(hwnd_, &r);
  Send(TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
  MapWindowPoints(nullptr, GetParent(hwnd_), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// CWuiTabHost ---------------------------------------------------------------------------------

void CWuiTabHost::AddPage(HWND page) {
  if (!page) return;
  for (HWND p : pages_) {
    if (p == page) return;
  }
  pages_.push_back(page);
  if (page != current_) ShowWindow(page, SW_HIDE);
}

void CWuiTabHost::ShowPage(HWND page) {
  AddPage(page);
  CWuiTab tab;
  tab.Attach(tab_);
  const RECT r = tab.DisplayRect();
  for (HWND p : pages_) {
    if (p != page && IsWindow(p)) ShowWindow(p, SW_HIDE);
  }
  // Above the strip, so that the strip never paints over the page.
  SetWindowPos(page, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_SHOWWINDOW);
  current_ = page;
}

// CWuiListView --------------------------------------------------------------------------------

int CWuiListView::InsertColumn(int index, const wchar_t* text, int width, int format) const {
  LVCOLUMNW col{};
  col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
  col.fmt = format;
  col.cx = width;
  col.pszText = const_cast<wchar_t*>(text);
  col.iSubItem = index;
  return static_cast<int>(Send(LVM_INSERTCOLUMNW, index, reinterpret_cast<LPARAM>(&col)));
}

int CWuiListView::InsertItem(int index, const wchar_t* text, LPARAM data) const {
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = index;
  item.pszText = const_cast<wchar_t*>(text);
  item.lParam = data;
  return static_cast<int>(Send(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

bool CWuiListView::SetItemText(int item, int column, const wchar_t* text) const {
  LVITEMW it{};
  it.iSubItem = column;
  it.pszText = const_cast<wchar_t*>(text);
  return Send(LVM_SETITEMTEXTW, item, reinterpret_cast<LPARAM>(&it)) != 0;
}

std::wstring CWuiListView::GetItemText(int item, int column, int room) const {
  std::vector<wchar_t> buffer(room > 0 ? room : 1, L'\0');
  LVITEMW it{};
  it.iSubItem = column;
  it.pszText = buffer.data();
  it.cchTextMax = static_cast<int>(buffer.size());
  const int n = static_cast<int>(Send(LVM_GETITEMTEXTW, item, reinterpret_cast<LPARAM>(&it)));
  return std::wstring(buffer.data(), n > 0 && n < static_cast<int>(buffer.size()) ? n : 0);
}

bool CWuiListView::SetItemState(int item, UINT state, UINT mask) const {
  LVITEMW it{};
  it.state = state;
  it.stateMask = mask;
  return Send(LVM_SETITEMSTATE, item, reinterpret_cast<LPARAM>(&it)) != 0;
}

bool CWuiListView::GetItemRect(int item, RECT* rect, int code) const {
  rect->left = code;
  return Send(LVM_GETITEMRECT, item, reinterpret_cast<LPARAM>(rect)) != 0;
}

int CWuiListView::HitTest(POINT client, int* subItem) const {
  LVHITTESTINFO info{};
  info.pt = client;
  const int item = static_cast<int>(Send(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&info)));
  if (subItem) *subItem = item >= 0 ? info.iSubItem : -1;
  return item;
}

// CWuiTree ------------------------------------------------------------------------------------

HTREEITEM CWuiTree::InsertItem(const wchar_t* text, HTREEITEM parent, HTREEITEM after,
                               LPARAM data) const {
  TVINSERTSTRUCTW ins{};
  ins.hParent = parent;
  ins.hInsertAfter = after;
  ins.item.mask = TVIF_TEXT | TVIF_PARAM;
  ins.item.pszText = const_cast<wchar_t*>(text);
  ins.item.lParam = data;
  return reinterpret_cast<HTREEITEM>(Send(TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
}

std::wstring CWuiTree::GetItemText(HTREEITEM item) const {
  wchar_t buffer[512] = L"";
  TVITEMW it{};
  it.mask = TVIF_TEXT;
  it.hItem = item;
  it.pszText = buffer;
  it.cchTextMax = 512;
  if (!Send(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it))) return std::wstring();
  return buffer;
}

bool CWuiTree::SetItemText(HTREEITEM item, const wchar_t* text) const {
  TVITEMW it{};
  it.mask = TVIF_TEXT;
  it.hItem = item;
  it.pszText = const_cast<wchar_t*>(text);
  return Send(TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&it)) != 0;
}

// Lists ---------------------------------------------------------------------------------------

namespace {

// An item's text through the list's length and text messages; empty when the item has none or
// the list answers a length it does not keep to.
std::wstring ListItemText(const CWuiControl& list, UINT lengthMsg, UINT textMsg, int index) {
  const int n = static_cast<int>(list.Send(lengthMsg, index));
  if (n <= 0) return std::wstring();
  std::wstring text(n + 1, L'\0');
  const int got = static_cast<int>(list.Send(textMsg, index, reinterpret_cast<LPARAM>(&text[0])));
  text.resize(got > 0 && got <= n ? got : 0);
  return text;
}

}  // namespace

std::wstring CWuiListBox::GetText(int index) const { return ListItemText(*this, LB_GETTEXTLEN, LB_GETTEXT, index); }

std::wstring CWuiComboBox::GetLBText(int index) const {
  return ListItemText(*this, CB_GETLBTEXTLEN, CB_GETLBTEXT, index);
}

// CWuiImageList -------------------------------------------------------------------------------

bool CWuiImageList::Create(int cx, int cy, UINT flags, int initial, int grow) {
  Destroy();
  list_ = ImageList_Create(cx, cy, flags, initial, grow);
  return list_ != nullptr;
}

int CWuiImageList::Add(HBITMAP bitmap, COLORREF mask) const {
  return list_ ? ImageList_AddMasked(list_, bitmap, mask) : -1;
}

bool CWuiImageList::Draw(int index, HDC dc, int x, int y, UINT style) const {
  return list_ && ImageList_Draw(list_, index, dc, x, y, style) != FALSE;
}

void CWuiImageList::Destroy() {
  if (list_) ImageList_Destroy(list_);
  list_ = nullptr;
}

// CWuiToolTip ---------------------------------------------------------------------------------

bool CWuiToolTip::Create(HWND owner) {
  Destroy();
  owner_ = owner;
  hwnd_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                          CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                          reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(owner, GWLP_HINSTANCE)),
                          nullptr);
  return hwnd_ != nullptr;
}

bool CWuiToolTip::AddTool(HWND tool, const wchar_t* text) const {
  if (!hwnd_) return false;
  TTTOOLINFOW info{};
  info.cbSize = sizeof(info);
  info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  info.hwnd = owner_;
  info.uId = reinterpret_cast<UINT_PTR>(tool);
  info.lpszText = const_cast<wchar_t*>(text);
  return SendMessageW(hwnd_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info)) != 0;
}

void CWuiToolTip::Activate(bool on) const {
  if (hwnd_) SendMessageW(hwnd_, TTM_ACTIVATE, on, 0);
}

void CWuiToolTip::RelayEvent(MSG* msg) const {
  if (hwnd_) SendMessageW(hwnd_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg));
}

void CWuiToolTip::Destroy() {
  if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
  hwnd_ = nullptr;
}

// File dialog ---------------------------------------------------------------------------------

bool FileDialog(const FileDialogArgs& args, std::wstring* path) {
  // The dialog takes its filter as NUL-separated pairs ending in two NULs.
  std::wstring filter = args.filter;
  for (wchar_t& c : filter) {
    if (c == L'|') c = L'\0';
  }
  filter.push_back(L'\0');
  filter.push_back(L'\0');
  std::vector<wchar_t> buffer(MAX_PATH * 4, L'\0');
  if (path && !path->empty() && path->size() < buffer.size()) {
    path->copy(buffer.data(), path->size());
  }
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof(ofn);
  ofn.hwndOwner = args.owner;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = buffer.data();
  ofn.nMaxFile = static_cast<DWORD>(buffer.size());
  ofn.lpstrInitialDir = args.initialFolder.empty() ? nullptr : args.initialFolder.c_str();
  ofn.lpstrTitle = args.title.empty() ? nullptr : args.title.c_str();
  ofn.lpstrDefExt = args.defaultExt.empty() ? nullptr : args.defaultExt.c_str();
  ofn.Flags = args.flags | OFN_NOCHANGEDIR;
  const BOOL ok = args.save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
  if (!ok) return false;
  if (path) *path = buffer.data();
  return true;
}

}  // namespace wui
