// Thin wrappers over the common controls the suite's dialogs use, a host that shows one page
// of a tab strip at a time, image lists, tooltips and the file open/save dialog. A wrapper is
// a CWuiControl: Attach to use a control through it, Subclass to take its messages as well.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>

#include <string>
#include <vector>

#include "lib/wui/wui.h"

namespace wui {

class CWuiTab : public CWuiControl {
 public:
  int InsertItem(int index, const wchar_t* text) const;
  int GetItemCount() const { return static_cast<int>(Send(TCM_GETITEMCOUNT)); }
  int GetCurSel() const { return static_cast<int>(Send(TCM_GETCURSEL)); }
  int SetCurSel(int index) const { return static_cast<int>(Send(TCM_SETCURSEL, index)); }
  // The item under a point of the strip's client area, -1 for none.
  int HitTest(POINT client) const;
  // The display area of the pages, in the coordinates of the strip's parent.
  RECT DisplayRect() const;
};

// Shows the pages of a tab strip in its display area, one at a time. The pages are windows
// of the strip's parent (modeless child dialogs), registered as they are created.
class CWuiTabHost {
 public:
  void SetTab(HWND tab) { tab_ = tab; }
  // Registers a page (kept hidden until shown).
  void AddPage(HWND page);
  // Places the page in the display area, shows it and hides every other registered page.
  void ShowPage(HWND page);
  HWND Current() const { return current_; }
  const std::vector<HWND>& Pages() const { return pages_; }

 private:
  HWND tab_ = nullptr;
  HWND current_ = nullptr;
  std::vector<HWND> pages_;
};

class CWuiListView : public CWuiControl {
 public:
  int InsertColumn(int index, const wchar_t* text, int width, int format = LVCFMT_LEFT) const;
  int InsertItem(int index, const wchar_t* text, LPARAM data = 0) const;
  bool SetItemText(int item, int column, const wchar_t* text) const;
  std::wstring GetItemText(int item, int column, int room = 256) const;
  bool DeleteAllItems() const { return Send(LVM_DELETEALLITEMS) != 0; }
  int GetItemCount() const { return static_cast<int>(Send(LVM_GETITEMCOUNT)); }
  UINT GetItemState(int item, UINT mask) const { return static_cast<UINT>(Send(LVM_GETITEMSTATE, item, mask)); }
  bool SetItemState(int item, UINT state, UINT mask) const;
  int GetNextItem(int start, UINT flags) const { return static_cast<int>(Send(LVM_GETNEXTITEM, start, flags)); }
  int GetColumnWidth(int column) const { return static_cast<int>(Send(LVM_GETCOLUMNWIDTH, column)); }
  bool GetItemRect(int item, RECT* rect, int code = LVIR_BOUNDS) const;
  // The item under a client point, and its column when subItem is given; -1 for none.
  int HitTest(POINT client, int* subItem = nullptr) const;
  bool EnsureVisible(int item) const { return Send(LVM_ENSUREVISIBLE, item, FALSE) != 0; }
  DWORD SetExtendedStyle(DWORD mask, DWORD style) const {
    return static_cast<DWORD>(Send(LVM_SETEXTENDEDLISTVIEWSTYLE, mask, style));
  }
};

class CWuiTree : public CWuiControl {
 public:
  HTREEITEM InsertItem(const wchar_t* text, HTREEITEM parent = TVI_ROOT,
                       HTREEITEM after = TVI_LAST, LPARAM data = 0) const;
  std::wstring GetItemText(HTREEITEM item) const;
  bool SetItemText(HTREEITEM item, const wchar_t* text) const;
  HTREEITEM GetSelection() const { return TreeView_GetSelection(hwnd_); }
  bool Select(HTREEITEM item) const { return TreeView_SelectItem(hwnd_, item) != FALSE; }
  HTREEITEM GetRoot() const { return TreeView_GetRoot(hwnd_); }
  HTREEITEM GetChild(HTREEITEM item) const { return TreeView_GetChild(hwnd_, item); }
  HTREEITEM GetNext(HTREEITEM item) const { return TreeView_GetNextSibling(hwnd_, item); }
  bool DeleteItem(HTREEITEM item) const { return TreeView_DeleteItem(hwnd_, item) != FALSE; }
  // Starts label editing of the item; the edit control, or null.
  HWND EditLabel(HTREEITEM item) const { return TreeView_EditLabel(hwnd_, item); }
  HWND GetEditControl() const { return TreeView_GetEditControl(hwnd_); }
  bool EndEditLabelNow(bool cancel) const { return TreeView_EndEditLabelNow(hwnd_, cancel) != FALSE; }
};

class CWuiUpDown : public CWuiControl {
 public:
  void SetRange(int low, int high) const { Send(UDM_SETRANGE32, low, high); }
  int GetPos() const { return static_cast<int>(Send(UDM_GETPOS32)); }
  void SetPos(int pos) const { Send(UDM_SETPOS32, 0, pos); }
  HWND SetBuddy(HWND buddy) const { return reinterpret_cast<HWND>(Send(UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy))); }
};

