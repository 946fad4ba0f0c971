// The kana-kanji conversion engine of one engine instance.
//
// One call of nHenkanStep analyses the reading from where the last step stopped and hands over
// at most one clause through the context. The segmentation follows two competing groups of
// three lanes each, one clause ahead of what it emits: a lane is a candidate next clause (its
// segment) and the best word after it (its next segment), found by the clause analysis (word
// entries grown from dictionary hits with the grammar's endings and attached words, pruned and
// chosen by grammatical condition codes). Once a clause is chosen, the segment-pair pass looks at
// it together with the word after it and may change which candidates the two show. On request
// the engine also lists every candidate of one clause into the context's candidate list.
//
// The engine is a plain object; apart from the word-entry table and the candidate work block
// (which also holds the search-result cache of the pair pass), which are allocated on first use
// and given back between sentences, all of its memory is inline.
#pragma once

#include <cstdint>
#include <string>

#include "engine/dictionary/dic_types.h"
#include "ime/core/cand_records.h"
#include "ime/core/dic_link.h"
#include "ime/core/henkan_context.h"
#include "ime/core/henkan_owner.h"
#include "ime/core/henkan_records.h"
#include "ime/core/learn_records.h"
#include "ime/core/review_except_list.h"
#include "ime/core/refine_records.h"
#include "ime/core/split_director.h"
#include "ime/core/typo_records.h"

namespace ovra::core {

struct GRAMMARSET;
class CBunsetsuChecker;
class CLookupIter;
class CSentenceAnalyzer;
class CSegmentSide;
class CBunsetsuIter;
struct KOUSEIITEM;
struct KOUSEIRUN;

using ovra::dic::DICCANDDATA;
using ovra::dic::DICCANDREC;
using ovra::dic::DICNOTEREC;

// The 368-byte dictionary look-up block of a position (the look-up remembers the segment it
// chose there and the annotation of its word).
//   0 in-use word  4 remembered segment record  40 two position words  44 annotation kind
//   48 four annotation flag words  64 two text lengths (bytes)  66 two texts (50 units each)
struct LOOKUPBLOCK {
  uint32_t inUse;
  SEGREC rec;
  int16_t pos[2];
  uint8_t annoKind;
  uint8_t pad45[3];
  uint32_t annoFlags[4];
  uint8_t annoLen1;
  uint8_t annoLen2;
  char16_t anno1[50];
  char16_t anno2[50];
  uint8_t rest[102];
};
static_assert(sizeof(LOOKUPBLOCK) == 368);

// A position's kind-3 result slot (the word chosen after a lane's segment).
struct KIND3RESULT {
  uint32_t flags;
  WORDREC word;
  uint32_t ptrWords[4];
  int32_t resultWords[6];
};

constexpr int kLanes = 6;
constexpr int kEntriesPerLane = 32;
constexpr int kEntryTable = kLanes * kEntriesPerLane;  // 192
constexpr int kAltSlots = 15;
constexpr uint8_t kCandEnd = 255;
constexpr int kCandTableBytes = kEntryTable * 52;      // 9,984
constexpr int kWorkBufferBytes = 21696;
constexpr int kMaxStepIterations = 100;

// Step flags.
constexpr int kStepClause = 0x02;
constexpr int kStepReview = 0x08;
constexpr int kStepSpecial = 0x10;
constexpr int kStepDone = 0x20;
constexpr int kStepTypo = 0x40;
constexpr int kStepReanalyze = 0x80;
constexpr int kStepNoClause = 0x8000;

namespace testing {
struct EngineProbe;
}

class CHenkanEngine {
 public:
  // The cost class from which the lanes call a native word rare where its reading runs across
  // common words (the pair preference of the lanes, the third lane of the emit step).
  static constexpr int kRareCrossClass = 118;
  // How many cost classes commoner a shorter word with a case particle or the genitive must be
  // than the word that spells the same stretch whole, for the split to take the stretch.
  static constexpr int kParticleSplitMargin = 35;
  // How many cost classes commoner a word with まで or しか must be than the word in ま with で or
  // in し with か.
  static constexpr int kMadeSplitMargin = 15;

  // The longest particle or particle chain a reading of n bytes begins with (0: none).
  static int nLeadParticlePrefix(const uint8_t* yomi, int n);
  CHenkanEngine(CHenkanContext* context, IHenkanOwner* owner, IDicLink* dicEngine,
                CBunsetsuChecker** outChecker);
  ~CHenkanEngine();
  CHenkanEngine(const CHenkanEngine&) = delete;
  CHenkanEngine& operator=(const CHenkanEngine&) = delete;

  // Object lifecycle ---------------------------------------------------------------------------
  void ResetState();
  int bAllocWorkBuffers();
  int bFreeWorkBuffers();
  void LoadSymbolSets();
  void ClearJoinMemo();
  void SelectGrammarSet();
  void SetGrammarSets(const GRAMMARSET* a, const GRAMMARSET* b) { pGrammarA = a, pGrammarB = b; }

  // Conversion step ----------------------------------------------------------------------------
  int nHenkanStep();
  int16_t nResetHenkan(int type, int value1 = 0, int value2 = 0);
  void RewriteBunsetsuHyoki();

  // Dictionary access --------------------------------------------------------------------------
  bool bCheckYomi(DICCANDREC* rec);
  bool bSearch(DICCANDREC* rec, DICCANDDATA* data);
  bool bSearchNext(DICCANDREC* rec, DICCANDDATA* data);
  bool bSearchEx(DICCANDREC* rec, DICCANDDATA* data, void* extra);
  bool bSearchExNext(DICCANDREC* rec, DICCANDDATA* data, void* extra);
  bool bGetCandInfo(DICCANDREC* rec, DICCANDDATA* data, void* extra);
  bool bPairTest(const char16_t* form1, const char16_t* form2, int kind);
  bool bTypoQuery1(void* rec);
  bool bTypoQuery2(void* rec);
  bool bTypoQuery3(void* rec);
  bool bRegCacheCheck(DICCANDREC* rec, int value);
  bool bRegCacheLookup(DICCANDREC* rec);
  bool bRegCacheFirst(DICCANDREC* rec, DICCANDDATA* data);
  bool bRegCacheNext(DICCANDREC* rec, DICCANDDATA* data);
  bool bVerifySet();
  bool bCandQuery(DICCANDREC* rec, DICNOTEREC* note, int flag);
  bool bCandQueryNext(DICCANDREC* rec, DICNOTEREC* note);
  bool bLearnBegin(void* rec);
  bool bLearnEnd(void* rec);
  bool bLearnWord(void* rec);
  bool bLearnClause(void* rec);
  bool bLearnByOpt(void* rec, int subType, void* buffer);
  bool bLearnOpt0(void* rec, void* buffer) { return bLearnByOpt(rec, 0, buffer); }
  bool bLearnOpt1(void* rec, void* buffer) { return bLearnByOpt(rec, 1, buffer); }
  bool bLearnOpt2(void* rec) { return bLearnByOpt(rec, 2, nullptr); }
  bool bLearnOpt3(void* rec) { return bLearnByOpt(rec, 3, nullptr); }
  bool bLearnOpt4(void* rec) { return bLearnByOpt(rec, 4, nullptr); }
  bool bLearnOpt5(void* rec) { return bLearnByOpt(rec, 5, nullptr); }
  bool bLearnOpt6(void* rec, void* buffer) { return bLearnByOpt(rec, 6, buffer); }
  bool bPairClear(const char16_t* form1, const char16_t* form2, int kind);
  bool bPairSet(const char16_t* form1, const char16_t* form2, int kind);
  bool bPairMark(const char16_t* form1, const char16_t* form2);
  bool bLearnPair(void* rec660, void* rec24);
  bool bLearnConn(void* rec, int value);
  bool bLearnByClass(void* rec);
  bool bGetCandInfoW(DICCANDREC* rec);
  bool bGetTextPair(void* outRecord, int textCode, int pairNumber);
  int nGetCurSet();
  bool bSetCurSet(int slot, int* oldSlot);
  int nGetPrevSet();
  bool bRestoreSet();
  int nGetSlotFlag(int slot);
  int nGetSlotValue8(int slot);
  int nGetLearnOpt(int slot, int type);
  int nGetSlotValue9(int slot);
  void ReportDicError(int flag);
  void ReportLearnError();
  static void NormaliseNote(DICNOTEREC* note);
  int nDicLookup();
  bool bAcceptTarget(const DICCANDREC* rec);
  bool bHyokiEquals(const DICCANDREC* rec, const char16_t* text, int len);

