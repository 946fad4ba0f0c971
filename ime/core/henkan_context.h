// The conversion context: the shared memory of one conversion-engine instance. The editing side
// types keys into it, moves the focus clause, commits clauses and sets options; the conversion
// step reads the reading and its inputs from it and writes back clause records, written forms
// and candidate lists. All arrays are inline so that typing and converting allocate nothing;
// the only heap blocks are the candidate list and pool, the typo result block and the
// width-learning block.
//
// The composition lives in arrays over the whole composition; the focus index splits it into a
// fixed part (clauses ahead of the focus) and a live part. The live pointers point at the first
// element of the live part in each array, and the live counters and boundary entries are
// relative to that start, so moving the focus moves pointers and rebases boundaries instead of
// copying text.
#pragma once

#include <cstdint>

#include "ime/core/henkan_owner.h"
#include "ime/core/henkan_records.h"
#include "ime/core/learn_state.h"
#include "ime/core/refine_records.h"

namespace ovra::core {

// Whole-composition limits.
constexpr int kMaxYomi = 200;
constexpr int kMaxKeys = 300;
constexpr int kMaxHyokiBytes = 200;
constexpr int kMaxBunsetsu = 100;
constexpr int kYomiHeadRoom = 60;  // reading bytes that a carried clause may take in front
constexpr int kMaxCarriedYomi = 60;

// A growable text buffer of the candidate code: pointer and capacity (bytes).
struct TEXTBUF {
  uint8_t* p = nullptr;
  uint32_t cap = 0;
};

// Where one clause of a clause area lies: reading bytes [y0, y1) and written bytes [h0, h1).
struct CLAUSESPAN {
  int y0 = 0, y1 = 0, h0 = 0, h1 = 0;
  int nYomi() const { return y1 - y0; }
  int nHyokiBytes() const { return h1 - h0; }
};

class CHenkanContext {
 public:
  explicit CHenkanContext(IHenkanOwner* owner);
  ~CHenkanContext();
  CHenkanContext(const CHenkanContext&) = delete;
  CHenkanContext& operator=(const CHenkanContext&) = delete;

  // False when the width-learning block could not be allocated; the instance then fails its open.
  bool bOk() const { return pWidthLearn != nullptr; }

  // The defaults the instance applies before its open settings (each option's default value).
  void SetDefaultOptions();
  // Points the live pointers at the start of the composition (focus 0) and clears the counters,
  // the step words and the per-clause side data; the accumulated text survives.
  void ClearComposition();
  // Moves the focus forward over n live clauses (they become fixed) or back over n fixed ones.
  // Returns false, changing nothing, when there are not that many clauses.
  bool bAdvanceFocus(int n);
  bool bRetreatFocus(int n);
  // Replaces the live reading (tests and the console converter type it this way); attributes
  // and key map are cleared, the reading is cut at the composition limit. Returns its length.
  int SetYomi(const uint8_t* yomi, int len, const uint8_t* attr = nullptr);

  // The span of clause k of the carried (accumulated) clauses, of the last commit, and of the
  // live part (relative to its start). False when there is no such clause or its offsets are out
  // of order, reach past the area's text, or (written) fall between two units.
  bool bAccSpan(int k, CLAUSESPAN* span) const;
  bool bResultSpan(int k, CLAUSESPAN* span) const;
  bool bLiveSpan(int k, CLAUSESPAN* span) const;

  // Address reading test of a clause's written form.
  bool bIsUrlYomi(const char16_t* text, int len, uint32_t flags, int skip, const char16_t** out) const;

  // Typed keys to reading through the owning instance (its romaji table), then the automatic
  // mark replacement between neighbouring bytes, the first against prevChar when it is not 0.
  // count as the owner's countWord (bit 15: finish). Returns the owner's result (negative when
  // the owner converts nothing).
  int TypedToYomi(const uint8_t* keys, const uint8_t* keyAttrs, const uint8_t* keyAttrs2,
                  int count, uint8_t* outYomi, uint8_t* outAttr, uint8_t* outAttr2,
                  int16_t* outYomiLen, int16_t* outKeyLen, int16_t* outMap, uint8_t prevChar);
  // Reading characters swapped between kana and the letters of their keys through the owning
  // instance (kind 0 to kana, 1 to letters, 2 each to its other form); the outputs have len
  // bytes; returns the number of characters replaced.
  int ReplaceYomiChars(int kind, int len, const uint8_t* yomi, const uint8_t* attr,
                       const uint8_t* attr2, uint8_t* outYomi, uint8_t* outAttr, uint8_t* outAttr2);
  bool bCanReplaceYomi() const { return pOwner && pOwner->bReplacesYomiChars(); }

