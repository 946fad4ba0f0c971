/*
 * Turns an IME menu table into a live popup menu, draws the rows of tables that carry pictures,
 * and acts on the choice. Build has to run first: it inserts the entries level by level, leaving a
 * record of each in items_, and then measures their texts. The index in items_ ties the parts
 * together, since it is the item data of owner-drawn rows and, with 16 added, the command id.
 * Track works out the position, runs the modal menu loop and maps the returned command back to its
 * table entry. MeasureItem, DrawItem and MenuChar serve the owner's menu messages from the same
 * records.
 */
#include "ime/ui/win32/ime_popup_menu.h"

#include <shellapi.h>

#include <algorithm>
#include <cstring>

#include "common/imeesc.h"
#include "common/win32/monitor_win32.h"
#include "ime/ui/win32/ui_draw.h"
#include "ime/ui/win32/ui_menus.h"
#include "ime/ui/win32/ui_messages.h"
#include "ime/ui/win32/ui_state.h"
#include "ime/ui/win32/ui_text.h"

namespace ovra::ui {
namespace {

// Ids start above 0 because TrackPopupMenu with TPM_RETURNCMD returns 0 when nothing is chosen.
constexpr UINT kFirstCommand = 16;
constexpr WORD kObmCheck = 32760;  // the system's check mark bitmap
constexpr size_t kMaxItems = 256;
constexpr size_t kMaxSubmenus = 32;

CImePopupMenu* g_current = nullptr;
bool g_tracking = false;

bool IsMacro(int32_t kf) { return kf >= KF_MACRO_FIRST && kf <= KF_MACRO_LAST; }

// The menu font of the system (non-client metrics), or the system font.
HFONT MenuFont() {
  // The caller owns the returned font and must delete it. On null the callers select the stock
  // SYSTEM_FONT instead, which is why they delete only a non-null result.
  NONCLIENTMETRICSW ncm{};
  ncm.cbSize = sizeof(ncm);
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0))
    return CreateFontIndirectW(&ncm.lfMenuFont);
  return nullptr;
}

// kf must be a macro key function, because it indexes olixIds without a check. The caller owns the
// returned icon; in this class it lands in macroIcons_ and the destructor frees it.
HICON MacroIcon(int32_t kf, bool large) {
  SETTINGSBLOCK& sb = Sb();
  const char* id = sb.olixIds[kf - KF_MACRO_FIRST];
  char progId[41] = {0};
  // The copy takes 40 bytes and the 41st stays 0, so an id that fills its whole field still ends
  // properly.
  std::memcpy(progId, id, 40);
  char path[MAX_PATH] = {0};
  if (!GetLocalServerPath(progId, path, sizeof(path))) return nullptr;
  // The server path may carry arguments after the program.
  if (char* space = std::strstr(path, ".exe ")) space[4] = 0;
  // Writing 0 at offset 4 keeps the extension and drops the rest: "C:\a\app.EXE /x" becomes
  // "C:\a\app.EXE".
  if (char* space = std::strstr(path, ".EXE ")) space[4] = 0;
  HICON big = nullptr, small = nullptr;
  if (ExtractIconExA(path, 0, &big, &small, 1) == 0) return nullptr;
  HICON keep = large ? big : small;
  HICON other = large ? small : big;
  // ExtractIconExA hands over both sizes, so the one not wanted has to be destroyed here or it
  // would leak.
  if (other) DestroyIcon(other);
  return keep;
}

}  // namespace

CImePopupMenu* CImePopupMenu::Current() { return g_current; }
bool CImePopupMenu::IsMenuTracking() { return g_tracking; }

// The newest object becomes the current one; the destructor clears the pointer only if it still
// refers to itself, so an older object going away does not hide a newer one.
CImePopupMenu::CImePopupMenu() { g_current = this; }