  // Bracket and symbol tables of the context.
  bool bIsBracketYomi(const uint8_t* yomi, int len) const;
  bool bIsOpenBracketKey(uint8_t b) const;
  bool bIsCloseBracketKey(uint8_t b) const;
  bool bIsBracketPair(uint8_t open, uint8_t close) const;
  // Copies the zero-terminated candidate list of a key (at most 18 units and a terminator);
  // false (and an empty list) when the key has none or the switch is off.
  bool GetBracketCands(uint8_t key, char16_t* out) const;
  static char16_t nBracketPartner(char16_t c);
  bool bLearnBracketCand(uint8_t key, char16_t c);
  bool bIsSymbolYomi(const uint8_t* yomi, int len) const;
  int nSymbolKey(uint8_t b) const;
  bool GetSymbolCands(uint8_t key, char16_t* out) const;
  bool bLearnSymbolCand(uint8_t key, char16_t c);

  // Grammar rule sets and attached-word matching ---------------------------------------------
  int nLookupEnding(uint8_t* records, int* longer, const uint8_t* key, int keyLen) const;
  int nLookupAttached(uint8_t* records, int* longer, const uint8_t* key, int keyLen) const;
  void InflectEntry(WORDENTRY* e, const uint8_t* word);
  void AttachStep(WORDENTRY* e, const uint8_t* word);
  // The attach condition of the first attached word after an entry's head.
  void SetAttachCond(const WORDENTRY* e);
  bool bCanFollow(const WORDENTRY* e, const uint8_t* rec, const uint8_t* word) const;
  bool bPurposeNiBeforeCounter(const WORDENTRY* e, const uint8_t* word) const;
  bool bCondAccepts(const uint8_t* rec) const;
  bool bRefuseAttach(const WORDENTRY* e, const uint8_t* rec, const uint8_t* word) const;
  bool bAttachFromSlots(WORDENTRY* e, const uint8_t* word);
  bool bAttachOne(WORDENTRY* e, const uint8_t* word);
  void PushAttachSlot(WORDENTRY* e, const uint8_t* rec);
  static bool bCanEndHere(uint8_t c4, uint8_t c5);
  void EndAttachStep(WORDENTRY* e);

  // Clause word-entry construction -------------------------------------------------------------
  int nBuildEntries();
  int nTryLength();
  void CreateEntriesForWord(int kind);
  int nNewEntry(int creation, int state, int cls);
  void SetScoreCorrection(WORDENTRY* e, int creation);
  int nFreeEntrySlot();
  int nCountBoundaries(int p, int k) const;
  int nBoundaryBefore(int p) const;
  bool bTryNumberPrefix();
  int nFindNumberPrefix(int s) const;
  int nMatchNumberPrefix(const uint8_t* stretch, int len) const;
  bool bTakeWordAsPrefix();
  int nClauseLengthCheck(const WORDENTRY* e) const;
  static bool bIsPunct(uint8_t b);
  // A written form of katakana alone (and the long-vowel mark), up to its end or cap units: a
  // loan word.
  static bool bIsKatakanaWord(const char16_t* text, int cap);
  static bool bHasKanji(const char16_t* text, int cap);
  int nAnalyzeClause();
  int GroupStartForDirector() const { return GroupStartOfClause() + anaStart; }

  // Range look-up and hit condition test ------------------------------------------------------
  int nLookupRange(int a, int b, bool fromAnalysisStart);
  int nLookupTypedRange();
  int nAttrRunPattern(uint8_t mask) const;
  int nSymbolWord(int row);
  int nSymbolTableHyoki();
  int bHitFitsCondition() const;
  int nSetCondition(int kind, const uint8_t* rec, int row);
  static bool bTailHasAux(int n, const uint8_t* t);
  bool bRecheckEntry(const WORDENTRY* e, bool whole);
  bool bRecheckWord(const WORDENTRY* e) { return bRecheckEntry(e, false); }
  int nNumberWordTest();

  // Word-entry pruning ---------------------------------------------------------------------------
  void PruneEntry(WORDENTRY* e);
  void GiveWayInsideReading(WORDENTRY* e, int w);
  int nShortenEntry(WORDENTRY* e);
  void nPopAttached(WORDENTRY* e, int k);
  bool bDropOpenEnds(WORDENTRY* e);
  int nCutLength(const uint8_t* stretch, int len) const;
  bool bHeldBoundaryOk(const uint8_t* t, int len) const;
  bool bCutAtHeld(const WORDENTRY* e) const;
  bool bSeparatorAfter(int x) const;
  bool bMatchRecentPhrase(const uint8_t* stretch, int len, const SEGREC* seg,
                          const WORDENTRY* e) const;

  // Analysis step entry points -------------------------------------------------------------------
  int nResetAnalysis(int kind);
  int nForceSpecialSegment();
  int nNextClauseLength();
  int nUnitEnd(int p, int k) const;
  int nShortenClause(int startResult, int b, int digit);
  int nReviseClause(int startResult, int b, int digit);
  int nStrengthenPosition(int b);
  int nRelookKind2(int b, int offset, uint8_t mask);
  int nRelookKind3(int b, int offset, uint8_t mask);
  // Looks the n reading bytes at offset up again as a kind-2 word with a bit of mask in its
  // byte 9: -1 on failure, the hit's byte 9 when it has none of them, else the word's class
  // (its condition goes to attr, its class to *classByte, its written form to wr).
  int nRelookRange(int offset, int n, uint8_t mask, uint8_t* attr, uint8_t* classByte,
                   WORDREC& wr);

  // Word-entry choice ------------------------------------------------------------------------------
  int nStartCondition(int position);
  int nChooseEntry(int limit, int startResult);
  bool bLengthAcceptable(int a, int len);
  int nChoosePrefixSplit();
  int nDemonstrativeBeforeNoun(int first, int best);
  bool bRareKanaWordChosen(int slot) const;
  int nChooseBeforeRareKanaWord(int slot, int startResult);
  int nChooseByCodes(int row);
  bool bTryEntryWithCode(int code);
  bool bEntryFitsCode(int code, int row) const;
  static bool bCodeMeets(const uint8_t* cond, int code);
  void RankEntry(bool insert, int slot);
  void CommitCondition();
  WORDREC ChosenWordRec() const;
  static const uint8_t* CodeMask(int code);

  // Segment tables -------------------------------------------------------------------------------
  int nGetSegOffset(int kind, int pos) const;
  void SetSegOffset(int kind, int pos, int value);
  const uint8_t* pGetSegYomi(int kind, int pos) const;
  int nGetSegLen(int kind, int pos) const;
  const uint8_t* pGetSeg(int kind, int pos) const;
  const uint8_t* pGetSegVariant(int kind, int pos, int n) const;
  WORDREC* pGetSegHyokiRec(int kind, int pos);
  int nGetSegHyokiLen(int kind, int pos) const;
  void GetSegHyoki(char16_t* buffer, int kind, int pos) const;
  const uint8_t* pGetSegCond(int kind, int pos) const;
  uint8_t* pGetResultRec(int kind);
  int nCountSegMora(int kind, int pos) const;
  static int nCompareYomi(const uint8_t* a, const uint8_t* b, int length);
  int nTotalLen(int pos) const { return nGetSegLen(-1, pos); }
  static void CopyHyokiRec(const WORDREC* rec, char16_t* buffer);

  // Lanes: comparison, emission, advance, tests -------------------------------------------------
  void CompareLanes();
  int nLinkScore(int typeA, int typeB, int lane);
  bool bNativeWordAt(int type, int lane) const;
  bool bKanjiWordAt(int type, int lane) const;
  bool bKanjiOnlyWordAt(int type, int lane) const;
  bool bRareBareWordLane(int lane) const;
  int nPairPreference(int typeA, int typeB, int x, int y, bool oneKanaVerbsCommon = false);
  // The word cost class of a lane's segment of one type (0 common .. 254 rare), -1 unknown.
  int nSegCost(int type, int lane) const;
  bool bOneKanaVerbStretch(int type, int lane) const;
  bool bShortCausativeStretch(int type, int lane) const;
  bool bOneKanaVerbAt(int type, int lane) const;
  // True when the segment is a noun, a verbal noun or an adjectival noun's stem with the
  // copula だ alone attached; end is the reading position just after it.
  bool bNounWithBareCopula(const SEGREC& s, int end) const;
  int nCompareGroups();
  int nTeFormGroup(const SEGREC& a, const SEGREC& b) const;
  // True when the segment of type ta in lane x reads a listed loan word whose last kana are the
  // whole word of the segment of type tb in lane y, and the loan word is meant (モジュール
  // against も|ジュール).
  bool bWholeLoanWord(int ta, int x, int tb, int y) const;
  bool bRequestReadWhole(int x, int y) const;
  // True when lane x's segment reads a listed loan word that lane y reads as a shorter loan word
  // and a word after it (パッキング against パッキン|具), and the whole loan word is meant.
  bool bLoanWordKeepsItsEnd(int x, int y) const;
  static bool bIsClauseEndMark(uint8_t b);
  // Brackets, marks and ASCII symbols: with the punctuation, the bytes bIsSymbolByte takes.
  static bool bIsBracketOrMark(uint8_t b);
  static bool bIsAsciiSymbol(uint8_t b);
  static bool bIsSymbolByte(uint8_t b);
  static bool bFlagsOverlap(const uint8_t* a, const uint8_t* b, bool strict);
  bool bConnectsA(int type, int x, int y) const;
  bool bConnectsB(int type, int x, int y) const;
  bool bSeqCompatible(int type, int x, int y) const;
  static int nClauseClass(const uint8_t* seg);
  int nEmitClause(int type, int lane);
  int nAdvance(int flags);
  int nYomiToKana(const uint8_t* yomi, int len, char16_t* out, int maxUnits, int source,
                  int useDisplay) const;
  void EnableLanes();
  // The enable flags of the filling's first stage: the lane tests decide when the first lane's
  // look-up is kept, else only the first lane is filled.
  void FirstStageLanes(bool keepFirst);
  // The enable flags of a group's lanes from lane `from` on (its second lane when 0).
  void EnableGroupLanes(int group, int from = 0);
  bool bTrapFree(int lane) const;
  bool bPrevLaneStands(int a, int b) const;
  int nLaneTestA(int group);
  int nLaneTestB(int group) const;
  int nThirdLaneTest(int lane) const;
  bool bSameEndTest(int a, int b) const;

