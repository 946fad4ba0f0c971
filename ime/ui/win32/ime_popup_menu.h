// CImePopupMenu: one showing of an IME menu table as a real popup menu. It builds the menu with
// its submenus from the table, shows each key function's key after a tab, draws items with
// icons and check bitmaps itself (owner-drawn), places the menu next to a bar, tracks it and
// runs the chosen entry. Only one exists at a time; while it is tracked the process-wide
// menu-tracking flag is set and the other windows keep their tooltips down.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "ime/ui/ime_menu.h"

namespace ovra::ui {

class CImePopupMenu {
 public:
  CImePopupMenu();
  ~CImePopupMenu();
  CImePopupMenu(const CImePopupMenu&) = delete;
  CImePopupMenu& operator=(const CImePopupMenu&) = delete;

  // Builds the menu of a table for the owner UI window from a prepared environment.
  void Build(HWND owner, IMEMENUDEF* table, bool anchorIsGuideBar, const MenuEnvironment& env);
  // Shows and tracks the menu at a point (null: the cursor) or next to the anchor bar or
  // rectangle; runs the choice; returns the chosen command or 0.
  int Track(const POINT* point, bool placeByAnchor, const RECT* anchor);

  void MeasureItem(MEASUREITEMSTRUCT* mis);
  void DrawItem(const DRAWITEMSTRUCT* dis);
  LRESULT MenuChar(WCHAR ch, HMENU menu);

  HMENU Menu() const { return menu_; }
  int ItemCount() const { return int(items_.size()); }
  // The entry an item id (16 + item number) stands for, or null.
  const IMEMENUDEF* EntryOfCommand(int command) const;
  // The menu position where Track() would open it and the TPM_* alignment flags.
  POINT Placement(const POINT* point, bool placeByAnchor, const RECT* anchor, UINT* flags);

  // The popup menu being shown, or null.
  static CImePopupMenu* Current();
  static bool IsMenuTracking();

  struct ItemRecord {
    const IMEMENUDEF* entry;
    const IMEMENUDEF* table;
    UINT_PTR id;
    HBITMAP bitmap;
    UINT flags;
    int position;
    std::u16string text;  // text, "..." and after a tab the key label
    bool macro;
    HMENU menu;
  };
  const std::vector<ItemRecord>& Items() const { return items_; }

 private:
  HMENU BuildMenu(IMEMENUDEF* table, const MenuEnvironment& env);
  int CheckSize();
  void Measure();

  IMEMENUDEF* table_ = nullptr;
  HWND owner_ = nullptr;
  HMENU menu_ = nullptr;
  std::vector<HMENU> submenus_;
  std::vector<HBITMAP> bitmaps_;
  int checkSize_ = 0;
  std::vector<ItemRecord> items_;
  int lineHeight_ = 0, widestChar_ = 0;
  int menuHeight_ = 0;
  bool anchorIsGuideBar_ = false;
  int widestText_ = 0, widestLabel_ = 0, widestItem_ = 0;
  HICON macroIcons_[10] = {};
  bool trayDocked_ = false;
  bool windowsNt3_ = false;
};

// Sends IMEESC_EXECFUNCTION with a key function to the UI window's context.
void RunKeyFunction(HWND ui, int32_t keyFunction);

}  // namespace ovra::ui
