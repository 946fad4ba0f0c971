// The string box's controls: the owner-drawn string list used for the history and the
// registered strings (items kept here, drawn through the text library, mouse selection,
// dragging into and within the registered list, copying), and the 設定 button with its menu.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "lib/wui/wui.h"

namespace ovra::sbox {

class CStringListBox;

// What a list asks of its window: the button states and the drops belong to the main window.
class IStringListOwner {
 public:
  virtual ~IStringListOwner() = default;
  // A press changed the list's selection (and gave it the focus).
  virtual void ListPressed(CStringListBox* list) = 0;
  // The mouse button went up in a list after a press that did not drag.
  virtual void ListReleased(CStringListBox* list, bool controlApplied) = 0;
  virtual void ListDoubleClicked(CStringListBox* list, int row) = 0;
  virtual void DragBegun(CStringListBox* list, int row, bool controlPending) = 0;
  // A row of `from` dropped on the registered list before `row` (its blank row's index when
  // dropped below the rows).
  virtual void Dropped(CStringListBox* from, int row) = 0;
  virtual void DragEnded() = 0;
  // The registered list (the only drop target).
  virtual CStringListBox* RegisteredList() = 0;
};

class CStringListBox : public wui::CWuiControl {
 public:
  // history: the list of committed strings (multiple selection, dragged out only); otherwise
  // the registered list (one row, a blank last row, reordered by dragging).
  CStringListBox(bool history, IStringListOwner* owner) : history_(history), owner_(owner) {}

  bool IsHistory() const { return history_; }
  int Count() const { return int(items_.size()); }
  void Append(const std::u16string& text);
  void Insert(int index, const std::u16string& text);
  void Remove(int index);
  void Clear();
  const std::u16string& Text(int index) const;
  const std::vector<std::u16string>& Items() const { return items_; }
  void Replace(int index, const std::u16string& text);
  // The first item equal to text, -1 when none.
  int Find(const std::u16string& text) const;
  // History list: the selected texts joined oldest first; 0 and empty when nothing is selected,
  // -1 and empty when the text would exceed 100 units, else 1.
  int SelectionText(std::u16string* text) const;
  std::vector<int> SelectedRows() const;
  void ClearSelection();
  void SelectRow(int row);
  // The current row of the registered list; the first selected row of the history; -1.
  int Current() const;
  void RebuildRows();
  // The horizontal extent after text joins the list (measured with the list's font).
  int Extent(const std::u16string& text);
  // The widest item's width + 2, set as the list's extent.
  void RecomputeExtent();
  int ExtentValue() const { return extent_; }
  void ScrollLeft() const { Send(WM_HSCROLL, SB_LEFT, 0); }
  // The row under a screen point (only rows with an item), -1 for none.
  int RowAt(POINT screen) const;
  // Sets the row height from the list's font through the text library.
  void MeasureRows();

  LRESULT OnReflect(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;
  // The copy keystroke: Unicode and ANSI text of the selection on the clipboard.
  void CopyToClipboard() const;
  bool Dragging() const { return dragging_; }
  // The window the focus went to when the list last lost it.
  HWND LostFocusTo() const { return lostTo_; }

 protected:
  LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void Draw(const DRAWITEMSTRUCT& di);
  int TextWidth(const std::u16string& text);
  void Press(int row, WPARAM keys);
  void Release(POINT screen);
  void DragTo(POINT screen);
  void ShowInsertMark(int row);

  bool history_;
  IStringListOwner* owner_;
  std::vector<std::u16string> items_;
  int extent_ = 0;
  int anchor_ = -1;
  int pending_ = 0;  // 1: deselect the pressed row on release, 2: select it
  int pressedRow_ = -1;
  POINT pressAt_ = {};
  bool pressed_ = false;
  bool dragging_ = false;
  int insertMark_ = -1;
  std::u16string dragText_;
  HWND lostTo_ = nullptr;
};

// The 設定 button: a push button that drops down its menu under itself. A click on the button
// that closes the open menu only closes it.
class CMenuButton : public wui::CWuiControl {
 public:
  void SetMenu(HMENU menu) { menu_ = menu; }
  HMENU Menu() const { return menu_; }
  // Ticks an item by its command, inside submenus too.
  void Check(UINT command, bool on) const;
  LRESULT OnReflect(UINT msg, WPARAM wp, LPARAM lp, bool* handled) override;
  // Drops the menu down (as a click on the button does).
  void DropDown();

 private:
  HMENU menu_ = nullptr;
  bool closedByClick_ = false;
  DWORD closedAt_ = 0;
};

}  // namespace ovra::sbox
