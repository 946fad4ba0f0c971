/*
 * Checks the tables behind the menus of a Japanese input method and the lists built from them for
 * the system. PrepareMenus reads a MenuEnvironment and writes check marks, enables and texts into
 * the tables that MenuTable hands out. The tables are shared state that outlives a test, so a test
 * that reads such results changes the context, prepares again and then looks. MenuHandlerAction
 * turns an entry's handler into escapes, ImeMenuItems lists or counts entries as system menu
 * items, and FindMnemonicItem maps a typed character to an item.
 */
#include "ime/ui/ime_menu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <map>
#include <set>

#include "common/imeesc.h"

namespace ovra::ui {
namespace {

// Stands in for the context's key-function queries. By default each key function is available and
// has no key assigned; a test names the exceptions by number in the two containers. Both key lists
// give the same answer, so an expected text does not depend on which list was asked.
class FakeContext : public CUiContextQueries {
 public:
  int nGetProp(int kf) override { return unavailable.count(kf) ? 0 : 1; }
  uint16_t pGetKeyListA(int kf) override { return Key(kf); }
  uint16_t pGetKeyListB(int kf) override { return Key(kf); }
  // A function that is not in the map gets kNoKey, which is why プロパティ is expected without a tab
  // and a key name in the item text test.
  uint16_t Key(int kf) const {
    auto it = keys.find(kf);
    return it == keys.end() ? kNoKey : it->second;
  }
  // Numbers of the key functions that report 0. A test must prepare the menus again after changing
  // this set before the enables in the tables follow.
  std::set<int> unavailable;
  // Key codes by key function, with modifier bits joined to the key: 0x1000 | 0x108 is expected to
  // read Ctrl+BackSpace, and 0x400 | 0x121 Shift+F1.
  std::map<int, uint16_t> keys;
};

// Holds one private context, one fake query object and the environment that points at both.
// Because env keeps the addresses, a test can write to priv or context directly and the next
// PrepareMenus sees the new values without any reassignment.
class ImeMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Puts the fields not set below, such as okurigana, convMode and currentSet, at 0. It has to
    // come before the assignments, which it would otherwise wipe out.
    std::memset(&priv, 0, sizeof(priv));
    priv.inputMode = 1;
    priv.charKind = 1;
    priv.romaji = 1;
    priv.punctSet = 1;
    // With all four bits set the two punctuation entries read 、。「」・ and ，．［］／, the labels that the
    // handler test looks up.
    priv.punctFlags = 15;
    env.priv = &priv;
    env.queries = &context;
    env.hasContext = true;
    env.contextOpen = true;
    env.keyboardType = 7;
  }
  // Finds an entry by its exact label, mnemonic included, and returns null when none matches.
  // Labels that PrepareMenus builds, such as those of sets and macros, can be found only after it
  // ran. The pointer goes into the live table, so what it shows changes with the next
  // PrepareMenus.
  IMEMENUDEF* Entry(int32_t table, const char16_t* text) {
    IMEMENUDEF* t = MenuTable(table);
    // The tables carry no length; the entry whose keyFunction is kKfEnd stops the walk. Entries
    // without a text are passed over before the comparison, since building a string from a null
    // pointer is undefined.
    for (int i = 0; t[i].keyFunction != kKfEnd; ++i)
      if (t[i].text && std::u16string(t[i].text) == text) return &t[i];
    return nullptr;
  }
  IMCPRIVATE priv;
  FakeContext context;
  MenuEnvironment env;
};

TEST_F(ImeMenuTest, TablesAreNamedByNumberAndEndInTheirMarker) {
  for (int32_t id = kMenuNone + 1; id < kMenuTableCount; ++id) {
    IMEMENUDEF* table = MenuTable(id);
    ASSERT_NE(table, nullptr) << id;
    EXPECT_EQ(MenuTableIdOf(table), id);
    EXPECT_GT(MenuEntryCount(table), 0);
  }
  EXPECT_EQ(MenuTable(0), nullptr);
  EXPECT_EQ(MenuTable(kMenuTableCount), nullptr);
  EXPECT_EQ(MenuTable(-5), nullptr);
  // A zeroed array outside the registered tables must give kMenuNone, so the lookup goes by
  // address and not by content.
  IMEMENUDEF stray[2] = {};
  EXPECT_EQ(MenuTableIdOf(stray), kMenuNone);
  // The address of a table's second entry does not name the table; only its start does.
  EXPECT_EQ(MenuTableIdOf(MenuTable(kMenuIme) + 1), kMenuNone);
  EXPECT_EQ(MenuForUiRequest(kUiReqMacroMenu), kMenuMacro);
  EXPECT_EQ(MenuForUiRequest(12), kMenuNone);
}

