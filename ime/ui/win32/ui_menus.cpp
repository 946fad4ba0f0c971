/*
 * Shows the input method's popup menus, runs the chosen handlers and lists the menu items for the
 * system's IME menu calls. Both ways of presenting a menu start from MenuEnvironmentOf, a snapshot
 * of settings, context and lock keys from which the items are worked out. A handler either maps to
 * context changes and escapes or falls through to a routine registered with SetMenuRoutine. Item
 * bitmaps are composed onto the menu colour, and many are cached in UiState.
 */
#include "ime/ui/win32/ui_menus.h"

#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "common/imeesc.h"
#include "ime/ui/win32/ime_popup_menu.h"
#include "ime/ui/win32/ui_draw.h"
#include "ime/ui/win32/ui_state.h"
#include "ime/ui/win32/ui_tips.h"
#include "platform/cp932.h"

namespace ovra::ui {
namespace {

// Indexed by handler number. Entry 0 is never filled, and a null entry makes the handler do
// nothing.
MenuRoutine g_routines[kHandlerCount] = {};

// Slots of the menu-bitmap cache by key function.
int BitmapSlot(int32_t kf) {
  static const int32_t kKeys[9] = {KF_REGISTER_WORD, KF_PROPERTIES, KF_CHAR_PALETTE,
                                   KF_HELP,          KF_DIC_UTILITY, KF_CLICK_PALETTE,
                                   KF_STRING_BOX,    KF_KEY_GUIDE,  KF_IDEA_VEIN};
  for (int i = 0; i < 9; ++i)
    if (kKeys[i] == kf) return i;
  return -1;
}

// A cell of mask and picture composed onto the menu colour.
HBITMAP ComposeOnMenuColour(HBITMAP raw) {
  BITMAP info{};
  GetObjectW(raw, sizeof(info), &info);
  // The height gives the side of the square cell; the width cannot, as the raw bitmap holds a mask
  // beside the picture.
  int cell = info.bmHeight;
  HDC screen = GetDC(nullptr);
  HBITMAP out = CreateCompatibleBitmap(screen, cell, cell);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, out);
  RECT r{0, 0, cell, cell};
  // The colour is fixed into the pixels, so a bitmap composed before a change of system colours
  // keeps the old background.
  HBRUSH menu = CreateSolidBrush(GetSysColor(COLOR_MENU));
  FillRect(dc, &r, menu);
  DeleteObject(menu);
  DrawMaskedBitmap(dc, raw, 0, 0, cell, cell);
  SelectObject(dc, old);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return out;
}

HBITMAP IconOnMenuColour(HICON icon, int size) {
  HDC screen = GetDC(nullptr);
  HBITMAP out = CreateCompatibleBitmap(screen, size, size);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, out);
  RECT r{0, 0, size, size};
  HBRUSH menu = CreateSolidBrush(GetSysColor(COLOR_MENU));
  FillRect(dc, &r, menu);
  DeleteObject(menu);
  DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
  SelectObject(dc, old);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return out;
}

// kf must lie between KF_MACRO_FIRST and KF_MACRO_LAST, because it indexes the arrays unchecked.
// The bitmap belongs to the cache and callers must not delete it. Failures are not remembered, so
// the registry is searched again on the next call.
HBITMAP MacroBitmap(int32_t kf) {
  HBITMAP& slot = UiState().macroBitmaps[kf - KF_MACRO_FIRST];
  if (slot) return slot;
  // One byte more than is copied, so an id that fills all 40 bytes still ends in a zero.
  char progId[41] = {0};
  std::memcpy(progId, Sb().olixIds[kf - KF_MACRO_FIRST], 40);
  char path[MAX_PATH] = {0};
  if (!GetLocalServerPath(progId, path, sizeof(path))) return nullptr;
  HICON small = nullptr;
  if (ExtractIconExA(path, 0, nullptr, &small, 1) == 0 || !small) return nullptr;
  slot = IconOnMenuColour(small, 16);
  DestroyIcon(small);
  return slot;
}

template <typename Info>
void FillItem(Info* out, const ImeMenuItem& item, HBITMAP bitmap) {
  // Clears the fields not set below, among them the text, which the caller fills in afterwards.
  std::memset(out, 0, sizeof(*out));
  out->cbSize = sizeof(Info);
  out->fType = item.fType;
  out->fState = item.fState;
  out->wID = item.wID;
  out->hbmpItem = bitmap;
}

}  // namespace

