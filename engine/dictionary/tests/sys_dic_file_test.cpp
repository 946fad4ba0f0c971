// Word, comment, look-up and walk operations of the dictionary file classes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/dictionary/dic_byte_reader.h"
#include "engine/dictionary/dic_errors.h"
#include "engine/dictionary/dic_scramble.h"
#include "engine/dictionary/tests/dic_test_util.h"
#include "engine/dictionary/user_dic_mem.h"

namespace ovra::dic {
namespace {

using testing::CreateDic;
using testing::FixedDate;
using testing::HasWord;
using testing::NumberedHyoki;
using testing::OpenDic;
using testing::ReadAll;
using testing::TempDir;
using testing::TestWord;

const DICSEARCHOPT kOpt{};

// "ｱ" "ｲ" ... as bytes.
const char* const kA = "\xB1";
const char* const kAI = "\xB1\xB2";
const char* const kAIU = "\xB1\xB2\xB3";

// A refusal returns false and leaves its reason in GetDicError. DICWORDKEY holds pointers, so w
// has to outlive the call; the temporaries passed by the tests live until the full expression
// ends.
bool Add(CSysDicFile* d, const TestWord& w) { return d->bAddWord(w.Key(), &kOpt, nullptr, false); }

class DicFileFixture : public ::testing::Test {
 protected:
  // Sets path_ as well, so that a test can read, patch or reopen the file. An existing file is
  // opened as it stands, not recreated: a loop that comes back to the same kind of dictionary has
  // to delete it first, or it starts with the earlier words.
  std::unique_ptr<CSysDicFile> Make(bool user, bool write = true) {
    path_ = dir_.File(user ? "user.dic" : "sys.dic");
    if (!platform::FileExists(path_) && !CreateDic(path_, user)) return nullptr;
    return OpenDic(path_, user, write);
  }
  TempDir dir_;
  FixedDate date_;
  std::u16string path_;
};

TEST_F(DicFileFixture, LimitsAnswerWithTheirErrorsAndLeaveTheFileAlone) {
  for (bool user : {false, true}) {
    SCOPED_TRACE(user ? "user" : "system");
    auto dic = Make(user);
    ASSERT_NE(dic, nullptr);
    for (uint32_t i = 0; i < 512; ++i) {
      ASSERT_TRUE(Add(dic.get(), {kA, NumberedHyoki(i)})) << i << " " << GetDicError();
    }
    ASSERT_TRUE(Add(dic.get(), {kAI, u"愛"}));
    ASSERT_TRUE(dic->bWriteBack());
    const std::string before = ReadAll(path_);

    struct Case {
      const char* name;
      TestWord word;
      uint32_t error;
    } cases[] = {
        {"513th word of a reading", {kA, NumberedHyoki(512)}, DICERR_READINGFULL},
        {"a word registered twice", {kAI, u"愛"}, DICERR_DUPLICATE},
        {"reading too long", {std::string(33, '\xB1'), u"x"}, DICERR_YOMI_TOOLONG},
        {"reading with a bracket", {"\xB1(", u"x"}, DICERR_YOMI_BADCHAR},
        {"reading starting with a mark", {"\xDE\xB1", u"x"}, DICERR_YOMI_BADSTART},
        {"written form too long", {kAI, std::u16string(65, u'字')}, DICERR_HYOKI_TOOLONG},
        {"written form with a tab", {kAI, u"a\tb"}, DICERR_HYOKI_BADCHAR},
    };
    // The right side runs first, so the new object opens the file while the old one still exists.
    // The additions must therefore be written back before this line, or the new object would not
    // see them.
    dic = OpenDic(path_, user, true);
    ASSERT_NE(dic, nullptr);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      EXPECT_FALSE(Add(dic.get(), c.word));
      EXPECT_EQ(GetDicError(), c.error);
    }
    // A write back after nothing but refusals must reproduce the same bytes, which shows that a
    // refused word leaves no partial change waiting in memory.
    ASSERT_TRUE(dic->bWriteBack());
    EXPECT_EQ(ReadAll(path_), before);
    dic.reset();
    platform::DeleteFile(path_);
  }
}

// The per-block limits of the extended header (format words 9-11) bound what a load accepts.
// A file that states lower limits than the blocks this engine writes is refused when opened:
// taking registrations would build blocks its own limits reject, and the file would not open
// again with every word in it. Higher limits are harmless (blocks never grow past the
// engine's). Whatever a file takes, it opens again afterwards.
TEST_F(DicFileFixture, BlockLimitWordsAreOneLimitForLoadingAndStoring) {
  struct Case {
    const char* name;
    uint32_t word;
    uint16_t value;
    bool opens;
  } cases[] = {
      {"trie part below the engine's", 9, 64, false},
      {"record part below the engine's", 10, 64, false},
      {"data part below the engine's", 11, 1024, false},
      {"every part above the engine's", 0, 0xFFFF, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool user : {false, true}) {
      auto made = Make(user);
      ASSERT_NE(made, nullptr);
      made.reset();
      std::string bytes = ReadAll(path_);
      for (uint32_t w : {9u, 10u, 11u}) {
        // Header words are big-endian 16-bit values counted from byte 256, so word 9 lies at byte
        // 274, word 10 at 276 and word 11 at 278. A case with word 0 changes all three.
        if (c.word == 0 || c.word == w) PutBE16(reinterpret_cast<uint8_t*>(&bytes[256 + 2 * w]), c.value);
      }
      ASSERT_TRUE(testing::WriteAll(path_, bytes));
      auto dic = OpenDic(path_, user, true);
      ASSERT_EQ(dic != nullptr, c.opens);
      if (dic == nullptr) {
        EXPECT_EQ(GetDicError(), DICERR_BADFORMAT);
        EXPECT_EQ(ReadAll(path_), bytes);
      } else {
        // Readings of one block with long written forms: blocks grow past every low limit.
        for (uint32_t i = 0; i < 60; ++i) {
          // The second byte runs through 40 values and the third counts the rounds, so no reading
          // repeats: 0 gives B1 B1 B1, 39 gives B1 D8 B1, 40 gives B1 B1 B2.
          const std::string yomi = std::string(kA) + static_cast<char>(0xB1 + i % 40) +
                                   static_cast<char>(0xB1 + i / 40);
          // A refusal is allowed, because the rule is only that whatever was accepted can be read
          // back. The look-up uses a second, read-only object, so it rests on the file and not on
          // the writer's memory.
          if (!Add(dic.get(), {yomi, NumberedHyoki(i) + std::u16string(50, u'字')})) continue;
          ASSERT_TRUE(dic->bWriteBack());
          {
            auto again = OpenDic(path_, user, false);
            ASSERT_NE(again, nullptr) << "word " << i << " left a file that does not open";
            ASSERT_TRUE(HasWord(again.get(), yomi, NumberedHyoki(i) + std::u16string(50, u'字')));
          }
          ASSERT_TRUE(dic->bOpenDic());
        }
      }
      dic.reset();
      platform::DeleteFile(path_);
    }
  }
}

TEST_F(DicFileFixture, ReadOnlyOpenRefusesWrites) {
  auto dic = Make(false, false);
  ASSERT_NE(dic, nullptr);
  const std::string before = ReadAll(path_);
  EXPECT_FALSE(Add(dic.get(), {kA, u"亜"}));
  EXPECT_EQ(GetDicError(), DICERR_IO);
  // Closing comes before the comparison so that a write made while closing would be caught too.
  dic->bCloseDic();
  EXPECT_EQ(ReadAll(path_), before);
}

TEST_F(DicFileFixture, LookUpStatuses) {
  auto dic = Make(false);
  ASSERT_NE(dic, nullptr);
  ASSERT_TRUE(Add(dic.get(), {kAIU, u"藍鵜", 1}));
  ASSERT_TRUE(Add(dic.get(), {"\xB6", u"蚊", 1}));   // one byte: kept in segment 1
  ASSERT_TRUE(Add(dic.get(), {"\xB6\xB7", u"柿", 14}));  // two bytes: kept in segment 9
  // Status 1 means the reading itself has words, 2 that it only begins a longer reading, 0
  // neither. With B1 B2 B3 registered, B1 and B1 B2 answer 2; B6 begins B6 B7 but has its own word
  // and so answers 1. A leading space is not skipped: space B1 answers 0.
  struct Case {
    const char* yomi;
    int32_t status;
  } cases[] = {
      {kAIU, 1}, {kAI, 2}, {kA, 2}, {"\xB9", 0}, {"\xB6", 1}, {"\xB6\xB7", 1}, {" \xB1", 0},
  };
  // The first pass asks the object that took the words, the second a read-only one opened from the
  // written file. The write back that ends the second pass has no change pending and must still
  // succeed.
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.yomi);
      uint8_t summary[4] = {};
      int32_t value = -1;
      int32_t status = -1;
      ASSERT_TRUE(dic->bLookupYomi(reinterpret_cast<const uint8_t*>(c.yomi), summary, &value,
                                   &status));
      EXPECT_EQ(status, c.status);
      if (c.status == 1) {
        EXPECT_EQ(value, 0);
      }
    }
    // The same answers after reopening: segments 1 and 9 were written with the words.
    ASSERT_TRUE(dic->bWriteBack());
    dic = OpenDic(path_, false, false);
    ASSERT_NE(dic, nullptr);
  }
  EXPECT_NE(dic->SingleYomi().nGetWord(0xB6), 0xFFFF);
  EXPECT_EQ(dic->PairYomi().nEntries(), 1u);
}