  // Conversions the core uses (the engine instance owns the richer forms of these; these are the
  // context's own defaults). Mode low byte 4: each byte as its own single-width character;
  // otherwise kana (bit 0: hiragana); returns the characters written (out holds count + 1).
  int nConvertText(int mode, const uint8_t* yomi, int count, char16_t* out) const;
  // Width unification of at most 64 units by the learned width selection; returns the new length.
  int nConvertWidth(const char16_t* text, int len, char16_t* out, int maximum) const;
  // The written form as the written-form comparison sees it (width unification when the
  // conversion flag is on); a negative result when nothing was converted.
  int nConvertHyoki(const char16_t* text, char16_t* out, int flags) const;
  // Width conversion by the user's width settings (not the learned selection), at most 64 units.
  int nConvertWidthByOptions(const char16_t* text, int len, char16_t* out, int maximum) const;

  // Settings block and width learning ----------------------------------------------------------
  CTXSETTINGS* GetCtxSettings() { return pWidthLearn; }
  void CopyCtxSettings(const void* source);
  void CopyCtxTable(const uint8_t* table1024);
  void CopyCtxHeader(void* destination48);
  void SaveCtxTable(void* destinationBlock);
  int SyncCharGroupFlags();
  void ApplyCharGroupFlags();
  int RebuildCharSet();
  int GetCharGroupOverrides();

  // Candidate list (57-byte entries) and candidate text pool.
  int AllocClauseBuf();
  int AllocReadBuf();
  uint32_t GetClauseCap() const { return candCapacity; }
  uint32_t GetReadCap() const { return candPoolCapacity; }
  int GrowClauseBuf(uint32_t need);
  int GrowReadBuf(uint32_t need);

  // ---------------------------------------------------------------------------------------------
  // 1. List capacities and the width-learning block.
  uint32_t candCapacity = 0;
  uint32_t candPoolCapacity = 0;
  CTXSETTINGS* pWidthLearn = nullptr;

  // 2. Composition counters (live part unless named fixed).
  int16_t nBunsetsu = 0;
  int16_t nYomiLen = 0;
  int16_t nKeyLen = 0;
  int16_t nHyokiLen = 0;
  int16_t nFocus = 0;
  int16_t nFixedYomiLen = 0;
  int16_t nFixedKeyLen = 0;
  int16_t nFixedHyokiLen = 0;

  // 3. Composition arrays (whole composition).
  uint8_t abYomi[kYomiHeadRoom + 201] = {};
  uint8_t abYomiAttr[kYomiHeadRoom + 201] = {};
  uint8_t abKeys[301] = {};
  int16_t awYomiToKey[kYomiHeadRoom + 201] = {};
  char16_t wHyoki[101] = {};
  int16_t awYomiEnd[101] = {};
  int16_t awHyokiEnd[101] = {};
  BUNSETSUREC aBunsetsu[101] = {};
  BUNSETSUREC aAltBunsetsu[101] = {};

  // 4. Work areas of the clause review and the sentence statistics (owned by those passes):
  // the topic statistics of the committed text, kept from conversion to conversion (a commit
  // updates them while the context analysis option, optContextAnalysis, is 1).
  TOPICSTATS topicStats = {};
  int16_t reviewCounter = 0;

  // 5. Per-clause side data (whole composition): annotation kind, flags, two text starts, two
  // lengths; the texts back to back.
  uint8_t abPerBunsetsu[6][101] = {};
  uint8_t abAnnotation[200] = {};