std::string MenuBitmapName(int32_t keyFunction, bool large) {
  char name[8];
  // Only the low byte counts: 0x1A5 gives "BA5", or "LA5" for the large one. Key functions that
  // differ only above it share a bitmap.
  std::snprintf(name, sizeof(name), "%c%02X", large ? 'L' : 'B', unsigned(keyFunction & 0xFF));
  return name;
}

// A small bitmap with a slot is composed once and stays the cache's property. Large ones and those
// without a slot are made anew on each call, and the cache keeps no hold on them.
HBITMAP MenuBitmapOf(int32_t kf, bool large) {
  int slot = large ? -1 : BitmapSlot(kf);
  if (slot >= 0 && UiState().menuBitmaps[slot]) return UiState().menuBitmaps[slot];
  HBITMAP raw = LoadUiBitmap(MenuBitmapName(kf, large).c_str());
  if (!raw) return nullptr;
  HBITMAP composed = ComposeOnMenuColour(raw);
  DeleteObject(raw);
  if (slot >= 0) UiState().menuBitmaps[slot] = composed;
  return composed;
}

// imc and priv may be null. The result keeps the raw priv pointer, so it may be used only while
// the caller holds that block locked.
MenuEnvironment MenuEnvironmentOf(HIMC himc, LPINPUTCONTEXT imc, const IMCPRIVATE* priv) {
  SETTINGSBLOCK& sb = Sb();
  MenuEnvironment env;
  env.priv = priv;
  env.queries = priv ? priv->context : nullptr;
  env.hasContext = imc != nullptr;
  env.contextOpen = himc && UiPort().GetOpenStatus(himc);
  if (priv) {
    env.kanaLock = priv->kanaLock != 0;
    env.capsLock = priv->capsLock != 0;
  } else {
    // Without a private block the lock keys come from the keyboard; bit 0 of GetKeyState is the
    // toggle state.
    env.kanaLock = (GetKeyState(VK_KANA) & 1) != 0;
    env.capsLock = (GetKeyState(VK_CAPITAL) & 1) != 0;
  }
  env.tipExists = TipExists();
  env.trayDocked = sb.toolbar.paletteState != 0;
  env.windowsNt3 = bIsWindowsNT3();
  env.keepToolBar = sb.opt.showWhenOff != 0;
  env.macroKeyFound = sb.olixKey[0] != 0;
  env.trayIconShown = sb.tray.iconShown != 0;
  env.keyboardType = sb.opt.keyboardType;
  env.setNameLimit = sb.opt.menuSetNameMax;
  env.macroNameLimit = sb.opt.menuOlixNameMax;
  ReadSetAndMacroNames(sb, env.setNames, env.macroNames);
  for (int n = 0; n < 10; ++n) env.setDefined[n] = sb.dicPaths[1][n][0] != 0;
  return env;
}

int ShowImeMenu(HWND ui, const MenuPosition* position, int32_t table, int alignment,
                bool forKeyFunction) {
  if (CImePopupMenu::Current()) return 1;  // one menu at a time
  IMEMENUDEF* menuTable = table == kMenuNone ? MenuTable(kMenuIme) : MenuTable(table);
  if (!menuTable) return 0;
  HIMC himc = UiContext(ui);
  UiState().menuForKf = forKeyFunction;
  auto popup = std::make_unique<CImePopupMenu>();
  {
    // The context's blocks are locked only while the menu is built, not while it is tracked.
    CImcLock imc(himc);
    CImcPrivateLock priv(imc.Get());
    MenuEnvironment env = MenuEnvironmentOf(himc, imc.Get(), priv.Get());
    PrepareMenus(env);
    // PrepareMenus has had its use of the private block; Build gets the environment without it.
    env.priv = nullptr;
    popup->Build(ui, menuTable, alignment == 2, env);
  }
  POINT pt{};
  const POINT* at = nullptr;
  if (position) {
    // The menu is placed at the lower-left corner of the given rectangle. Without a position,
    // Track gets null for both the point and the rectangle.
    pt = {position->rect.left, position->rect.bottom};
    at = &pt;
  }
  return popup->Track(at, alignment != 0, position ? &position->rect : nullptr);
}

void SetMenuRoutine(int32_t handler, MenuRoutine routine) {
  // A handler number out of range is ignored, and a null routine takes an earlier one out again.
  if (handler > 0 && handler < kHandlerCount) g_routines[handler] = routine;
}

