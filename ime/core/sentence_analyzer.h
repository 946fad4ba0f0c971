// The sentence analyser of an engine and its ring of recent phrases. After every commit the
// committed clauses go into the ring; when a later sentence holds a demonstrative (この, その,
// あの, どの and their kin), the rescan after the re-analysis pass looks in the ring for the
// phrase it points to and converts the word after the demonstrative so that it agrees with what
// the user wrote shortly before (その きしゃ after 汽車 becomes その汽車). The engine creates and
// owns it; the pair pass reads its span counters.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ime/core/cand_records.h"
#include "ime/core/henkan_records.h"

namespace ovra::core {

class CHenkanContext;
class CHenkanEngine;

// One phrase of the ring (80 bytes).
//   0 reading offset (pool 1)  4 attribute offset (pool 2)  8 written offset (pool 3)
//   12 reading length  13 head reading length  14 written length (bytes)  15 head written length
//   16 clause flags  20 extra 1 length  24 extra 1 (12)  36 extra 2 length  40 extra 2 (18)
//   60 WORDATTR  76 source byte  77 clause class  78 sentence number
struct PHRASEENTRY {
  uint32_t yomiOff;
  uint32_t attrOff;
  uint32_t hyokiOff;
  uint8_t yomiLen;
  uint8_t headLen;
  uint8_t hyokiLen;
  uint8_t headHyokiLen;
  uint32_t flags;
  uint8_t extra1Len;
  uint8_t pad21[3];
  uint8_t extra1[12];
  uint8_t extra2Len;
  uint8_t pad37[3];
  uint8_t extra2[18];
  uint8_t pad58[2];
  WORDATTR attr;
  uint8_t srcByte;
  uint8_t bunClass;
  uint16_t sentence;
};
static_assert(sizeof(PHRASEENTRY) == 80);
static_assert(offsetof(PHRASEENTRY, flags) == 16);
static_assert(offsetof(PHRASEENTRY, extra1) == 24);
static_assert(offsetof(PHRASEENTRY, extra2Len) == 36);
static_assert(offsetof(PHRASEENTRY, extra2) == 40);
static_assert(offsetof(PHRASEENTRY, attr) == 60);
static_assert(offsetof(PHRASEENTRY, sentence) == 78);

// A circular byte pool: 500 bytes of data, capacity, start and end of the bytes in use.
struct PHRASEPOOL {
  static constexpr int kBytes = 500;
  uint8_t data[kBytes];
  uint16_t cap;
  uint16_t start;
  uint16_t end;
};

class CRecentPhrases {
 public:
  static constexpr int kEntries = 40;  // one slot stays free: at most 39 phrases
  static constexpr int kSentences = 40;

  CRecentPhrases(CHenkanContext* context, CHenkanEngine* engine);

  // One entry per clause [first, end) of the last commit; the sentence number then advances.
  void AddFromResult(int first, int end);
  // The same from the accumulated text, without advancing the sentence number.
  void AddFromAccumulated(int first, int end);
  // Adds one phrase; false when it cannot be held even in an empty ring.
  bool bAdd(const uint8_t* yomi, const uint8_t* attr, int yomiLen, const char16_t* hyoki,
            int hyokiBytes, const BUNSETSUREC& rec);
  void NextSentence() { sentence_ = uint16_t((sentence_ + 1) % kSentences); }

  int nCount() const { return (next_ - oldest_ + kEntries) % kEntries; }
  bool bEmpty() const { return next_ == oldest_; }
  // Entry i counted from the oldest (0) to the newest (nCount() - 1).
  const PHRASEENTRY& Entry(int i) const { return entries_[(oldest_ + i) % kEntries]; }
  const uint8_t* pYomi(const PHRASEENTRY& e) const { return pools_[0].data + e.yomiOff; }
  const char16_t* pHyokiBytes(const PHRASEENTRY& e, char16_t* out) const;
  int nSentence() const { return sentence_; }

  // The rescan's queries.
  int nAge(const PHRASEENTRY& e) const;
  bool bEndsSentence(int i) const;
  int nSentenceStart(int i) const;
  int nEndingClass(int i) const;

  // An entry the rescan may refresh from the dictionary (i as for Entry).
  PHRASEENTRY& EntryToRefresh(int i) { return entries_[(oldest_ + i) % kEntries]; }