TEST_F(ImeMenuTest, CheckMarksFollowTheContext) {
  priv.inputMode = 3;
  priv.charKindFlags = 0x10;
  // With flag 0x10 in charKindFlags the mark follows fixedCharKind, not the charKind of 1 from
  // SetUp. The value 4 marks half-width katakana in the fixed group, command 519, rather than its
  // unfixed twin 514.
  priv.fixedCharKind = 4;
  priv.convMode = 1;
  priv.compoundDetail = 1;
  priv.halfMode = 2;  // French
  // Beyond the four known values 0 to 3; the mark is then expected on the last entry, 全て.
  priv.okurigana = 7;
  priv.romaji = 0;
  priv.colloquial = 1;
  priv.punctSet = 0;
  env.capsLock = true;
  PrepareMenus(env);
  // Returns the label of the checked entry and also fails when a table has none or more than one.
  // These menus work as radio groups, so a second mark left over from an earlier state would be an
  // error.
  auto checked = [&](int32_t table) {
    std::u16string text;
    int count = 0;
    IMEMENUDEF* t = MenuTable(table);
    for (int i = 0; t[i].keyFunction != kKfEnd; ++i)
      if (t[i].checked) text = t[i].text, ++count;
    EXPECT_EQ(count, 1) << "one check mark in table " << table;
    return text;
  };
  EXPECT_EQ(checked(kMenuInputMode), u"コード入力(&C)");
  EXPECT_EQ(checked(kMenuCharKind), u"半角カタカナ固定(&N)");
  EXPECT_EQ(checked(kMenuConvMode), u"複合語変換･氏名優先(&S)");
  EXPECT_EQ(checked(kMenuHalfInput), u"仏語半角入力(&F)");
  EXPECT_EQ(checked(kMenuOkurigana), u"全て(&S)");
  EXPECT_EQ(checked(kMenuRomaji), u"カナ漢字入力(&K)");
  EXPECT_EQ(checked(kMenuColloquial), u"口語体優先する(&P)");
  EXPECT_EQ(checked(kMenuLetterCase), u"英大(&L)");
  EXPECT_EQ(checked(kMenuPunct), u"，．［］／ (&B)");
  // Letter kind: full-width letters, enabled only with romaji input.
  priv.charKindFlags = 0x20;
  // Flag 0x20 moves the mark to the letter entries, chosen by alphaKind. Since romaji is still 0
  // here, the entry is checked and disabled at once: the mark and the enable are worked out
  // separately.
  priv.alphaKind = 3;
  PrepareMenus(env);
  EXPECT_EQ(checked(kMenuCharKind), u"全角英字(&J)");
  EXPECT_EQ(Entry(kMenuCharKind, u"全角英字(&J)")->enable, 0);
  priv.romaji = 1;
  PrepareMenus(env);
  EXPECT_EQ(Entry(kMenuCharKind, u"全角英字(&J)")->enable, 1);
}

TEST_F(ImeMenuTest, SubmenuEntriesTakeTheAvailabilityOfTheirKeyFunction) {
  // The entry 自動変換 has kKfNone as its own key function, so its enable must come from number 82,
  // which also grays the parent entry in the IME menu. The input mode menu does not depend on 82
  // and stays enabled.
  context.unavailable = {82};
  PrepareMenus(env);
  EXPECT_EQ(Entry(kMenuConvMode, u"自動変換(&J)")->enable, 0);
  EXPECT_EQ(Entry(kMenuInputMode, u"半角入力(&H)")->enable, 1);
  EXPECT_TRUE(MenuEntryGrayed(env, *Entry(kMenuIme, u"漢字変換モード(&C)")));
  EXPECT_FALSE(MenuEntryGrayed(env, *Entry(kMenuIme, u"文字入力モード(&I)")));
}

TEST_F(ImeMenuTest, PunctuationTextsFollowTheFlags) {
  // Bits 4 and 1 are missing compared with the 15 of SetUp, so two of the four marks change sides:
  // 。 becomes ． and ・ becomes ／ in the first entry. The second entry shows the counterpart of each
  // mark.
  priv.punctFlags = 8 | 2;
  PrepareMenus(env);
  EXPECT_EQ(std::u16string(MenuTable(kMenuPunct)[0].text), u"、．「」／ (&A)");
  EXPECT_EQ(std::u16string(MenuTable(kMenuPunct)[1].text), u"，。［］・ (&B)");
}

TEST_F(ImeMenuTest, DictionarySetTexts) {
  env.setDefined[0] = true;
  env.setNames[0] = u"標準";
  env.setDefined[2] = true;
  env.setNames[2] = u"とても長い辞書セットの名前";
  // The limit counts characters of the name, without the brackets or dots. とても長い is exactly five
  // characters, so the rest of that name becomes "...", while the two characters of 標準 stay whole.
  env.setNameLimit = 5;
  // Index 9 is the tenth set; its mnemonic wraps to 0, because the mnemonic is a single digit.
  env.setDefined[9] = true;
  env.setNames[9] = u"末尾";
  // Counts from 0, so 2 marks the third entry, the one with mnemonic 3.
  priv.currentSet = 2;
  PrepareMenus(env);
  IMEMENUDEF* sets = MenuTable(kMenuDicSet);
  EXPECT_EQ(std::u16string(sets[0].text), u"[標準]変換(&1)");
  EXPECT_EQ(std::u16string(sets[1].text), u"辞書セット2変換(&2)");
  EXPECT_EQ(std::u16string(sets[2].text), u"[とても長い...]変換(&3)");
  EXPECT_EQ(std::u16string(sets[9].text), u"[末尾]変換(&0)");
  EXPECT_EQ(sets[2].checked, 1);
  EXPECT_EQ(sets[0].checked, 0);
  // The editing menu shows the defined sets only, with the same texts.
  IMEMENUDEF* edit = Entry(kMenuConvEdit, u"[標準]変換(&1)");
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->enable, kEnableAsk);
  // The undefined set is still in the table with its default label, and Entry finds it; only the
  // enable value hides it. Code that walks this table must test for kEnableHidden and not expect
  // the entry to be absent.
  EXPECT_EQ(Entry(kMenuConvEdit, u"辞書セット2変換(&2)")->enable, kEnableHidden);
  // Without a limit the whole name stays (at most 80 characters).
  env.setNameLimit = -1;
  // Rewrites the texts in place. The sets pointer taken earlier stays usable, but its text has to
  // be read again, as the next line does.
  PrepareMenus(env);
  EXPECT_EQ(std::u16string(sets[2].text), u"[とても長い辞書セットの名前]変換(&3)");
}

