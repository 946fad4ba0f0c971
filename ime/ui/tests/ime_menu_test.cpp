#include "ime/ui/ime_menu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>

#include "common/imeesc.h"

namespace ovra::ui {
namespace {

class FakeContext : public CUiContextQueries {
 public:
  int nGetProp(int kf) override { return unavailable.count(kf) ? 0 : 1; }
  uint16_t pGetKeyListA(int kf) override { return Key(kf); }
  uint16_t pGetKeyListB(int kf) override { return Key(kf); }
  uint16_t Key(int kf) const {
    auto it = keys.find(kf);
    return it == keys.end() ? kNoKey : it->second;
  }
  std::set<int> unavailable;
  std::map<int, uint16_t> keys;
};

class ImeMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(&priv, 0, sizeof(priv));
    priv.inputMode = 1;
    priv.charKind = 1;
    priv.romaji = 1;
    priv.punctSet = 1;
    priv.punctFlags = 15;
    env.priv = &priv;
    env.queries = &context;
    env.hasContext = true;
    env.contextOpen = true;
    env.keyboardType = 7;
  }
  IMEMENUDEF* Entry(int32_t table, const char16_t* text) {
    IMEMENUDEF* t = MenuTable(table);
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
  IMEMENUDEF stray[2] = {};
  EXPECT_EQ(MenuTableIdOf(stray), kMenuNone);
  EXPECT_EQ(MenuTableIdOf(MenuTable(kMenuIme) + 1), kMenuNone);
  EXPECT_EQ(MenuForUiRequest(kUiReqMacroMenu), kMenuMacro);
  EXPECT_EQ(MenuForUiRequest(12), kMenuNone);
}

TEST_F(ImeMenuTest, CheckMarksFollowTheContext) {
  priv.inputMode = 3;
  priv.charKindFlags = 0x10;
  priv.fixedCharKind = 4;
  priv.convMode = 1;
  priv.compoundDetail = 1;
  priv.halfMode = 2;  // French
  priv.okurigana = 7;
  priv.romaji = 0;
  priv.colloquial = 1;
  priv.punctSet = 0;
  env.capsLock = true;
  PrepareMenus(env);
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
  priv.alphaKind = 3;
  PrepareMenus(env);
  EXPECT_EQ(checked(kMenuCharKind), u"全角英字(&J)");
  EXPECT_EQ(Entry(kMenuCharKind, u"全角英字(&J)")->enable, 0);
  priv.romaji = 1;
  PrepareMenus(env);
  EXPECT_EQ(Entry(kMenuCharKind, u"全角英字(&J)")->enable, 1);
}

TEST_F(ImeMenuTest, SubmenuEntriesTakeTheAvailabilityOfTheirKeyFunction) {
  context.unavailable = {82};
  PrepareMenus(env);
  EXPECT_EQ(Entry(kMenuConvMode, u"自動変換(&J)")->enable, 0);
  EXPECT_EQ(Entry(kMenuInputMode, u"半角入力(&H)")->enable, 1);
  EXPECT_TRUE(MenuEntryGrayed(env, *Entry(kMenuIme, u"漢字変換モード(&C)")));
  EXPECT_FALSE(MenuEntryGrayed(env, *Entry(kMenuIme, u"文字入力モード(&I)")));
}

TEST_F(ImeMenuTest, PunctuationTextsFollowTheFlags) {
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
  env.setNameLimit = 5;
  env.setDefined[9] = true;
  env.setNames[9] = u"末尾";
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
  EXPECT_EQ(Entry(kMenuConvEdit, u"辞書セット2変換(&2)")->enable, kEnableHidden);
  // Without a limit the whole name stays (at most 80 characters).
  env.setNameLimit = -1;
  PrepareMenus(env);
  EXPECT_EQ(std::u16string(sets[2].text), u"[とても長い辞書セットの名前]変換(&3)");
}

TEST_F(ImeMenuTest, MacroMenuWithoutNamesHoldsOneGrayedItem) {
  PrepareMenus(env);
  IMEMENUDEF* macro = MenuTable(kMenuMacro);
  int shown = 0;
  const IMEMENUDEF* only = nullptr;
  for (int i = 0; macro[i].keyFunction != kKfEnd; ++i)
    if (macro[i].enable != kEnableHidden) ++shown, only = &macro[i];
  ASSERT_EQ(shown, 1);
  EXPECT_EQ(std::u16string(only->text), u"（登録なし）");
  EXPECT_TRUE(MenuEntryGrayed(env, *only));

  env.macroNames[0] = "\x83\x81\x81\x5B\x83\x8B";  // メール
  env.macroNames[2] = "Backup";
  env.macroNameLimit = 3;
  PrepareMenus(env);
  EXPECT_EQ(std::u16string(macro[0].text), u"1:[メール](&1)");
  EXPECT_EQ(std::u16string(macro[1].text), u"2:(&2)");
  EXPECT_EQ(std::u16string(macro[2].text), u"3:[Bac...](&3)");
  EXPECT_EQ(macro[2].enable, kEnableAsk);
  EXPECT_EQ(macro[3].enable, kEnableHidden);
  EXPECT_EQ(macro[10].enable, kEnableHidden);
}

TEST_F(ImeMenuTest, ItemTextsCarryTheKeyAfterATab) {
  context.keys[KF_REGISTER_WORD] = 0x1000 | 0x108;
  PrepareMenus(env);
  IMEMENUDEF* reg = Entry(kMenuIme, u"単語登録(&W)");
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
  EXPECT_EQ(a.first.value, KF_KANA_LOCK_OFF);
  EXPECT_FALSE(MenuHandlerAction(kHCandPin, &a));
  EXPECT_FALSE(MenuHandlerAction(9999, &a));
}

TEST_F(ImeMenuTest, SystemMenuItemsAndTheirCount) {
  context.keys[KF_CHAR_PALETTE] = 0x400 | 0x121;
  for (uint32_t type : {0xFFu, 1u, 8u, 0x48u}) {
    uint32_t counted = 0, listed = 0;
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
      EXPECT_NE(item.wID, 0u);
    }
  }
  EXPECT_TRUE(sawPalette);
  // Only the configure entries.
  items = ImeMenuItems(env, kImeMenuRightMenu, 4, false, 0, false, &n);
  for (const auto& item : items) EXPECT_TRUE(item.wID == 20 || item.wID == 24 || item.fType == 2);
  // A submenu by its parent's command, and an unknown parent.
  items = ImeMenuItems(env, kImeMenuRightMenu, 0xFF, true, 3, false, &n);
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
  std::vector<std::u16string> texts = {u"漢字入力(&K)", u"半角入力(&H)", u"1:[メール](&1)",
                                       u"単語登録(&W)...\tCtrl+BackSpace"};
  EXPECT_EQ(FindMnemonicItem(texts, u'h'), 1);
  EXPECT_EQ(FindMnemonicItem(texts, u'H'), 1);
  EXPECT_EQ(FindMnemonicItem(texts, u'w'), 3);
  EXPECT_EQ(FindMnemonicItem(texts, u'ﾉ'), 0) << "ﾉ sits on the K key";
  EXPECT_EQ(FindMnemonicItem(texts, u'ｸ'), 1) << "ｸ sits on the H key";
  EXPECT_EQ(FindMnemonicItem(texts, u'ﾇ'), 2) << "ﾇ sits on the 1 key";
  EXPECT_EQ(FindMnemonicItem(texts, u'x'), -1);
  EXPECT_EQ(FindMnemonicItem(texts, u'ﾟ'), -1);
}

}  // namespace
}  // namespace ovra::ui