TEST_F(DicFileFixture, DeleteAndFind) {
  auto dic = Make(false);
  ASSERT_NE(dic, nullptr);
  ASSERT_TRUE(Add(dic.get(), {kAI, u"愛", 1}));
  ASSERT_TRUE(Add(dic.get(), {kAI, u"藍", 14}));
  uint8_t presence[41];
  int32_t found = 0;
  int32_t status = 0;
  DICWORDKEY any{reinterpret_cast<const uint8_t*>(kAI), u"愛", -1, 7};
  EXPECT_EQ(dic->bFindWord(any, presence, &found, &status), 1);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(presence[0], 1);
  DICWORDKEY missing{reinterpret_cast<const uint8_t*>(kAIU), u"愛", -1, 7};
  // The return value is 1 here too: an absent reading is reported through status, 5 instead of 0,
  // so a caller that tests only the return value would take it for found.
  EXPECT_EQ(dic->bFindWord(missing, presence, &found, &status), 1);
  EXPECT_EQ(status, 5);

  DICWORDKEY del{reinterpret_cast<const uint8_t*>(kAI), u"愛", 1, 1};
  ASSERT_TRUE(dic->bDeleteWord(del, &kOpt));
  EXPECT_FALSE(dic->bDeleteWord(del, &kOpt));
  EXPECT_EQ(GetDicError(), DICERR_NOWORD);
  EXPECT_FALSE(HasWord(dic.get(), kAI, u"愛"));
  EXPECT_TRUE(HasWord(dic.get(), kAI, u"藍"));
}