TEST_F(ImeMenuTest, MacroMenuWithoutNamesHoldsOneGrayedItem) {
  PrepareMenus(env);
  IMEMENUDEF* macro = MenuTable(kMenuMacro);
  int shown = 0;
  const IMEMENUDEF* only = nullptr;
  // Counts entries that are not hidden and keeps the last one. The ASSERT after the loop makes
  // sure there is exactly one before the pointer is used.
  for (int i = 0; macro[i].keyFunction != kKfEnd; ++i)
    if (macro[i].enable != kEnableHidden) ++shown, only = &macro[i];
  ASSERT_EQ(shown, 1);
  EXPECT_EQ(std::u16string(only->text), u"（登録なし）");
  EXPECT_TRUE(MenuEntryGrayed(env, *only));

  env.macroNames[0] = "\x83\x81\x81\x5B\x83\x8B";  // メール
  env.macroNames[2] = "Backup";
  // Counts characters, not bytes: both names are six bytes long, but メール is three characters and
  // stays whole, while Backup is cut to Bac and gets the dots.
  env.macroNameLimit = 3;
  PrepareMenus(env);
  EXPECT_EQ(std::u16string(macro[0].text), u"1:[メール](&1)");
  // An unnamed slot in front of a named one stays visible with an empty label, so the number shown
  // still matches the slot. The slots after the last named one are hidden.
  EXPECT_EQ(std::u16string(macro[1].text), u"2:(&2)");
  EXPECT_EQ(std::u16string(macro[2].text), u"3:[Bac...](&3)");
  EXPECT_EQ(macro[2].enable, kEnableAsk);
  EXPECT_EQ(macro[3].enable, kEnableHidden);
  // Entry 10 follows the ten macro slots and is the placeholder （登録なし）; it disappears as soon as
  // any slot has a name.
  EXPECT_EQ(macro[10].enable, kEnableHidden);
}

TEST_F(ImeMenuTest, ItemTextsCarryTheKeyAfterATab) {
  context.keys[KF_REGISTER_WORD] = 0x1000 | 0x108;
  PrepareMenus(env);
  IMEMENUDEF* reg = Entry(kMenuIme, u"単語登録(&W)");
  // The dots follow the mnemonic and come before the tab, and the key name is last. 全文確定 below
  // shows that an entry can have neither dots nor key.
  EXPECT_EQ(MenuItemText(env, *reg), u"単語登録(&W)...\tCtrl+BackSpace");
  EXPECT_EQ(MenuItemText(env, *Entry(kMenuIme, u"プロパティ(&R)")), u"プロパティ(&R)...");
  EXPECT_EQ(MenuItemText(env, *Entry(kMenuConvEdit, u"全文確定(&M)")), u"全文確定(&M)");
}

TEST_F(ImeMenuTest, PaletteMenuEnables) {
  PrepareMenus(env);
  EXPECT_EQ(Entry(kMenuPalette, u"タスクバーと結合(&L)")->enable, 1);
  env.trayDocked = true;
  PrepareMenus(env);
  EXPECT_EQ(Entry(kMenuPalette, u"タスクバーと結合(&L)")->enable, 0);
  EXPECT_EQ(Entry(kMenuPalette, u"縦型表示(&V)")->enable, 0);
  EXPECT_EQ(Entry(kMenuIme, u"パレット(&P)")->enable, 1) << "the guide entry is still usable";
  // The tray is still docked at this point. Closing the context also takes away the function key
  // guide, and with it the parent entry in the IME menu is disabled.
  env.contextOpen = false;
  PrepareMenus(env);
  EXPECT_EQ(Entry(kMenuPalette, u"ファンクションキーガイド(&F)")->enable, 0);
  EXPECT_EQ(Entry(kMenuIme, u"パレット(&P)")->enable, 0);
  env.trayDocked = false;
  env.windowsNt3 = true;
  PrepareMenus(env);
  EXPECT_EQ(Entry(kMenuPalette, u"タスクバーと結合(&L)")->enable, 0);
}

TEST_F(ImeMenuTest, FindEntryLooksIntoSubmenusFirst) {
  // A null table starts the search from the top. Command 770 is 768 + 2, the third entry of the
  // conversion mode submenu, so the search must go down into submenus to find it.
  IMEMENUDEF* e = FindMenuEntry(nullptr, 770);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(std::u16string(e->text), u"複合語変換･氏名優先(&S)");
  EXPECT_EQ(FindMenuEntry(nullptr, 2305)->keyFunction, 18);
  EXPECT_EQ(FindMenuEntry(nullptr, 4866)->keyFunction, 187);
  EXPECT_EQ(FindMenuEntry(nullptr, 99999), nullptr);
  EXPECT_EQ(FindMenuEntry(nullptr, 0), nullptr) << "separators and the placeholder are never found";
}

TEST_F(ImeMenuTest, HandlersSendTheirEscapes) {
  MenuAction a;
  // The compound modes need two escapes in this order: first the detail (2 for place names), then
  // conversion mode 1, which is the same for all three compound entries.
  ASSERT_TRUE(MenuHandlerAction(kHConvPlace, &a));
  EXPECT_EQ(a.first.code, IMEESC_SETCOMPOUNDDETAIL);
  EXPECT_EQ(a.first.value, 2);
  EXPECT_EQ(a.second.code, IMEESC_SETKANJICONVMODE);
  EXPECT_EQ(a.second.value, 1);
  ASSERT_TRUE(MenuHandlerAction(kHCharKind4, &a));
  EXPECT_EQ(a.first.code, IMEESC_SETCHARTYPE);
  EXPECT_EQ(a.first.value, 4);
  ASSERT_TRUE(MenuHandlerAction(kHCaseUpper, &a));
  EXPECT_EQ(a.capsLock, 1);
  // The value of this escape is a key function, not a state: the upper-case entry turns Kana lock
  // off through it and asks for Caps Lock separately through capsLock.
  EXPECT_EQ(a.first.value, KF_KANA_LOCK_OFF);
  // A handler that has no escapes to send gives false, just as an unknown number does, so the
  // result must be tested before the action is used.
  EXPECT_FALSE(MenuHandlerAction(kHCandPin, &a));
  EXPECT_FALSE(MenuHandlerAction(9999, &a));
}

