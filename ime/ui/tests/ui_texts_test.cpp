// The texts the UI windows show: menus, tooltips, the tray's mode tips, key labels and the
// word-delete question. Katakana in them is full-width, except the half-width words that the
// product's own short texts are written with.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "ime/ui/bar_model.h"
#include "ime/ui/ime_menu.h"
#include "ime/ui/key_label.h"
#include "ime/ui/tip_texts.h"
#include "ime/ui/worddel_layout.h"
#include "ime/ui/yourei_layout.h"

namespace ovra::ui {
namespace {

bool HalfWidthKana(char16_t c) { return c >= 0xFF61 && c <= 0xFF9F; }

// The maximal half-width runs of a text that are not among the words `meant` half-width.
std::vector<std::u16string> StrayHalfWidth(const std::u16string& text, const std::set<std::u16string>& meant) {
  std::vector<std::u16string> stray;
  for (size_t i = 0; i < text.size();) {
    if (!HalfWidthKana(text[i])) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < text.size() && HalfWidthKana(text[j])) ++j;
    std::u16string run = text.substr(i, j - i);
    if (!meant.count(run)) stray.push_back(run);
    i = j;
  }
  return stray;
}

std::string Utf8(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) {
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

class FakeQueries : public CUiContextQueries {
 public:
  int nGetProp(int) override { return 1; }
  uint16_t pGetKeyListA(int) override { return kNoKey; }
  uint16_t pGetKeyListB(int) override { return kNoKey; }
};

// Texts of one kind and the half-width words they are written with on purpose.
struct TextGroup {
  const char* what;
  std::set<std::u16string> meant;
  std::vector<std::u16string> texts;
};

// Every text the UI shows, as far as the portable code makes it.
std::vector<TextGroup> ShownTexts() {
  // Menus, prepared from a context with named sets and macros: only the middle dot of
  // "変換･編集" and the compound modes; the system menu's tray item.
  TextGroup menus{"menus", {u"･"}, {}};
  IMCPRIVATE priv;
  std::memset(&priv, 0, sizeof(priv));
  FakeQueries queries;
  MenuEnvironment env;
  env.priv = &priv;
  env.queries = &queries;
  env.hasContext = env.contextOpen = true;
  env.trayIconShown = true;
  env.setDefined[0] = true;
  env.setNames[0] = u"標準";
  env.macroNames[0] = "mail";
  PrepareMenus(env);
  for (int32_t id = kMenuNone + 1; id < kMenuTableCount; ++id) {
    const IMEMENUDEF* t = MenuTable(id);
    for (int i = 0; t[i].keyFunction != kKfEnd; ++i)
      if (t[i].text) menus.texts.push_back(MenuItemText(env, t[i]));
  }
  TextGroup tray{"tray", {u"ﾄﾚｲ", u"ｶﾀｶﾅ", u"ｺｰﾄﾞ", u"ｵﾌ"}, {}};
  uint32_t count = 0;
  for (const ImeMenuItem& item : ImeMenuItems(env, 0, 0xFF, false, 0, false, &count))
    tray.texts.push_back(item.text);
  for (int i = 0; i < kTrayModeCount; ++i) tray.texts.push_back(TrayMode(i).tip);
  // The bar tooltip's values in every mode: the short mode and state names.
  TextGroup tips{"tooltip values",
                 {u"ｺｰﾄﾞ", u"ﾛｰﾏ", u"ｶﾅ", u"ｶﾀｶﾅ", u"ﾒﾓﾘ", u"ﾄﾚｲ", u"ｻｲｽﾞ", u"ﾓｰﾄﾞ", u"ｷｰﾎﾞｰﾄﾞ", u"･"},
                 {}};
  TipValueEnvironment tip;
  tip.priv = &priv;
  for (int mode = 0; mode < 6; ++mode) {
    priv.inputMode = priv.charKind = priv.fixedCharKind = priv.alphaKind = mode;
    priv.convMode = priv.compoundDetail = priv.learning = priv.okurigana = priv.halfMode = mode % 4;
    priv.romaji = priv.colloquial = priv.kanaLock = mode & 1;
    priv.capsLock = (mode >> 1) & 1;
    priv.charKindFlags = mode < 2 ? 0 : mode < 4 ? 0x10 : 0x20;
    tip.contextOpen = tip.windowsNt3 = tip.toolBarMaximised = mode & 1;
    for (int id = 0; id < 600; ++id) tips.texts.push_back(BarTipValue(id, tip, nullptr));
  }
  // Key labels of every keyboard with Shift and Ctrl: the PC-98 function keys "f･1".
  TextGroup keys{"key labels", {u"･"}, {}};
  for (int32_t type : {0, 1, 3, 0x500, 0xD07, 13, 0xD01, 99})
    for (int code = 0; code < 0x200; ++code)
      keys.texts.push_back(KeyLabel(uint16_t(0x1400 | code), type));
  TextGroup others{"word-delete question", {}, {WordDelQuestion(u"汽車")}};
  TextGroup yourei{"usage examples", {u"･･･"}, {kYoureiDots}};
  return {menus, tray, tips, keys, others, yourei};
}

TEST(UiTextsTest, KatakanaIsFullWidthExceptTheWordsMeantHalf) {
  size_t all = 0;
  for (const TextGroup& group : ShownTexts()) {
    all += group.texts.size();
    for (const std::u16string& text : group.texts)
      for (const std::u16string& run : StrayHalfWidth(text, group.meant))
        ADD_FAILURE() << group.what << ": half-width \"" << Utf8(run) << "\" in \"" << Utf8(text) << "\"";
  }
  EXPECT_GT(all, 1000u);
  // The scan tells a stray word from a meant one.
  EXPECT_EQ(StrayHalfWidth(u"入力ﾓｰﾄﾞﾒﾆｭｰ", {u"ﾓｰﾄﾞ"}), std::vector<std::u16string>{u"ﾓｰﾄﾞﾒﾆｭｰ"});
  EXPECT_TRUE(StrayHalfWidth(u"入力ﾓｰﾄﾞ：ｶﾅ漢字入力", {u"ﾓｰﾄﾞ", u"ｶﾅ"}).empty());
}

}  // namespace
}  // namespace ovra::ui
