// Clause notes and proofreading through the engine objects and the dictionary engine library,
// with a system dictionary built from the word list (cut down to the words these readings
// reach) and the system dictionary's usage notes, added through the engine's comment command.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ime/core/bunsetsu_checker.h"
#include "ime/core/tests/library_fixture.h"

namespace ovra::core {
namespace {

using testing::U;
using testing::U8;
using testing::Yomi;

class NotesAcceptanceTest : public testing::LibraryFixture {
 protected:
  static void SetUpTestSuite() {
    notes_ = new std::string();
    ASSERT_TRUE(platform::Ok(platform::ReadWholeFile(platform::Utf8ToUtf16(OVRA_NOTES_LIST), notes_)));
    mkdic::BuildStats stats;
    BuildDictionaries(OVRA_NOTES_ACCEPT_WORDS, *notes_, &stats);
    ASSERT_GT(stats.notes.added, 10u);
  }
  static void TearDownTestSuite() {
    LibraryFixture::TearDownTestSuite();
    delete notes_;
    notes_ = nullptr;
  }

  // Converts with the checks that follow a conversion; the clauses with "|" between them.
  std::string Convert(const std::string& reading) {
    ConvertHooks hooks;
    hooks.checks = true;
    return ConvertReading(reading, true, &hooks);
  }
  std::string Comment(int clause) { return U8(ClauseComment(*ctx_, *engine_, clause)); }
  // The proofreading messages of a clause (its comment's first lines), without its notes.
  std::string Messages(int clause) {
    const std::u16string c = ClauseComment(*ctx_, *engine_, clause);
    const int n = engine_->pChecker->nGetKouseiLength(ctx_->nFocus + clause);
    std::u16string m = c.substr(0, size_t(n));
    if (!m.empty() && m.back() == u'\n') m.pop_back();
    return U8(m);
  }
  std::string Clause(int i) {
    const int h0 = ctx_->pHyokiEnd[i] / 2, h1 = ctx_->pHyokiEnd[i + 1] / 2;
    return U8(std::u16string(ctx_->pHyoki + h0, ctx_->pHyoki + h1));
  }
  // The usage note the list holds for a written form (its first line), empty when none.
  static std::string NoteOf(const std::string& written) {
    size_t pos = 0;
    while (pos < notes_->size()) {
      size_t end = notes_->find('\n', pos);
      if (end == std::string::npos) end = notes_->size();
      const std::string line = notes_->substr(pos, end - pos);
      pos = end + 1;
      if (line.empty() || line[0] == '#') continue;
      size_t t1 = line.find('\t'), t2 = line.find('\t', t1 + 1), t3 = line.find('\t', t2 + 1),
             t4 = line.find('\t', t3 + 1);
      if (line.substr(t1 + 1, t2 - t1 - 1) == written) return line.substr(t4 + 1);
    }
    return {};
  }