TEST_F(ImeMenuTest, SystemMenuItemsAndTheirCount) {
  context.keys[KF_CHAR_PALETTE] = 0x400 | 0x121;
  for (uint32_t type : {0xFFu, 1u, 8u, 0x48u}) {
    uint32_t counted = 0, listed = 0;
    // The next-to-last argument asks for the count alone. A caller that sizes its buffer from the
    // count relies on the second call listing the same number of items, so both passes must filter
    // alike.
    ImeMenuItems(env, kImeMenuRightMenu, type, false, 0, true, &counted);
    auto items = ImeMenuItems(env, kImeMenuRightMenu, type, false, 0, false, &listed);
    EXPECT_EQ(counted, listed) << "type " << type;
    EXPECT_EQ(listed, items.size());
  }
  uint32_t n = 0;
  auto items = ImeMenuItems(env, kImeMenuRightMenu, 0xFF, false, 0, false, &n);
  bool sawPalette = false;
  for (const auto& item : items) {
    if (item.wID == 21) {
      sawPalette = true;
      EXPECT_EQ(item.text, u"文字パレット(&M)\tShift+F1");
    }
    if (item.fType == 4) {
      // The ID of a submenu item is what a caller passes back as the parent to get the submenu's
      // entries, so it may not be 0.
      EXPECT_NE(item.wID, 0u);
    }
  }
  EXPECT_TRUE(sawPalette);
  // Only the configure entries.
  items = ImeMenuItems(env, kImeMenuRightMenu, 4, false, 0, false, &n);
  // Separators come through whatever type is asked for, so type 2 is accepted here next to the two
  // configure entries.
  for (const auto& item : items) EXPECT_TRUE(item.wID == 20 || item.wID == 24 || item.fType == 2);
  // A submenu by its parent's command, and an unknown parent.
  items = ImeMenuItems(env, kImeMenuRightMenu, 0xFF, true, 3, false, &n);
  // Parent 3 is the conversion mode entry, with five entries and no separator.
  EXPECT_EQ(n, 5u);
  ImeMenuItems(env, kImeMenuRightMenu, 0xFF, true, 12345, true, &n);
  EXPECT_EQ(n, 0u);
  // The system's tray menu.
  ImeMenuItems(env, 0, 0xFF, false, 0, true, &n);
  EXPECT_EQ(n, 0u);
  env.trayIconShown = true;
  ImeMenuItems(env, 0, 0xFF, false, 0, true, &n);
  EXPECT_EQ(n, 1u);
  items = ImeMenuItems(env, 0, 0xFF, false, 0, false, &n);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].wID, kTrayItemCommand);
  EXPECT_EQ(items[0].text, u"ﾄﾚｲから出す");
}

