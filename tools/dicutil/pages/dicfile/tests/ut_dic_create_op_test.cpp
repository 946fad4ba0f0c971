// Dictionary creation through a fake page against the real engine: the completed names, the
// default headings, the question before a file is replaced and what a refusal leaves behind.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/utf.h"
#include "tools/dicutil/pages/dicfile/ut_dic_create_op.h"
#include "tools/dicutil/pages/frame/ut_messages_text.h"
#include "tools/dicutil/pages/regist/ut_word_regist_op.h"
#include "tools/dicutil/tests/conn_test_util.h"

namespace {

using namespace ovra::dicutil;
using conn_test::Sjis;

class FakeCreateView : public CUtDicCreateView {
 public:
  std::u16string path;
  std::string heading;  // Shift-JIS
  int kind = kUtDicKindUser;
  int answer = kUtBoxNo;  // the answer to a yes/no box
  int beeps = 0;
  std::vector<std::u16string> boxes, notes;

  void GetDicText(CDualString* t) override { *t = CDualString(path); }
  void SetDicText(const CDualString& t) override { path = CDualString(t).GetWide(); }
  int nGetDicKind() override { return kind; }
  void SetDicKind(int k) override { kind = k; }
  void GetHeading(CDualString* t) override { *t = CDualString(heading); }
  void SetHeading(const CDualString& t) override { heading = CDualString(t).GetNarrow(); }
  void SetNote(const CDualString& t) override { notes.push_back(CDualString(t).GetWide()); }
  void ShowView(bool) override {}
  void HideView() override {}
  int nBrowseDicFile(CUtTargetDic*) override { return 1; }
  int nMessageBox(const CDualString& text, int type, int) override {
    boxes.push_back(CDualString(text).GetWide());
    return type == kUtBoxYesNo ? answer : 0;
  }
  void Beep() override { ++beeps; }
};

std::string ReadAll(const std::u16string& winPath) {
  std::string native = platform::Utf16ToUtf8(winPath);
  for (char& c : native) {
    if (c == '\\') c = '/';
  }
  while (native.size() > 1 && native[0] == '/' && native[1] == '/') native.erase(0, 1);
  std::ifstream in(native, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class DicCreateOpTest : public conn_test::ConnTest {
 protected:
  void SetUp() override {
    ConnTest::SetUp();
    const std::u16string settings = File("ovra13w.ini");
    conn_test::WriteSettings(settings, u"OVRA13", u"5.00", nullptr, {});
    UtSettingsFiles().path[0] = settings;
    ASSERT_TRUE(Session()->bLoadSetTables());
    ASSERT_TRUE(Session()->bOpenEngines(UTIMEOPTIONS{}));
  }
  // The kind of dictionary the engine reads at path: the format kind, or -1.
  int32_t CheckedFormat(const std::u16string& path) {
    CUtTargetDic t;
    t.nSetDicPath(path, 13);
    int32_t error = 0;
    return t.nCheckVersion(2, &error, false) == 0 ? t.nCustomFormat : -1;
  }
  // Files of the test folder whose name starts with "~" (temporary names left behind).
  int Leftovers() {
    std::vector<std::u16string> names;
    platform::ListDirectory(dir_.Path(), &names);
    int n = 0;
    for (const auto& name : names) n += !name.empty() && name[0] == u'~' ? 1 : 0;
    return n;
  }
};

TEST_F(DicCreateOpTest, NamesAreCompletedWithDic) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"u", "u.dic"}, {"a.txt", "a.txt.dic"}, {"X.DIC", "X.DIC"}, {"b.", "b.dic"},
      {"c.TXT", "c.txt.dic"}};
  for (const auto& [typed, completed] : cases) {
    CUtDicCreateOp op;
    FakeCreateView view;
    view.path = File(typed);
    EXPECT_TRUE(op.bExecute(&view)) << typed;
    EXPECT_EQ(view.path, File(completed)) << typed;
    EXPECT_TRUE(op.bCreated()) << typed << " " << op.nGetErrorId();
    EXPECT_EQ(CheckedFormat(File(completed)), 13) << typed;
    ASSERT_FALSE(view.notes.empty());
    EXPECT_EQ(view.notes.back(), u"辞書を作成しました");
  }
  EXPECT_EQ(Leftovers(), 0);
}

