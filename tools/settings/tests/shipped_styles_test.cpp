#include "tools/settings/shipped_styles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "platform/cp932.h"
#include "platform/profile.h"
#include "platform/tests/temp_dir.h"
#include "platform/utf.h"
#include "tools/settings/key_model.h"
#include "tools/settings/style_file.h"
#include "tools/settings/style_page_model.h"

namespace ovra::settings {
namespace {

std::u16string U(const char* utf8) { return platform::Utf8ToUtf16(utf8); }

// Writes the list into a fresh folder and runs the writer over it; the writer's error text.
std::string MakeFromList(const std::string& list) {
  platform_test::TempDir dir;
  const std::string path = platform::Utf16ToUtf8(dir.File(u"list.tsv"));
  std::ofstream(path, std::ios::binary) << list;
  std::string error;
  if (MakeShippedStyles(path, dir.Path(), &error) == 0) return "(written)";
  return error.substr(error.find("list.tsv"));
}

TEST(ShippedStylesListTest, NamesAreTheOnesTheKeyEditorShows) {
  EXPECT_EQ(KeyStateByHeading(u"入力中"), 1);
  EXPECT_EQ(KeyStateByHeading(u"記号入力"), 7);
  EXPECT_EQ(KeyFuncByName(u"変換/次候補"), 8);
  EXPECT_EQ(KeyFuncByName(u"AI辞書ﾄﾚｰﾅｰ"), 189);
  struct Case {
    const char* name;
    uint16_t code;
  } const keys[] = {
      {"ｽﾍﾟｰｽ", 0x0020},       {"Shift+ｽﾍﾟｰｽ", 0x0420}, {"F5", 0x0125},
      {"Shift+Ctrl+F5", 0x1525}, {"Ctrl+S", 0x1013},      {"Shift+Esc", 0x051B},
      {"無変換", 0x016B},        {"→", 0x0167},          {"ひらがな", 0x0150},
      {"Ctrl+Shift+F5", kNoKey},  // the editor writes Shift first
      {"F13", kNoKey},            // no name on the standard keyboard
      {"Shift+ひらがな", kNoKey},  // not offered by the editor
  };
  for (const Case& c : keys) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(KeyCodeByName(U(c.name)), c.code);
  }
}

// A wrong row stops the build with the list's line number and the reason.
TEST(ShippedStylesListTest, BadRowsStopTheWriterNamingTheirLine) {
  const std::string style = "# list\nA.STY\tcolour\t0\t0\t-\n";  // line 2
  struct Case {
    std::string row;  // line 3
    const char* error;
  } const cases[] = {
      {"key\tA.STY\t入力中\tF5\t文字ﾊﾟﾚｯﾄ", "(written)"},
      {"key\tA.STY\t入力途中\tF5\t文字ﾊﾟﾚｯﾄ", "list.tsv:3: no input state named \"入力途中\""},
      {"key\tA.STY\t入力中\tF55\t文字ﾊﾟﾚｯﾄ", "list.tsv:3: no key named \"F55\""},
      {"key\tA.STY\t入力中\tF5\t文字ﾊﾟﾚｯﾄX", "list.tsv:3: no key function named \"文字ﾊﾟﾚｯﾄX\""},
      {"key\tB.STY\t入力中\tF5\t文字ﾊﾟﾚｯﾄ", "list.tsv:3: the key row names \"B.STY\", which is not listed"},
      {"key\tA.STY\t入力中\tF5", "list.tsv:3: a key row has five fields"},
      {"B.STY\tcolor\t0\t0\t-", "list.tsv:3: colours are \"colour\" or \"mono\""},
      {"B.STY\tcolour\t2\t0\t-", "list.tsv:3: a flag is 0 or 1"},
      {"B.STY\tcolour\t0\t0\twha", "list.tsv:3: a romaji entry is romaji=kana"},
      {"A.STY\tcolour\t0\t0\t-", "list.tsv:3: A.STY is listed twice"},
      // Rules of the table: a function not valid in the state, a fifth key, a function left keyless.
      {"key\tA.STY\t文字未入力\tF5\t変換/次候補", "list.tsv:3: A.STY: 文字未入力: 変換/次候補 cannot run in this state"},
      {"key\tA.STY\t変換中\tCtrl+A\t変換/次候補\nkey\tA.STY\t変換中\tCtrl+B\t変換/次候補",
       "list.tsv:4: A.STY: 変換中: 変換/次候補 already holds four keys"},
      {"key\tA.STY\t変換中\t→\t文節区切り伸張", "list.tsv:3: A.STY: 変換中: 文節後移動 is left without a key"},
      {"key\tA.STY\t変換中\t→\t-", "list.tsv:3: A.STY: 変換中: 文節後移動 is left without a key"},
      // ... unless a later row gives it another one.
      {"key\tA.STY\t変換中\t→\t文節区切り伸張\nkey\tA.STY\t変換中\tShift+→\t文節後移動", "(written)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(MakeFromList(style + c.row + "\n").rfind(c.error, 0), 0u) << MakeFromList(style + c.row + "\n");
  }
}

#ifdef OVRA_STYLES_DIR
std::u16string StylePath(const char16_t* name) {
  return platform::cp932::ToUtf16(OVRA_STYLES_DIR) + u"/" + name;
}

// The key table of a shipped file as the module reads it.
std::unique_ptr<KEYASSIGNIMAGE> ReadKeys(const std::u16string& path) {
  auto image = std::make_unique<KEYASSIGNIMAGE>();
  std::memset(image.get(), 0xFF, sizeof *image);
  const std::string value =
      platform::cp932::FromUtf16(platform::GetProfileString(kStyleTableSection, u"キー", u"", path));
  EXPECT_EQ(ParseKeyValue(value, image.get()), 1);
  return image;
}

// The function a key runs in a state, -1 when none; a key held twice in a state fails.
int FuncOfKey(const KEYASSIGNIMAGE& image, int state, uint16_t key) {
  int func = -1;
  for (int r = image.pairs[state].first; r < image.pairs[state].end; ++r) {
    for (uint16_t k : image.rows[r].keys) {
      if (k != key) continue;
      EXPECT_EQ(func, -1) << "key " << std::hex << key << " twice in state " << state;
      func = image.rows[r].func;
    }
  }
  return func;
}

// Every (state, key) pair either table holds.
std::set<std::pair<int, uint16_t>> Keys(const KEYASSIGNIMAGE& a, const KEYASSIGNIMAGE& b) {
  std::set<std::pair<int, uint16_t>> keys;
  for (const KEYASSIGNIMAGE* image : {&a, &b}) {
    for (int s = 0; s < kKeyStates; ++s) {
      for (int r = image->pairs[s].first; r < image->pairs[s].end; ++r) {
        for (uint16_t k : image->rows[r].keys) {
          if (k != kNoKey) keys.insert({s, k});
        }
      }
    }
  }
  return keys;
}

// The key assignments data/styles/README.md promises for each convention.
TEST(ShippedStylesTest, ConventionsHoldTheKeysTheirDescriptionPromises) {
  struct Case {
    const char16_t* file;
    const char* state;
    const char* key;
    const char* func;
  } const cases[] = {
      // The platform's input method: the factory's F6-F10, Ctrl+U/I/O/P/T, Space and Esc, plus F5.
      {u"OVRMSIME.STY", "入力中", "F6", "ひらがな(後)変換"},
      {u"OVRMSIME.STY", "変換中", "Ctrl+T", "半角無変換(後)変換"},
      {u"OVRMSIME.STY", "変換中", "Shift+ｽﾍﾟｰｽ", "変換/前候補"},
      {u"OVRMSIME.STY", "変換中", "Esc", "全変換取消"},
      {u"OVRMSIME.STY", "文字未入力", "Ctrl+BackSpace", "確定ｱﾝﾄﾞｩ"},
      {u"OVRMSIME.STY", "文字未入力", "F5", "文字ﾊﾟﾚｯﾄ"},
      {u"OVRMSIME.STY", "入力中", "F5", "文字ﾊﾟﾚｯﾄ"},
      {u"OVRMSIME.STY", "変換中", "F5", "文字ﾊﾟﾚｯﾄ"},
      // WX: 無変換 commits while typing, gives hiragana in a conversion; Ctrl+無変換 katakana.
      {u"OVRWXG.STY", "入力中", "無変換", "全文確定"},
      {u"OVRWXG.STY", "入力中", "Ctrl+無変換", "順次ｶﾀｶﾅ後変換"},
      {u"OVRWXG.STY", "変換中", "無変換", "ひらがな(後)変換"},
      {u"OVRWXG.STY", "全候補表示中", "無変換", "ひらがな(後)変換"},
      {u"OVRWXG.STY", "文節区切り直し中", "Ctrl+無変換", "順次ｶﾀｶﾅ後変換"},
      {u"OVRWXG.STY", "変換中", "Ctrl+→", ""},
      {u"OVRWX3.STY", "入力中", "無変換", "全文確定"},
      {u"OVRWX3.STY", "次候補表示中", "無変換", "ひらがな(後)変換"},
      {u"OVRWX3.STY", "変換中", "Ctrl+→", "文節区切り伸張"},
      {u"OVRWX3.STY", "次候補表示中", "Ctrl+←", "文節区切り収縮"},
      // VJE: → and ← re-cut the clause, Shift+→ and Shift+← move.
      {u"OVRVJE.STY", "変換中", "→", "文節区切り伸張"},
      {u"OVRVJE.STY", "変換中", "←", "文節区切り収縮"},
      {u"OVRVJE.STY", "次候補表示中", "Shift+→", "文節後移動"},
      {u"OVRVJE.STY", "次候補表示中", "Shift+←", "文節前移動"},
      {u"OVRVJE.STY", "変換中", "Ctrl+S", ""},
      // OAK: the Ctrl+E/S/D/X diamond.
      {u"OVROAK.STY", "入力中", "Ctrl+S", "ｶｰｿﾙ前移動"},
      {u"OVROAK.STY", "入力中", "Ctrl+D", "ｶｰｿﾙ後移動"},
      {u"OVROAK.STY", "入力中", "Ctrl+A", "ｶｰｿﾙ先頭移動"},
      {u"OVROAK.STY", "入力中", "Ctrl+F", "ｶｰｿﾙ末尾移動"},
      {u"OVROAK.STY", "変換中", "Ctrl+S", "文節前移動"},
      {u"OVROAK.STY", "次候補表示中", "Ctrl+D", "文節後移動"},
      {u"OVROAK.STY", "変換中", "Ctrl+E", "変換/前候補"},
      {u"OVROAK.STY", "次候補表示中", "Ctrl+X", "変換/次候補"},
      {u"OVROAK.STY", "文節区切り直し中", "Ctrl+S", "文節区切り収縮"},
      {u"OVROAK.STY", "変換中", "→", "文節後移動"},
      // The OAK variant: the diamond and VJE's arrows.
      {u"OVROAKV.STY", "変換中", "Ctrl+D", "文節後移動"},
      {u"OVROAKV.STY", "変換中", "→", "文節区切り伸張"},
      {u"OVROAKV.STY", "次候補表示中", "Shift+←", "文節前移動"},
      // The word processors: F6-F10 choose the characters before typing; Esc takes back a clause.
      {u"OVRBNGDP.STY", "文字未入力", "F6", "入力文字種全角ひらがな(あ)"},
      {u"OVRBNGDP.STY", "文字未入力", "F7", "入力文字種全角ｶﾀｶﾅ(ア)"},
      {u"OVRBNGDP.STY", "文字未入力", "F8", "入力文字種半角ｶﾀｶﾅ(ｱ)"},
      {u"OVRBNGDP.STY", "文字未入力", "F9", "入力文字種全角無変換(Ａ)"},
      {u"OVRBNGDP.STY", "文字未入力", "F10", "入力文字種半角無変換(A)"},
      {u"OVRBNGDP.STY", "変換中", "Esc", "変換取消"},
      {u"OVRBNGDP.STY", "変換中", "Shift+Esc", "全変換取消"},
      {u"OVRBNGDP.STY", "入力中", "F6", "ひらがな(後)変換"},
      {u"OVRBNG98.STY", "文字未入力", "F9", "入力文字種全角無変換(Ａ)"},
      {u"OVRBNG98.STY", "変換中", "Esc", "変換取消"},
      // The others keep the factory keys.
      {u"OVRA13.STY", "文字未入力", "F5", ""},
      {u"OVRA13P.STY", "変換中", "→", "文節後移動"},
      {u"OVRMROMA.STY", "入力中", "無変換", "順次ｶﾀｶﾅ後変換"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(c.file) + " " + c.state + " " + c.key);
    const auto keys = ReadKeys(StylePath(c.file));
    const int state = KeyStateByHeading(U(c.state));
    const uint16_t key = KeyCodeByName(U(c.key));
    ASSERT_GE(state, 0);
    ASSERT_NE(key, kNoKey);
    EXPECT_EQ(FuncOfKey(*keys, state, key), *c.func ? KeyFuncByName(U(c.func)) : -1);
  }
}

// Every file holds the factory key table except where its rows in the list change it, keeps a
// key for every function the factory gives one, and holds no key twice in a state.
TEST(ShippedStylesTest, KeysTheListLeavesAloneKeepTheirFactoryFunction) {
  std::ifstream in(OVRA_STYLES_LIST, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  std::vector<ShippedStyle> styles;
  std::string error;
  ASSERT_TRUE(ParseShippedStyles(text.str(), "styles.tsv", &styles, &error)) << error;
  ASSERT_EQ(styles.size(), 12u);
  auto factory = std::make_unique<KEYASSIGNIMAGE>();
  GetDefaultKeyTable(factory.get());
  int changedFiles = 0;
  for (const ShippedStyle& style : styles) {
    SCOPED_TRACE(style.file);
    const auto keys = ReadKeys(StylePath(platform::Utf8ToUtf16(style.file).c_str()));
    std::map<std::pair<int, uint16_t>, int> listed;  // the last row for each (state, key)
    for (const ShippedKeyChange& c : style.keys) listed[{c.state, c.key}] = c.func;
    changedFiles += !style.keys.empty();
    for (const auto& [state, key] : Keys(*factory, *keys)) {
      const auto row = listed.find({state, key});
      const int expected = row != listed.end() ? row->second : FuncOfKey(*factory, state, key);
      EXPECT_EQ(FuncOfKey(*keys, state, key), expected) << "state " << state << " key " << std::hex << key;
    }
    for (int s = 0; s < kKeyStates; ++s) {
      for (int r = factory->pairs[s].first; r < factory->pairs[s].end; ++r) {
        bool held = false;
        const int func = factory->rows[r].func;
        for (int q = keys->pairs[s].first; q < keys->pairs[s].end; ++q) {
          if (keys->rows[q].func != func) continue;
          for (uint16_t k : keys->rows[q].keys) held |= k != kNoKey;
        }
        EXPECT_TRUE(held) << "state " << s << " function " << func << " has no key";
      }
    }
  }
  EXPECT_EQ(changedFiles, 8);  // the seven conventions and OVRBNG98 (as OVRBNGDP)
}
#endif

}  // namespace
}  // namespace ovra::settings