// Every entry of the submenus with handlers: its text, command number and the escapes its
// handler sends (code and value; a second escape for the compound conversion modes). The
// letter-case entries also set the Caps Lock toggle (-1: they leave it alone).
TEST_F(ImeMenuTest, EveryHandlerEntrySendsTheEscapesOfItsItem) {
  const struct {
    int32_t table;
    const char16_t* text;
    int32_t command;
    uint32_t code;
    // The escape's value is not the entry's position in the menu. 半角カタカナ comes third and sends 4,
    // 全角英数 comes fourth and sends 3; German half-width input sends 3 and French 4, with no entry
    // sending 2.
    int32_t value;
    uint32_t code2;
    int32_t value2;
    int32_t capsLock;
  } kCases[] = {
      {kMenuInputMode, u"漢字入力(&K)", 256, 0x810, 1, 0, 0, -1},
      {kMenuInputMode, u"半角入力(&H)", 257, 0x810, 2, 0, 0, -1},
      {kMenuInputMode, u"コード入力(&C)", 258, 0x810, 3, 0, 0, -1},
      {kMenuInputMode, u"記号入力(&G)", 259, 0x810, 4, 0, 0, -1},
      {kMenuCharKind, u"ひらがな(&H)", 512, 0x812, 1, 0, 0, -1},
      {kMenuCharKind, u"全角カタカナ(&K)", 513, 0x812, 2, 0, 0, -1},
      {kMenuCharKind, u"半角カタカナ(&A)", 514, 0x812, 4, 0, 0, -1},
      {kMenuCharKind, u"全角英数(&Z)", 515, 0x812, 3, 0, 0, -1},
      {kMenuCharKind, u"半角英数(&E)", 516, 0x812, 5, 0, 0, -1},
      {kMenuCharKind, u"ひらがな固定(&R)", 517, 0x813, 1, 0, 0, -1},
      {kMenuCharKind, u"全角カタカナ固定(&T)", 518, 0x813, 2, 0, 0, -1},
      {kMenuCharKind, u"半角カタカナ固定(&N)", 519, 0x813, 4, 0, 0, -1},
      {kMenuCharKind, u"全角英数固定(&L)", 520, 0x813, 3, 0, 0, -1},
      {kMenuCharKind, u"半角英数固定(&S)", 521, 0x813, 5, 0, 0, -1},
      {kMenuCharKind, u"全角英字(&J)", 522, 0x814, 3, 0, 0, -1},
      {kMenuCharKind, u"半角英字(&I)", 523, 0x814, 5, 0, 0, -1},
      {kMenuConvMode, u"連文節変換(&R)", 768, 0x817, 0, 0, 0, -1},
      {kMenuConvMode, u"複合語変換･固有名詞優先(&K)", 769, 0x82E, 0, 0x817, 1, -1},
      {kMenuConvMode, u"複合語変換･氏名優先(&S)", 770, 0x82E, 1, 0x817, 1, -1},
      {kMenuConvMode, u"複合語変換･地名優先(&T)", 771, 0x82E, 2, 0x817, 1, -1},
      {kMenuConvMode, u"自動変換(&J)", 772, 0x817, 2, 0, 0, -1},
      {kMenuOkurigana, u"本則(&H)", 1024, 0x81A, 0, 0, 0, -1},
      {kMenuOkurigana, u"省く(&A)", 1025, 0x81A, 1, 0, 0, -1},
      {kMenuOkurigana, u"送る(&O)", 1026, 0x81A, 2, 0, 0, -1},
      {kMenuOkurigana, u"全て(&S)", 1027, 0x81A, 3, 0, 0, -1},
      {kMenuRomaji, u"ローマ字漢字入力(&R)", 1280, 0x815, 1, 0, 0, -1},
      {kMenuRomaji, u"カナ漢字入力(&K)", 1281, 0x815, 0, 0, 0, -1},
      {kMenuHalfInput, u"通常半角入力(&N)", 1536, 0x818, 0, 0, 0, -1},
      {kMenuHalfInput, u"発音半角入力(&P)", 1537, 0x818, 1, 0, 0, -1},
      {kMenuHalfInput, u"独語半角入力(&G)", 1538, 0x818, 3, 0, 0, -1},
      {kMenuHalfInput, u"仏語半角入力(&F)", 1539, 0x818, 4, 0, 0, -1},
      {kMenuColloquial, u"口語体優先する(&P)", 1792, 0x81C, 1, 0, 0, -1},
      {kMenuColloquial, u"口語体優先しない(&N)", 1793, 0x81C, 0, 0, 0, -1},
      {kMenuPunct, u"、。「」・ (&A)", 2048, 0x819, 1, 0, 0, -1},
      {kMenuPunct, u"，．［］／ (&B)", 2049, 0x819, 0, 0, 0, -1},
      // The letter case: the two letter entries turn Kana lock off (key function 166) and set
      // Caps Lock; "カナ" runs key function 165 and leaves Caps Lock alone.
      {kMenuLetterCase, u"英小(&S)", 4352, 0x820, 166, 0, 0, 0},
      {kMenuLetterCase, u"英大(&L)", 4353, 0x820, 166, 0, 0, 1},
      {kMenuLetterCase, u"カナ(&K)", 4354, 0x820, 165, 0, 0, -1},
  };
  // Needed before the lookups by label, since the punctuation labels are built from punctFlags.
  PrepareMenus(env);
  for (const auto& c : kCases) {
    IMEMENUDEF* e = Entry(c.table, c.text);
    ASSERT_NE(e, nullptr) << "table " << c.table << " entry " << c.command;
    EXPECT_EQ(e->command, c.command);
    EXPECT_EQ(e->keyFunction, kKfNone) << c.command;
    // Made anew for each row, so a second escape or a Caps Lock value from one row cannot be taken
    // for the result of the next.
    MenuAction a;
    ASSERT_TRUE(MenuHandlerAction(e->handler, &a)) << c.command;
    EXPECT_EQ(a.first.code, c.code) << c.command;
    EXPECT_EQ(a.first.value, c.value) << c.command;
    EXPECT_EQ(a.second.code, c.code2) << c.command;
    EXPECT_EQ(a.second.value, c.value2) << c.command;
    EXPECT_EQ(a.capsLock, c.capsLock) << c.command;
  }
  // Every entry of these tables is in the list above or a separator.
  for (int32_t table : {kMenuInputMode, kMenuCharKind, kMenuConvMode, kMenuOkurigana, kMenuRomaji,
                        kMenuHalfInput, kMenuColloquial, kMenuPunct, kMenuLetterCase}) {
    IMEMENUDEF* t = MenuTable(table);
    int listed = 0;
    // Adds the comparison as 0 or 1, giving the number of rows for this table. It must equal the
    // entries that are not separators, so a new menu entry without a row above fails the test.
    for (const auto& c : kCases) listed += c.table == table;
    int entries = 0;
    for (int i = 0; t[i].keyFunction != kKfEnd; ++i) entries += !IsSeparator(t[i]);
    EXPECT_EQ(entries, listed) << "table " << table;
  }
}