class CWuiListBox : public CWuiControl {
 public:
  int AddString(const wchar_t* text) const { return static_cast<int>(Send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))); }
  // For lists without strings: the item data is the caller's.
  int AddData(const void* data) const { return static_cast<int>(Send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(data))); }
  int GetCount() const { return static_cast<int>(Send(LB_GETCOUNT)); }
  int GetCurSel() const { return static_cast<int>(Send(LB_GETCURSEL)); }
  int SetCurSel(int index) const { return static_cast<int>(Send(LB_SETCURSEL, index)); }
  LRESULT GetItemData(int index) const { return Send(LB_GETITEMDATA, index); }
  std::wstring GetText(int index) const;
  void ResetContent() const { Send(LB_RESETCONTENT); }
  void SetHorizontalExtent(int extent) const { Send(LB_SETHORIZONTALEXTENT, extent); }
  int GetHorizontalExtent() const { return static_cast<int>(Send(LB_GETHORIZONTALEXTENT)); }
};

class CWuiComboBox : public CWuiControl {
 public:
  int AddString(const wchar_t* text) const { return static_cast<int>(Send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))); }
  int GetCount() const { return static_cast<int>(Send(CB_GETCOUNT)); }
  int GetCurSel() const { return static_cast<int>(Send(CB_GETCURSEL)); }
  int SetCurSel(int index) const { return static_cast<int>(Send(CB_SETCURSEL, index)); }
  std::wstring GetLBText(int index) const;
  void ResetContent() const { Send(CB_RESETCONTENT); }
  int GetDroppedWidth() const { return static_cast<int>(Send(CB_GETDROPPEDWIDTH)); }
  int SetDroppedWidth(int width) const { return static_cast<int>(Send(CB_SETDROPPEDWIDTH, width)); }
};

// An image list, destroyed with the holder.
class CWuiImageList {
 public:
  CWuiImageList() = default;
  ~CWuiImageList() { Destroy(); }
  CWuiImageList(const CWuiImageList&) = delete;
  CWuiImageList& operator=(const CWuiImageList&) = delete;

  bool Create(int cx, int cy, UINT flags, int initial, int grow);
  // Adds the images of a bitmap (masked by colour when the list was made with ILC_MASK).
  int Add(HBITMAP bitmap, COLORREF mask) const;
  int GetImageCount() const { return list_ ? ImageList_GetImageCount(list_) : 0; }
  bool Draw(int index, HDC dc, int x, int y, UINT style = ILD_NORMAL) const;
  void Destroy();
  HIMAGELIST Handle() const { return list_; }

 private:
  HIMAGELIST list_ = nullptr;
};

// A tooltip window for the tools of one window, destroyed with the holder.
class CWuiToolTip {
 public:
  CWuiToolTip() = default;
  ~CWuiToolTip() { Destroy(); }
  CWuiToolTip(const CWuiToolTip&) = delete;
  CWuiToolTip& operator=(const CWuiToolTip&) = delete;

  bool Create(HWND owner);
  // A tool for a child window, showing text.
  bool AddTool(HWND tool, const wchar_t* text) const;
  void Activate(bool on) const;
  void RelayEvent(MSG* msg) const;
  void Destroy();
  HWND Hwnd() const { return hwnd_; }

 private:
  HWND owner_ = nullptr;
  HWND hwnd_ = nullptr;
};

// The system's file open or save dialog. filter is the dialog's pairs separated by '|'
// ("辞書ファイル (*.dic)|*.dic|"); path holds the initial name in and the chosen path out.
// False when the user cancelled or the dialog failed.
struct FileDialogArgs {
  bool save = false;
  HWND owner = nullptr;
  std::wstring title;
  std::wstring filter;
  std::wstring initialFolder;
  std::wstring defaultExt;
  DWORD flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
};
bool FileDialog(const FileDialogArgs& args, std::wstring* path);

}  // namespace wui