TEST_F(DicFileFixture, UserRegistrationCountsSerials) {
  auto dic = Make(true);
  ASSERT_NE(dic, nullptr);
  // The figures below are relative to a new file's counter: s0 + 1 after the registration, which
  // is also the serial stored with the word, and s0 + 3 after the change.
  const uint32_t s0 = dic->ExtHeader().nWord78();
  ASSERT_TRUE(Add(dic.get(), {kAI, u"愛", 1}));
  EXPECT_EQ(dic->ExtHeader().nWord78(), s0 + 1);
  ASSERT_EQ(dic->nLoadYomiForUpdate(reinterpret_cast<const uint8_t*>(kAI), true), 1);
  EXPECT_EQ(dic->Group().list.Word(0).nSerial(), s0 + 1);

  // A change of the written form within the reading takes two serials.
  const TestWord old{kAI, u"愛", 1, 1};
  const TestWord neu{kAI, u"哀", 1, 1};
  ASSERT_TRUE(dic->bChangeWord(old.Key(), neu.Key(), &kOpt));
  EXPECT_EQ(dic->ExtHeader().nWord78(), s0 + 3);
  EXPECT_FALSE(HasWord(dic.get(), kAI, u"愛"));
  EXPECT_TRUE(HasWord(dic.get(), kAI, u"哀"));
  // The counter is in the file.
  ASSERT_TRUE(dic->bWriteBack());
  dic = OpenDic(path_, true, false);
  ASSERT_NE(dic, nullptr);
  EXPECT_EQ(dic->ExtHeader().nWord78(), s0 + 3);
}

TEST_F(DicFileFixture, HiddenWordsStayHiddenWhenAnEarlierWordIsDeleted) {
  auto dic = Make(true);
  ASSERT_NE(dic, nullptr);
  for (const char16_t* h : {u"一", u"二", u"三", u"四"}) ASSERT_TRUE(Add(dic.get(), {kAI, h}));
  const auto* y = reinterpret_cast<const uint8_t*>(kAI);
  // Group() works on the loaded reading, so the order is load, mark, store: the list is filled by
  // the load, and the store hands the marked list back to the dictionary.
  ASSERT_EQ(dic->nLoadYomiForUpdate(y, true), 1);
  CYomiEntryList& list = dic->Group().list;
  ASSERT_EQ(list.nCount(), 4u);
  ASSERT_TRUE(list.bMark(2));  // hide "三"
  ASSERT_TRUE(dic->bStoreYomi(y));
  EXPECT_FALSE(HasWord(dic.get(), kAI, u"三"));

  const TestWord first{kAI, u"一", -1, 7};
  // Deleting the first word moves 三 from index 2 to index 1, and its hidden mark has to move with
  // it. A mark left at index 2 would hide 四 and bring 三 back.
  ASSERT_TRUE(dic->bDeleteWord(first.Key(), &kOpt));
  ASSERT_TRUE(dic->bWriteBack());
  dic = OpenDic(path_, true, true);
  ASSERT_NE(dic, nullptr);
  EXPECT_FALSE(HasWord(dic.get(), kAI, u"一"));
  EXPECT_TRUE(HasWord(dic.get(), kAI, u"二"));
  EXPECT_FALSE(HasWord(dic.get(), kAI, u"三"));
  EXPECT_TRUE(HasWord(dic.get(), kAI, u"四"));

  // Registering the hidden word again shows it without an error.
  ASSERT_TRUE(Add(dic.get(), {kAI, u"三"}));
  EXPECT_TRUE(HasWord(dic.get(), kAI, u"三"));
}