// The system's right-click menu: each IME-menu entry with a submenu is listed as a submenu, and
// asking for its items by the parent's command gives the submenu's entries of the asked types,
// separators (mask 0xFF) included, and only those not hidden.
TEST_F(ImeMenuTest, SystemMenuSubmenusByTypeAndCount) {
  uint32_t n = 0;
  auto top = ImeMenuItems(env, kImeMenuRightMenu, 0xFF, false, 0, false, &n);
  // The three separators of the top level share ID 0, so the set holds a single value and their
  // number is checked apart from it.
  std::set<uint32_t> submenus, separators;
  for (const ImeMenuItem& item : top) {
    if (item.fType == 4) submenus.insert(item.wID);
    if (item.fType == 2) separators.insert(item.wID);
    EXPECT_TRUE(item.fType == 0 || item.fType == 2 || item.fType == 4) << item.wID;
    if (item.fType == 2) {
      EXPECT_TRUE(item.text.empty());
    }
  }
  EXPECT_EQ(submenus, (std::set<uint32_t>{1, 2, 3, 4, 5, 7, 8, 17, 18, 20, 32}));
  EXPECT_EQ(separators, (std::set<uint32_t>{0}));
  EXPECT_EQ(std::count_if(top.begin(), top.end(), [](const ImeMenuItem& i) { return i.fType == 2; }), 3);

  const struct {
    // The count includes separators: the character kind menu gives 14 for 12 entries and 2
    // separators. An entry is listed when its mask shares a bit with the type, while separators
    // are listed for any type. That is why parent 17 with type 1 still returns 4 items, all of
    // them separators.
    uint32_t parent, type, count, separators;
  } kCases[] = {
      {1, 0xFF, 4, 0},  {1, 1, 4, 0},   {1, 2, 0, 0},   // input mode (mask 1)
      {2, 0xFF, 14, 2}, {2, 1, 14, 2},  {2, 2, 2, 2},   // character kind, two separators
      {3, 0xFF, 5, 0},  {3, 2, 5, 0},   {3, 1, 0, 0},   // conversion mode (mask 2)
      {4, 0xFF, 2, 0},  {4, 0x20, 2, 0}, {4, 1, 0, 0},  // punctuation (mask 0x20)
      {5, 0xFF, 4, 0},  {7, 0xFF, 2, 0}, {8, 0xFF, 2, 0}, {8, 2, 2, 0},
      // conversion and editing: 9 + 9 (the predictive commit hidden) + 4 + 2 entries, 4
      // separators, the ten dictionary-set entries hidden while no set is defined
      {17, 0xFF, 28, 4}, {17, 8, 28, 4}, {17, 0x20, 4, 4}, {17, 1, 4, 4},
      {18, 0xFF, 1, 0},  // macro: only "（登録なし）" while no macro is named
      {20, 0xFF, 5, 2},  {20, 4, 5, 2},  {20, 1, 2, 2},   // palette (mask 4)
      {32, 0xFF, 4, 1},  {32, 0x10, 4, 1},                // help
      {6, 0xFF, 0, 0},   {19, 0xFF, 0, 0},                // not a submenu parent
  };
  for (const auto& c : kCases) {
    uint32_t counted = 0, listed = 0;
    ImeMenuItems(env, kImeMenuRightMenu, c.type, true, c.parent, true, &counted);
    auto items = ImeMenuItems(env, kImeMenuRightMenu, c.type, true, c.parent, false, &listed);
    EXPECT_EQ(counted, c.count) << "parent " << c.parent << " type " << c.type;
    EXPECT_EQ(listed, c.count) << "parent " << c.parent << " type " << c.type;
    EXPECT_EQ(items.size(), size_t(c.count)) << "parent " << c.parent << " type " << c.type;
    uint32_t seps = 0;
    for (const ImeMenuItem& item : items) {
      seps += item.fType == 2;
      EXPECT_NE(item.fType, 4u) << "no submenu below a submenu, parent " << c.parent;
    }
    EXPECT_EQ(seps, c.separators) << "parent " << c.parent << " type " << c.type;
  }
  // Check marks and gray states of a submenu's records.
  priv.inputMode = 2;
  // Key function 88 governs the whole input mode submenu. Both records read below therefore carry
  // the gray state 3, and the second also has 8 for its check mark, 11 together.
  context.unavailable = {88};
  // After each change of state the top level is listed again before the submenu is asked for, and
  // the states are read from the submenu call that follows. Keep this order when adding cases.
  ImeMenuItems(env, kImeMenuRightMenu, 0xFF, false, 0, false, &n);
  auto items = ImeMenuItems(env, kImeMenuRightMenu, 0xFF, true, 1, false, &n);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].fState, 3u);
  EXPECT_EQ(items[1].fState, 3u | 8u);
  EXPECT_EQ(items[1].wID, 257u);
  context.unavailable.clear();
  ImeMenuItems(env, kImeMenuRightMenu, 0xFF, false, 0, false, &n);
  items = ImeMenuItems(env, kImeMenuRightMenu, 0xFF, true, 1, false, &n);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].fState, 0u);
  EXPECT_EQ(items[1].fState, 8u) << "checked, enabled";
}

// The commit of the predicted text is offered exactly while its tip is shown; the entries
// around it stay.
TEST_F(ImeMenuTest, PredictiveCommitIsShownOnlyWithItsTip) {
  // Going from false to true shows that a hidden entry comes back: the enable is worked out anew
  // each time the menus are prepared.
  for (bool tip : {false, true}) {
    env.tipExists = tip;
    PrepareMenus(env);
    EXPECT_EQ(Entry(kMenuConvEdit, u"推測変換確定(&S)")->enable, tip ? kEnableAsk : kEnableHidden);
    EXPECT_EQ(Entry(kMenuConvEdit, u"1音確定(&O)")->enable, kEnableAsk) << tip;
    EXPECT_EQ(Entry(kMenuConvEdit, u"先頭1文字確定(&T)")->enable, kEnableAsk) << tip;
  }
}