CImePopupMenu::~CImePopupMenu() {
  // The submenus go with the menu; owner-drawn items carry only an index as their data.
  if (menu_) DestroyMenu(menu_);
  // The bitmaps go after the menu, because its items refer to them until DestroyMenu has run.
  for (HBITMAP b : bitmaps_) DeleteObject(b);
  for (HICON icon : macroIcons_)
    if (icon) DestroyIcon(icon);
  if (g_current == this) g_current = nullptr;
}

// The high word is the height of the system's check mark. It is asked for once and kept, with 0
// meaning not yet known.
int CImePopupMenu::CheckSize() {
  if (checkSize_ == 0) checkSize_ = HIWORD(GetMenuCheckMarkDimensions());
  return checkSize_;
}

// Walks one table up to its kKfEnd entry and calls itself for submenus. The records point into the
// table, so the table has to outlive this object. Returns null if the menu cannot be created, and
// the parent entry then becomes an ordinary command.
HMENU CImePopupMenu::BuildMenu(IMEMENUDEF* table, const MenuEnvironment& env) {
  HMENU menu = CreatePopupMenu();
  if (!menu) return nullptr;
  // One entry with a picture or a macro makes all text rows of this table owner-drawn, so that
  // they line up. Each submenu decides for itself.
  bool needsIcons = false;
  for (int i = 0; table[i].keyFunction != kKfEnd; ++i)
    needsIcons = needsIcons || table[i].bitmap || IsMacro(table[i].keyFunction);
  int position = 0;
  for (int i = 0; table[i].keyFunction != kKfEnd; ++i) {
    IMEMENUDEF& e = table[i];
    // A hidden entry takes no position, so position stays equal to the item's real place in the
    // menu, as the by-position calls below need.
    if (e.enable == kEnableHidden) continue;
    if (items_.size() >= kMaxItems) break;
    ItemRecord r{};
    r.entry = &e;
    r.table = table;
    r.position = position;
    r.menu = menu;
    r.macro = IsMacro(e.keyFunction);
    bool separator = IsSeparator(e);
    if (separator) {
      r.flags = MF_SEPARATOR;
    } else {
      r.text = MenuItemText(env, e);
      if (r.text.size() > 202) r.text.resize(202);
    }
    if (!separator && e.submenu && submenus_.size() < kMaxSubmenus) {
      // The recursion adds the submenu's records to items_ before this entry's own. For that
      // reason the id and item data below are taken from items_.size() only after it returns.
      HMENU sub = BuildMenu(e.submenu, env);
      if (sub) {
        submenus_.push_back(sub);
        r.flags |= MF_POPUP;
        r.id = reinterpret_cast<UINT_PTR>(sub);
      }
    }
    // The id is 16 plus the index this record is about to get, so the third record becomes 18.
    // Popups keep their submenu handle here and separators stay at 0.
    if (!(r.flags & (MF_POPUP | MF_SEPARATOR))) r.id = kFirstCommand + items_.size();
    if (e.checked) r.flags |= MF_CHECKED;
    if (!separator && MenuEntryGrayed(env, e)) r.flags |= MF_GRAYED;
    if (e.ellipsis & 2) r.flags |= MF_MENUBARBREAK;
    if (needsIcons && !separator) {
      r.flags |= MF_OWNERDRAW;
      bool large = CheckSize() >= 24;
      if (e.keyFunction < 0) {
        if (e.checked) {
          HBITMAP check = LoadUiBitmap(large ? "CheckBmp24" : "CheckBmp16");
          if (check && bitmaps_.size() < kMaxSubmenus) {
            // Bitmaps put in bitmaps_ are freed by the destructor; one that finds the list full is
            // deleted at once.
            bitmaps_.push_back(check);
            r.bitmap = check;
          } else if (check) {
            DeleteObject(check);
          }
        }
      } else if (e.bitmap) {
        HBITMAP bmp = MenuBitmapOf(e.keyFunction, large);
        if (bmp) {
          // The checked state is what brings the picture up: a system-drawn item shows its checked
          // bitmap, and DrawItem enters its picture branch on this flag.
          r.flags |= MF_CHECKED;
          r.bitmap = bmp;
          // Bitmaps outside the module's cache belong to this menu.
          bool cached = false;
          for (HBITMAP c : UiState().menuBitmaps) cached = cached || c == bmp;
          if (!cached && bitmaps_.size() < kMaxSubmenus) bitmaps_.push_back(bmp);
        }
      }
      // Macro icons are kept per macro number, so an entry that appears in several tables loads
      // its icon once.
      if (r.macro && !macroIcons_[e.keyFunction - KF_MACRO_FIRST])
        macroIcons_[e.keyFunction - KF_MACRO_FIRST] = MacroIcon(e.keyFunction, large);
    }
    MENUITEMINFOW mii{};
    mii.cbSize = sizeof(mii);
    mii.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_DATA;
    // The record keeps the older MF_ flags, while InsertMenuItemW wants type and state apart, so
    // they are translated here.
    mii.fType = (r.flags & MF_SEPARATOR ? MFT_SEPARATOR : 0) | (r.flags & MF_OWNERDRAW ? MFT_OWNERDRAW : 0) |
                (r.flags & MF_MENUBARBREAK ? MFT_MENUBARBREAK : 0);
    mii.fState = (r.flags & MF_CHECKED ? MFS_CHECKED : 0) | (r.flags & MF_GRAYED ? MFS_GRAYED : 0);
    mii.wID = (r.flags & MF_POPUP) ? 0 : UINT(r.id);
    mii.dwItemData = items_.size();  // the index of the item record, never an address
    if (r.flags & MF_POPUP) {
      mii.fMask |= MIIM_SUBMENU;
      mii.hSubMenu = reinterpret_cast<HMENU>(r.id);
    }
    if (!separator) {
      mii.fMask |= MIIM_STRING;
      mii.dwTypeData = const_cast<LPWSTR>(W(r.text));
    }
    InsertMenuItemW(menu, UINT(position), TRUE, &mii);
    // The same bitmap serves the checked and unchecked state, and it is addressed by position
    // because popups have no command id.
    if (r.bitmap) SetMenuItemBitmaps(menu, UINT(position), MF_BYPOSITION, r.bitmap, r.bitmap);
    items_.push_back(r);
    ++position;
  }
  return menu;
}

