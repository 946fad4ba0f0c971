// What the list-edit tests share: a user dictionary in a fresh connection, words put into it
// through the request layer, and the list operation read the way the page's worker reads it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/dicutil/pages/listedit/ut_list_edit_op.h"
#include "tools/dicutil/tests/conn_test_util.h"
#include "tools/dicutil/ut_request.h"
#include "tools/dicutil/ut_settings.h"

namespace list_edit_test {

using ovra::dicutil::CDualString;
using ovra::dicutil::UtListWord;

// Thirty half-width kana in the engine's reading order.
inline const char* const kKana[] = {"ｱ", "ｲ", "ｳ", "ｴ", "ｵ", "ｶ", "ｷ", "ｸ", "ｹ", "ｺ",
                                    "ｻ", "ｼ", "ｽ", "ｾ", "ｿ", "ﾀ", "ﾁ", "ﾂ", "ﾃ", "ﾄ",
                                    "ﾅ", "ﾆ", "ﾇ", "ﾈ", "ﾉ", "ﾊ", "ﾋ", "ﾌ", "ﾍ", "ﾎ"};

inline std::u16string Numbered(const char16_t* stem, int n) {
  std::u16string s = stem;
  for (char c : std::to_string(n)) s += static_cast<char16_t>(u'０' + (c - '0'));
  return s;
}

inline UtListWord W(const char* kana, const std::u16string& hyoki, int hinshi = 1, int kind = 2) {
  UtListWord w;
  w.yomi = conn_test::Yomi(kana);
  w.hyoki = hyoki;
  w.hinshi = hinshi;
  w.kind = kind;
  return w;
}

inline std::vector<UtListWord> ThirtyWords() {
  std::vector<UtListWord> words;
  for (int i = 0; i < 30; ++i) words.push_back(W(kKana[i], Numbered(u"語", i + 1)));
  return words;
}

inline std::vector<UtListWord> Slice(const std::vector<UtListWord>& v, size_t from, size_t n) {
  return std::vector<UtListWord>(v.begin() + std::min(v.size(), from),
                                 v.begin() + std::min(v.size(), from + n));
}

// The page's view as the tests see it: what it was told to show, what it asked.
class FakeListView : public ovra::dicutil::CUtListEditView {
 public:
  int GetDicText(CDualString* text) override {
    *text = CDualString(dic);
    return int(dic.size());
  }
  void SetDicText(const CDualString& text) override {
    CDualString t = text;
    dic = t.GetWide();
  }
  void GetStartYomi(CDualString* text) override { *text = CDualString(start); }
  void SetStartYomi(const CDualString& text) override {
    CDualString t = text;
    start = t.GetWide();
  }
  void ShowView(bool) override {}
  void HideView() override {}
  int nRunDicSetting(ovra::dicutil::CUtTargetDic*) override { return 1; }
  void ShowNoticeRows(const CDualString&) override {}
  void ResetList() override { ++resets; }
  int nMessageBox(const CDualString& text, int, int) override {
    CDualString t = text;
    messages.push_back(t.GetWide());
    return 0;
  }
  void Beep() override { ++beeps; }

  std::u16string dic, start;
  std::vector<std::u16string> messages;
  int beeps = 0, resets = 0;
};

class ListEditTestBase : public conn_test::ConnTest {
 protected:
  void SetUp() override {
    ConnTest::SetUp();
    dicPath_ = conn_test::WinPath(dir_.File("user.dic"));
    ASSERT_TRUE(conn_test::CreateUserDic(dicPath_));
    settings_ = File("ovra13w.ini");
    conn_test::WriteSettings(settings_, u"OVRA13", u"5.00", nullptr, {});
    ovra::dicutil::UtSettingsFiles().path[0] = settings_;
    ovra::dicutil::UtSetEnvFile(settings_, true);
    ASSERT_TRUE(Session()->bLoadSetTables());
    ASSERT_TRUE(Session()->bOpenEngines(ovra::dicutil::UTIMEOPTIONS{}));
    engine_ = &Session()->Engine(13);
    view_.dic = dicPath_;
  }
  void TearDown() override {
    ovra::dicutil::UtSetEnvFile(u"", false);
    ConnTest::TearDown();
  }

  void Add(const std::vector<UtListWord>& words) {
    ovra::dicutil::CUtTargetDic t;
    ASSERT_EQ(t.nSetDicPath(dicPath_, 13), 1);
    int32_t error = 0;
    ASSERT_EQ(t.nBeginAccess(2, &error, engine_), 0) << error;
    for (const UtListWord& word : words) {
      ovra::dicutil::CUtRequestGuard guard(ovra::dicutil::UtRequestLock());
      ovra::dicutil::UTWORDBUF& w = ovra::dicutil::UtRequest().word1;
      w = ovra::dicutil::UTWORDBUF{};
      word.yomi.copy(w.szYomi, word.yomi.size());
      word.hyoki.copy(w.szHyoki, word.hyoki.size());
      w.nHinshi = word.hinshi;
      w.nKind = word.kind;
      int32_t msg = 0;
      ASSERT_EQ(ovra::dicutil::nUtDicCommand(ovra::dicutil::UTREQ_ADDWORD, &msg, engine_), 0)
          << msg;
    }
    t.nEndAccess(&error, engine_, true);
  }

  // A search from the start reading typed into the view, read as the worker reads it.
  ovra::dicutil::UtListDisplay Search() {
    EXPECT_EQ(op_.nBeginSearch(&view_), 0) << op_.nGetErrorId();
    return Read();
  }
  ovra::dicutil::UtListDisplay Read() {
    op_.OnBeforeRead();
    const int end = op_.nReadPage();
    return op_.OnListRead(end == ovra::dicutil::kUtListAtEnd ? 1 : 0,
                          end == ovra::dicutil::kUtListStopped ? 1 : 0, &view_);
  }

  std::u16string dicPath_, settings_;
  ovra::dicutil::CDicEngine* engine_ = nullptr;
  FakeListView view_;
  ovra::dicutil::CUtListEditOp op_;
};

}  // namespace list_edit_test