// The key functions of the windows' menus in order (0 marks a separator, -1 an entry that
// runs a routine of the window or opens a submenu), and the command numbers of the palette menu.
TEST_F(ImeMenuTest, WindowMenusRunTheirKeyFunctionsInOrder) {
  const struct {
    int32_t table;
    std::vector<int32_t> keyFunctions;
  } kCases[] = {
      {kMenuCandSingle, {8, 9, 62, 63, 118, 119, 0, 28, 0, 142, 143, 0, -1, -1, 0, -1, 93, 0, 94, 95}},
      {kMenuCandMulti, {168, 170, 171, 172, 62, 63, 118, 119, 0, 173, 174, 0, 142, 143, 0, -1, 0, -1, 93}},
      {kMenuGuideCode, {8, 0, 29, 30, 0, 103, -1, 0, 180}},
      {kMenuGuideList, {110, 111, 112, 113, 114, 115, 116, 117, 0, 109, 0, 103, -1, 0, 180}},
      {kMenuGuideListCancel, {110, 111, 112, 113, 114, 115, 116, 117, 0, 225, 224, 0, 103, -1, 0, 180}},
      {kMenuHelp, {185, 186, 0, 187}},
      {kMenuDicSet, {17, 18, 19, 20, 21, 22, 23, 24, 25, 26}},
      {kMenuMacro, {145, 146, 147, 148, 149, 150, 151, 152, 153, 154, -1}},
      {kMenuConvEdit, {8, 158, 12, 13, 14, 15, 11, 6, 159, 0, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 0,
                       29, 27, 10, 60, 48, 49, 30, 59, 50, 47, 0, 53, 52, 55, 54, 0, 32, 31}},
  };
  // Compares the bare table order and ignores the enable values, so hidden entries count too. The
  // editing menu lists 17 to 26 here although no dictionary set is defined.
  for (const auto& c : kCases) {
    IMEMENUDEF* t = MenuTable(c.table);
    std::vector<int32_t> got;
    for (int i = 0; t[i].keyFunction != kKfEnd; ++i)
      got.push_back(IsSeparator(t[i]) ? 0 : t[i].keyFunction);
    EXPECT_EQ(got, c.keyFunctions) << "table " << c.table;
  }
  const struct {
    // In the editing menu a command does not follow from the position. Counting from 4608 and
    // place 0, 4632 is at place 24, but 4630 belongs to the very last entry, at place 38.
    int32_t command;
    int32_t keyFunction;
    int32_t mask;
  } kCommands[] = {
      {8192, kKfNone, 4}, {8193, kKfNone, 4}, {8194, 184, 4}, {4608, 8, 8},   {4632, 60, 8},
      {4630, 31, 8},      {4864, 185, 0x10}, {4866, 187, 0x10}, {4096, 145, 0x48}, {4105, 154, 0x48},
      {2304, 17, 8},      {2313, 26, 8},  // the editing menu's entries come first  {33, 155, 0x48},  {35, 189, 8},     {34, 188, 0x48},
  };
  for (const auto& c : kCommands) {
    IMEMENUDEF* e = FindMenuEntry(nullptr, c.command);
    ASSERT_NE(e, nullptr) << c.command;
    EXPECT_EQ(e->keyFunction, c.keyFunction) << c.command;
    EXPECT_EQ(e->mask, c.mask) << c.command;
  }
  // The separator of the character-kind menu that carries command 512.
  uint32_t n = 0;
  ImeMenuItems(env, kImeMenuRightMenu, 0xFF, false, 0, false, &n);
  // The first separator after the plain ID 0 has the same number as the entry ひらがな. An ID alone
  // therefore does not tell what a record is; its fType has to be looked at as well.
  std::vector<uint32_t> separators;
  for (const ImeMenuItem& item : ImeMenuItems(env, kImeMenuRightMenu, 0xFF, true, 2, false, &n))
    if (item.fType == 2) separators.push_back(item.wID);
  EXPECT_EQ(separators, (std::vector<uint32_t>{0, 512}));
}

TEST_F(ImeMenuTest, CheckMarksForEveryValue) {
  // Gives the first checked label, or an empty string when nothing is checked, which then fails
  // the comparison with the expected label.
  auto checked = [&](int32_t table) {
    IMEMENUDEF* t = MenuTable(table);
    for (int i = 0; t[i].keyFunction != kKfEnd; ++i)
      if (t[i].checked) return std::u16string(t[i].text);
    return std::u16string();
  };
  // One value goes into three fields at once, and values outside the known range are covered too:
  // okurigana 4 falls to 全て, and input modes 0 and 4 both mark 記号入力. Half mode 2 and 4 both mark
  // French, though the menu itself sends 4.
  const struct {
    int32_t value;
    const char16_t* okurigana;
    const char16_t* half;
    const char16_t* input;
  } kCases[] = {
      {0, u"本則(&H)", u"通常半角入力(&N)", u"記号入力(&G)"},
      {1, u"省く(&A)", u"発音半角入力(&P)", u"漢字入力(&K)"},
      {2, u"送る(&O)", u"仏語半角入力(&F)", u"半角入力(&H)"},
      {3, u"全て(&S)", u"独語半角入力(&G)", u"コード入力(&C)"},
      {4, u"全て(&S)", u"仏語半角入力(&F)", u"記号入力(&G)"},
  };
  for (const auto& c : kCases) {
    priv.okurigana = c.value;
    priv.halfMode = c.value;
    priv.inputMode = c.value;
    PrepareMenus(env);
    EXPECT_EQ(checked(kMenuOkurigana), c.okurigana) << c.value;
    EXPECT_EQ(checked(kMenuHalfInput), c.half) << c.value;
    EXPECT_EQ(checked(kMenuInputMode), c.input) << c.value;
  }
  const struct {
    // The detail counts only in mode 1: with mode 0 a detail of 2 leaves the mark on 連文節変換. Within
    // mode 1 a detail of 5 falls to the place name entry.
    int32_t convMode, detail;
    const char16_t* text;
  } kConv[] = {{0, 2, u"連文節変換(&R)"}, {1, 0, u"複合語変換･固有名詞優先(&K)"},
               {1, 1, u"複合語変換･氏名優先(&S)"}, {1, 5, u"複合語変換･地名優先(&T)"},
               {2, 0, u"自動変換(&J)"}};
  for (const auto& c : kConv) {
    priv.convMode = c.convMode;
    priv.compoundDetail = c.detail;
    PrepareMenus(env);
    EXPECT_EQ(checked(kMenuConvMode), c.text) << c.convMode << "/" << c.detail;
  }
  const struct {
    // Kana lock wins over Caps Lock: with both on, the mark is on カナ.
    bool kana, caps;
    const char16_t* text;
  } kCase[] = {{false, false, u"英小(&S)"}, {false, true, u"英大(&L)"}, {true, false, u"カナ(&K)"},
               {true, true, u"カナ(&K)"}};
  for (const auto& c : kCase) {
    env.kanaLock = c.kana;
    env.capsLock = c.caps;
    PrepareMenus(env);
    EXPECT_EQ(checked(kMenuLetterCase), c.text) << c.kana << c.caps;
  }
}