  // 6. The last commit.
  int16_t nResultYomiLen = 0;
  int16_t nResultKeyLen = 0;
  uint8_t abResultYomi[201] = {};
  uint8_t abResultYomiAttr[201] = {};
  uint8_t abResultKeys[301] = {};
  int16_t nResultBunsetsu = 0;
  int16_t nResultHyokiLen = 0;
  char16_t wResultHyoki[101] = {};
  int16_t awResultYomiEnd[101] = {};
  int16_t awResultHyokiEnd[101] = {};
  BUNSETSUREC aResultBunsetsu[101] = {};
  uint8_t abResultPerBunsetsu[6][101] = {};
  uint8_t abResultAnnotation[200] = {};

  // 7. Accumulated text of the current sentence (committed clauses kept across commits).
  int16_t nAccYomiLen = 0;
  uint8_t abAccYomi[201] = {};
  uint8_t abAccYomiAttr[201] = {};
  int16_t nAccBunsetsu = 0;
  int16_t nAccHyokiLen = 0;
  char16_t wAccHyoki[100] = {};
  int16_t awAccYomiEnd[101] = {};
  int16_t awAccHyokiEnd[101] = {};
  BUNSETSUREC aAccBunsetsu[100] = {};
  uint8_t abAccPerBunsetsu[6][101] = {};
  uint8_t abAccAnnotation[200] = {};

  // 8. Join record (the last accumulated clause carried in front of new input).
  uint32_t fJoinActive = 0;
  int16_t nJoinSegDelta = 0;
  int16_t nJoinSegEnd = 0;
  int16_t nJoinHyokiLen = 0;
  uint8_t abJoinYomi[93] = {};
  char16_t wJoinHyoki[65] = {};
  BUNSETSUREC joinBunsetsu = {};
  uint32_t fJoinUndone = 0;
  int16_t nJoinNextHead = 0;

  // 9. Clause marks (whole composition): one word for the first 30 clauses; four rows of bytes
  // (row 0 30 entries defaulting to markDefault, rows 1-3 101 entries each).
  int16_t awMark[30] = {};
  uint8_t abMark[30 + 3 * 101] = {};

  // 10. Candidates and the step's inputs and outputs.
  int16_t nCand = 0;
  uint8_t* pCandList = nullptr;
  uint32_t nCandPoolUsed = 0;
  uint8_t* pCandPool = nullptr;
  int16_t nStepType = 0;      // 0 typing, 1 convert, 2 first live clause again, 3 after a cut
  int16_t nStepPos = 0;       // in: where the step resumes; out: position reached
  int16_t nStepRestart = 0;   // in/out: where the segmentation must be redone
  int16_t nStepYomiLen = 0;   // reading length the step may use
  int16_t nStepHyokiLen = 0;  // written bytes of the clause the last step produced
  // The step clause.
  uint8_t stepClass = 0;
  uint8_t stepHeadHyokiLen = 0;
  uint8_t stepTailYomiLen = 0;
  uint32_t stepFlags = 0;
  WORDATTR stepAttr = {};
  uint8_t stepExtra1Len = 0;
  uint8_t stepExtra1[12] = {};
  uint8_t stepExtra2Len = 0;
  uint8_t stepExtra2[18] = {};
  uint32_t stepReserved = 0;
  BUNSETSUREC stepAlt = {};
  uint8_t stepSegKind = 0;
  uint8_t stepSrcByte = 0;
  uint8_t stepMidLen = 0;
  char16_t wStepHyoki[80] = {};
  int16_t nFirstSegPos = 0;
  int16_t nAutoShift = 0;
  uint8_t stepAnnoKind = 0;
  uint8_t stepAnnoFlags = 0;
  uint8_t stepAnnoLen1 = 0;
  uint8_t stepAnnoLen2 = 0;
  char16_t wStepAnno1[50] = {};
  char16_t wStepAnno2[50] = {};

  // 11. Left-context clause snapshots.
  JOINCLAUSE histClause = {};
  JOINCLAUSE editClause = {};
  int16_t editClauseState = 0;  // 0 none, 1 valid, 2 valid and taken from the history
  int16_t histClauseState = 0;  // 0 none, 1 usable as left context, 2 held only
  uint8_t histClauseKind = 0;
  uint8_t histClauseSub = 0;
  JOINCLAUSE savedHistClause = {};
  int16_t savedHistState = 0;
  uint8_t savedHistKind = 0;
  uint8_t savedHistSub = 0;