TEST_F(DicFileFixture, CommentsAreSetReadAndLimited) {
  auto dic = Make(true);
  ASSERT_NE(dic, nullptr);
  const TestWord w{kAI, u"愛", 1};
  ASSERT_TRUE(Add(dic.get(), w));
  auto comment = [](const char16_t* text) {
    DICCOMMENTREC c{};
    c.nKind = 0xFF;
    std::u16string t(text);
    std::memcpy(c.szText, t.c_str(), (t.size() + 1) * 2);
    return c;
  };
  for (int i = 0; i < 5; ++i) {
    const std::u16string t = u"注" + NumberedHyoki(static_cast<uint32_t>(i));
    ASSERT_TRUE(dic->bSetComment(w.Key(), comment(t.c_str()), &kOpt)) << GetDicError();
  }
  // A word holds at most five comments. A sixth, new text reports that the list is full, while a
  // text already there reports the duplicate even when the list is full.
  EXPECT_FALSE(dic->bSetComment(w.Key(), comment(u"六"), &kOpt));
  EXPECT_EQ(GetDicError(), DICERR_COMMENTFULL);
  EXPECT_FALSE(dic->bSetComment(w.Key(), comment((u"注" + NumberedHyoki(0)).c_str()), &kOpt));
  EXPECT_EQ(GetDicError(), DICERR_DUPLICATE);

  ASSERT_TRUE(dic->bWriteBack());
  dic = OpenDic(path_, true, true);
  ASSERT_NE(dic, nullptr);
  std::vector<std::u16string> got;
  // The first call starts at the word's first comment and later ones continue from the call
  // before. The end is a true return with a nonzero status, not a failure, so the loop looks at
  // status; the limit of ten stops a walk that never ends.
  for (bool cont = false;; cont = true) {
    DICCOMMENTREC out{};
    int32_t status = 1;
    ASSERT_TRUE(dic->bGetComment(w.Key(), &out, &kOpt, cont, &status));
    if (status != 0) break;
    got.push_back(out.szText);
    ASSERT_LT(got.size(), 10u);
  }
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0], u"注" + NumberedHyoki(0));

  ASSERT_TRUE(dic->bDeleteComment(w.Key(), comment((u"注" + NumberedHyoki(0)).c_str()), &kOpt));
  EXPECT_FALSE(dic->bDeleteComment(w.Key(), comment(u"無"), &kOpt));
  EXPECT_EQ(GetDicError(), DICERR_NOWORD);
  const TestWord none{kAIU, u"無"};
  EXPECT_FALSE(dic->bSetComment(none.Key(), comment(u"x"), &kOpt));
  EXPECT_EQ(GetDicError(), DICERR_NOWORD);
}

TEST_F(DicFileFixture, ChangingAWordToAnotherReadingMovesItsComments) {
  auto dic = Make(true);
  ASSERT_NE(dic, nullptr);
  const TestWord old{kAI, u"愛", 1};
  const TestWord neu{kAIU, u"愛", 1};
  ASSERT_TRUE(Add(dic.get(), old));
  DICCOMMENTREC c{};
  c.nKind = 0xFF;
  std::memcpy(c.szText, u"注記", 6);
  ASSERT_TRUE(dic->bSetComment(old.Key(), c, &kOpt));
  ASSERT_TRUE(dic->bChangeWord(old.Key(), neu.Key(), &kOpt)) << GetDicError();
  EXPECT_FALSE(HasWord(dic.get(), kAI, u"愛"));
  EXPECT_TRUE(HasWord(dic.get(), kAIU, u"愛"));
  DICCOMMENTREC out{};
  int32_t status = 1;
  // The comment is asked for under the new key: the change crosses readings, so it has to be
  // carried from the old reading's data to the new one's.
  ASSERT_TRUE(dic->bGetComment(neu.Key(), &out, &kOpt, false, &status));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(std::u16string(out.szText), u"注記");
}

// Collects the readings (and written forms) a walk delivers.
std::vector<std::string> Walk(CSysDicFile* dic, const char* first, const char* last,
                              const char* start, uint32_t flags,
                              std::vector<std::u16string>* forms = nullptr) {
  // Drives bEnumWords with one range object for the entire walk. range.nMode starts at 0 and tells
  // each later call how to go on: 2 after a delivered word, 3 after a step without one. A state of
  // -1 or a false return ends the walk. The flags and the word key are set up again for each call.
  std::vector<std::string> out;
  uint8_t select[41];
  std::memset(select, 1, sizeof(select));
  DICENUMRANGE range{reinterpret_cast<const uint8_t*>(first),
                     reinterpret_cast<const uint8_t*>(last),
                     reinterpret_cast<const uint8_t*>(start), select, 0};
  uint8_t yomi[40];
  char16_t hyoki[70];
  for (int guard = 0; guard < 10000; ++guard) {
    DICWORDKEY word{yomi, hyoki, 0, 0};
    uint32_t f = flags;
    int32_t progress = 0;
    int32_t state = 0;
    if (!dic->bEnumWords(&range, &word, nullptr, nullptr, &f, &progress, &kOpt, &state)) break;
    if (state == -1) break;
    if (state == 0) {
      out.emplace_back(reinterpret_cast<const char*>(yomi));
      if (forms != nullptr) forms->push_back(hyoki);
      range.nMode = 2;
    } else {
      range.nMode = 3;
    }
  }
  return out;
}