TEST_F(ImeMenuTest, EntriesAreLabelledByWhatTheyDo) {
  // Each row: the IME menu's entry by its command, its label, key function and handler.
  const struct {
    int32_t command;
    const char16_t* text;
    int32_t keyFunction, handler;
    int32_t submenu;
  } kCases[] = {
      {18, u"マクロ(&A)", 144, kHandlerRunKeyFunction, kMenuMacro},
      {35, u"AI辞書トレーナー(&L)", 189, kHandlerRunKeyFunction, kMenuNone},
      {25, u"辞書ユーティリティ(&U)", 179, kHandlerRunKeyFunction, kMenuNone},
  };
  for (const auto& c : kCases) {
    IMEMENUDEF* e = FindMenuEntry(MenuTable(kMenuIme), c.command);
    ASSERT_NE(e, nullptr) << c.command;
    ASSERT_NE(e->text, nullptr) << c.command;
    EXPECT_EQ(std::u16string(e->text), c.text) << c.command;
    EXPECT_EQ(e->keyFunction, c.keyFunction) << c.command;
    EXPECT_EQ(e->handler, c.handler) << c.command;
    EXPECT_EQ(MenuTableIdOf(e->submenu), c.submenu) << c.command;
  }
  // Every label reads as Japanese: kana, kanji or Japanese punctuation before its mnemonic.
  // Only the code system "JIS" and the macro slots ("1:[name]", named by the user) are not.
  auto japanese = [](const std::u16string& s) {
    // One character is enough. The ranges take in Japanese punctuation, hiragana and katakana, the
    // common kanji and the full-width forms, but not half-width katakana, which starts at 0xFF61.
    for (char16_t ch : s)
      if ((ch >= 0x3000 && ch <= 0x30FF) || (ch >= 0x4E00 && ch <= 0x9FFF) || (ch >= 0xFF00 && ch <= 0xFF60))
        return true;
    return false;
  };
  PrepareMenus(env);
  for (int32_t id = kMenuNone + 1; id < kMenuTableCount; ++id) {
    const IMEMENUDEF* t = MenuTable(id);
    for (int i = 0; t[i].keyFunction != kKfEnd; ++i) {
      if (!t[i].text) continue;
      std::u16string text = t[i].text;
      // Cuts the mnemonic off, so 漢字入力(&K) leaves 漢字入力. Without a mnemonic find returns npos and
      // substr keeps the whole label.
      std::u16string head = text.substr(0, text.find(u"(&"));
      // An unnamed macro slot leaves just "1:" here. The size test comes first so that head[1] is
      // not read from a shorter label.
      if (head == u"JIS" || (id == kMenuMacro && head.size() >= 2 && head[1] == u':')) continue;
      EXPECT_TRUE(japanese(head)) << "table " << id << " entry " << i;
    }
  }
  // The mnemonics of the IME menu tell its entries apart.
  std::set<char16_t> letters;
  const IMEMENUDEF* ime = MenuTable(kMenuIme);
  for (int i = 0; ime[i].keyFunction != kKfEnd; ++i) {
    if (!ime[i].text) continue;
    std::u16string text = ime[i].text;
    size_t amp = text.rfind(u'&');
    // Has to stop the test before the next line: npos + 1 wraps to 0, and the first character of
    // the label would be taken for its mnemonic.
    ASSERT_NE(amp, std::u16string::npos) << i;
    EXPECT_TRUE(letters.insert(text[amp + 1]).second) << "mnemonic used twice at entry " << i;
  }
}

// Counts the top level before and after the flag is set; exactly one more item must appear, so the
// flag may not change any other entry's visibility.
TEST_F(ImeMenuTest, IdeaVeinIsShownWhenTheMacroKeyWasFound) {
  uint32_t without = 0, with = 0;
  ImeMenuItems(env, kImeMenuRightMenu, 0xFF, false, 0, true, &without);
  env.macroKeyFound = true;
  ImeMenuItems(env, kImeMenuRightMenu, 0xFF, false, 0, true, &with);
  EXPECT_EQ(with, without + 1);
}

}  // namespace
}  // namespace ovra::ui

namespace ovra::ui {
namespace {

TEST(MenuMnemonicTest, LettersAndKanaKeysChooseTheirItems) {
  // Results are positions in this list, counted from 0, with -1 for no match. The last text has a
  // key name after its tab, which must not disturb finding its mnemonic W.
  std::vector<std::u16string> texts = {u"漢字入力(&K)", u"半角入力(&H)", u"1:[メール](&1)",
                                       u"単語登録(&W)...\tCtrl+BackSpace"};
  EXPECT_EQ(FindMnemonicItem(texts, u'h'), 1);
  EXPECT_EQ(FindMnemonicItem(texts, u'H'), 1);
  EXPECT_EQ(FindMnemonicItem(texts, u'w'), 3);
  // Half-width kana stand for the key that types them on a Japanese keyboard, so a mnemonic still
  // works while Kana lock is on.
  EXPECT_EQ(FindMnemonicItem(texts, u'ﾉ'), 0) << "ﾉ sits on the K key";
  EXPECT_EQ(FindMnemonicItem(texts, u'ｸ'), 1) << "ｸ sits on the H key";
  EXPECT_EQ(FindMnemonicItem(texts, u'ﾇ'), 2) << "ﾇ sits on the 1 key";
  EXPECT_EQ(FindMnemonicItem(texts, u'x'), -1);
  EXPECT_EQ(FindMnemonicItem(texts, u'ﾟ'), -1);
}

}  // namespace
}  // namespace ovra::ui