// Finds the widest text and the widest key label separately, over the items of all levels, so that
// labels can stand in one column. Texts of 120 and 90 with labels of 30 and 58 give 120 + 58 =
// 178.
void CImePopupMenu::Measure() {
  HDC dc = GetDC(nullptr);
  HFONT font = MenuFont();
  HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  lineHeight_ = tm.tmHeight + tm.tmExternalLeading + (windowsNt3_ ? 0 : 2);
  widestChar_ = tm.tmMaxCharWidth;
  widestText_ = widestLabel_ = widestItem_ = 0;
  for (const ItemRecord& r : items_) {
    if (r.text.empty()) continue;
    size_t tab = r.text.find(u'\t');
    std::u16string text = r.text.substr(0, tab);
    SIZE s{};
    GetTextExtentPoint32W(dc, W(text), int(text.size()), &s);
    int width = s.cx, label = 0;
    if (tab != std::u16string::npos) {
      std::u16string key = r.text.substr(tab + 1);
      SIZE k{};
      GetTextExtentPoint32W(dc, W(key), int(key.size()), &k);
      // One line height is added to the key's width as the gap between text and label.
      label = k.cx + lineHeight_;
    }
    widestText_ = std::max(widestText_, width);
    widestLabel_ = std::max(widestLabel_, label);
  }
  widestItem_ = widestText_ + widestLabel_;
  SelectObject(dc, old);
  if (font) DeleteObject(font);
  ReleaseDC(nullptr, dc);
}