TEST_F(DicFileFixture, WalksDeliverReadingsInOrderWithinTheRange) {
  std::vector<TestWord> words;
  for (const char* y : {"\xB1", "\xB1\xB2", "\xB2", "\xB3\xB4", "\xB6", "\xCA\xDF", "\xDD"}) {
    words.push_back({y, u"字", 1, 1});
  }
  // A second word under B2, of kind 2, makes that reading appear twice in a walk over all kinds:
  // seven readings give eight entries. The walk for kind 2 delivers this word alone.
  words.push_back({"\xB2", u"二", 1, 2});
  path_ = dir_.File("walk.dic");
  ASSERT_TRUE(testing::BuildDic(path_, true, words));
  auto dic = OpenDic(path_, true, false);
  ASSERT_NE(dic, nullptr);

  auto all = Walk(dic.get(), "\xB1", "\xDD", "\xB1", 0x07);
  EXPECT_EQ(all, (std::vector<std::string>{"\xB1", "\xB1\xB2", "\xB2", "\xB2", "\xB3\xB4", "\xB6",
                                           "\xCA\xDF", "\xDD"}));
  auto part = Walk(dic.get(), "\xB1\xB2", "\xB6", "\xB1\xB2", 0x07);
  EXPECT_EQ(part, (std::vector<std::string>{"\xB1\xB2", "\xB2", "\xB2", "\xB3\xB4", "\xB6"}));
  // Going backward, the start is the upper point: the walk runs from CA DF down to B2, and DD is
  // left out although it lies within the range.
  auto back = Walk(dic.get(), "\xB2", "\xDD", "\xCA\xDF", 0x07 | kEnumBackward);
  EXPECT_EQ(back, (std::vector<std::string>{"\xCA\xDF", "\xB6", "\xB3\xB4", "\xB2", "\xB2"}));
  std::vector<std::u16string> forms;
  auto kind2 = Walk(dic.get(), "\xB1", "\xDD", "\xB1", 0x02, &forms);
  EXPECT_EQ(kind2, (std::vector<std::string>{"\xB2"}));
  EXPECT_EQ(forms, (std::vector<std::u16string>{u"二"}));
}

TEST_F(DicFileFixture, LearningSegmentsAreWrittenBackWithTheirDirectory) {
  auto dic = Make(true);
  ASSERT_NE(dic, nullptr);
  // A new file gives the pair segment no room. After the first pair and ring entry both segments
  // have 1,024 bytes, and the directory has to be written with them, or the reopened file would
  // still show an empty segment.
  EXPECT_EQ(dic->ExtHeader().Dir(kSegWordPair).length, 0u);
  ASSERT_TRUE(dic->bSetPair(u"東京", u"大阪", 1));
  EXPECT_TRUE(dic->bQueryPair(u"東京", u"大阪", 1));
  uint8_t r[19] = {5, 0, 0, 0, 7};
  ASSERT_TRUE(dic->bRingAdd(r, true));
  ASSERT_TRUE(dic->bWriteBack());
  dic = OpenDic(path_, true, false);
  ASSERT_NE(dic, nullptr);
  EXPECT_EQ(dic->ExtHeader().Dir(kSegWordPair).length, 1024u);
  EXPECT_EQ(dic->ExtHeader().Dir(kSegRecentRing).length, 1024u);
  EXPECT_TRUE(dic->bQueryPair(u"東京", u"大阪", 1));
  EXPECT_FALSE(dic->bQueryPair(u"大阪", u"東京", 1));
  EXPECT_TRUE(dic->bRingContains(r));
}

TEST_F(DicFileFixture, TrailerIsKeptWithTheReading) {
  auto dic = Make(true);
  ASSERT_NE(dic, nullptr);
  auto* user = static_cast<CUserDicFile*>(dic.get());
  const auto* y = reinterpret_cast<const uint8_t*>(kAI);
  const uint8_t six[6] = {1, 2, 3, 4, 5, 6};
  ASSERT_TRUE(user->bSetTrailer(y, six, 9));  // absent reading: nothing to do
  ASSERT_TRUE(Add(dic.get(), {kAI, u"愛"}));
  ASSERT_TRUE(user->bSetTrailer(y, six, 9));
  ASSERT_TRUE(dic->bWriteBack());
  dic = OpenDic(path_, true, false);
  // The old pointer died with the object replaced above, so it is taken again.
  user = static_cast<CUserDicFile*>(dic.get());
  uint8_t got[6] = {};
  int32_t status = 0;
  EXPECT_TRUE(user->bCheckTrailer(y, 9, &status, got));
  EXPECT_EQ(status, 1);
  EXPECT_EQ(std::memcmp(got, six, 6), 0);
  // The trailer is tied to the value it was stored with, 9: the same reading asked with 8 is
  // refused.
  EXPECT_FALSE(user->bCheckTrailer(y, 8, &status, got));
  EXPECT_TRUE(HasWord(dic.get(), kAI, u"愛"));
}