  // Width rewrite ----------------------------------------------------------------------------------
  bool bRewriteHead(const uint8_t* yomi, char16_t* headHyoki, int* outLen, uint32_t* flags,
                    WORDATTR* wordAttr);
  bool bWidthEligible(const char16_t* text, int len, uint32_t flags, const WORDATTR* attr,
                      bool urlFlag) const;
  int nApplyWidth(char16_t* text, int* len, uint32_t* flags);
  bool bWidthEligible2(const char16_t* text, int len, uint32_t flags, const WORDATTR* attr) const;
  int nWidthVariant(int direction, char16_t* text, int* len);
  static bool bEqualText(const char16_t* a, const char16_t* b);

  // Number candidates and notation -----------------------------------------------------------------
  int nConvertNumber(int type, int count, const char* digits);
  int nNumberCandidate();
  int nParseKanaNumber(char* out, const uint8_t* yomi, int len);
  int nApplyWidthRules(char16_t* text, int* len, bool learned);

  // Candidate list of one clause (henkan_engine_candlist.cpp) ----------------------------------
  // Lists the candidates of the reading [start, start + len) of the live reading into the
  // context's candidate list, after the items already there (the caller's first item is the
  // clause as converted). Returns the item count, or -1 when the reading cannot be analysed.
  int nListClauseCands(int start, int len);
  int nBuildCandList();
  int nCollectFinalEntries();
  int nAddDictionaryCands(int longest);
  int nAddCandWithNotes(int len);
  bool bInsertNoteText(int item, const char16_t* text, int len);
  int nAddSuppliedText(const char16_t* text);
  int nAddKanaOfFirst();
  int nAddKanaSplits(int len);
  int nAddKanaCand(int len);
  // Appends writtenBuf (writtenLen units) as a plain item over the first covered reading bytes.
  int nAppendPlainItem(int covered);
  int nFindTailSplit(int len) const;
  int nAddSymbolTableCands();
  int nAddConversionCands(int option1, int option2);
  bool bAddConvertedCand(int mode, const uint8_t* bytes, int count, int len);
  bool bSecondConversion(char16_t* text, int* len, int capacity) const;
  void MergeNoteIndexes();
  // Lists every text once: a later item that reads as an earlier one (the same word covering
  // more or less of the reading, the kana again from another source) goes, with its
  // alternatives.
  void DropRepeatedTexts();
  int nItemFullText(int item, char16_t* out) const;
  bool bFindCandNotes(DICNOTEREC* note, bool first);
  // The composition clause whose reading starts at a live reading offset, -1 when none does.
  int nClauseAtReading(int start) const;

  // Candidate items: adding, duplicates and order (henkan_engine_canditem.cpp) -----------------
  CANDITEM* Item(int i) const;
  // True when an item's texts lie within the used part of the text buffer and its lengths are
  // whole characters (the first item comes from the caller).
  bool bItemTextOk(const CANDITEM& item) const;
  int nReadingEnd() const { return yomiLimit - aGroupStart[0]; }
  bool bVariantConversion(int kind);
  bool bMayHaveVariants(bool alternative) const;
  int nAddCand(int len, bool bRecord, bool bAlternative, int* itemOut);
  int nAppendItem(int len, bool bRecord, bool bAlternative, int* itemOut);
  int nDuplicateWithBuffers(int len, bool bRecord, bool bAlternative, int* itemOut);
  int nCheckDuplicate(int len, bool bRecord, bool bAlternative, int* itemOut, char16_t* mine,
                      char16_t* theirs);
  int nInsertPosition(int len, bool bAlternative, int base) const;
  bool bApplyWidthRule(char16_t* text, int* len) const;
  int nFullForm(const char16_t* written, int writtenUnits, int uncovered, char16_t* out) const;

  // Search-result cache and candidate entries (henkan_engine_cache.cpp) ------------------------
  void ResetSearchCache();
  int bCacheLookup(int side, const uint8_t* yomi, const uint8_t* cond16, int mode, int extra,
                   uint32_t candId);
  bool bCacheStore(int side, int entries, int textBytes);
  void LockSlot(int side);
  void UnlockSlot(int side);
  void UnlockAllSlots();
  bool bDropCachedYomi(const uint8_t* yomi);
  void PromoteCand();
  void IndexSections(SECTIONINDEX* index, int entry) const;
  int nSearchSegment();
  int nSearchSegmentById();
  bool bSegSearchable() const;
  int nCollectCands(int mode);
  void InitRelationCodes();
  CANDCACHESLOT* CacheSlot(int i) const;
  CANDENTRY* CacheEntry(int row) const;
  const uint8_t* CachePool() const { return pWork ? pWork + kBlockPool : nullptr; }
  // The first table row of a side's current result, -1 when the side has none.
  int nSideFirstEntry(int side) const;

  // Segment-pair pass (henkan_engine_pair.cpp) --------------------------------------------------
  int nPairStep();
  int nPairCheck(int leftKind, int rightKind, int listMode);
  int nListPositions(int listMode, int16_t* out);
  int nMatchLeftWord();
  int nMatchLeftWhole();
  int nMatchLeftSpecial();
  int nMatchRight(int p);
  int nMatchCandPairs();
  int nRecordPair(int value, int strength);
  bool bPairClassAgrees() const;
  void ClearResult(int k);
  void FillResultRec(PAIRRESULT* r, int entry, int partner) const;
  void TakeAltResult();
  void KeepPairResult();
  void UpdateVariantKind();
  bool bPositionUsable(int kind, int pos) const;
  PAIRRESULT& Result(int k) { return pairResult[k & 3]; }
  int nRunPairPass();  // the step's use of the pass (henkan_engine_pair.cpp)
  // Takes the following word's split that the pair met where only its head differs.
  bool bTakeNextSplit(int p, const uint8_t* s3);
  int nPairStateStep();
  int nTryWholeLeft(const uint8_t* v, int a);
  // Searches the left side with record v: in result mode 1 for the left result's candidate,
  // else for its reading (promote: pair states 8-10 move the candidate found up).
  int nSearchLeftRecord(const uint8_t* v, bool promote);
  void GroupOneFollowUp();
  void AlternativeChoice(int state);

  // Relation matching between candidates (henkan_engine_relation.cpp) -------------------------
  int nMatchRelations(const SECTIONINDEX& left, const SECTIONINDEX& right);
  int nRuleKeyList8(int key, int list);
  int nRuleKeyList8Both(int key, int list);
  int nRuleKeyList5(int key, int list);
  int nRuleKeyList3(int key, int list);
  int nRuleCodes5(int list, int codes);
  int nRuleCodes8(int list, int codes);
  int nRuleCodesN(int list, int codes, int itemSize);
  int nMatchPartnerList(int list, int key);
  int nEvalCode(uint32_t f);
  int nEvalCodeRight(uint32_t f);
  int nEvalCodeSide(uint32_t f);
  int nEvalFlagByte(uint8_t g);
  int nEvalPartner(uint32_t f);
  static int WordAttrFromCode(WORDATTR* out, int code);
  static int WordAttrFromBytes(WORDATTR* out, const uint8_t* bytes);
  static void HyokiFromBigEndian(char16_t* out, const uint8_t* bytes, int byteCount);
  static int nClassOfAttr(const uint8_t* attr);
  bool bConnects(const uint8_t* x, const uint8_t* y) const;
  bool bHasRelation(int side) const;
  bool bTailAgrees(uint32_t f, uint32_t* particles);
  bool bLeftTailOk(uint32_t p);
  int nParticleStrength(uint32_t p) const;
  int nPlainStrength() const;