TEST_F(DicCreateOpTest, EmptyHeadingsAndEmptyPath) {
  for (int kind : {kUtDicKindUser, kUtDicKindSystem}) {
    CUtDicCreateOp op;
    FakeCreateView view;
    view.kind = kind;
    view.path.clear();
    EXPECT_FALSE(op.bExecute(&view));
    EXPECT_EQ(op.nGetErrorId(), kUtMsgBadDicFileName);
    EXPECT_EQ(view.beeps, 1);
    EXPECT_TRUE(view.boxes.empty());
    EXPECT_EQ(view.heading, Sjis(kind == kUtDicKindUser ? u"OVRA13ﾕｰｻﾞｰ辞書" : u"OVRA13ｼｽﾃﾑ辞書"));
  }
}

TEST_F(DicCreateOpTest, RefusedOrFailedReplacementLeavesTheFileByteForByte) {
  const std::u16string path = File("keep.dic");
  {
    CUtDicCreateOp op;
    FakeCreateView view;
    view.path = path;
    view.heading = "first";
    ASSERT_TRUE(op.bExecute(&view));
    ASSERT_TRUE(op.bCreated());
  }
  const std::string before = ReadAll(path);
  ASSERT_FALSE(before.empty());

  // No to the question: nothing is touched, nothing more is shown.
  CUtDicCreateOp op;
  FakeCreateView view;
  view.path = path;
  view.kind = kUtDicKindSystem;
  view.answer = kUtBoxNo;
  EXPECT_FALSE(op.bExecute(&view));
  EXPECT_EQ(op.nGetErrorId(), kUtMsgUserDeclined);
  ASSERT_EQ(view.boxes.size(), 1u);
  EXPECT_EQ(view.boxes[0], UtDicConfirmOverwriteText(CDualString(path)).GetWide());
  EXPECT_EQ(ReadAll(path), before);

  // A file that is no dictionary is asked about too; Yes replaces it with a dictionary.
  const std::u16string text = File("note.dic");
  {
    std::ofstream(platform::Utf16ToUtf8(dir_.File("note.dic")), std::ios::binary) << "hello";
  }
  FakeCreateView view2;
  view2.path = text;
  view2.answer = kUtBoxYes;
  CUtDicCreateOp op2;
  EXPECT_TRUE(op2.bExecute(&view2));
  EXPECT_EQ(view2.boxes.size(), 1u);
  EXPECT_TRUE(op2.bCreated());
  EXPECT_EQ(CheckedFormat(text), 13);

  EXPECT_EQ(Leftovers(), 0);
}

TEST_F(DicCreateOpTest, EngineFailureKeepsTheOldFile) {
  const std::u16string path = File("old.dic");
  {
    CUtDicCreateOp op;
    FakeCreateView view;
    view.path = path;
    ASSERT_TRUE(op.bExecute(&view));
  }
  const std::string before = ReadAll(path);
  // Every temporary name is taken by a folder: the creation cannot even start its file.
  for (int n = 0; n < 1000; ++n) {
    platform::CreateDirectory(dir_.File(("~" + std::to_string(n) + ".tmp").c_str()));
  }
  CUtDicCreateOp op;
  FakeCreateView view;
  view.path = path;
  view.answer = kUtBoxYes;
  EXPECT_TRUE(op.bExecute(&view));
  EXPECT_FALSE(op.bCreated());
  EXPECT_EQ(view.notes.back(), u"中止しました");
  EXPECT_EQ(op.nGetErrorId(), kUtMsgReadWriteFailed);
  EXPECT_EQ(ReadAll(path), before);
}

TEST(DicHeadingTest, DefaultsByKind) {
  EXPECT_EQ(UtDefaultDicHeading(kUtDicKindUser).GetWide(), u"OVRA13ﾕｰｻﾞｰ辞書");
  EXPECT_EQ(UtDefaultDicHeading(kUtDicKindSystem).GetWide(), u"OVRA13ｼｽﾃﾑ辞書");
}

}  // namespace