TEST_F(DicFileFixture, StampingMarksTheFileCurrentAndEditsTheTitle) {
  // The title edit ignores case and replaces just the first match: OVRA12 and OVRA12 becomes
  // OVRA13 and OVRA12. Both names have six characters, so the rest of the title keeps its place. A
  // title without the name stays as it is, yet the file is still stamped.
  struct Case {
    const char* title;
    const char* expected;
  } cases[] = {
      {"my ovRa12 words", "my OVRA13 words"},
      {"OVRA12 and OVRA12", "OVRA13 and OVRA12"},
      {"plain", "plain"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    const auto p = dir_.File("stamp.dic");
    platform::DeleteFile(p);
    ASSERT_TRUE(CreateDic(p, true, c.title));
    CUserDicFile f;
    f.bSetName(p);
    ASSERT_TRUE(f.bStampCurrent()) << GetDicError();
    const std::string bytes = ReadAll(p);
    EXPECT_EQ(std::string(bytes.c_str() + 64), c.expected);
    EXPECT_EQ(bytes.substr(8, 8), std::string("OVRA13\0\0", 8));
  }
  // A system dictionary cannot be stamped as a user dictionary.
  const auto s = dir_.File("s.dic");
  ASSERT_TRUE(CreateDic(s, false));
  CUserDicFile f;
  f.bSetName(s);
  EXPECT_FALSE(f.bStampCurrent());
  EXPECT_EQ(GetDicError(), DICERR_NOSET);
}

// The segment count (the word at 320): a file of the current revision holds exactly the
// current layout's eleven segments, so any other count is damage. It is refused at open with
// the file left as it was; taken, it would accept a registration and then never open again.
// A file of the earlier revision without the two-byte reading index (nine segments) keeps
// opening and taking words (two-byte readings too: the index takes the room in front of the
// summaries), and is made current only once its directory is a current one.
TEST_F(DicFileFixture, ASegmentCountOtherThanTheLayoutsIsRefusedAndNoStoreLeavesAFileThatWontOpen) {
  using testing::WriteAll;
  for (bool user : {true, false}) {
    SCOPED_TRACE(user ? "user" : "system");
    auto dic = Make(user);
    ASSERT_NE(dic, nullptr);
    ASSERT_TRUE(Add(dic.get(), {kAI, u"愛", 1}));
    ASSERT_TRUE(dic->bWriteBack());
    dic.reset();
    const std::string intact = ReadAll(path_);
    // The count is a big-endian word with a zero high byte, so writing byte 321 alone changes it.
    ASSERT_EQ(intact[320], 0);
    ASSERT_EQ(intact[321], 11);
    for (int count : {9, 10, 12, 13, 16}) {
      SCOPED_TRACE(count);
      std::string b = intact;
      b[321] = static_cast<char>(count);
      ASSERT_TRUE(WriteAll(path_, b));
      SetDicError(0x1FFF);
      EXPECT_EQ(OpenDic(path_, user, true), nullptr);
      EXPECT_EQ(GetDicError(), DICERR_BADFORMAT);
      EXPECT_TRUE(ReadAll(path_) == b) << "the file was written";
    }

    // The earlier revision with nine segments: the index pairs 9 and 10 are not there.
    std::string v7 = intact;
    // Byte 19 holds the revision, 7 for the earlier one and 8 for the current one. Directory
    // entries take 8 bytes each from byte 384, so entries 9 and 10 are bytes 456 to 471, cleared
    // here because the earlier layout has none.
    v7[19] = 7;
    v7[321] = 9;
    std::fill(v7.begin() + 256 + 128 + 8 * 9, v7.begin() + 256 + 128 + 8 * 11, '\0');
    ASSERT_TRUE(WriteAll(path_, v7));
    dic = OpenDic(path_, user, true);
    ASSERT_NE(dic, nullptr) << GetDicError();
    // These readings have one and three bytes on purpose: a two-byte one would already give the
    // index its room, and the refused stamp below needs a file without it.
    EXPECT_TRUE(Add(dic.get(), {kA, u"亜", 1}));
    EXPECT_TRUE(Add(dic.get(), {kAIU, u"藍生", 1}));
    ASSERT_TRUE(dic->bWriteBack());
    dic.reset();
    std::vector<std::pair<std::string, std::u16string>> words = {
        {kAI, u"愛"}, {kA, u"亜"}, {kAIU, u"藍生"}};
    auto all_there = [&](bool write) {
      auto d = OpenDic(path_, user, write);
      EXPECT_NE(d, nullptr) << GetDicError();
      if (d == nullptr) return;
      for (const auto& w : words) EXPECT_TRUE(HasWord(d.get(), w.first, w.second));
    };
    all_there(false);
    if (user) {
      // Its reading index has no room yet, so its directory is not the one current files keep:
      // stamping it current is refused and leaves it as it was.
      const std::string before = ReadAll(path_);
      CUserDicFile f;
      f.bSetName(path_);
      SetDicError(0x1FFF);
      EXPECT_FALSE(f.bStampCurrent());
      EXPECT_EQ(GetDicError(), DICERR_BADFORMAT);
      f.bCloseDic();
      EXPECT_TRUE(ReadAll(path_) == before) << "the file was written";
      all_there(false);
    }
    // A two-byte reading gives the index the room in front of the summaries.
    dic = OpenDic(path_, user, true);
    ASSERT_NE(dic, nullptr);
    EXPECT_TRUE(Add(dic.get(), {"\xB2\xB3", u"伊右", 1})) << GetDicError();
    ASSERT_TRUE(dic->bWriteBack());
    dic.reset();
    words.push_back({"\xB2\xB3", u"伊右"});
    all_there(false);
    if (!user) continue;
    // Now the directory is a current one: the file is made current and opens as such.
    CUserDicFile f;
    f.bSetName(path_);
    // The same call was refused above; the room the index has gained since makes the difference,
    // and byte 19 goes from 7 to 8.
    EXPECT_TRUE(f.bStampCurrent()) << GetDicError();
    f.bCloseDic();
    EXPECT_EQ(ReadAll(path_)[19], 8);
    all_there(true);
  }
}

TEST_F(DicFileFixture, ExamplesAreAddedListedAndDeleted) {
  auto dic = Make(true);
  ASSERT_NE(dic, nullptr);
  const TestWord w1{kAI, u"愛", 1};
  const TestWord w2{"\xB6\xB7", u"柿", 1};
  ASSERT_TRUE(Add(dic.get(), w1));
  ASSERT_TRUE(Add(dic.get(), w2));
  const uint8_t data[3] = {1, 2, 3};
  const uint8_t extra[3] = {4, 5, 6};
  const TestWord none{"\xBB", u"左", 1};
  EXPECT_FALSE(dic->bAddExample(none.Key(), w2.Key(), data, extra, &kOpt, false));
  EXPECT_EQ(GetDicError(), DICERR_NOWORD);
  ASSERT_TRUE(dic->bAddExample(w1.Key(), w2.Key(), data, extra, &kOpt, false)) << GetDicError();

  // Follows the same protocol as Walk: mode 2 after a delivered pair, 3 after a step without one,
  // -1 as the end. The first word comes through the buffers behind k1, the second inside k2
  // itself.
  auto list = [&]() {
    std::vector<std::u16string> pairs;
    uint8_t select[41];
    std::memset(select, 1, sizeof(select));
    const uint8_t first[] = {0xB1, 0};
    const uint8_t last[] = {0xDD, 0};
    DICENUMRANGE range{first, last, first, select, 0};
    for (int guard = 0; guard < 100; ++guard) {
      uint8_t y1[40];
      char16_t h1[70];
      DICWORDKEY k1{y1, h1, 0, 0};
      DICEXAMPLEWORD k2{};
      uint8_t d[3];
      uint8_t e[3];
      int32_t progress = 0;
      int32_t state = 0;
      if (!dic->bGetExamples(&range, &k1, &k2, d, e, &kOpt, &progress, &state)) break;
      if (state == -1) break;
      if (state == 0) pairs.push_back(std::u16string(h1) + u"/" + k2.szHyoki);
      range.nMode = state == 0 ? 2 : 3;
    }
    return pairs;
  };
  const auto pairs = list();
  // The pair may be delivered from either word's side, so both orders pass, but it has to come
  // just once.
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_TRUE(pairs[0] == u"愛/柿" || pairs[0] == u"柿/愛") << std::string(pairs[0].begin(), pairs[0].end());

  ASSERT_TRUE(dic->bDeleteExample(w1.Key(), w2.Key(), data, extra, &kOpt)) << GetDicError();
  EXPECT_TRUE(list().empty());
  EXPECT_FALSE(dic->bDeleteExample(w1.Key(), w2.Key(), data, extra, &kOpt));
  EXPECT_EQ(GetDicError(), DICERR_NOWORD);
}

TEST_F(DicFileFixture, TextPairsComeFromTheScrambledSegment) {
  auto dic = Make(false);
  ASSERT_NE(dic, nullptr);
  dic.reset();
  // A table of code 5 with one pair ("題", "一覧"), padded to whole 64-byte units.
  std::vector<uint8_t> t(128, 0);
  const char16_t text[] = {u'題', 0, u'一', u'覧', 0};
  // The fields end at byte 23, so the text follows at 24; its five units take ten bytes and the
  // rest up to 128 stays zero.
  const uint32_t text_offset = 24;
  PutBE32(&t[0], 128);
  PutBE16(&t[4], 0x0D01);
  PutBE32(&t[8], text_offset);
  PutBE16(&t[12], 5);
  PutBE16(&t[14], 6);
  PutBE32(&t[16], 0);
  PutBE32(&t[20], 5);
  for (int i = 0; i < 5; ++i) PutBE16(&t[text_offset + 2 * i], text[i]);
  // Scrambling works in place and so comes last, once the table is complete. It takes whole
  // 64-byte units, and 128 bytes are two of them.
  Scramble64(t.data(), t.size());
  std::string bytes = ReadAll(path_);
  // The segment goes to the end of the file, so its offset is the old size, taken before the
  // append. Entry 10 of the directory, bytes 464 to 471, gets that offset and the length 128.
  const uint32_t at = static_cast<uint32_t>(bytes.size());
  bytes.append(reinterpret_cast<const char*>(t.data()), t.size());
  PutBE32(reinterpret_cast<uint8_t*>(&bytes[256 + 128 + 80]), at);
  PutBE32(reinterpret_cast<uint8_t*>(&bytes[256 + 128 + 84]), 128);
  ASSERT_TRUE(testing::WriteAll(path_, bytes));
  dic = OpenDic(path_, false, false);
  ASSERT_NE(dic, nullptr);
  DICTEXTPAIR pair{};
  ASSERT_TRUE(dic->bGetTextPair(&pair, 5, 1));
  // The pointers lead to text still in big-endian order, hence GetBE16. Pairs of a code are
  // numbered from 1: the only pair is 1, so 2 fails, and so does code 7, which the table does not
  // have.
  EXPECT_EQ(GetBE16(pair.pFirst), u'題');
  EXPECT_EQ(GetBE16(pair.pSecond), u'一');
  EXPECT_FALSE(dic->bGetTextPair(&pair, 5, 2));
  EXPECT_FALSE(dic->bGetTextPair(&pair, 7, 1));
}

TEST_F(DicFileFixture, SplittingLargeBlocksKeepsTheirWords) {
  auto dic = Make(false);
  ASSERT_NE(dic, nullptr);
  // Long written forms fill the only block past 10,240 data bytes without a split.
  std::vector<TestWord> words;
  // The loop watches the block's own data count, so the last word is the one that takes it past
  // 10,240. The block count must stay 1 meanwhile, since the split is left to the step call below.
  for (uint32_t i = 0; dic->Table().Rec(0).data <= 10240; ++i) {
    std::string y = std::string("\xB1") + static_cast<char>(0xB1 + i % 40) +
                    static_cast<char>(0xB1 + i / 40);
    std::u16string h(60, u'長');
    h += NumberedHyoki(i);
    words.push_back({y, h});
    ASSERT_TRUE(Add(dic.get(), words.back())) << GetDicError();
    ASSERT_EQ(dic->nGetBlockCount(), 1u);
  }
  int32_t next = 0;
  int32_t progress = 0;
  bool more = true;
  // The caller feeds next back in until more is false. Block 0 becomes blocks 0 and 1, and next is
  // 2, past both halves, so the second step finds nothing to split and reports progress 100.
  ASSERT_TRUE(dic->bSplitLargeStep(0, &next, &progress, &more));
  EXPECT_TRUE(more);
  EXPECT_EQ(next, 2);
  EXPECT_EQ(dic->nGetBlockCount(), 2u);
  ASSERT_TRUE(dic->bSplitLargeStep(next, &next, &progress, &more));
  EXPECT_FALSE(more);
  EXPECT_EQ(progress, 100);
  ASSERT_TRUE(dic->bWriteBack());
  dic = OpenDic(path_, false, false);
  ASSERT_NE(dic, nullptr);
  EXPECT_EQ(testing::CheckInvariants(dic.get()), "");
  for (const auto& w : words) EXPECT_TRUE(HasWord(dic.get(), w.yomi, w.hyoki)) << w.yomi;
}

TEST_F(DicFileFixture, GrowingTheSummaryTableMovesTheBlockArea) {
  auto dic = Make(true);
  ASSERT_NE(dic, nullptr);
  // Kept to see the block area move: when the summary segment outgrows its room, the blocks behind
  // it have to shift upward and the directory has to follow.
  const uint32_t area = dic->ExtHeader().Dir(kSegBlockArea).offset;
  // Readings whose words stand for different pairs of parts of speech have different
  // attribute summaries: more than 256 of them need more than the 1,024 bytes of segment 6.
  std::vector<TestWord> words;
  uint32_t n = 0;
  // 41 parts give 820 pairs with a below b, more than enough to pass 300 summaries, and n gives
  // each pair a reading of its own. At 4 bytes each, 256 summaries fill 1,024 bytes exactly, so
  // the 257th forces the growth.
  for (int a = 1; a <= 41 && dic->Summaries().nGetCount() <= 300; ++a) {
    for (int b = a + 1; b <= 41 && dic->Summaries().nGetCount() <= 300; ++b, ++n) {
      std::string y = std::string("\xB1") + static_cast<char>(0xB1 + n % 40) +
                      static_cast<char>(0xB1 + n / 40);
      words.push_back({y, u"甲", a});
      words.push_back({y, u"乙", b});
      ASSERT_TRUE(Add(dic.get(), words[words.size() - 2])) << GetDicError();
      ASSERT_TRUE(Add(dic.get(), words.back())) << GetDicError();
    }
  }
  ASSERT_GT(dic->Summaries().nGetCount(), 256u);
  EXPECT_GT(dic->ExtHeader().Dir(kSegBlockArea).offset, area);
  EXPECT_EQ(testing::CheckInvariants(dic.get()), "");
  ASSERT_TRUE(dic->bWriteBack());
  dic = OpenDic(path_, true, false);
  ASSERT_NE(dic, nullptr) << GetDicError();
  EXPECT_EQ(testing::CheckInvariants(dic.get()), "");
  for (const auto& w : words) ASSERT_TRUE(HasWord(dic.get(), w.yomi, w.hyoki)) << w.yomi;
  // Every summary is found again through its reading.
  uint8_t summary[4];
  int32_t value = 0;
  int32_t status = 0;
  ASSERT_TRUE(dic->bLookupYomi(reinterpret_cast<const uint8_t*>(words.back().yomi.c_str()),
                               summary, &value, &status));
  EXPECT_EQ(status, 1);
}

TEST(CUserDicMemTest, IsAnEmptyDictionaryWithoutWriteAccess) {
  // The access mode is set before opening. Asked for write access, the open fails with DICERR_IO,
  // and the same object can still be opened afterwards for reading.
  CUserDicMem mem;
  mem.bSetAccess(kDicAccessReadWrite);
  EXPECT_FALSE(mem.bOpenDic());
  EXPECT_EQ(GetDicError(), DICERR_IO);
  mem.bSetAccess(kDicAccessRead);
  EXPECT_TRUE(mem.bOpenDic());
  uint32_t kind = 0;
  uint32_t user = 0;
  EXPECT_TRUE(mem.bGetDicKind(&kind, &user));
  EXPECT_EQ(kind, kDicKindCurrent);
  EXPECT_EQ(user, 1u);
  uint8_t summary[4];
  int32_t value = 0;
  // Planted as 9 so that the 0 below has to come from the call, which succeeds even in an empty
  // dictionary.
  int32_t status = 9;
  EXPECT_TRUE(mem.bLookupYomi(reinterpret_cast<const uint8_t*>(kA), summary, &value, &status));
  EXPECT_EQ(status, 0);
  const TestWord w{kA, u"亜"};
  EXPECT_FALSE(mem.bAddWord(w.Key(), &kOpt, nullptr, false));
}

}  // namespace
}  // namespace ovra::dic