  // Reading-shape tests of the pair pass (henkan_engine_shape.cpp) ----------------------------
  int nTailOf(int side, const uint8_t** tail) const;
  static uint32_t nParticleFlags(const uint8_t* t, int n);
  static uint32_t nParticleOf(const uint8_t* r, int n);
  bool bTailIsParticle() const;
  bool bSpanTest() const;
  bool bLeftHeadTest() const;
  bool bSideTest(int side) const;
  static bool bPassiveOrCausative(const uint8_t* t, int n, int kind);
  static bool bDesireEnding(const uint8_t* t, int n);
  static bool bEaseEnding(const uint8_t* t, int n);
  static bool bTeAruEnding(const uint8_t* t, int n);
  static bool bDekiEnding(const uint8_t* t, int n);
  bool bNotDeki(int side) const;
  bool bTailStartsNaDa() const;
  bool bRangeOk() const;
  bool bHeadBoundaryOk(const uint8_t* v, const uint8_t* c, int s) const;
  bool bLeftBoundaryOk(uint8_t c, uint8_t n, const uint8_t* r) const;
  bool bRightBoundaryOk(uint8_t f, uint8_t p) const;
  bool bSameWritten(int side) const;
  bool bRightPosOk(int y) const;
  bool bShapeAllowed(int x, int y) const;
  bool bCrossGroupOk() const;
  static bool bIsKanaByte(uint8_t b);

  // Learning after a commit (henkan_engine_learn.cpp, henkan_engine_learn_steps.cpp) ----------
  // The pass over the first count clauses of the composition; 1 on success.
  int nLearnResult(int count);
  bool bLearnClauses(int count);
  int nClauseLearnFlags(int clause);
  bool bFillClauseViews(int clause);
  void FillSnapshots(int clause);
  void PairRelation(int entry);
  static int nSnapshotKind(const DICPAIRSNAPSHOT& snapshot);
  bool bPairParticles(int entry, int secondKind, uint32_t* current);
  int nLearnKind(const BUNSETSUREC* rec, const BUNSETSUREC* next) const;
  bool bLearnJoin(const BUNSETSUREC* rec, const BUNSETSUREC* next, int kind) const;
  bool bPrepareLearn(int count);
  void CheckCarryContinuation();
  void PushCarryRecord();
  bool bLearnWordStep(int clause);
  bool bLearnScriptWord();
  bool bLearnClauseWord();
  bool bLearnPairs();
  bool bLearnFinish();
  bool bLearnConnection(const uint8_t* yomi, const uint8_t* attr15, int flag);
  bool bLearnClassWord(DICCANDREC* rec, uint8_t* attr);
  bool bLearnSymbolChoice(const uint8_t* yomi, int len, const char16_t* hyoki, int units);
  bool bJoinAlnum(uint8_t* yomiOut, int* lenOut);
  bool bBuildLinkRecord(DICPAIRREC* ext, const uint8_t* wordYomi, int wordLen, int wordUnits,
                        const uint8_t* wordAttrBefore);
  bool bBuildLearnAttr(const BUNSETSUREC& rec, const uint8_t* wordYomi, const BUNSETSUREC* prev,
                       uint8_t* attr15, uint8_t* before15);
  static int nSwapLatinCase(uint8_t* yomi, int len, int settingB);
  static int nWrittenScript(const char16_t* text, int len);
  void CopyClauseSymbolPair(int clause);
  bool bLearnPendingPair(const char16_t* written, bool clearToo);
  bool bIsDesuAfterWord() const;
  bool bLearnByOptOk(DICCANDREC* rec, int subType, void* ext);
  void LearnRuleMarks(const BUNSETSUREC& rec, const char16_t* hyoki, int units);
  // Clears the clause's review marks and adds its reviewed reading to exception list `list`.
  void AddExceptionYomi(int list, BUNSETSUREC& rec, const uint8_t* yomi, int len);
  static void TakeSnapshot(DICPAIRSNAPSHOT& s, const BUNSETSUREC& rec, const uint8_t* yomi,
                           int yomiLen, const char16_t* hyoki, int hyokiBytes);
  // Clauses of the whole composition (fixed and live part) by absolute offsets.
  int nClauseCount() const;
  int nAbsYomiEnd(int k) const;
  int nAbsHyokiEnd(int k) const;
  int nAbsKeyAt(int pos) const;
  bool bClauseSpan(int k, CLAUSESPAN* span) const;

  // Reading typo correction (typo_correct.cpp, typo_rules.cpp, typo_rekey.cpp, typo_spot.cpp,
  // henkan_engine_altread.cpp) -----------------------------------------------------------------
  // By the context's typo mode: 1 check (the result block is left in the context for the
  // instance, clause count 0 none, -1 refused), 2 clear, 3 find the doubtful spot.
  int nTypoCorrect();
  bool bTypoCheckRun();
  bool bTypoAllowed(TYPOREC& rec);
  void MakeTypoRec(TYPOREC& rec, uint32_t kind, uint32_t index, int patLen);
  bool bRecordTypo(uint32_t kind, uint32_t index, int patLen, TYPOREC& rec);
  TYPORESULT* TypoBlock() const;
  void TypoBackup();
  void TypoRestore();
  void TypoLoadWork();
  void TypoResetRun();
  void SetTypoStart();
  void SetTypoWindow();
  void FillTypoHead(int clauses);
  int nReconvertFromWindow();
  bool bConvertAltReading(int start, int clause);
  bool bAppendTypoClause();
  bool bTypoVerify(bool rekeyed);
  // Clause [s, e) is the particle the reading begins with, kept in kana by the conversion.
  static bool bTypoLeadParticle(const BUNSETSUREC& rec, const uint8_t* yomi, int s, int e);
  bool bLastTypoOk();
  int nClauseAt(int pos) const;
  int nTypoCorrected(const TYPOREC& rec, uint8_t* out) const;
  int nTypoTyped(const TYPOREC& rec, uint8_t* out) const;
  bool bFindTypoContext(const TYPOREC& rec, const uint8_t* mid, int m, bool noU);
  static std::string TypoTableN(int index, int column);
  static std::string TypoTableDoubled(int index);
  static std::string TypoTableLong(int index);
  bool bTypoLoopRomaji();
  bool bTypoLoopKana();
  int nRuleN();
  int nRuleDoubled();
  int nRuleLongVowel();
  bool bRuleHandakuToDaku();
  bool bRuleDakuToHandaku();
  bool bRuleTsuToSmallTsu();
  bool bRuleWaToWo();
  bool bPositionsFree(int len) const;
  bool bMarkSpacing(bool neighbours) const;
  bool bMarkCondition(bool handaku) const;
  bool bMarkRuleAt(uint8_t from, uint8_t to, uint32_t index, bool joinsBefore);
  uint8_t TypoByte(int i) const;
  bool bTypoMatchAt(int at, const std::string& pattern) const;
  int nTypoRowAt(const std::string* rows, int count, bool noU) const;
  int nTakeTypo(const TYPOREC& rec, int nextIn);
  int nTypoKeyStart(int x) const;
  int nTypoClauseLen(int k) const;
  int nTypoClauseHead(int k) const;
  int nTypoClauseStart(int k) const;
  const BUNSETSUREC* pTypoClause(int k) const;
  bool bTypoRoom(int bytes, int keys) const;
  void PutTypoByte(uint8_t b, uint8_t a1, uint8_t a2, bool ownKeys, const uint8_t* keys, int nKeys);
  void EmitTypoRange(int a, int b);
  void CopyTypoUnit();
  void FinishTypoOutput();
  int nRekey();
  int nFindRekeySpot(int clause);
  int nRekeyLength(int clause, int spot) const;
  bool bRekeyRange(int length);
  bool bApplyRekey(int pos, const TYPEDKEYS& conv, int len, int firstKey, int lastKey);
  bool bRekeyWordAt(const uint8_t* text, int len);
  bool bRekeyNAlone(int key, const uint8_t* a1, const uint8_t* a2);
  void RekeyKeyAttrs(uint8_t* a1, uint8_t* a2) const;
  static bool bIsSeparator(uint8_t b);
  void FindDoubtfulSpot();
  bool bSpotRepeat();
  bool bSpotLetters(int first);
  bool bSpotDoubled(int first);
  bool bSpotKanaOnly(int first);
  bool bSpotShortPiece(int first);
  bool bSpotShortWord(int first);
  bool bSpotConnection(int first);
  bool bSpotContracted(int first);
  bool bSpotEnding(int first);
  bool bSpotHeadStart(int first);
  bool bSpotSymbol(int first);
  int nSpotClauses() const;
  int nSpotStart(int k) const;
  int nSpotEnd(int k) const;
  int nSpotHead(int k) const;
  bool bSpotKeyed(int pos) const;
  int nNextKeyed(int pos) const;
  bool bSetSpot(int pos);
  bool bStartsConjunction(int pos) const;