  static inline std::string* notes_ = nullptr;
};

TEST_F(NotesAcceptanceTest, HomophonesShowTheNoteOfTheWordChosen) {
  struct Row {
    const char* reading;
    const char* word;  // the clause that starts with this word carries its note
  } rows[] = {
      {"ｲｶﾞｲﾅｹｯｶ", "意外"},
      {"ﾎｼｮｳｽﾙ", "保証"},
  };
  for (const Row& r : rows) {
    const std::string text = Convert(r.reading);
    const std::string note = NoteOf(r.word);
    ASSERT_FALSE(note.empty()) << r.word;
    bool seen = false;
    for (int i = 0; i < ctx_->nBunsetsu; ++i) {
      if (Clause(i).find(r.word) == std::string::npos) continue;
      seen = true;
      EXPECT_EQ(Comment(i), note) << text;
    }
    EXPECT_TRUE(seen) << r.reading << " gave " << text;
  }
  // Word comments are an option of their own.
  ctx_->optWordComment = 0;
  Convert("ｲｶﾞｲﾅｹｯｶ");
  for (int i = 0; i < ctx_->nBunsetsu; ++i) EXPECT_EQ(Comment(i), "");
}

TEST_F(NotesAcceptanceTest, EveryClauseOfAGroupWordIsNoted) {
  // Whichever of 会う, 合う, 遭う the conversion chose, its clause says when to use which.
  Convert("ﾄﾓﾀﾞﾁﾆｱｳ");
  const int last = ctx_->nBunsetsu - 1;
  const std::string clause = Clause(last);
  // The list names a verb by its stem.
  std::string word;
  for (const char* w : {"会", "合", "遭"}) {
    if (clause == std::string(w) + "う") word = w;
  }
  ASSERT_FALSE(word.empty()) << clause;
  EXPECT_EQ(Comment(last), NoteOf(word));
}

TEST_F(NotesAcceptanceTest, CandidatesCarryTheirNotes) {
  Convert("ｲｶﾞｲ");
  const int n = ListClauseCands(*ctx_, *engine_, 0);
  ASSERT_GT(n, 1);
  bool found = false;
  for (int i = 0; i < ctx_->nCand; ++i) {
    const auto* it = reinterpret_cast<const CANDITEM*>(ctx_->pCandList + size_t(i) * 57);
    const uint8_t* text = ctx_->pCandPool + it->textOffset;
    std::u16string written(it->writtenBytes / 2, 0);
    std::memcpy(written.data(), text, it->writtenBytes);
    if (written != u"以外") continue;
    found = true;
    std::u16string second(it->secondLen, 0);
    std::memcpy(second.data(), text + it->writtenBytes + it->extraLen, size_t(it->secondLen) * 2);
    EXPECT_EQ(U8(second), NoteOf("以外"));
  }
  EXPECT_TRUE(found);
}

TEST_F(NotesAcceptanceTest, ProofreadingOnConvertedText) {
  struct Row {
    const char* reading;
    const char* text;
    int clause;
    const char* message;
  } rows[] = {
      {"ｶﾞｯｺｳﾃﾞﾃﾞﾝｼｬﾃﾞ", "学校で|電車で", 1, "「で」の連続"},
      {"ﾜﾀｼﾉﾄﾓﾀﾞﾁﾉｲｴﾉｲﾇﾉﾅﾏｴ", "私の|友達の|家の|犬の|名前", 3, "「の」の連続"},
      {"ﾐﾚﾙ", "見れる", 0, "ら抜き表現"},
      {"ｺﾚﾙ", "来れる", 0, "ら抜き表現"},
      {"ｲｶﾅｲｺﾄﾊﾅｲ", "行かないことはない", 0, "否定の連続"},
      // A misuse note of the word that completes the phrase.
      {"ﾏﾄｦｴﾙ", "的を|得る", 1, "「的を得る」の誤用"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(Convert(r.reading), r.text) << r.reading;
    EXPECT_EQ(Messages(r.clause), r.message) << r.reading;
  }
}

TEST_F(NotesAcceptanceTest, RanukiIsCorrectedAndTheCorrectionUndone) {
  ctx_->optKouseiRanuki = 2;
  for (const char* reading : {"ﾐﾚﾙ", "ｺﾚﾙ"}) {
    const std::string text = Convert(reading);
    EXPECT_EQ(Messages(0), "ら抜き訂正") << reading;
    EXPECT_EQ(engine_->nProofread(3, 0, nullptr), 1) << reading;
    const std::string fixed = U8(LiveText(*ctx_, false));
    EXPECT_EQ(fixed, text.substr(0, 3) + "ら" + text.substr(3)) << reading;
    EXPECT_EQ(engine_->nProofread(4, 0, nullptr), 1) << reading;
    EXPECT_EQ(U8(LiveText(*ctx_, false)), text) << reading;
  }
}

TEST_F(NotesAcceptanceTest, StyleOfTheSentences) {
  ctx_->optKouseiBuntai = 3;  // ですます調
  Convert("ｷｮｳﾊｱﾒｶﾞﾌﾙ｡");
  EXPECT_EQ(Messages(ctx_->nBunsetsu - 1), "である調");
  Convert("ｱｼﾀﾊﾊﾚﾃﾞｽ｡");
  EXPECT_EQ(Messages(ctx_->nBunsetsu - 1), "");
  ctx_->optKouseiBuntai = 2;  // である調
  Convert("ｱｼﾀﾊﾊﾚﾃﾞｽ｡");
  EXPECT_EQ(Messages(ctx_->nBunsetsu - 1), "ですます調");
  // A change of style is one within a sentence only.
  ctx_->optKouseiBuntai = 1;
  Convert("ｷｮｳﾊｱﾒｶﾞﾌﾙ｡ｱｼﾀﾊﾊﾚﾃﾞｽ｡");
  for (int i = 0; i < ctx_->nBunsetsu; ++i) EXPECT_EQ(Messages(i), "") << i;
}

}  // namespace
}  // namespace ovra::core
