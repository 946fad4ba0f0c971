// The menus of the input method as tables of IMEMENUDEF entries: the IME menu with its
// submenus, the conversion and editing menu, the candidate, comment and guide window menus.
// The same tables answer the system's IME menu query (nGetImeMenuItems) and are turned into
// owner-drawn popup menus (win32/ime_popup_menu.h). Before every use their check marks, enable
// states and variable texts are refreshed from the input context (PrepareMenus).
//
// Menus and handlers are named by small numbers, never by addresses, so that a window message
// can name them and a forged one can name nothing but an entry of these tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/imc_blocks.h"

namespace ovra::ui {

// Handlers of entries (IMEMENUDEF::handler > 0): private escapes sent to the context, or a
// routine of the window that shows the menu.
enum MenuHandler : int32_t {
  kHandlerNone = 0,
  kHandlerRunKeyFunction = -1,
  kHInputMode1 = 1, kHInputMode2, kHInputMode3, kHInputMode4,
  kHCharKind1, kHCharKind2, kHCharKind3, kHCharKind4, kHCharKind5,
  kHFixedKind1, kHFixedKind2, kHFixedKind3, kHFixedKind4, kHFixedKind5,
  kHAlphaFull, kHAlphaHalf,
  kHConvClause, kHConvProper, kHConvPerson, kHConvPlace, kHConvAuto,
  kHOkuri0, kHOkuri1, kHOkuri2, kHOkuri3,
  kHRomaji, kHKana,
  kHHalf0, kHHalf1, kHHalf3, kHHalf4,
  kHColloquialOn, kHColloquialOff,
  kHPunctA, kHPunctB,
  kHCaseLower, kHCaseUpper, kHCaseKana,
  // Routines of windows (the window that shows the menu carries them out).
  kHToolBarTray, kHToolBarVertical,
  kHCandPin, kHCandZoom, kHCandSwitch, kHCandReading,
  kHCommentPin,
  kHGuideJis, kHGuideSjis, kHGuideKuten, kHGuidePin,
  // The bars' own entries (the tool bar's in the palette menu, the guide bar's menu).
  kHToolBarUndock, kHToolBarHorizontal,
  kHGuideBarClose, kHGuideBarDock, kHGuideBarUndock, kHGuideBarVertical, kHGuideBarHorizontal,
  kHandlerCount
};

// One entry: 40 bytes, ten 32-bit fields, in the 32-bit builds.
struct IMEMENUDEF {
  int32_t checked;         // +0 1 = check mark
  int32_t ellipsis;        // +4 bit 0 "..." after the text, bit 1 a column break before it
  int32_t enable;          // +8 1 on, 0 grayed, -1 asks the context, -2 not shown
  int32_t bitmap;          // +12 1 = a 16 x 16 bitmap of the key function
  int32_t keyFunction;     // +16 -1 none, -2 ends the table
  int32_t handler;         // +20 MenuHandler
  const char16_t* text;    // +24 with its "&" mnemonic; null with key function -1: separator
  IMEMENUDEF* submenu;     // +28
  int32_t command;         // +32 IMEMENUITEMINFO wID
  int32_t mask;            // +36 IGIMII_* bits; 0xFF on separators
};
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(IMEMENUDEF) == 40);
static_assert(offsetof(IMEMENUDEF, text) == 24);
static_assert(offsetof(IMEMENUDEF, command) == 32);
#endif

constexpr int32_t kKfEnd = -2;
constexpr int32_t kKfNone = -1;
constexpr int32_t kEnableAsk = -1;
constexpr int32_t kEnableHidden = -2;

inline bool IsSeparator(const IMEMENUDEF& e) { return !e.text && e.keyFunction == kKfNone; }

// Every table, by number.
enum MenuTableId : int32_t {
  kMenuNone = 0,
  kMenuIme,
  kMenuInputMode,
  kMenuCharKind,
  kMenuConvMode,
  kMenuOkurigana,
  kMenuRomaji,
  kMenuHalfInput,
  kMenuColloquial,
  kMenuPunct,
  kMenuLetterCase,
  kMenuHelp,
  kMenuMacro,
  kMenuDicSet,
  kMenuConvEdit,
  kMenuPalette,
  kMenuCandSingle,
  kMenuCandMulti,
  kMenuComment,
  kMenuGuideCodeSystem,
  kMenuGuideCode,
  kMenuGuideList,
  kMenuGuideListCancel,
  kMenuGuideBar,
  kMenuTableCount
};