  // Clause notes and proofreading (bunsetsu_note_search.cpp, proofreader*.cpp) ---------------
  // Fills the engine's search record for composition clause k (its head reading, written-form
  // buffers and attribute key; with anyAttr a key that takes every word).
  void PrepareClauseSearch(int clause, DICCANDREC* rec, bool anyAttr);
  // True when the found candidate is the word the clause shows.
  bool bCandMatchesClause(int clause, const DICCANDREC* rec, int recheck);
  // Proofreading request of a type 1-8 from a clause (see proofreader.cpp).
  int nProofread(int type, int start, uint8_t* info);
  int nKouseiCheck(int start);
  int nReportKousei(CBunsetsuIter& it, int position, const char16_t* text);
  bool bClassifyKousei(int start, uint8_t* info);
  bool bFindKouseiPos();
  bool bPairBracket(CBunsetsuIter& it, int position, int lower);
  bool bPairBracketsAll();
  bool bPairBracketsAt(int start);
  bool bCheckStyle(CBunsetsuIter& it, int count, const KOUSEIITEM* items, KOUSEIRUN& run);
  bool bCheckParticleRun(CBunsetsuIter& it, int count, const KOUSEIITEM* items, KOUSEIRUN& run);
  bool bCheckModifierRun(CBunsetsuIter& it, int count, const KOUSEIITEM* items, KOUSEIRUN& run);
  bool bCheckNegationRun(CBunsetsuIter& it, int count, const KOUSEIITEM* items, KOUSEIRUN& run);
  bool bCheckRanuki(CBunsetsuIter& it);
  bool bCheckPassive(CBunsetsuIter& it, int count, const KOUSEIITEM* items);
  bool bIsRanukiForm(CBunsetsuIter& it);
  int nRanukiPos(CBunsetsuIter& it);
  bool bRanukiInsert(int start);
  bool bRanukiRemove(int start);
  int nSplitTail(CBunsetsuIter& it, KOUSEIITEM* items);
  bool bCheckNotes(CBunsetsuIter& it, int count, const KOUSEIITEM* items);
  bool bCheckKishuIzon(CBunsetsuIter& it);

  // Re-analysis of particle-predicate pairs and case frames (henkan_engine_reanalysis*.cpp) ---
  // The pass runs after a whole conversion; it may change which candidates clauses show (never
  // where they end) and logs every change. 1 when a clause was rewritten.
  int nReanalyze();
  void SetClauseWindow();
  void MarkClauses();
  bool bNextRun();
  bool bFirstRun();
  bool bFollowingRun();
  bool bSplitRun(int a, int b);
  // Clause views over carried clauses (index below K) and the conversion's clauses.
  const uint8_t* pClauseYomi(int i, int* len) const;
  const uint8_t* pClauseYomiAttr(int i, int* len) const;
  const char16_t* pClauseHyoki(int i, int* len) const;
  BUNSETSUREC* GetClauseRec(int i) const;
  BUNSETSUREC* GetAltClauseRec(int i) const;
  int nGetChangeKind(int i) const;
  int nGetChangeFlags(int i) const;
  int nCarriedCount() const;
  // Pair trial.
  bool bTryPhrases();
  bool bFindAnchor(int a, int b, int* anchor, int* second);
  bool bTryPhrase(int p, int q);
  bool bTryAcrossComma();
  bool bTeFormBeforePredicate(int b);
  bool bAdverbialKu(int c);
  bool bDegreeHodo(int c);
  bool bExtentDake(int c);
  bool bQuestionWord(int c);
  bool bPairAllowed(int a, int b);
  bool bNoParticleClash(int x, int y, uint32_t mask);
  bool bNoFarPredicate(int a, int b);
  bool bNextClauseFits(int a, int b);
  bool bLowClassRun(int x, int y);
  bool bHasRelationClass(int i);
  int nTryPair(int a, int b);
  void BeginPairTrial(int a, int b);
  bool bSearchLeft();
  int nTryRight();
  bool bSearchRight();
  bool bSearchClause(int side);
  bool bNotFixedExpression(int b, int mode);
  int nMatchPair();
  bool bRepeatsStem(int a, int b);
  int nConnectPair();
  // Case-frame trial.
  bool bTryCaseFrame();
  int nTryFrame(int x, int y, int a);
  void SetupCaseTrial(int x, int y, int a);
  bool bSearchPredicate();
  bool bSearchArguments();
  bool bSearchArg(int side);
  bool bPresentAsCandidate(int clause, int side);
  int nMatchFrames();
  int nMatchFrameEntry(const uint8_t** at, const uint8_t* end);
  int nMatchArguments(int cx, const uint8_t* ix, int nx, int cy, const uint8_t* iy, int ny);
  int nMatchSlot(int code, const uint8_t* items, int n, int entry, int side);
  int nNoSideHasClass(const uint8_t* items, int n, int side);
  int nPredicateForm() const;
  // Rewriting and the change log.
  int nApplyPair();
  int nApplyFrame();
  bool bRewriteClause(int i, int p, const uint8_t* yomi, const SEGREC& seg, const PAIRRESULT& r,
                      int mode, bool head);
  void SwapAltRecord(int i);
  void ReplaceClauseHyoki(int i, const char16_t* text, int oldBytes, int newBytes);
  void LogClauseChange(int i, const PAIRRESULT& r, int kind);
  void StoreClauseRec(int i, const PAIRRESULT& r, int headBytes);
  bool bBuildClauseSeg(int clause, int mode, SEGREC* seg, const uint8_t** yomi, int* stem);
  int nLogEnd() const;
  // What the sentence analyser's trials use besides the tests above: a walk over the dictionary
  // candidates of a reading (prepare, then mode 7 for the first and 8 for each next; 1 with the
  // candidate in the look-up result, -1 at the end) and the rewrite of clause i (re-analysis
  // numbering) with a candidate, from its present analysis (mode 1) or its runner-up (mode 2).
  bool bPrepareCandSearch(const uint8_t* yomi, int len);
  int nSearchCand(int mode);
  bool bApplyCandidate(int clause, int mode, const PAIRRESULT& cand);