// Built-in actions come first, so a routine registered for a handler that has one is not run. A
// negative capsLock leaves the key alone, and an escape code of 0 means no escape.
void RunMenuHandler(HWND ui, UIPRIVATE* uip, int32_t handler) {
  MenuAction action;
  if (MenuHandlerAction(handler, &action)) {
    HIMC himc = uip->himc;
    if (action.capsLock >= 0) {
      CImcLock imc(himc);
      CImcPrivateLock priv(imc.Get());
      // The private block and the thread's key state are changed together, since MenuEnvironmentOf
      // reads the first when there is one and the second otherwise.
      if (priv) priv->capsLock = action.capsLock;
      BYTE keys[256] = {0};
      if (GetKeyboardState(keys)) {
        // Only the toggle bit changes; the key-down bit stays: 0x80 becomes 0x81 when switched on,
        // and 0x81 becomes 0x80 when switched off.
        keys[VK_CAPITAL] = BYTE(action.capsLock ? (keys[VK_CAPITAL] | 1) : (keys[VK_CAPITAL] & ~1));
        SetKeyboardState(keys);
      }
    }
    if (action.first.code) UiPort().Escape(himc, action.first.code, action.first.value);
    if (action.second.code) UiPort().Escape(himc, action.second.code, action.second.value);
    return;
  }
  if (handler > 0 && handler < kHandlerCount && g_routines[handler]) g_routines[handler](uip);
}

DWORD nGetImeMenuItems(HIMC himc, IMCPRIVATE* priv, DWORD flags, DWORD type, const void* parent,
                       void* items, DWORD size, bool unicode) {
  CImcLock imc(himc);
  MenuEnvironment env = MenuEnvironmentOf(himc, imc.Get(), priv);
  uint32_t parentId = 0;
  if (parent)
    parentId = unicode ? static_cast<const IMEMENUITEMINFOW*>(parent)->wID
                       : static_cast<const IMEMENUITEMINFOA*>(parent)->wID;
  uint32_t count = 0;
  std::vector<ImeMenuItem> list =
      ImeMenuItems(env, flags, type, parent != nullptr, parentId, items == nullptr, &count);
  // Without a buffer the caller only wants the number of items.
  if (!items) return count;
  size_t record = unicode ? sizeof(IMEMENUITEMINFOW) : sizeof(IMEMENUITEMINFOA);
  // size is in bytes, and a partial record at the end is not used. Items beyond the room are
  // dropped, and the return value counts those written.
  size_t room = size / record;
  DWORD written = 0;
  for (const ImeMenuItem& item : list) {
    if (written >= room) break;
    HBITMAP bitmap = nullptr;
    // This range check is what makes the unchecked indexing in MacroBitmap valid.
    if (item.keyFunction >= KF_MACRO_FIRST && item.keyFunction <= KF_MACRO_LAST)
      bitmap = MacroBitmap(item.keyFunction);
    else if (item.bitmap)
      bitmap = MenuBitmapOf(item.keyFunction, false);
    if (unicode) {
      auto* out = static_cast<IMEMENUITEMINFOW*>(items) + written;
      FillItem(out, item, bitmap);
      size_t n = std::min<size_t>(item.text.size(), IMEMENUITEM_STRING_SIZE - 1);
      std::memcpy(out->szString, item.text.data(), n * sizeof(char16_t));
      out->szString[n] = 0;
    } else {
      auto* out = static_cast<IMEMENUITEMINFOA*>(items) + written;
      FillItem(out, item, bitmap);
      std::string sjis = platform::cp932::FromUtf16(item.text);
      size_t n = std::min<size_t>(sjis.size(), IMEMENUITEM_STRING_SIZE - 1);
      // Never end on the lead byte of a cut character.
      size_t cut = 0;
      while (cut < n) {
        // Steps by whole characters from the start, since a trail byte can look like a lead byte.
        // With 40 double-byte characters and a limit of 79 bytes, cut stops at 78 and 39
        // characters remain.
        size_t len = platform::cp932::IsLeadByte(uint8_t(sjis[cut])) ? 2 : 1;
        if (cut + len > n) break;
        cut += len;
      }
      std::memcpy(out->szString, sjis.data(), cut);
      out->szString[cut] = 0;
    }
    ++written;
  }
  return written;
}

}  // namespace ovra::ui