  // 12. Typo correction.
  int16_t typoMode = 0;
  int16_t nTypoFound = 0;
  uint8_t optInputAssist = 0;
  uint8_t optRomajiRepair = 0;
  uint8_t optKanaRepair = 0;
  void* pTypoResult = nullptr;

  // 13. Pointer blocks published for other passes.
  void* apReanalyze[11] = {};
  void* apReview[6] = {};

  // 14. Options and modes.
  uint32_t optRomajiAuto = 0;
  uint8_t optDeepAnalysis = 0;
  int16_t optContextAnalysis = 0;
  int16_t optAnaphora = 0;
  int16_t optPredictShow = 0;
  int16_t optPredictFreq = 0;
  uint8_t optKanjiInputMode = 0;
  uint8_t optInputCharKind = 0;
  int16_t markValue = 0;
  int16_t markDefault = 0;
  int16_t stepAuxPos1 = 0;  // the step clause's two look-up offset words
  int16_t stepAuxPos2 = 0;

  // 15. Live-part pointers.
  char16_t* pHyoki = nullptr;
  BUNSETSUREC* pBunsetsu = nullptr;
  int16_t* pYomiEnd = nullptr;
  int16_t* pHyokiEnd = nullptr;
  uint8_t* pYomi = nullptr;
  uint8_t* pYomiAttr = nullptr;
  uint8_t* pKeys = nullptr;
  int16_t* pYomiToKey = nullptr;

  // 16. Conversion options.
  int16_t convMode = 0;           // 0 multi-clause, 1 compound word, 2 automatic
  int16_t optCompoundDetail = 0;  // 0-2
  int16_t optKougo = 0;           // colloquial grammar set
  uint32_t optJoshiRecover = 0;
  uint32_t fJoinAllowed = 0;
  int16_t nJoinYomi = 0;      // reading bytes carried in front of the live reading (< 60)
  int16_t nJoinHeadYomi = 0;  // nJoinYomi minus the carried clause's tail
  uint32_t optKakkoConv = 0;
  uint32_t optWordComment = 0;
  uint32_t optCommentLearnClause = 0;
  uint32_t optCommentLearnCompound = 0;
  uint32_t optCommentLearnAlpha = 0;
  int16_t optKousei = 0;
  int16_t optKouseiJoshi = 0;
  int16_t optKouseiRanuki = 0;
  int16_t optKouseiBuntai = 0;
  int16_t optKouseiShuushoku = 0;
  int16_t optKouseiUkemi = 0;
  int16_t optKouseiHitei = 0;
  int16_t optKouseiKanazukai = 0;
  int16_t optKouseiShouhyou = 0;
  int16_t optKouseiGoyou = 0;
  int16_t optKouseiKishuizon = 0;
  int16_t optKouseiDouongo = 0;
  int16_t kouseiPos = 0;  // reading position the proofreading found (from the composition start)

  // 17. Key-state bytes of the instance.
  uint8_t keyState[16] = {};

  // 18. Second attribute byte per reading byte (the key kind that produced it).
  uint8_t abYomiAttr2[201] = {};
  uint8_t* pYomiAttr2 = nullptr;

  // 19. Symbol tables copied in at every engine reset. Bracket sets: 4 entries of 74 bytes
  // (opening key, closing key, 18 opening candidates, 18 closing candidates, UTF-16 units stored
  // little-endian, zero-terminated lists). Symbol sets: 18 entries of 25 bytes (key byte, 12
  // candidates).
  uint8_t awBracketSets[4][74] = {};
  uint8_t abSymbolSets[18][25] = {};
  uint32_t optSymbolTables = 0;  // the symbol-table switch

