#include "tools/settings/dicset_check.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "platform/file.h"
#include "platform/tests/temp_dir.h"
#include "platform/utf.h"

namespace ovra::settings {
namespace {

std::string N(const std::u16string& s) { return platform::cp932::FromUtf16(s); }
// What the host shows, readable in the expectations.
std::string U8(const std::u16string& s) { return platform::Utf16ToUtf8(s); }

// The first bytes of a dictionary file as the engine writes them.
std::string DicHead(const char* product, uint8_t format, bool user, size_t bytes = 512) {
  std::string b(bytes, '\0');
  std::memcpy(&b[0], "DIC", 3);
  std::memcpy(&b[8], product, std::strlen(product));
  b[19] = static_cast<char>(format);
  b[31] = 1;
  if (bytes > 301) b[301] = user ? 1 : 0;
  return b;
}

TEST(DicSetCheckTest, InspectSeesExistenceHeaderFormatAndKind) {
  platform_test::TempDir dir;
  struct Case {
    const char* name;
    std::string bytes;  // empty: no file
    int exists, recognised, kind, user;
  } const cases[] = {
      {"none.dic", "", 0, 0, 0, 0},
      {"text.dic", "辞書ではない文章です\r\n", 1, 0, 0, 0},
      {"sys.dic", DicHead("OVRA13", 8, false), 1, 1, 13, 0},
      {"user.dic", DicHead("OVRA13", 8, true), 1, 1, 13, 1},
      {"old.dic", DicHead("OVRA12", 7, false), 1, 1, 12, 0},
      {"older.dic", DicHead("OVRA11", 7, true), 1, 1, 11, 1},
      {"format6.dic", DicHead("OVRA13", 6, false), 1, 1, 0, 0},
      {"format108.dic", [] { std::string b = DicHead("OVRA13", 8, false); b[18] = 1; return b; }(), 1, 1, 0, 0},
      {"longid.dic", DicHead("OVRA130", 8, false), 1, 1, 0, 0},
      {"other.dic", DicHead("OTHER", 8, false), 1, 1, 0, 0},
      {"cut.dic", DicHead("OVRA13", 8, true, 200), 1, 0, 13, 0},
      {"short.dic", DicHead("OVRA13", 8, false, 100), 1, 0, 0, 0},
      {"magic.dic", "DICX" + DicHead("OVRA13", 8, false).substr(4), 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::u16string path = dir.File(c.name);
    if (!c.bytes.empty()) {
      ASSERT_TRUE(platform::Ok(platform::WriteFileAtomic(path, c.bytes)));
    }
    ovl::OVLDICFILEINFO info;
    EXPECT_EQ(nInspectDicFile(N(path), &info), 0);
    EXPECT_EQ(info.bExists, c.exists);
    EXPECT_EQ(info.bRecognised, c.recognised);
    EXPECT_EQ(info.nKind, c.kind);
    EXPECT_EQ(info.bUserDic, c.user);
  }
}

TEST(DicSetCheckTest, TitleFromTheHeaderWithinItsSixtyFourBytes) {
  platform_test::TempDir dir;
  std::string full = DicHead("OVRA13", 8, false);
  // 64 bytes of double-byte characters without a terminator: cut at 62, never inside one.
  const std::string wide = N(std::u16string(32, u'辞'));
  std::memcpy(&full[64], wide.data(), 64);
  std::string named = DicHead("OVRA13", 8, true);
  const std::string title = N(u"個人用 辞書");
  std::memcpy(&named[64], title.data(), title.size());
  struct Case {
    const char* name;
    std::string bytes;
    bool ok;
    std::string title;
  } const cases[] = {
      {"named.dic", named, true, title},
      {"full.dic", full, true, wide.substr(0, 62)},
      {"text.dic", std::string(200, 'x'), false, ""},
      {"short.dic", DicHead("OVRA13", 8, false, 100), false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::u16string path = dir.File(c.name);
    ASSERT_TRUE(platform::Ok(platform::WriteFileAtomic(path, c.bytes)));
    std::string got = "left";
    EXPECT_EQ(bReadDicFileTitle(N(path), &got), c.ok);
    EXPECT_EQ(got, c.title);
  }
}

TEST(DicSetCheckTest, AFileHeldByAnotherProgramIsLeftUnknown) {
  platform_test::TempDir dir;
  const std::u16string path = dir.File("held.dic");
  ASSERT_TRUE(platform::Ok(platform::WriteFileAtomic(path, DicHead("OVRA13", 8, true))));
  int error = 0;
  const intptr_t held = ut::nUtOpenFile(N(path), 3, &error);
  ASSERT_NE(held, ut::kUtInvalidHandle);
  ovl::OVLDICFILEINFO info;
  EXPECT_EQ(nInspectDicFile(N(path), &info), -1);
  EXPECT_EQ(info.bExists, 1);
  EXPECT_EQ(info.bRecognised, 0);
  ut::nUtCloseFile(held);
  EXPECT_EQ(nInspectDicFile(N(path), &info), 0);
  EXPECT_EQ(info.bUserDic, 1);
}

TEST(DicSetCheckTest, ReasonOfWhatIsKnownPerSlot) {
  struct Case {
    int slot;
    ovl::OVLDICFILEINFO info;
    int reason;
  } const cases[] = {
      {kSlotSystem, {0, 0, 0, 0, 0}, kReasonMissing},
      {kSlotSystem, {1, 0, 0, 13, 0}, kReasonNotDic},
      {kSlotSystem, {1, 0, 1, 11, 0}, kReasonVersion},
      {kSlotSystem, {1, 0, 1, 14, 0}, kReasonVersion},
      {kSlotSystem, {1, 0, 1, 12, 0}, kReasonNone},
      {kSlotSystem, {1, 0, 1, 13, 0}, kReasonNone},
      {kSlotSystem, {1, 0, 1, 13, 1}, kReasonWrongKind},
      {kSlotAux1 + 3, {1, 0, 1, 13, 1}, kReasonWrongKind},
      {kSlotAux1, {1, 0, 1, 13, 0}, kReasonNone},
      {kSlotUser, {1, 0, 1, 13, 1}, kReasonNone},
      {kSlotUser, {1, 0, 1, 13, 0}, kReasonWrongKind},
      {kSlotUser, {1, 0, 1, 11, 1}, kReasonVersion},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.slot << " " << c.info.nKind << " " << c.info.bUserDic);
    EXPECT_EQ(nDicReasonOfInfo(c.slot, c.info), c.reason);
  }
}

class FolderFs : public ut::UtFileSystem {
 public:
  bool DirectoryExists(const std::string& path) override { return path == "C:\\DIC"; }
  int TryOpenForReading(const std::string&) override { return 1; }
  bool DriveKnown(const std::string&) override { return true; }
};

class InfoLive : public DicSetLive {
 public:
  int answer = 0;
  ovl::OVLDICFILEINFO info = {};
  std::vector<std::string> asked;
  int GetBaseDicSet() override { return 0; }
  void SetBaseDicSet(int) override {}
  int GetDicSetFiles(int, char* const[6]) override { return -1; }
  void SetDicSetFiles(int, const char* const[6]) override {}
  int GetDicSetName(int, std::u16string*) override { return -1; }
  void SetDicSetName(int, const std::u16string&) override {}
  int GetDicSetLearning(int) override { return 0; }
  void SetDicSetLearning(int, int) override {}
  int GetDicSetAutoReg(int, int) override { return 0; }
  void SetDicSetAutoReg(int, int, int) override {}
  int GetDicSetCaseSense(int) override { return 0; }
  void SetDicSetCaseSense(int, int) override {}
  int GetDicSetAiLearn(int) override { return 0; }
  void SetDicSetAiLearn(int, int) override {}
  int GetDicFileInfo(const char* path, ovl::OVLDICFILEINFO* out) override {
    asked.push_back(path);
    *out = info;
    return answer;
  }
};

TEST(DicSetCheckTest, SlotReasonNameFirstThenTheModuleAndWithoutAnAnswerTheLibrarysOwnLook) {
  FolderFs fs;
  InfoLive live;
  struct Case {
    const char* path;
    int answer;  // the module's query result
    ovl::OVLDICFILEINFO info;
    int reason;
    bool asked;
  } const cases[] = {
      {"", 0, {1, 0, 1, 13, 0}, kReasonEmpty, false},
      {"SYS.DIC", 0, {1, 0, 1, 13, 0}, kReasonBadName, false},
      {"C:\\NONE\\SYS.DIC", 0, {1, 0, 1, 13, 0}, kReasonBadName, false},
      {"C:\\DIC", 0, {1, 0, 1, 13, 0}, kReasonBadName, false},
      {"C:\\DIC\\SYS.DIC", 0, {1, 0, 1, 13, 0}, kReasonNone, true},
      {"C:\\DIC\\SYS.DIC", 0, {1, 0, 0, 0, 0}, kReasonNotDic, true},
      // No answer: the file is not where the library looks, so it is missing, not fine.
      {"C:\\DIC\\SYS.DIC", -1, {1, 0, 1, 13, 0}, kReasonMissing, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.path << " " << c.answer);
    live.asked.clear();
    live.answer = c.answer;
    live.info = c.info;
    EXPECT_EQ(nDicSlotReason(kSlotSystem, c.path, &live, fs), c.reason);
    EXPECT_EQ(!live.asked.empty(), c.asked);
  }
  EXPECT_EQ(nDicSlotReason(kSlotSystem, "C:\\DIC\\SYS.DIC", nullptr, fs), kReasonMissing);
}

TEST(DicSetCheckTest, CharacterCountAndCaseInsensitiveEquality) {
  EXPECT_EQ(nSjisCharCount(""), 0);
  EXPECT_EQ(nSjisCharCount(N(u"ab辞書ｶ")), 5);
  EXPECT_EQ(nSjisCharCount(std::string(64, 'a')), 64);
  struct Case {
    std::u16string a, b;
    bool same;
  } const cases[] = {
      {u"C:\\Dic\\A.DIC", u"c:\\dic\\a.dic", true},
      {u"辞書A", u"辞書a", true},
      {u"辞書A", u"辞書B", false},
      {u"a", u"aa", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(N(c.a) + " " + N(c.b));
    EXPECT_EQ(bSameIgnoringCase(N(c.a), N(c.b)), c.same);
  }
  // Trail bytes that look like letters belong to their characters and are never folded.
  EXPECT_FALSE(bSameIgnoringCase("\x83" "A", "\x83" "a"));
}

// Answers the checks' questions from a script and records what they showed and did.
class ScriptHost : public DicSetCheckHost {
 public:
  std::vector<bool> answers;  // in order; missing answers are No
  std::map<std::string, int> reasons;
  std::vector<std::string> log;
  bool Ask(const std::u16string& text) override {
    const bool yes = !answers.empty() && answers.front();
    if (!answers.empty()) answers.erase(answers.begin());
    log.push_back("ask " + U8(text));
    return yes;
  }
  void Warn(const std::u16string& text) override { log.push_back("warn " + U8(text)); }
  int nSlotReason(int slot, const std::string& path) override {
    if (path.empty()) return kReasonEmpty;
    auto it = reasons.find(path);
    (void)slot;
    return it == reasons.end() ? kReasonNone : it->second;
  }
  void FocusSlot(int slot) override { log.push_back("focus " + std::to_string(slot)); }
  void EditName(int set) override { log.push_back("edit " + std::to_string(set)); }
  void SetLearningOff() override { log.push_back("learning off"); }
  void SelectSet(int set) override { log.push_back("select " + std::to_string(set)); }
};

DICSETCONFIG Config() {
  DICSETCONFIG c;
  ResetDicSetConfig(&c);
  ApplyDefaultDicSetNames(&c);
  return c;
}

void Fill(DICSETITEM* set, const char* sys, const char* user, std::vector<const char*> aux = {}) {
  std::strcpy(set->systemDic, sys);
  std::strcpy(set->userDic, user);
  for (size_t i = 0; i < aux.size(); ++i) std::strcpy(set->auxDic[i], aux[i]);
}

std::string Lines(const std::vector<std::string>& log) {
  std::string out;
  for (const std::string& l : log) out += l + "|";
  return out;
}

TEST(DicSetCheckTest, LeavingASetAsksOnceAndFocusesTheFieldOnNo) {
  const std::string invalid = "\nこの設定では[辞書１]の辞書セットは\n無効です。よろしいですか？";
  struct Case {
    const char* what;
    const char* sys;
    const char* user;
    std::vector<const char*> aux;
    std::map<std::string, int> reasons;
    std::vector<bool> answers;
    int result;
    std::string log;
  } const cases[] = {
      {"all empty", "", "", {}, {}, {}, kCheckFine, ""},
      {"fine", "S", "U", {"A"}, {}, {}, kCheckFine, ""},
      {"system empty, No", "", "U", {}, {}, {false}, kCheckStay,
       "ask システム辞書が設定されていません\n" + invalid + "|focus 0|"},
      {"system missing, Yes ends the check", "S", "U", {"S"}, {{"S", 3}, {"U", 6}}, {true},
       kCheckAccepted, "ask システム辞書が見つかりません\n" + invalid + "|"},
      {"user empty, Yes stops learning", "S", "", {}, {}, {true}, kCheckAccepted,
       "ask ユーザー辞書が設定されていません\n\nこの辞書セットは学習しません\nよろしいですか？|learning off|"},
      {"user empty, No", "S", "", {}, {}, {false}, kCheckStay,
       "ask ユーザー辞書が設定されていません\n\nこの辞書セットは学習しません\nよろしいですか？|focus 1|"},
      {"user is a system dictionary", "S", "U", {}, {{"U", 6}}, {false}, kCheckStay,
       "ask ユーザー辞書にはシステム辞書を設定できません\n" + invalid + "|focus 1|"},
      {"two auxiliaries in one question", "S", "U", {"A", "", "C", "D"}, {{"C", 5}, {"D", 6}},
       {false}, kCheckStay,
       "ask 補助辞書3のバージョンが違います\n補助辞書4にはユーザー辞書を設定できません\n" + invalid +
           "|focus 4|"},
      {"same file twice, No", "S", "U", {"A", "s", "a"}, {}, {false}, kCheckStay,
       "ask システム辞書\n補助辞書2\nに同じファイルを設定しています\n\n補助辞書1\n補助辞書3\n"
       "に同じファイルを設定しています\n\nよろしいですか？|focus 0|"},
      {"same file twice, Yes", "S", "U", {"S"}, {{"S", 0}}, {true}, kCheckAccepted,
       "ask システム辞書\n補助辞書1\nに同じファイルを設定しています\n\nよろしいですか？|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DICSETCONFIG config = Config();
    Fill(&config.sets[0], c.sys, c.user, c.aux);
    ScriptHost host;
    host.reasons = c.reasons;
    host.answers = c.answers;
    EXPECT_EQ(nCheckDicSet(&config, 0, DicCheckMode::kLeave, host), c.result);
    EXPECT_EQ(Lines(host.log), c.log);
  }
}

TEST(DicSetCheckTest, ACheckedSetIsLeftWithoutQuestionsAndAnEmptyNameIsRefused) {
  DICSETCONFIG config = Config();
  Fill(&config.sets[2], "", "");
  std::strcpy(config.sets[2].auxDic[0], "A");
  ScriptHost host;
  config.sets[2].validated = 1;
  EXPECT_EQ(nCheckDicSet(&config, 2, DicCheckMode::kLeave, host), kCheckFine);
  EXPECT_TRUE(host.log.empty());
  config.sets[2].validated = 0;
  config.sets[2].name[0] = 0;
  EXPECT_EQ(nCheckDicSet(&config, 2, DicCheckMode::kLeave, host), kCheckStay);
  EXPECT_EQ(Lines(host.log), "warn 辞書セット名が設定されていません|edit 2|");
}

TEST(DicSetCheckTest, BasicModeRefusesQuietlyAndAcceptsAnEmptyUserDictionary) {
  struct Case {
    const char* sys;
    const char* user;
    std::map<std::string, int> reasons;
    int result;
  } const cases[] = {
      {"", "", {}, kCheckStay},
      {"S", "", {}, kCheckFine},
      {"S", "U", {{"S", 5}}, kCheckStay},
      {"S", "U", {{"U", 6}}, kCheckStay},
      {"S", "U", {}, kCheckFine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sys << "/" << c.user);
    DICSETCONFIG config = Config();
    Fill(&config.sets[3], c.sys, c.user, {"X", "X"});  // duplicates are not a basic-mode check
    config.sets[3].validated = 1;  // checked or not, the basic mode looks
    ScriptHost host;
    host.reasons = c.reasons;
    host.reasons["X"] = 4;
    EXPECT_EQ(nCheckDicSet(&config, 3, DicCheckMode::kBasic, host), c.result);
    EXPECT_TRUE(host.log.empty());
  }
}

TEST(DicSetCheckTest, ValidateNamesBasicSetDuplicatesAndMarksEverySetChecked) {
  const std::u16string twoByte64(64, u'辞');
  struct Case {
    const char* what;
    std::u16string name1;  // set index 1
    const char* user1;
    int basic;
    std::vector<bool> answers;
    bool ok;
    std::string log;
  } const cases[] = {
      {"64 double-byte characters", twoByte64, "U1", 0, {}, true, ""},
      {"65 characters", std::u16string(65, u'a'), "U1", 0, {}, false,
       "warn 辞書セット名称は64文字以内です|edit 1|"},
      {"an empty basic set", u"辞書２", "U1", 1, {}, false,
       "select 1|warn 基本辞書セットは無効な辞書セットです|"},
      {"names alike but for case, No", u"DIC", "U1", 0, {false}, false,
       "ask [dic]の辞書セット名が複数設定されています\n\nよろしいですか？|"},
      {"same user dictionary, Yes", u"辞書２", "u0", 0, {true}, true,
       "ask [dic]\n[辞書２]\nに同じユーザー辞書を設定しています\n\nよろしいですか？|"},
      {"same user dictionary, No", u"辞書２", "u0", 0, {false}, false,
       "ask [dic]\n[辞書２]\nに同じユーザー辞書を設定しています\n\nよろしいですか？|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DICSETCONFIG config = Config();
    std::strcpy(config.sets[0].name, "dic");
    Fill(&config.sets[0], "S", "U0");
    std::strcpy(config.sets[1].name, N(c.name1).c_str());
    std::strcpy(config.sets[1].userDic, c.user1);
    config.basicSet = c.basic;
    ScriptHost host;
    host.answers = c.answers;
    EXPECT_EQ(bValidateDicSets(&config, 0, host), c.ok);
    EXPECT_EQ(Lines(host.log), c.log);
    if (c.ok) {
      for (const DICSETITEM& set : config.sets) EXPECT_EQ(set.validated, 1);
    } else {
      EXPECT_EQ(config.sets[2].validated, 0);
    }
  }
}

TEST(DicSetCheckTest, AProblemAcceptedInTheCurrentSetLetsThePageGo) {
  DICSETCONFIG config = Config();
  Fill(&config.sets[0], "S", "");
  ScriptHost host;
  host.answers = {true};
  EXPECT_TRUE(bValidateDicSets(&config, 0, host));
  EXPECT_EQ(Lines(host.log),
            "ask ユーザー辞書が設定されていません\n\nこの辞書セットは学習しません\nよろしいですか？|learning off|");
}

TEST(DicSetCheckTest, ValidateStopsAtTheCurrentSetsQuestion) {
  DICSETCONFIG config = Config();
  Fill(&config.sets[0], "S", "U");
  Fill(&config.sets[4], "S", "U4");
  std::strcpy(config.sets[4].auxDic[0], "BAD");
  ScriptHost host;
  host.reasons["BAD"] = 4;
  EXPECT_FALSE(bValidateDicSets(&config, 4, host));
  EXPECT_EQ(Lines(host.log),
            "ask 補助辞書1が辞書として扱えません\n\nこの設定では[辞書５]の辞書セットは\n無効です。"
            "よろしいですか？|focus 2|");
  EXPECT_EQ(config.sets[4].validated, 0);
}

}  // namespace
}  // namespace ovra::settings