  // Clause review (henkan_engine_review*.cpp) -------------------------------------------------
  void ReviewBunsetsu();
  void ReviewOneBunsetsu(int c);
  bool bInitReviewWindow();
  void FreeReviewWindow();
  bool bAdvanceReviewWindow(int c);
  bool bBuildView(REVIEWVIEW* v, int a);
  void ClearView(REVIEWVIEW* v);
  bool bSplitViewYomi(REVIEWVIEW* v);
  bool bParticleSplit(REVIEWVIEW* v);
  bool bPrepareViewSearch(REVIEWVIEW* v, int m);
  int nNextReviewHit();
  // codes, where given, is a bit set of class and topic codes (0..127, four words) of which the
  // candidate must also carry one.
  bool bFindCodedCand(REVIEWVIEW* v, const uint8_t* wanted, int nWanted, int m,
                      const uint32_t* codes = nullptr);
  int nCollectViewCands(REVIEWVIEW* v, int m);
  bool bPickCodedCand(REVIEWVIEW* v, const uint8_t* wanted, int nWanted);
  void StoreViewCand(REVIEWITEM* item);
  bool bApplyViewCand(REVIEWVIEW* v);
  bool bReplaceReviewHyoki(int d, const char16_t* text, int clause, int shift);
  void UpdateReviewedRec(REVIEWVIEW* v, int shift);
  bool bViewYomi(const REVIEWVIEW* v, const uint8_t** yomi, int* len, const uint8_t** attr) const;
  // A view's head written form and its length in units (0 when its clause has none).
  const char16_t* pViewHead(const REVIEWVIEW* v, int* units) const;
  // The view's head (its split moved by shift) as the look-up reading; false at a protected
  // byte or outside the search range.
  bool bTakeViewHead(const REVIEWVIEW* v, int shift);
  // Clears the condition mask and sets bytes 9-14 from the part-of-speech code's attributes.
  void SetClassCondition(int code);
  bool bItemHasCode(const REVIEWITEM& item, const uint8_t* wanted, int nWanted) const;
  // Rule tables.
  int nReviewRules();
  bool bPrepareRuleBlock();
  bool bRulesApplicable();
  bool bTryHyokiRules();
  int nTestHyokiRule(int i);
  bool nRuleCondition(int type, int i);
  bool bTryExclusionRules();
  bool bApplyExclusionRule(int i);
  bool bTryAuxRules();
  bool bTryQuoteRule();
  bool bTryBeginRule();
  bool bTryFourRule();
  bool bTryPurposeSuruRule();
  bool bApplyContextRule(const char* search, const char16_t* hyoki, int hinshi);
  bool bAfterTeForm();
  bool bPreferredScript(int i);
  bool bRuleYomiMatches(const char* yomi, int match) const;
  static bool bHyokiDiffers(const char16_t* a, const char16_t* b);
  bool bApplyRule(const char* search, const char16_t* hyoki, int hinshi, int type);
  bool bFindRuleWord(const char* search, const char16_t* hyoki, int hinshi, int type);
  void SetRuleCondition(const char* search, int hinshi, int type);
  void StoreRuleWord(const char* search);
  bool bNextReady() const;
  bool bSuruFormClause(const REVIEWVIEW& v) const;
  bool bPrevReady() const;
  bool bDateBefore();
  // Special readings, topics and parallel phrases.
  bool bSpecialReadingCheck();
  bool bFindClassWord(int code, bool honorificO);
  bool bApplyFoundWordAlone(REVIEWVIEW* v, int16_t split1Count, int16_t splitShift);
  int nSuruNounCode();
  int nSuffixCode();
  int nHonorificCompoundLen() const;
  bool bHonorificCompoundCheck();
  bool bBareNounAdverbCheck();
  bool bInExceptionList(const uint8_t* head, int list) const;
  int nTopicCheck();
  bool bEverydayNounCheck();
  bool bLoanWordInConversion() const;
  bool bKatakanaClause(const BUNSETSUREC* rec) const;
  bool bCasualRegister() const;
  int nParallelCheck();
  bool bFindParallelPair();
  int nConnectorKind(const REVIEWVIEW* v, int m) const;
  int nMatchParallel();
  int nCollectBothSplits(REVIEWVIEW* v);
  bool bFindSharingCand(REVIEWVIEW* v, const uint8_t* wanted, int nWanted);
  // Number expressions.
  int nNumberCheck();
  bool bFindNumberGroup();
  int nNumberRole(REVIEWVIEW* v);
  bool bSetNumberRole(REVIEWVIEW* v, int role);
  int nNumberTailKind(const REVIEWVIEW* v) const;
  int nGroupNumeralKind();
  int nGroupUnitCode();
  int nSettleNumberGroup();
  bool bGroupAlreadyFits();
  bool bPresentFitsGroup(REVIEWVIEW* v);
  bool bGroupCandsFit();
  bool bViewFitsGroup(REVIEWVIEW* v);
  bool bRetryGroupChoices();
  bool bApplyGroupChoice();
  static int nNumeralKind(const char16_t* text, int len);
  static int nUnitCodeOf(const uint8_t* extra, int len);
  // The written form of auxiliary-verb rule i (null outside the table): the learning compares
  // a committed clause with it to learn which script of the pair the user writes.
  static const char16_t* pAuxRuleHyoki(int rule);

  // Topic statistics after a commit (topic_stats.cpp) -----------------------------------------
  void UpdateSentenceStats();
  void CountCommittedClauses();
  void SumTopicRows();
  void SelectTopics();
  void CloseSentence();
  void TouchUnitCode(uint8_t code);

  // Honorific suffix rule (henkan_engine_honorific.cpp) ----------------------------------------
  int nHonorificRule(int a, int d);
  int nHonorificPair(int a, int row);
  static bool bNameClass(const uint8_t* attr);
  static bool bNameClass2(const uint8_t* attr);

  // ===============================================================================================
  // Members.
  CHenkanContext* pContext;
  IHenkanOwner* pOwner;
  CBunsetsuChecker* pChecker = nullptr;
  IDicLink* pDicEngine;

  // Cached live pointers.
  uint8_t* pYomi = nullptr;
  uint8_t* pYomiAttr = nullptr;
  int16_t* pYomiToKey = nullptr;

  int16_t laneA = 0, laneB = 1, laneC = 2;

  WORDREC wordFirst[2] = {};
  WORDREC wordLane[kLanes] = {};
  WORDREC wordNext[kLanes] = {};
  uint8_t nextAttr[kLanes][kCondBytes] = {};
  uint8_t nextCount[kLanes] = {};
  int16_t nextCand[kLanes] = {};
  uint8_t candIndex[kLanes][kEntriesPerLane] = {};

  int16_t laneScore[kLanes] = {};
  int16_t bestOfGroup[2] = {-1, -1};
  int16_t secondOfGroup[2] = {-1, -1};
  int16_t laneValid[kLanes] = {};
  int16_t laneEnabled[kLanes] = {};
  int16_t laneLooked[kLanes] = {};  // the lane's following word was looked up in this filling
  uint32_t fForceSecond = 0;
  int16_t total[kLanes] = {};
  int16_t total2[kLanes] = {};
  uint32_t decisionFlags[2][2] = {};
  int16_t compoundValue[kLanes] = {};
  // The compound value of the lane chosen last in compound mode, kept for the re-analysis.
  int16_t compoundChosen = 0;

  SEGREC segLane[kLanes] = {};
  SEGREC segNext[kLanes] = {};  // the next segment of each lane as a segment record
  WORDENTRY* pCandTable = nullptr;

  int16_t nAnaState = 1;
  int16_t stageCounter = 0;
  int16_t firstSegLen = 0;
  SEGREC segFirstRec = {};
  LOOKUPBLOCK lookCur = {};
  LOOKUPBLOCK lookPrev = {};
  const JOINCLAUSE* pLeftClause = nullptr;

  SEGREC segFirst[2] = {};
  SEGREC segFirstAlt[2] = {};
  SEGREC segAlt[kLanes][kAltSlots] = {};

  SEGREC segLeft = {};
  SEGREC segLeft2 = {};
  int16_t nLeftPos = 0;
  WORDREC wordLeft = {};
  LOOKUPBLOCK lookLeft = {};
  LOOKUPBLOCK lookScratch = {};
  SEGREC segJoin = {};

  SEGREC segPrev[2] = {};
  int16_t prevPosWords[2][2] = {};
  int16_t leftPosWords[2] = {};

  int16_t chosenLaneA = 0, chosenLaneB = -1;
  int16_t aGroupStart[2] = {};  // curPos and curPosAdj
  int16_t nFirstPos = 0;        // the first-segment position (kind-1 offset)
  int16_t restartPos = 0;
  int16_t yomiLimit = 0;
  int16_t lastStepType = -1;
  int16_t savedPos = 0, savedPosAdj = 0, savedRestart = 0, savedLimit = 0;
  uint32_t fSaved = 0;
  int16_t saved2Pos = 0, saved2PosAdj = 0, saved2Restart = 0;
  int16_t unlistedLen = 0;
  int16_t specialCount = 0;
  int16_t contSource = -1;  // the lane whose word entries the continuation chooses from
  uint32_t fFirstCycle = 1;
  uint32_t fKeepLanes = 0;
  uint32_t prevClauseTe = 0;  // the clause emitted last ends in a te-form (1), in に (2)
  // The clause emitted last is a noun alone: a common noun in kanji or kana (1), a name or a
  // loan word (2); 0 otherwise.
  uint32_t prevClauseNoun = 0;
  // The clause emitted last is a verb's plain form ending it, or its negative in ない.
  bool prevClausePlainVerb = false;
  // The clause emitted last ends in the kana of a continuative (書き, 食べ, し of a noun with
  // する) with nothing attached to it.
  bool prevClauseCont = false;
  // The clause emitted last ends in the particles に and も.
  bool prevClauseNiMo = false;
  // The clause emitted last is a date or a span of time with を (本日を, 三月末を, 本年度を).
  bool prevClauseTimeWo = false;
  // While an alternative reading is converted for the typo check: the number of clauses
  // before the part converted again; -1 otherwise.
  int16_t altReadClauses = -1;

  CBunsetsuCheckState checkState;

  uint8_t joinMemo[32][30] = {};

  uint8_t reviewBlock[64] = {};
  uint32_t reviewFlags[2] = {};
  uint8_t reviewLists[2][9] = {};
  int32_t reviewWord = -1;
  void* pReview = nullptr;

  const uint8_t* pSideText1 = nullptr;
  const uint8_t* pSideText2 = nullptr;

  uint8_t* pWork = nullptr;
  uint8_t* pWorkPosRecs = nullptr;
  uint8_t* pWorkMatchRecs = nullptr;
  uint8_t* pWorkArea2 = nullptr;
  uint8_t* pWorkMatchRecs2 = nullptr;
  uint8_t* pWorkScratch = nullptr;

  CSentenceAnalyzer* pAnalyzer = nullptr;
  CSegmentSide* pSideLeft = nullptr;
  CSegmentSide* pSideRight = nullptr;