IMEMENUDEF* MenuTable(int32_t id);
// The number of a table, kMenuNone when the address is not one of ours.
int32_t MenuTableIdOf(const IMEMENUDEF* table);
// Number of entries before the end marker.
int MenuEntryCount(const IMEMENUDEF* table);
// The menu a UI request opens (UIREQ 2-6, 8, 9, 11, 20, 21, 24, 25), kMenuNone otherwise.
int32_t MenuForUiRequest(int32_t request);

// The bars rewrite the texts and handlers of their entries with their state: the palette menu's
// docking and layout entries (tool bar) and the guide bar's menu.
void SetPaletteMenuState(bool docked, bool vertical);
void SetGuideBarMenuState(bool docked, bool vertical);

// A private escape a handler sends: code and value (code 0 = none).
struct MenuEscape {
  uint32_t code;
  int32_t value;
};
struct MenuAction {
  MenuEscape first;
  MenuEscape second;
  // The letter-case handlers set IMCPRIVATE +144 and the Caps Lock toggle: -1 = not one of them.
  int32_t capsLock;
};
// The escapes of a handler; false for a window routine or an unknown handler.
bool MenuHandlerAction(int32_t handler, MenuAction* action);

// Depth first, each entry's submenu before the entry itself; null when the command is not found.
IMEMENUDEF* FindMenuEntry(IMEMENUDEF* table, int32_t command);

// What the preparation of the menus reads of the context and the settings.
struct MenuEnvironment {
  const IMCPRIVATE* priv = nullptr;     // null: no context or no private block
  CUiContextQueries* queries = nullptr;  // the context's conversion context (availability, keys)
  bool hasContext = false;
  bool contextOpen = false;
  bool kanaLock = false;
  bool capsLock = false;
  bool tipExists = false;     // the prediction tip is shown
  bool trayDocked = false;    // tool bar in the notification area
  bool windowsNt3 = false;
  bool keepToolBar = false;   // tool bar kept while the input method is off
  bool macroKeyFound = false;
  bool trayIconShown = false;
  int32_t keyboardType = 0;
  int32_t setNameLimit = -1;    // -1 = no limit
  int32_t macroNameLimit = -1;
  std::u16string setNames[10];  // UTF-16
  bool setDefined[10] = {};     // the set's path record is not empty
  std::string macroNames[10];   // Shift-JIS
};

// Refreshes the check marks, enable states and run-time texts of every table.
void PrepareMenus(const MenuEnvironment& env);
// Refreshes only the enable states of one submenu of the IME menu.
void PrepareSubmenuEnables(const MenuEnvironment& env, IMEMENUDEF* submenu);
// Only the entry of the macro controller's program (shown when its key was found).
void PrepareIdeaVein(const MenuEnvironment& env);

// Whether an entry is grayed: enable 0, or -1 with a negative answer of the context.
bool MenuEntryGrayed(const MenuEnvironment& env, const IMEMENUDEF& e);
// The entry's text with "..." and, when the context reports a key for its key function, a tab
// and the key label (key list B).
std::u16string MenuItemText(const MenuEnvironment& env, const IMEMENUDEF& e);

// One item of the system's IME menu (IMEMENUITEMINFO without its bitmaps).
struct ImeMenuItem {
  uint32_t fType = 0;   // IMFT_SEPARATOR 2, IMFT_SUBMENU 4
  uint32_t fState = 0;  // IMFS_GRAYED | IMFS_DISABLED 3, IMFS_CHECKED 8
  uint32_t wID = 0;
  int32_t keyFunction = kKfNone;
  bool bitmap = false;
  std::u16string text;
};

constexpr uint32_t kImeMenuRightMenu = 1;  // IGIMIF_RIGHTMENU
constexpr uint32_t kTrayItemCommand = 128;

// The body of ImeGetImeMenuItems: the items of the IME menu (parent 0) or of the submenu whose
// command is parentId, filtered by type; with query, only how many there are. Returns -1 when
// the items come out empty because a parent was not found.
std::vector<ImeMenuItem> ImeMenuItems(const MenuEnvironment& env, uint32_t flags, uint32_t type,
                                      bool hasParent, uint32_t parentId, bool query,
                                      uint32_t* count);

// The item a typed character chooses by its mnemonic: the text's last "&" followed by the
// character (letters compared case-insensitively). A half-width katakana character (U+FF61 ..
// U+FF9F, typed with Kana lock on) stands for the key it sits on in the JIS kana layout.
// Returns the item's index, or -1.
int FindMnemonicItem(const std::vector<std::u16string>& texts, char16_t ch);

}  // namespace ovra::ui