  // 20. Width conversion state.
  int16_t widthPairs = 0;
  uint32_t optWidthConv = 0;
  uint32_t widthSettingBits = 0;
  uint8_t abHalfSymbols[42] = {};
  uint8_t abFullSymbols[42] = {};
  int16_t optWidthApplyTyping = 0;
  int16_t optWidthApplyUserWords = 0;
  int16_t optWidthApplyPostConv = 0;
  int16_t optCompletionAdd = 0;
  uint32_t optAddWidthCands = 0;
  int16_t optPostConvAdd = 0;
  int16_t optKanaAlphaAdd = 0;
  uint32_t candCommandWord = 0;
  uint32_t widthSelDerived = 0;
  uint32_t widthSel = 0;
  uint8_t abOtherSymbols[42] = {};
  uint8_t abLearnSymbols[42] = {};
  uint8_t abLearnedHalf[42] = {};
  uint8_t abLearnedFull[42] = {};
  int16_t rewriteState = 0;
  // The width learning of the settings block: changed flag, group lock word, two step counters.
  uint32_t fSettingsChanged = 0;
  uint32_t widthLockWord = 0;
  uint32_t widthLearnSteps[2] = {};

  // Members of the analysis options (from the engine open block and the option commands).
  int16_t heldPos = 0;            // the reading before it is already fixed
  int16_t heldLen = 0;
  int16_t heldCheckOpt = 0;
  int16_t heldMode = 0;           // 2 = no held checks
  uint8_t analysisModeByte = 0;   // 0-2 (1 = the analysis mode the rules call mode 1)
  int16_t secondOptWord = 0;      // 0-2
  uint8_t thirdByteOpt = 0;
  int16_t analysisModeWord = 0;   // 0-3 (2 single-clause list, 3 whole reading fixed)
  int16_t dicStateWords[2] = {};  // both 1 when the dictionary set is complete
  int16_t inputMode = 0;          // 1 = class-restricted look-up
  int16_t inputSubMode = 0;
  char16_t targetText[65] = {};   // kind 10 look-up target
  int16_t targetTextBytes = 0;
  int16_t targetMode = 0;
  int16_t targetFlag = 0;
  uint32_t ctxFlags = 0;          // 0x1000000 refuses target matches
  int16_t convFlag = 0;           // written-form comparison converts
  int16_t widthKeepWord = 0;
  // Learned number notation (written by the learning pass): digits typed, numbers read in kana.
  // Until the user picks one, a number read out in kana is written in kanji numerals (三千円,
  // 十時): whoever wanted digits would have typed digits.
  uint32_t numNotationDigits = 0;
  uint32_t numNotationKana = 3;
  // Number buffer of the number notation (80 units and a terminator).
  char16_t wNumber[81] = {};

  // 21. The owning instance.
  IHenkanOwner* pOwner = nullptr;

  // 22. Candidate list of one clause (the items are nCand / pCandList, their texts pCandPool).
  int16_t nCandCur = 0;          // the current item
  int16_t candStage = 0;         // 3 asks for the dictionary's candidates; 4 while width variants are added
  int16_t candLongest[2] = {};   // the longest stem length found, and the one before
  uint16_t candConvOpt[2] = {0x0B, 0};  // text conversions offered (bit 0x01 hiragana, 0x02
                                        // katakana, 0x08 half-width; 0x04/0x10 the typed text)
  const char16_t* pSuppliedText = nullptr;  // a text the caller offers as a candidate
  int16_t optSecondConv = 0;     // the second written-form conversion of candidates
  uint16_t secondConvOpt = 0;    // bit 0x01 keeps katakana full-width, 0x02 half-width
  // The segment-pair pass: 0 off; otherwise on. The agreement mode word (0-2) chooses how
  // strictly a pair's class marks must agree while only one position is examined.
  int16_t optPairPass = 1;
  int16_t agreeMode = 0;

  // 23. Commit side: the learning and carry state and the typo correction's own fields.
  CTXLEARN learn;
  CTXTYPO typo;
  // Typed keys to reading through the instance's romaji table (TYPEDKEYS in henkan_owner.h);
  // false when the instance has none.
  bool TypedToYomi(TYPEDKEYS& req) const { return pOwner && pOwner->bTypedToYomi(req); }
};

// Text buffer growth of the candidate code (steps of 1,024 bytes up to 30,720, 64 spare bytes).
int GrowTextBuf(TEXTBUF& buf, uint32_t need);

constexpr uint32_t kClauseBufStep = 32;
constexpr uint32_t kClauseBufMax = 500;
constexpr uint32_t kTextBufStep = 1024;
constexpr uint32_t kTextBufMax = 30720;
constexpr uint32_t kTextBufSpare = 64;

}  // namespace ovra::core