  // Dictionary access.
  DICPARAM dicParam = {};
  char16_t lookHyoki[66] = {};
  uint32_t lookCandId = 0;
  // Where the word the last look-up accepted stands in its reading's list (0 first); a learned
  // word or one of the user's counts as first. The list order is how often words are used.
  int16_t hitRank = 0;
  int16_t lookHyokiLen = 0;
  uint8_t lookData1[12] = {};
  uint32_t lookData1Len = 0;
  uint8_t lookData2[18] = {};
  uint32_t lookData2Len = 0;
  uint32_t lookSerial = 0;
  uint8_t lookAttr[16] = {};
  uint8_t lookFlagByte = 0;
  uint8_t lookClass[4] = {};
  int16_t lookValue = 0;
  int16_t wordKind = 0;
  uint8_t condClassByte = 0;
  uint32_t contPossible = 0;
  uint32_t cachePhase = 0;
  int16_t checkValue = 0;
  char16_t ownTarget[65] = {};

  // Grammar.
  const GRAMMARSET* pGrammarA = nullptr;
  const GRAMMARSET* pGrammarB = nullptr;
  const GRAMMARSET* pGrammar = nullptr;
  ATTACHCOND attachCond = {};
  ATTACHSLOT attachCursor = {};
  ATTACHSLOT attachRing[kAttachRingSlots] = {};
  uint32_t attachCounter = 0;
  uint32_t attachStepStart = 0;
  int16_t lastSlotWritten = -1;
  uint8_t lastRecBytes[6] = {};

  // Clause analysis.
  int16_t clausePos = 0;  // position + 1
  int16_t anaBase = -1;   // when set, the word start of the analysis instead of the group start
  int16_t aGroupPos[3] = {0, 1, 2};
  int16_t entryFirst = 0, entryEnd = 0;
  int16_t curEntry = 0;
  int16_t anaStart = 0;
  int16_t trialLen = 0;
  int16_t remainLen = 0;
  int16_t stepCount = 0;
  uint32_t stopFlag = 0;
  uint32_t numPrefixFlag = 0;
  uint8_t prefixCode = 0;
  uint8_t prefixExtra = 0;
  int16_t savedPrefixLen = 0;
  uint8_t savedPrefixCode = 0;
  int16_t lastSpecialLen = 0;
  uint32_t prefixTakenMask = 0;
  uint8_t foundCond[kCondBytes] = {};
  // Per position: the kind-3 word index is nextCand, its condition nextAttr, its variants
  // candIndex, its written form wordNext; the kind-2 written form is wordLane.
  uint8_t classByte3[kLanes] = {};
  int32_t resultWords3Pos[kLanes][6] = {};
  // Result records of the pair pass by side kind 0-3, the alternative record (its fields from
  // the segment mark on), and the segments they name (kept here, never in the records).
  PAIRRESULT pairResult[4] = {};
  PAIRRESULT pairAlt = {};
  const uint8_t* pResultSeg[4] = {};
  const uint8_t* pAltSeg = nullptr;
  uint8_t rankList[kEntriesPerLane] = {};
  int16_t rankCount = 0;
  uint8_t unionCond[kCondBytes] = {};
  uint8_t chosenCond[kCondBytes] = {};
  uint8_t chosenClass = 0;
  // The word data (relation codes, extra data) of the chosen word. Later look-ups of the same
  // pass reuse the look-up area, so the choice keeps its own copy for the clause record.
  uint8_t chosenData1[12] = {};
  uint8_t chosenData1Len = 0;
  uint8_t chosenData2[18] = {};
  uint8_t chosenData2Len = 0;
  int16_t rememberedCode = -1;
  int16_t rememberedSlot = -1;
  uint8_t rememberedCond[kCondBytes] = {};
  int16_t rememberedRank = 0;
  // The word the remembered look-up found: a later round of the same choice takes it again
  // without looking it up, and the lanes may by then hold another clause's word.
  WORDREC rememberedWord{};
  uint32_t noLengthCheck = 0;
  int16_t contextRow = 0;
  int16_t preferred[kLanes] = {};

  // Range look-up.
  int16_t rangeStart = 0, rangeEnd = 0;
  uint8_t rangeText[33] = {};
  uint32_t flagsWord = 0;
  int16_t condPresent = 0;
  uint8_t condMask[15] = {};
  uint8_t hitAttr[15] = {};
  char16_t writtenBuf[101] = {};
  int16_t writtenLen = 0;
  int16_t writtenLen2 = 0;
  int32_t resultWords3[3] = {};
  int32_t resultWords6[6] = {};
  int16_t numTrialCount = 0;
  int16_t numMarker[2] = {-2, -2};
  uint32_t specialWordFlag = 0;
  uint8_t startCond[2] = {0xF3, 12};
  uint8_t passFlag = 0;
  int16_t relookSwitch = 0;
  int16_t aBoundary[201] = {};  // -1 where no clause may end after that reading byte
  int16_t anaOrigin = 0;
  int16_t extraLen = 0;
  int16_t extraKind = 0;
  SEGREC specialSeg = {};
  uint8_t recentPhrases[32][30] = {};
  int16_t kindCode0 = 0;

  // Number candidates.
  uint32_t numTestMode = 0;
  int16_t numRequest = 0;
  int16_t numCurType = 0;
  char numDigits[33] = {};
  int16_t numDigitsKana = 0;
  uint32_t numFlags = 0;

  // Per-engine voiced-mark-pending state of the history finder.
  uint32_t fVoicedPending = 0;

  // Candidate list: the candidate being added (the look-up's result as the list takes it).
  uint8_t candSpecial = 0;   // the special byte of the item (the entry's special-word code)
  uint8_t readSurplus = 0;   // left by the duplicate check for the item being appended
  uint32_t candScore = 0;    // the look-up's score word (its learning serial)
  int16_t candExtraLen = 0;  // extra text (bytes, the look-up's first data) and its length
  uint8_t candExtra[12] = {};
  int16_t candRelLen = 0;    // relation bytes (the look-up's second data) and their length
  uint8_t candRel[18] = {};
  WORDENTRY rememberedEntry = {};  // the entry a dictionary candidate fitted (its first 32 bytes)
  int16_t listCurEntry = -1;       // that entry's slot, below 32 when it is one of position 0

  // Search-result cache bookkeeping (the slots, entries and pool live in the work block).
  int16_t cacheOrder[kCacheSlots] = {0, 1, 2, 3, 4, 5, 6, 7};
  int16_t sideSlot[3] = {0, 1, 2};
  uint32_t cacheTextUsed = 0;
  int16_t cacheEntriesUsed = 0;
  uint8_t relPairs[6][2] = {};
  uint8_t connClass = 16, connValue = 255;

  // Segment search: the side, the reading range and the record whose condition is used.
  int16_t sideNumber = 0;
  int16_t searchFirst = 0, searchLast = -1;
  const uint8_t* pSearchRec = nullptr;
  const uint8_t* pSearchYomi = nullptr;  // the reading the range indexes (main or special)
  const uint8_t* pSearchAttr = nullptr;
  int16_t searchYomiLimit = 0;
  uint8_t searchYomi[33] = {};
  uint32_t curCandId = 0;
  uint32_t takenCandId = 0;
  int16_t takenHyokiLen = 0;
  uint8_t takenAttr[15] = {};

  // Segment-pair pass.
  int16_t pairState = 1;
  int16_t checkKind = 0;
  int16_t resultMode = 1;
  int16_t agreeStage = 0;
  int16_t pairOutcome = 0;
  int16_t matchRule = 0;
  int16_t leftEntry = -1, rightEntry = -1;
  const uint8_t* pCurLeftRec = nullptr;
  const uint8_t* pCurRightRec = nullptr;
  char16_t curLeftWritten[82] = {};
  char16_t curRightWritten[82] = {};
  PAIRRESULT* pLeftResult = nullptr;
  PAIRRESULT* pRightResult = nullptr;
  int16_t pairCurPos = 0, pairPrevPos = -1;
  int16_t pairChosen[2] = {-1, -1};
  int16_t pairSavedPos = 0;
  int16_t analysedPos = 0;
  int16_t lastPairPos[2] = {-1, -1};
  int16_t notedWordPos = 0;
  bool fSinglePosition = false;  // the caller asked for one position only
  uint8_t savedVariantCond[16] = {};
  SECTIONINDEX secIndex[2] = {};
  const SECTIONINDEX* pLeftSec = nullptr;
  const SECTIONINDEX* pRightSec = nullptr;
  int16_t matchingSide = 1;
  uint8_t matchedRelation[2] = {};
  uint8_t itemYomi[33] = {};
  char16_t itemHyoki[65] = {};
  WORDATTR itemAttr = {};
  uint8_t honorKeyYomi[33] = {};
  uint8_t honorKeyVariant[we::kSize] = {};
  int16_t honorKeyVariantLen = 0;
  bool fHonorKey = false;
  int nPairRecorded = 0;  // pairs the step took over (statistics for tests and the benchmark)

  // Learning after a commit: the header while a pass runs and the clause-check learner.
  LEARNHEADER* pLearn = nullptr;
  CCheckStateLearner checkLearner;