void CImePopupMenu::Build(HWND owner, IMEMENUDEF* table, bool anchorIsGuideBar,
                          const MenuEnvironment& env) {
  owner_ = owner;
  table_ = table;
  anchorIsGuideBar_ = anchorIsGuideBar;
  trayDocked_ = env.trayDocked;
  windowsNt3_ = env.windowsNt3;
  // windowsNt3_ must be set by now and the items must exist, since Measure reads both.
  menu_ = BuildMenu(table, env);
  Measure();
}

// The reverse of the id rule in BuildMenu: 18 gives record 2. Null is returned for 0, for ids past
// the end and for popups and separators.
const IMEMENUDEF* CImePopupMenu::EntryOfCommand(int command) const {
  if (command < int(kFirstCommand) || command >= int(kFirstCommand + items_.size())) return nullptr;
  const ItemRecord& r = items_[command - kFirstCommand];
  if (r.flags & (MF_POPUP | MF_SEPARATOR)) return nullptr;
  return r.entry;
}

void CImePopupMenu::MeasureItem(MEASUREITEMSTRUCT* mis) {
  if (!mis || mis->CtlType != ODT_MENU) return;
  int box = std::max(CheckSize(), 16);
  // The system adds the check mark's width to an owner-drawn item, so it is taken off here. With a
  // check size of 15 the box is 16, and a widest item of 178 gives 178 + 32 - 15 = 195.
  mis->itemWidth = UINT(widestItem_ + 2 * box - CheckSize());
  mis->itemHeight = UINT(std::max(lineHeight_, 16));
}

void CImePopupMenu::DrawItem(const DRAWITEMSTRUCT* dis) {
  if (!dis || dis->CtlType != ODT_MENU || dis->itemData >= items_.size()) return;
  const ItemRecord& r = items_[dis->itemData];
  if (r.flags & MF_SEPARATOR) return;
  HDC dc = dis->hDC;
  bool selected = (dis->itemState & ODS_SELECTED) != 0;
  bool grayed = (dis->itemState & ODS_GRAYED) || (r.flags & MF_GRAYED);
  RECT rc = dis->rcItem;
  HBRUSH back = CreateSolidBrush(GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
  FillRect(dc, &rc, back);
  DeleteObject(back);
  int box = std::max(CheckSize(), 16);
  int midY = (rc.top + rc.bottom) / 2;
  if (r.macro && macroIcons_[r.entry->keyFunction - KF_MACRO_FIRST]) {
    int size = CheckSize() >= 24 ? 24 : 16;
    DrawIconEx(dc, rc.left + (box - size) / 2, midY - size / 2,
               macroIcons_[r.entry->keyFunction - KF_MACRO_FIRST], size, size, 0, nullptr, DI_NORMAL);
  } else if ((dis->itemState & ODS_CHECKED) || (r.flags & MF_CHECKED)) {
    // Entries of a key function draw the module's picture of it, checked items without one the
    // check picture; both are mask and picture side by side.
    bool own = r.entry->keyFunction >= 0 && r.entry->bitmap;
    // An entry with its own picture loads a fresh copy that is deleted after drawing, while
    // r.bitmap belongs to the menu and must survive.
    HBITMAP raw = own ? LoadUiBitmap(MenuBitmapName(r.entry->keyFunction, CheckSize() >= 24).c_str())
                      : r.bitmap;
    if (raw) {
      BITMAP info{};
      GetObjectW(raw, sizeof(info), &info);
      int size = info.bmHeight;
      int x = rc.left + (box - size) / 2, y = midY - size / 2;
      // Twice as wide as high means mask and picture side by side, so a 32 by 16 bitmap is drawn
      // as 16 by 16. Any other shape is copied whole.
      if (info.bmWidth == 2 * size) {
        DrawMaskedBitmap(dc, raw, x, y, size, size);
      } else {
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, raw);
        BitBlt(dc, x, y, info.bmWidth, size, mem, 0, 0, SRCCOPY);
        SelectObject(mem, old);
        DeleteDC(mem);
      }
      if (own) DeleteObject(raw);
    } else if (!own) {
      HBITMAP check = LoadBitmapW(nullptr, MAKEINTRESOURCEW(kObmCheck));
      if (check) {
        BITMAP info{};
        GetObjectW(check, sizeof(info), &info);
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, check);
        // A monochrome source takes the target's text colour for its 0 bits and the background
        // colour for its 1 bits, so both are set to match the row.
        COLORREF oldText = SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
        COLORREF oldBk = SetBkColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
        BitBlt(dc, rc.left + (box - info.bmWidth) / 2, midY - info.bmHeight / 2, info.bmWidth,
               info.bmHeight, mem, 0, 0, SRCCOPY);
        SetTextColor(dc, oldText);
        SetBkColor(dc, oldBk);
        SelectObject(mem, old);
        DeleteDC(mem);
        DeleteObject(check);
      }
    }
  }
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(grayed ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
  HFONT font = MenuFont();
  HGDIOBJ oldFont = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
  size_t tab = r.text.find(u'\t');
  // Without a tab, find returns npos and the minimum becomes 180, which also caps longer texts.
  std::u16string text = r.text.substr(0, std::min<size_t>(tab, 180));
  RECT tr{rc.left + box + 2, rc.top, rc.right - box, rc.bottom};
  DrawTextW(dc, W(text), int(text.size()), &tr, DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS);
  if (tab != std::u16string::npos) {
    std::u16string key = r.text.substr(tab + 1);
    RECT kr{tr.left + widestChar_ / 2 + widestText_, rc.top, rc.right, rc.bottom};
    DrawTextW(dc, W(key), int(key.size()), &kr, DT_SINGLELINE | DT_VCENTER);
  }
  SelectObject(dc, oldFont);
  if (font) DeleteObject(font);
}

