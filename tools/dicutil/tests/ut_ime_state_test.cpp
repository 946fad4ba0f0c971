#include "tools/dicutil/ut_ime_state.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/profile.h"
#include "platform/tests/temp_dir.h"
#include "tools/dicutil/ut_settings.h"

namespace ovra::dicutil {
namespace {

// One input context shared by every window, as the outside library shows it: open status,
// conversion and sub mode words and the field option, each setter answering the old value.
class FakeImeLib : public IUtImeLib {
 public:
  void* GetContext(void*) override {
    ++held;
    return &open;
  }
  void ReleaseContext(void*, void* context) override {
    EXPECT_EQ(context, &open);
    --held;
  }
  void SetEditOptions(void*, void*, int flag, uint32_t options) override {
    editFlag = flag;
    editOptions = options;
  }
  void ResetEditOptions(void*, void*, int) override { editOptions = 0; }
  int IsOvraActive() override { return active; }
  int GetImeLink() override { return link; }
  int CanQuerySettings() override { return canQuery; }
  int GetOkuriganaMode(void*) override { return okuri; }
  int OpenIme(void*) override { return Swap(&open, 1); }
  int CloseIme(void*) override { return Swap(&open, 0); }
  int GetConvMode(void*) override { return conv; }
  int SetConvMode(void*, int v) override { return Swap(&conv, v); }
  int SetSubMode(void*, int v) override { return Swap(&sub, v); }
  int GetFieldOption(void*) override { return fieldOption; }
  int SetFieldOption(void*, int v) override { return Swap(&fieldOption, v); }
  int GetOpenValue(void*) override {
    ++openQueries;
    return 5;
  }

  static int Swap(int* slot, int v) {
    const int old = *slot;
    *slot = v;
    return old;
  }

  int open = 0, conv = 0x19, sub = 7, fieldOption = 3;
  int active = 0, link = 13, canQuery = 1, okuri = -1;
  int held = 0, editFlag = 0, openQueries = 0;
  uint32_t editOptions = 0;
};

class UtImeStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UtSetImeLib(&lib_);
    UtSetEnvFile(ini_, true);
  }
  void TearDown() override {
    EXPECT_EQ(lib_.held, 0);  // every context taken was released
    UtSetImeLib(nullptr);
    UtSetEnvFile(u"", false);
  }
  void Put(const char16_t* section, const char16_t* key, const char16_t* value) {
    ASSERT_EQ(platform::WriteProfileString(section, key, value, ini_), platform::Err::kOk);
  }
  FakeImeLib lib_;
  platform_test::TempDir dir_;
  std::u16string ini_ = dir_.File("ovra13w.ini");
  int window_ = 0;
};

TEST_F(UtImeStateTest, OptionsFromTheLiveInputMethodOrTheFile) {
  struct Case {
    int active, link, canQuery, liveOkuri;
    const char16_t* fileOkuri;  // nullptr: missing
    int live, okurigana;
  };
  const Case cases[] = {
      {0, 13, 1, 1, u"送る", 0, 2},   // not active: the file
      {1, 13, 1, 3, u"送る", 13, 0},  // live 3 means neither
      {1, 13, 1, 1, u"送る", 13, 1},
      {1, 13, 1, 2, nullptr, 13, 2},
      {1, 13, 1, -1, u"省く", 13, 1},  // live cannot answer
      {1, 13, 0, 1, u"省く", 0, 1},    // no live getters
      {1, 0, 1, 1, u"省く", 0, 1},     // no module linked
      {2, 13, 1, 1, u"その他", 0, 0},
      {1, 13, 1, 9, nullptr, 13, 0},   // an unknown live mode is neither
  };
  for (const Case& c : cases) {
    platform::WriteProfileString(u"入力・変換", u"送り仮名", c.fileOkuri, ini_);
    lib_.active = c.active;
    lib_.link = c.link;
    lib_.canQuery = c.canQuery;
    lib_.okuri = c.liveOkuri;
    CUtImeState state;
    state.Init(&window_);
    EXPECT_EQ(UtImeOptions().nLive, c.live) << c.active << c.liveOkuri;
    EXPECT_EQ(UtImeOptions().nOkurigana, c.okurigana) << c.active << c.liveOkuri;
  }
  EXPECT_EQ(lib_.editFlag, 1);
  EXPECT_EQ(lib_.editOptions, 0x700u);
  CUtImeState state;
  state.Term(&window_);
  EXPECT_EQ(lib_.editOptions, 0u);
}