  // Typo correction: work copy, backup, cursors, records of the last run, doubtful-spot state.
  TYPOSTATE typo;

  // Clause notes and proofreading: the search record of a clause (head reading, written form
  // and attribute key; the candidate's attributes come back in noteAttr), whether a full check
  // runs, and where the style check found its change.
  uint8_t noteYomi[33] = {};
  char16_t noteHyoki[66] = {};
  uint8_t noteKey[16] = {};
  uint8_t noteAttr[16] = {};
  uint32_t fKouseiActive = 0;
  int16_t styleStart = 0;
  int16_t styleFound = 0;

  // Re-analysis and clause review state (refine_records.h) ---------------------------------
  CLAUSEMARK raMarks[kMarkRecords] = {};
  int16_t raK = 0, raS = 0, raE = 0;
  int16_t raRunStart = 0, raRunEnd = 0;
  int16_t raPhraseEnds[10] = {};
  int16_t raAnchor = -1, raAnchor2 = -1;
  int16_t raLeftMode = 1, raRightMode = 1, raArgModes[3] = {};
  int16_t raLeft = -1, raRight = -1, raPred = -1;
  int16_t raLeftPolicy = 2, raBestLevel = 0, raRuleLevel = 0;
  uint32_t raArgParticles[2] = {};
  int16_t raPredCand = -1, raArgCand[2] = {-1, -1};
  SEGREC raSeg[3] = {};  // segment records of the left (or predicate), right (or X) and Y sides
  char16_t raWritten[2][82] = {};
  uint8_t raYomiBuf[3][64] = {};  // the clause readings the sides search, and their attributes
  uint8_t raAttrBuf[3][64] = {};
  int16_t raYomiLen[3] = {};
  int16_t sideTextLen[2] = {};
  PAIRRESULT raResult[3] = {};
  int nRewrites = 0;  // clauses rewritten by the re-analysis (statistics)
  // The review: its window (obtained per pass) and the rule block.
  REVIEWWINDOW* pReviewWindow = nullptr;
  RULEBLOCK* pRuleBlock = nullptr;
  int16_t reviewClause = 0;
  int nReviewChanges = 0;  // clauses the review changed (statistics)
  // What the learning after a commit tells the review: the exception lists (0 heads the review
  // replaced, 1 special readings of code 21, 2 of code 9) and the per-rule state (a disable byte
  // per rule of the written-form, exclusion and auxiliary-verb tables, by table; a script byte
  // per auxiliary-verb rule, 0 kana preferred, 1 kanji). The learning writes them, the review
  // reads them; they live as long as the engine.
  CReviewExceptList reviewExcept[3];
  uint8_t ruleDisabled[3][kHyokiRules] = {};
  uint8_t auxScript[kAuxRules] = {};

 private:
  friend class CLookupIter;
  friend struct testing::EngineProbe;  // the tests reach the step's helpers through it
  // Helpers of the step (henkan_engine_step.cpp, henkan_engine_fill.cpp, henkan_engine_emit.cpp).
  void RefreshPointers();
  void FullReset();
  void StartAnalysis();
  void PrepareCycle();
  void FinishCycle(int flags);
  int nRunCycle();
  int nFillLanes();
  int nLookupLane(int lane);
  bool bCopyLane(int a);
  void ExtendLane(int k);
  void AmendFirstLookup();
  int nCompoundLaneValue(int lane);
  bool bFindRemembered(int lane, int skip, int* foundLane, int* foundSlot) const;
  void ClearLaneRecords();
  void ClearSegments();
  void ComputeBoundaryTable();
  void RestartLookup(int lane);
  void InitLookupTable();
  bool bMayJoin();
  bool bPrepareJoin();
  void UndoJoin();
  void EvaluateJoin(const SEGREC& s);
  bool bJoinExclusion(const BUNSETSUREC& a) const;
  bool bJoinContinuation(const BUNSETSUREC& a) const;
  void StartFromSnapshot();
  void ForceJoinLane();
  void FillStepClause(const SEGREC& s, const WORDREC& w, bool fromLane);
  bool bLeadParticleClause(const SEGREC& s) const;
  // The reading is a particle or particle chain a reading may begin with (は, からの, では、).
  static bool bIsLeadParticle(const uint8_t* yomi, int n);
  static int nLeadParticleCore(const uint8_t* yomi, int n);
  bool bEndsInTeForm(const SEGREC& s, int start) const;
  void KanaAfterTeForm(const SEGREC& s);
  bool bEndsInContinuative(const SEGREC& s, int start) const;
  void KanaAfterContinuative(const SEGREC& s);
  void KanaHeadOfClause(const SEGREC& s);
  void KanaAfterNiMo(const SEGREC& s);
  bool bTimeWithWo(const SEGREC& s) const;
  void KanaAfterTimeWo(const SEGREC& s);
  void CompoundParticleAfterNi(const SEGREC& s);
  void SuffixGoAfterNoun(const SEGREC& s);
  int nBareNounKind(const SEGREC& s) const;
  bool bPlainVerbClause(const SEGREC& s) const;
  void HaAfterPlainVerb(const SEGREC& s);
  void FillRunnerUp(const SEGREC& alt);
  void CommitGroup();
  void ChooseFirstSegments(bool splitting);
  void SplitSpecial();
  void RefillContinuation();
  void AttachContinuation(int lane, int cls, const SEGREC& nextSeg, const WORDREC& nextWord,
                          const uint8_t* nextAttrs, uint8_t count, const uint8_t* candList);
  void LaneFill(int x, int entry, const uint8_t* attrs, uint8_t count, const WORDREC& word);
  void GiveAlternatives(int x, const uint8_t* list);
  int nContinuationClass(int lane) const;
  int nChooseContinuation(int cls, int lane, int hint);
  void SetupContinuation(int cls, int lane);
  bool bResolveEntryWord(int slot, int row);
  void PreferParticleSplit(int x, int cls, const uint8_t* list);
  void PreferLongerParticle(int x, int cls, const uint8_t* list);  // まで, しか and の
  void TakeLaneAlternative(int x, int cls, const uint8_t* list, int slot, int whole, int margin,
                           bool unknownTaken);
  int nUnlistedLen();
  // The length of an unlisted stretch read as a loan word, cut before a listed loan word it runs
  // into (n when it runs into none).
  int nCutBeforeLoanWord(int from, int n) const;
  void ResetPosition(int pos);
  int PickerA(int g, const SEGREC& s) const;
  int PickerB(int g, const SEGREC& s) const;
  int PickerD(int g, const SEGREC& s) const;
  bool bMemoMatches(const SEGREC* f, const SEGREC* n, int start) const;

  // Lane comparison helpers.
  void ValidityPass();
  void KindCorrections();
  void JoinRegion();
  void TiesAndChoice(int g);
  int nKuFormOverTopicNoun(int b0, int b1) const;
  bool bTopicNounOverKuForm(int x, int y) const;
  bool FirstPairCheck(int g, int k, int d, int16_t* marks, int16_t* noted);
  void SecondPairCheck(int g, int k, int16_t* marks);
  void CompoundScores(int g);
  int DefaultLane(int g) const;
  void CrossGroupCheck(int* group);

  // Shared small accessors.
  const SEGREC* pSeg(int type, int lane) const;
  // The word of a lane's segment of one type, as pSeg gives the segment.
  const WORDREC* pSegWord(int type, int lane) const;
  const uint8_t* pSegAttr(int type, int lane) const;
  const uint8_t* pSegYomiAt(int type, int lane) const;
  int nSegPos(int type, int lane) const;
  int nWordLen(int type, int lane) const;
  bool bHasNext(int lane) const { return nextCand[lane] >= 0; }
  uint8_t ByteAt(int pos) const;
  int nFullKana(const uint8_t* p, int n) const;
  WORDENTRY& Entry(int slot) { return pCandTable[slot]; }
  const WORDENTRY& Entry(int slot) const { return pCandTable[slot]; }
  int GroupStartOfClause() const;
  int ClausePosition() const { return clausePos - 1; }
  void FillDicRecord(DICCANDREC* rec, DICCANDDATA* data, int cap1, int cap2);
  void Deliver(const DICCANDREC& rec, const DICCANDDATA* data);
  bool bImeCommand(int code, bool fixByte8, int reportFlag, DICCANDREC* rec);
  // The shared bodies of the look-up wrappers: one per way the parameter block is filled.
  bool bCandCommand(int code, DICCANDREC* rec, DICCANDDATA* data, void* extra);
  bool bTypoQuery(int code, void* rec);
  bool bRegCacheStep(int code, DICCANDREC* rec, DICCANDDATA* data);
  bool bCandQueryStep(int code, DICCANDREC* rec, DICNOTEREC* note, int flag);
  int nInfoQuery(int code, int slot, int type, bool* ok);
};

}  // namespace ovra::core