// Windows cannot match mnemonics in owner-drawn items, so they are looked up here among the items
// of the given menu. The answer carries the position, not the id, together with MNC_EXECUTE; -1
// means no match.
LRESULT CImePopupMenu::MenuChar(WCHAR ch, HMENU menu) {
  std::vector<std::u16string> texts;
  std::vector<int> positions;
  for (const ItemRecord& r : items_) {
    if (r.menu != menu || !(r.flags & MF_OWNERDRAW)) continue;
    texts.push_back(r.text.substr(0, r.text.find(u'\t')));
    positions.push_back(r.position);
  }
  int found = FindMnemonicItem(texts, char16_t(ch));
  if (found < 0) return -1;
  return MAKELONG(positions[found], MNC_EXECUTE);
}

POINT CImePopupMenu::Placement(const POINT* point, bool placeByAnchor, const RECT* anchor,
                               UINT* flags) {
  *flags = TPM_RETURNCMD | (trayDocked_ ? 0 : TPM_RIGHTBUTTON);
  POINT pt{};
  if (point)
    pt = *point;
  else
    GetCursorPos(&pt);
  // The point alone decides unless placing by anchor was asked for; the estimate of the menu's
  // size is needed only for the latter.
  if (!placeByAnchor) return pt;
  int box = std::max(CheckSize(), 16);
  int width = widestItem_ + 2 * box - CheckSize();
  int height = 0;
  for (const ItemRecord& r : items_) {
    if (r.menu != menu_) continue;
    // Estimates a row as the line height rounded down to even plus 2, and a separator as half of
    // that: 17 gives 18 and 9.
    int line = (lineHeight_ & ~1) + 2;
    height += (r.flags & MF_SEPARATOR) ? line / 2 : line;
  }
  menuHeight_ = height;
  CUiPrivateLock uip(owner_);
  HWND bar = nullptr;
  if (uip) bar = anchorIsGuideBar_ ? uip->guideBarWnd : uip->toolBarWnd;
  RECT result{};
  bool after = true;
  bool vertical = false;
  if (IsLive(bar) && IsWindowVisible(bar)) {
    RECT b{};
    GetWindowRect(bar, &b);
    RECT work = WorkAreaAtPoint(POINT{b.left, b.bottom - 1});
    vertical = (b.bottom - b.top) > (b.right - b.left);
    if (vertical) {
      int x = b.right;
      // The menu opens to the right unless fewer than width + 50 pixels remain there and it fits
      // on the left. With width 200, a bar from 1760 to 1800 and a work area ending at 1920, 120
      // is less than 250, so x becomes 1560.
      if (work.right - b.right < width + 50 && b.left - work.left >= width) x = b.left - width, after = false;
      int y = std::max(int(work.top), std::min(int(work.bottom) - height, int(b.top)));
      result = {x, y, x + width, y + height};
    } else {
      int y = b.bottom;
      // Opening above is chosen only when the menu does not fit below and does fit above;
      // otherwise it stays below.
      if (b.bottom + height > work.bottom && b.top - height >= work.top) y = b.top - height, after = false;
      int x = std::max(int(work.left), std::min(int(work.right) - width, int(b.left)));
      result = {x, y, x + width, y + height};
    }
  } else if (anchor) {
    RECT v = VirtualScreenRect();
    int y = anchor->bottom;
    if (y + height > v.bottom && anchor->top - height >= v.top) y = anchor->top - height, after = false;
    result = {anchor->left, y, anchor->left + width, y + height};
  } else {
    return pt;
  }
  FitRectToMonitor(&result);
  if (after || trayDocked_) return POINT{result.left, result.top};
  // A menu placed before the bar is aligned by the edge that touches the bar, so it still meets
  // the bar if its real size differs from the estimate.
  if (vertical) {
    *flags |= TPM_RIGHTALIGN;
    return POINT{result.right, result.top};
  }
  *flags |= TPM_BOTTOMALIGN;
  return POINT{result.left, result.bottom};
}