TEST_F(UtImeStateTest, OptionsOfTheSettingsFile) {
  CUtImeState state;
  state.Init(&window_);  // nothing in the file: the defaults
  const UTIMEOPTIONS& o = UtImeOptions();
  EXPECT_EQ(o.bNewJis, 1);
  EXPECT_EQ(std::u16string(o.szFontFace), u"ＭＳ Ｐゴシック");
  EXPECT_EQ(o.bRegistAsSystem, 0);
  EXPECT_EQ(o.bCandidateLimit, 0);
  EXPECT_EQ(o.bWidthPresent, 0);
  EXPECT_EQ(state.Reading().nSavedFieldOption, 3);
  EXPECT_EQ(state.Word().nSavedFieldOption, 3);

  Put(u"入力・変換", u"新ＪＩＳ対応", u"しない");
  Put(u"辞書ユーティリティ", u"表示フォント", u"");
  Put(u"辞書ユーティリティ", u"システム単語で登録", u"する");
  Put(u"辞書ユーティリティ", u"候補の制限", u"する");
  state.Init(&window_);
  EXPECT_EQ(o.bNewJis, 0);
  EXPECT_EQ(std::u16string(o.szFontFace), u"");
  EXPECT_EQ(o.bRegistAsSystem, 1);
  EXPECT_EQ(o.bCandidateLimit, 1);

  // A face longer than the 32-byte read is cut on a character, within the field.
  Put(u"辞書ユーティリティ", u"表示フォント", std::u16string(20, u'游').c_str());
  Put(u"辞書ユーティリティ", u"候補の制限", u"しない");
  state.Init(&window_);
  EXPECT_EQ(std::u16string(o.szFontFace), std::u16string(15, u'游'));
  EXPECT_EQ(o.bCandidateLimit, 0);
}

TEST_F(UtImeStateTest, FieldsKeepTheirOwnModes) {
  CUtImeState state;
  state.Init(&window_);
  // The program's state: closed, conversion 0x19, sub mode 7, field option 3.
  EXPECT_EQ(state.UtImeOnSetFocus(&window_), 7);
  EXPECT_EQ(lib_.open, 1);
  EXPECT_EQ(lib_.sub, 1);       // reading fields start with sub mode 1
  EXPECT_EQ(lib_.conv, 0x19);   // and the program's conversion mode
  EXPECT_EQ(lib_.fieldOption, 0);
  // The user changes the field's modes, then leaves.
  lib_.conv = 0x09;
  lib_.sub = 2;
  EXPECT_EQ(state.UtImeOnKillFocus(&window_), 2);
  EXPECT_EQ(lib_.open, 0);
  EXPECT_EQ(lib_.conv, 0x19);
  EXPECT_EQ(lib_.sub, 7);
  EXPECT_EQ(lib_.fieldOption, 3);
  // The next visit brings back what the user left.
  state.UtImeOnSetFocus(&window_);
  EXPECT_EQ(lib_.conv, 0x09);
  EXPECT_EQ(lib_.sub, 2);
  EXPECT_EQ(lib_.open, 1);
  state.UtImeOnKillFocus(&window_);

  // A word field shares nothing with reading fields and starts with sub mode 0.
  lib_.open = 1;
  EXPECT_EQ(state.UtImeOnSetFocus2(&window_), 7);
  EXPECT_EQ(lib_.sub, 0);
  EXPECT_EQ(lib_.conv, 0x19);
  lib_.open = 0;  // the user closes the input method in the word field
  state.UtImeOnKillFocus2(&window_);
  EXPECT_EQ(lib_.open, 1);  // the program's open status comes back
  EXPECT_EQ(state.Word().nOpenToSet, 0);
  state.UtImeOnSetFocus2(&window_);
  EXPECT_EQ(lib_.open, 0);  // and the field's own next time
  state.UtImeOnKillFocus2(&window_);
}

TEST_F(UtImeStateTest, PageBracketHoldsTheFieldOption) {
  lib_.fieldOption = 6;
  EXPECT_EQ(nUtSetImeOpenOnFocus(&window_, 1), 6);
  EXPECT_EQ(lib_.fieldOption, 0);
  EXPECT_EQ(lib_.openQueries, 1);
  EXPECT_EQ(nUtSetImeOpenOnFocus(&window_, 0), 0);
  EXPECT_EQ(lib_.fieldOption, 6);
  lib_.fieldOption = 4;
  nUtSetImeOpenOnFocus(&window_, 2);
  EXPECT_EQ(lib_.fieldOption, 0);
  nUtSetImeOpenOnFocus(&window_, 3);
  EXPECT_EQ(lib_.fieldOption, 4);
  EXPECT_EQ(nUtGetImeOpen(&window_), 5);
}

}  // namespace
}  // namespace ovra::dicutil