  void Save();
  void Restore();
  // Entries in the ring when it was saved (what the rescan has added comes after them).
  int nSavedCount() const { return saved_ ? (savedNext_ - savedOldest_ + kEntries) % kEntries : nCount(); }

 private:
  // One entry per clause [first, end) of the last commit (fromResult) or the accumulated text.
  void AddClauses(bool fromResult, int first, int end);
  bool bFits(const PHRASEPOOL& p, int n, uint16_t* at) const;
  void Put(PHRASEPOOL& p, uint16_t at, const void* bytes, int n);
  void DropOldest();

  CHenkanContext* pContext;
  CHenkanEngine* pEngine;
  PHRASEENTRY entries_[kEntries] = {};
  PHRASEPOOL pools_[3] = {};
  uint16_t oldest_ = 0, next_ = 0, sentence_ = 0;
  uint16_t saved_ = 0, savedNext_ = 0, savedSentence_ = 0, savedOldest_ = 0;
  PHRASEENTRY savedEntries_[kEntries] = {};
  PHRASEPOOL savedPools_[3] = {};
};

class CSentenceAnalyzer {
 public:
  CSentenceAnalyzer(CHenkanContext* context, CHenkanEngine* engine)
      : pContext(context), pEngine(engine), phrases(context, engine) {}

  // The rescan after the re-analysis pass; returns how many clauses it changed.
  int nRescanSegments();
  // While a trial applies a candidate through the re-analysis's rewrite: refuses a candidate
  // without a class byte to an entry-offering trial of a demonstrative that asks for nouns, and
  // marks the partner text of the change as the analyser's (U+FF03 in front; a text of more than
  // 62 units is emptied and refused).
  bool bAcceptCandidate(const WORDATTR& attr) const;
  bool bMarkCandidate(char16_t* text) const;

  // The demonstrative of a clause: 1 adnominal, 2 pronoun, 0 none; its code (21, 29, 93, 40).
  static int nDemonstrative(const char16_t* hyoki, int units, const uint8_t* tail, int tailLen,
                            int* code);

  CHenkanContext* pContext;
  CHenkanEngine* pEngine;
  CRecentPhrases phrases;
  uint32_t flags = 0;          // bit 0x08: override active
  int16_t overrideClause = -1;
  // The demonstrative's clause and the target clause of the trial running (re-analysis
  // numbering), and the two span counters the pair pass's span test reads.
  int16_t spanStart = 0, spanEnd = 0;
  int16_t spanCounters[2] = {};
  uint32_t running = 0;  // non-zero while a rescan runs; the re-analysis consults it
  int16_t trialKind = 0;  // 1, 4 or 8 while a trial applies a candidate
  int16_t demoCode = 0;   // the demonstrative's code: the trials it allows and how strict

 private:
  // Clauses below are in the re-analysis numbering (carried clauses first).
  int nAnalyseRun(int first, int last);
  int nTryAdnominal(int demo, int scopeStart, int scopeEnd);
  int nTryPronoun(int demo, int scopeStart, int scopeEnd);
  bool bReaches(int demo, int target) const;
  int nSearchRing(int demo, int target, int kind, int sentenceStart);
  int nTrySentence(int first, int last, int age, int kind, int target, int* tries);
  int nTryEntry(int target, int mode, int entry, int age, int cls, int tryIndex);
  bool bSameWordTrial(int target, int mode, const PHRASEENTRY& e, const char16_t* form);
  int nCategoryTrial(int target, int mode, const PHRASEENTRY& e, const char16_t* form);
  bool bOfferEntryTrial(int target, int mode, const PHRASEENTRY& e, const char16_t* form);
  bool bTargetHasPhraseHead(int target, int mode, const PHRASEENTRY& e, const uint8_t** y,
                            int* head) const;
  bool bApply(int target, int mode, int kind, const PAIRRESULT& r);
  void RefreshHistoryPhrases();
  bool bExcludedNoun(const uint8_t* yomi, int len, bool afterPronoun) const;

  int16_t breaks_[10] = {};  // break positions of the run being analysed, ended by -1
};

// Whether a rescan of the analyser is running (the engine may have no analyser).
inline bool AnalyzerActive(const CSentenceAnalyzer* a) { return a && a->running; }

}  // namespace ovra::core