int CImePopupMenu::Track(const POINT* point, bool placeByAnchor, const RECT* anchor) {
  if (!menu_) return 0;
  UINT flags = 0;
  POINT pt = Placement(point, placeByAnchor, anchor, &flags);
  g_tracking = true;
  // Posted before the modal loop starts, because TrackPopupMenu does not return until the menu
  // closes; the loop itself delivers the message.
  PostMessageW(owner_, UIMSG_MENUBEGIN, 0, 0);
  int command = int(TrackPopupMenu(menu_, flags, pt.x, pt.y, 0, owner_, nullptr));
  g_tracking = false;
  SETTINGSBLOCK& sb = Sb();
  if (sb.tray.clickPending == 1) sb.tray.clickPending = 0;
  if (const IMEMENUDEF* entry = EntryOfCommand(command)) {
    // The lock is taken only after the menu has closed, so it is not held through the modal loop.
    CUiPrivateLock uip(owner_);
    if (uip) uip->chosenMenuItem = command - int(kFirstCommand);
    if (entry->handler == kHandlerRunKeyFunction)
      PostMessageW(owner_, UIMSG_RUNKEYFUNC, WPARAM(entry->keyFunction), 0);
    else if (entry->handler > 0 && uip)
      RunMenuHandler(owner_, uip.Get(), entry->handler);
  }
  // The owner may have been destroyed while the menu was open or by the handler, so its handle is
  // tested again.
  if (IsWindow(owner_)) PostMessageW(owner_, UIMSG_MENUEND, WPARAM(command), 0);
  return command;
}

void RunKeyFunction(HWND ui, int32_t keyFunction) {
  // Without an input context nothing is sent.
  HIMC himc = UiContext(ui);
  if (himc) UiPort().Escape(himc, IMEESC_EXECFUNCTION, keyFunction);
}

}  // namespace ovra::ui
