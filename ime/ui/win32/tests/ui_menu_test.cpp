/*
 * Builds the IME's menus from their tables as real Win32 menus and reads them back by position, to
 * check texts, keys, check marks, grayed entries and placement. The same entries are also
 * requested through nGetImeMenuItems, the list meant for the system's own menu, and the two are
 * compared. What a menu holds depends on three inputs that the tests change first: the settings
 * block of the recording port, the private data of the input context and the context's queries. A
 * menu that is already built is not updated, so a test changes its input and then builds anew.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/imeesc.h"
#include "ime/ui/ime_menu.h"
#include "ime/ui/win32/ime_popup_menu.h"
#include "ime/ui/win32/tests/ui_test_support.h"
#include "ime/ui/win32/ui_menus.h"
#include "ime/ui/win32/ui_state.h"
#include "common/win32/monitor_win32.h"

namespace ovra::ui::testing {
namespace {

// Takes at most 255 characters and gives an empty string for an item without text, such as a
// separator. The cast holds because wchar_t has 16 bits on Windows.
std::u16string ItemText(HMENU menu, int position) {
  wchar_t buffer[256] = {0};
  GetMenuStringW(menu, UINT(position), buffer, 256, MF_BYPOSITION);
  return reinterpret_cast<const char16_t*>(buffer);
}

// Compares the start of the text only, so callers can leave out the mnemonic and the key after the
// tab. Gives -1 when no item matches.
int FindItem(HMENU menu, const std::u16string& prefix) {
  for (int i = 0; i < GetMenuItemCount(menu); ++i)
    if (ItemText(menu, i).compare(0, prefix.size(), prefix) == 0) return i;
  return -1;
}

// Gives each test fresh settings, an open context and a UI window bound to it. TearDown destroys
// the window while ctx_ is still alive, since members are destroyed after it.
class UiMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Port().Clear();
    ResetSettings();
    ui_ = CreateUiWindow(ctx_.himc());
    Port().open.insert(ctx_.himc());
  }
  void TearDown() override { DestroyWindow(ui_); }
  // Builds a table as the UI window shows it, without tracking it.
  std::unique_ptr<CImePopupMenu> Build(int32_t table) {
    // Both locks are held until the return, because the environment is made from the pointers they
    // give.
    CImcLock imc(ctx_.himc());
    CImcPrivateLock priv(imc.Get());
    MenuEnvironment env = MenuEnvironmentOf(ctx_.himc(), imc.Get(), priv.Get());
    PrepareMenus(env);
    auto menu = std::make_unique<CImePopupMenu>();
    menu->Build(ui_, MenuTable(table), false, env);
    return menu;
  }
  // A null buffer of size 0 asks for the number of items alone.
  DWORD Count(DWORD flags, DWORD type, const IMEMENUITEMINFOW* parent = nullptr) {
    CImcLock imc(ctx_.himc());
    CImcPrivateLock priv(imc.Get());
    return nGetImeMenuItems(ctx_.himc(), priv.Get(), flags, type, parent, nullptr, 0, true);
  }
  // Offers room for 64 items, with the size given in bytes, and then cuts the vector to the number
  // returned.
  std::vector<IMEMENUITEMINFOW> Items(DWORD flags, DWORD type, const IMEMENUITEMINFOW* parent = nullptr) {
    std::vector<IMEMENUITEMINFOW> items(64);
    CImcLock imc(ctx_.himc());
    CImcPrivateLock priv(imc.Get());
    DWORD n = nGetImeMenuItems(ctx_.himc(), priv.Get(), flags, type, parent, items.data(),
                               DWORD(items.size() * sizeof(IMEMENUITEMINFOW)), true);
    items.resize(n);
    return items;
  }
  SETTINGSBLOCK& sb() { return *Port().block; }
  TestContext ctx_;
  HWND ui_ = nullptr;
};

TEST_F(UiMenuTest, TheRightMenuCountEqualsTheItemsShown) {
  auto menu = Build(kMenuIme);
  int shown = GetMenuItemCount(menu->Menu());
  EXPECT_GT(shown, 15);
  EXPECT_EQ(Count(IGIMIF_RIGHTMENU, 0xFF), DWORD(shown));
  EXPECT_EQ(Items(IGIMIF_RIGHTMENU, 0xFF).size(), size_t(shown));
  // The idea-vein entry comes with the macro controller's key, in both.
  sb().olixKey[0] = 'K';
  // Built again because the first menu keeps the items it was built with; the key adds exactly
  // one.
  auto withKey = Build(kMenuIme);
  EXPECT_EQ(GetMenuItemCount(withKey.get()->Menu()), shown + 1);
  withKey.reset();
  EXPECT_EQ(Count(IGIMIF_RIGHTMENU, 0xFF), DWORD(shown + 1));
  // A submenu by its parent's command.
  IMEMENUITEMINFOW parent{};
  parent.cbSize = sizeof(parent);
  // Command 3 belongs to the entry whose five children are then listed; the first of them is the
  // checked one.
  parent.wID = 3;
  auto sub = Items(IGIMIF_RIGHTMENU, 0xFF, &parent);
  ASSERT_EQ(sub.size(), 5u);
  EXPECT_STREQ(sub[0].szString, L"連文節変換(&R)");
  EXPECT_EQ(sub[0].fState & IMFS_CHECKED, DWORD(IMFS_CHECKED));
  // Without IGIMIF_RIGHTMENU: the tray item, only while the icon is shown.
  EXPECT_EQ(Count(0, 0xFF), 0u);
  // The same call gives 0 items before this flag is set and 1 after it.
  sb().tray.iconShown = 1;
  EXPECT_EQ(Count(0, 0xFF), 1u);
  auto tray = Items(0, 0xFF);
  ASSERT_EQ(tray.size(), 1u);
  EXPECT_EQ(tray[0].wID, 128u);
  EXPECT_STREQ(tray[0].szString, L"ﾄﾚｲから出す");
}

TEST_F(UiMenuTest, AKeyIsShownAfterATab) {
  ctx_.queries.keys[KF_REGISTER_WORD] = 0x1000 | 0x108;
  sb().opt.keyboardType = 7;
  auto menu = Build(kMenuIme);
  // The key is part of the item's text: label, tab, key name. The prefix search finds the entry
  // whatever key follows.
  int item = FindItem(menu->Menu(), u"単語登録");
  ASSERT_GE(item, 0);
  EXPECT_EQ(ItemText(menu->Menu(), item), u"単語登録(&W)...\tCtrl+BackSpace");
  // The item without a key shows its text alone.
  int props = FindItem(menu->Menu(), u"プロパティ");
  ASSERT_GE(props, 0);
  EXPECT_EQ(ItemText(menu->Menu(), props), u"プロパティ(&R)...");
  // The system menu carries the key too (without the ellipsis of the popup menu).
  bool found = false;
  for (const IMEMENUITEMINFOW& info : Items(IGIMIF_RIGHTMENU, 0xFF)) {
    // 19 is the command under which the system's list carries the word registration entry.
    if (info.wID != 19) continue;
    found = true;
    EXPECT_STREQ(info.szString, L"単語登録(&W)\tCtrl+BackSpace");
    EXPECT_NE(info.hbmpItem, nullptr) << "the entry's picture";
  }
  EXPECT_TRUE(found);
}

TEST_F(UiMenuTest, WithoutAMacroTheMacroMenuHoldsOneGrayedItem) {
  auto menu = Build(kMenuMacro);
  ASSERT_EQ(GetMenuItemCount(menu->Menu()), 1);
  EXPECT_EQ(ItemText(menu->Menu(), 0), u"（登録なし）");
  EXPECT_TRUE(GetMenuState(menu->Menu(), 0, MF_BYPOSITION) & MF_GRAYED);
  std::strcpy(sb().olixNames[1], "Backup");
  // Only the second slot is named, yet the menu has two items: slot 1 sits at position 1 and shows
  // the number 2.
  auto named = Build(kMenuMacro);
  ASSERT_EQ(GetMenuItemCount(named->Menu()), 2);
  EXPECT_EQ(ItemText(named->Menu(), 1), u"2:[Backup](&2)");
  EXPECT_FALSE(GetMenuState(named->Menu(), 1, MF_BYPOSITION) & MF_GRAYED);
}

TEST_F(UiMenuTest, AnUnavailableEntryIsGrayed) {
  // Makes the entry of query 82 unavailable; the entry next tested, the character input mode, must
  // stay enabled.
  ctx_.queries.unavailable = {82};
  auto menu = Build(kMenuIme);
  int conv = FindItem(menu->Menu(), u"漢字変換モード");
  ASSERT_GE(conv, 0);
  EXPECT_TRUE(GetMenuState(menu->Menu(), conv, MF_BYPOSITION) & MF_GRAYED);
  int input = FindItem(menu->Menu(), u"文字入力モード");
  EXPECT_FALSE(GetMenuState(menu->Menu(), input, MF_BYPOSITION) & MF_GRAYED);
  // Its submenu's entries are grayed as well.
  HMENU sub = GetSubMenu(menu->Menu(), conv);
  ASSERT_TRUE(sub);
  EXPECT_TRUE(GetMenuState(sub, 0, MF_BYPOSITION) & MF_GRAYED);
}

TEST_F(UiMenuTest, ASetNameOverTheLimitEndsInDots) {
  const char16_t name[] = u"ビジネス文書用辞書";
  // sizeof counts the terminating zero as well, so the name ends properly in the block.
  std::memcpy(sb().dicSetNames[0], name, sizeof(name));
  sb().dicPaths[1][0][0] = 'C';
  // The name has nine characters, so a limit of 4 keeps the first four and adds the dots. The
  // second set has a path but no name and gets the default name with its number; the tenth, at
  // position 9, is numbered 0.
  sb().opt.menuSetNameMax = 4;
  auto menu = Build(kMenuDicSet);
  EXPECT_EQ(ItemText(menu->Menu(), 0), u"[ビジネス...]変換(&1)");
  EXPECT_EQ(ItemText(menu->Menu(), 1), u"辞書セット2変換(&2)");
  EXPECT_EQ(ItemText(menu->Menu(), 9), u"辞書セット0変換(&0)");
}

TEST_F(UiMenuTest, CheckMarksAndMnemonicsOfTheBuiltMenu) {
  // Mode 3 must check the third entry, position 2, and leave the first one unchecked.
  ctx_.Edit([](LPINPUTCONTEXT, IMCPRIVATE* priv) { priv->halfMode = 3; });
  auto menu = Build(kMenuHalfInput);
  ASSERT_EQ(GetMenuItemCount(menu->Menu()), 4);
  EXPECT_TRUE(GetMenuState(menu->Menu(), 2, MF_BYPOSITION) & MF_CHECKED);
  EXPECT_FALSE(GetMenuState(menu->Menu(), 0, MF_BYPOSITION) & MF_CHECKED);
  // The IME menu is owner-drawn (its entries have pictures): the mnemonic is ours to answer.
  auto ime = Build(kMenuIme);
  // The answer follows WM_MENUCHAR: the high word says what to do, the low word holds the item's
  // position. A character that matches nothing gives -1.
  LRESULT r = ime->MenuChar(L'w', ime->Menu());
  EXPECT_EQ(HIWORD(r), MNC_EXECUTE);
  EXPECT_EQ(ItemText(ime->Menu(), LOWORD(r)).substr(0, 4), u"単語登録");
  r = ime->MenuChar(L'ﾃ', ime->Menu());  // ﾃ sits on the W key
  EXPECT_EQ(ItemText(ime->Menu(), LOWORD(r)).substr(0, 4), u"単語登録");
  EXPECT_EQ(ime->MenuChar(L'!', ime->Menu()), -1);
  // Measured items are at least 16 pixels high and as wide as the widest text and key.
  MEASUREITEMSTRUCT mis{};
  mis.CtlType = ODT_MENU;
  ime->MeasureItem(&mis);
  EXPECT_GE(mis.itemHeight, 16u);
  EXPECT_GT(mis.itemWidth, 60u);
}

TEST_F(UiMenuTest, AChosenHandlerEntrySendsItsEscapes) {
  auto menu = Build(kMenuCharKind);
  // Commands count from 16, so 16 + 3 is the fourth entry of the table. A number below 16, a
  // separator or a number past the end has no entry.
  const IMEMENUDEF* entry = menu->EntryOfCommand(16 + 3);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(std::u16string(entry->text), u"全角英数(&Z)");
  EXPECT_EQ(menu->EntryOfCommand(15), nullptr);
  EXPECT_EQ(menu->EntryOfCommand(16 + 5), nullptr) << "a separator";
  EXPECT_EQ(menu->EntryOfCommand(9999), nullptr);
  CUiPrivateLock uip(ui_);
  // The handler's effect is read from the port, which records the escape instead of passing it to
  // an IME.
  RunMenuHandler(ui_, uip.Get(), entry->handler);
  ASSERT_EQ(Port().escapes.size(), 1u);
  EXPECT_EQ(Port().escapes[0].code, IMEESC_SETCHARTYPE);
  EXPECT_EQ(Port().escapes[0].value, 3);
}

TEST_F(UiMenuTest, AMenuNextToAnAnchorOpensBelowItOrAboveAtTheBottom) {
  auto menu = Build(kMenuInputMode);
  UINT flags = 0;
  RECT anchor{100, 100, 140, 120};
  // With room below, the menu starts at the anchor's lower left corner, here 100, 120.
  POINT pt = menu->Placement(nullptr, true, &anchor, &flags);
  EXPECT_EQ(pt.x, 100);
  EXPECT_EQ(pt.y, 120);
  EXPECT_EQ(flags & TPM_BOTTOMALIGN, 0u);
  RECT screen = VirtualScreenRect();
  RECT low{100, screen.bottom - 10, 140, screen.bottom};
  // Ten pixels above the screen's edge leave no room below, so the point becomes the anchor's top
  // and TPM_BOTTOMALIGN makes the menu grow upward from it.
  pt = menu->Placement(nullptr, true, &low, &flags);
  EXPECT_EQ(flags & TPM_BOTTOMALIGN, UINT(TPM_BOTTOMALIGN));
  EXPECT_EQ(pt.y, screen.bottom - 10);
}

}  // namespace
}  // namespace ovra::ui::testing
