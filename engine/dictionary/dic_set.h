// CDicSet: what a slot of the engine instance holds, up to six dictionary files searched
// together: the system dictionary, four auxiliary dictionaries and the user dictionary, the only
// one ever written. A change to a system or auxiliary word is stored as a user-dictionary entry
// that leads the word's group in the merged candidate list and so overrides it.
//
// Dictionary order inside a set (the order of every walk over all six): index 0 system, 1-4
// auxiliary 1-4, 5 user; in candidate ids the dictionary number is the index + 1.
//
// The set's operations are spread over files by concern: dic_set.cpp (building, opening,
// writing back, checking), dic_set_search.cpp (preparation, merged list, look-ups),
// dic_set_words.cpp (registration, deletion, change, find), dic_set_learn.cpp (learning),
// dic_set_comment.cpp (comments, examples, word pairs) and dic_enum_state.cpp (enumeration).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/dictionary/dic_cand_list.h"
#include "engine/dictionary/dic_check_state.h"
#include "engine/dictionary/dic_item_buf.h"
#include "engine/dictionary/dic_param.h"
#include "engine/dictionary/dic_reg_cache.h"
#include "engine/dictionary/dic_types.h"
#include "engine/dictionary/dic_word_rec.h"

namespace ovra::dic {

class CSysDicFile;
class CUserDicFile;
class CDicEnv;
class CDicEnumState;
class CDicCommentList;

constexpr int kSetSys = 0;
constexpr int kSetUser = 5;

// What a set operation needs of the environment.
struct DICSETENV {
  const DICSEARCHOPT* opt;
  int32_t bPrefDic;
  int32_t nPrefDic;
};

class CDicSet {
 public:
  CDicSet();
  ~CDicSet();
  CDicSet(const CDicSet&) = delete;
  CDicSet& operator=(const CDicSet&) = delete;

  // ---- Building (paths are Shift-JIS) ----
  // A path of 1-259 bytes (kMaxUserPathBytes, one less than the system dictionary's limit)
  // makes a user dictionary file and an empty path the memory-only one; a longer path is
  // refused with DICERR_BADARG.
  static constexpr size_t kMaxUserPathBytes = static_cast<size_t>(::ovra::dic::kMaxUserPathBytes);
  bool bSetUserDic(const std::string& path);
  // A path of 1-260 bytes makes the system dictionary; otherwise error 17.
  bool bSetSysDic(const std::string& path);
  // Each non-empty path makes an auxiliary dictionary.
  bool bSetAuxDics(const std::string* paths);
  bool bAttachRegCache(bool sharing, int slot, const std::u16string& name);
  void DetachRegCache();
  // Clears the cache (for a shared cache: the mapping all processes see).
  void ClearRegCache();
  CRegWordCache* pRegCache() const { return cache_.get(); }

  // ---- Files ----
  bool bSetAccess(uint32_t mode);
  bool bOpenAll();
  // Writes back (the user dictionary alone decides the result) and empties the merged list.
  bool bFlush();
  void Close();
  bool bCheckFiles();
  bool bGetTitles(char16_t* const titles[6]);
  // Every dictionary is read afresh on its next open.
  void ForgetLoaded();
  bool bVerify();
  bool bNoUserFile() const { return bNoUserFile_; }
  int nUserBlockCount();
  CSysDicFile* pDic(int i) const { return dic_[i].get(); }
  CUserDicFile* pUser() const;
  // Opens the set for writing once per learning pass (the open-for-writing flag).
  bool bOpenForWriting();
  bool bOpenForWrite = false;

  // ---- Search (conversion-time look-ups) ----
  bool bCheckYomi(DICCANDREC* rec);
  bool bSearch(DICCANDREC* rec, DICCANDDATA* data, DICITEMVIEW* area, const DICSETENV& env);
  bool bSearchNext(DICCANDREC* rec, DICCANDDATA* data, DICITEMVIEW* area, const DICSETENV& env);
  bool bGetCandInfo(DICCANDREC* rec, DICCANDDATA* data, DICITEMVIEW* area, const DICSETENV& env);
  bool bGetCandInfoW(DICCANDREC* rec, const DICSETENV& env);
  bool bCandQuery(DICCANDREC* rec, DICNOTEREC* note, bool prepare, const DICSETENV& env);
  bool bCandQueryNext(DICCANDREC* rec, DICNOTEREC* note, const DICSETENV& env);
  bool bPrepareYomi(const uint8_t* yomi, const DICSETENV& env, bool force);
  // The merged list of a reading that the dictionaries marked in taken have walked to (their
  // reading groups hold it), without loading anything.
  void UseWalkGroups(const bool taken[6], const uint8_t* yomi, const DICSETENV& env);
  bool bHasHits() const;
  bool bHit(int d) const { return hit_[d]; }
  const CDicCandList& CandList() const { return cand_; }
  void EmptyCandList() { cand_.Clear(); }
  // The word at a list position (a group's combined entry in the scratch record).
  const CDicWordRec* pTakeEntry(uint32_t pos);
  // The word of a candidate id in its dictionary's list.
  CDicWordRec* pWordOf(uint32_t id) const;
  bool bFindCand(const DICWORDKEY& key, const DICSEARCHOPT* opt, uint32_t* pos, bool excl);
  int nFindInDics(const CDicWordRec& word, const DICSEARCHOPT* opt, uint32_t* start_id,
                  bool include_user);
  // Shown written form of a word of the prepared reading.
  bool bShown(const CDicWordRec& w, const DICSEARCHOPT* opt, char16_t out[65]) const;
  // The next visible entry of the list from *pos on that shows as hyoki; null when none is
  // left. *pos moves past the entry's group.
  const CDicWordRec* pNextShownAs(const char16_t* hyoki, const DICSEARCHOPT* opt, uint32_t* pos);

  // ---- Registration ----
  bool bAddWord(const DICWORDKEY& key, const DICSETENV& env, const uint8_t* attr,
                const DICPAIRREC* pair, bool mark);
  bool bAddWordEx(const DICWORDKEY& key, const DICSETENV& env, const uint8_t* attr,
                  const DICPAIRREC* pair, bool kind_flag);
  bool bDeleteWord(const DICWORDKEY& key, const DICSETENV& env);
  bool bChangeWord(const DICWORDKEY& old_key, const DICWORDKEY& new_key, const DICSETENV& env);
  bool bFindWord(const DICWORDKEY& key, uint8_t presence[41], int32_t* count, int32_t* result,
                 const DICSETENV& env);
  bool bRememberWord(const DICWORDKEY& key);

  // ---- Learning ----
  bool bGetFormatCodes(void* out);
  int32_t nPairTest(const char16_t* a, const char16_t* b, uint8_t rel);
  bool bTypoQuery1(const void* rec);
  bool bTypoQuery2(const void* rec);
  bool bTypoQuery3(const void* rec, bool keep);
  bool bGetStateBlock(int32_t* status);
  bool bStateStep(DICCHECKREC* rec);
  bool bStateValues(DICCHECKREC* rec);
  bool bStateRing(DICCHECKREC* rec);
  bool bPutStateBlock(DICCHECKREC* rec);
  bool bRegCacheCheck(DICCANDREC* rec, uint8_t tag);
  bool bRegCacheLookup(DICCANDREC* rec);
  bool bRegCacheFirst(DICCANDREC* rec, DICCANDDATA* data, bool next);
  bool bLearnWord(DICCANDREC* rec, const DICSETENV& env);
  bool bLearnClause(DICCANDREC* rec, const DICSETENV& env);
  bool bLearnByOption(DICCANDREC* rec, const DICSETENV& env, int32_t option,
                      const DICPAIRREC* pair);
  bool bLearnByClass(DICCANDREC* rec, const DICSETENV& env, int32_t option);
  int32_t nPairClear(const char16_t* a, const char16_t* b, uint8_t rel);
  bool bPairSet(const char16_t* a, const char16_t* b, uint8_t rel);
  bool bPairMark(const char16_t* a, const char16_t* b);
  int32_t nLearnPair(const DICPAIRSNAPSHOT* snaps, const DICPAIRRELATION* rels,
                     const DICSETENV& env);
  bool bLearnTrailer(DICCANDREC* rec, uint16_t tag);
  int32_t nGetTextPair(DICTEXTPAIR* out, int32_t code, int32_t n);

  // ---- Comments, examples, word pairs, clean-up, enumeration ----
  bool bEnumWords(DICUTPARAM* p, const DICSETENV& env);
  bool bCleanupScan(DICUTPARAM* p);
  bool bCleanupWrite(DICUTPARAM* p);
  bool bSetComment(const DICWORDKEY& key, const DICCOMMENTREC& c, const DICSETENV& env);
  bool bDelComment(const DICWORDKEY& key, const DICCOMMENTREC& c, const DICSETENV& env);
  bool bGetComment(const DICWORDKEY& key, DICCOMMENTREC* c, int32_t cont, int32_t* status,
                   const DICSETENV& env);
  bool bCheckComment(const DICWORDKEY& key, const DICCOMMENTREC& c, const DICSETENV& env);
  bool bGetExamples(DICUTPARAM* p, const DICSETENV& env);
  bool bAddExample(DICWORDKEY key1, DICWORDKEY key2, const uint8_t* data, const uint8_t* extra,
                   int32_t flags, const DICSETENV& env);
  bool bDelExample(DICWORDKEY key1, DICWORDKEY key2, const uint8_t* data, const uint8_t* extra,
                   const DICSETENV& env);
  bool bListExamples(DICUTPARAM* p, DICWORDKEY* word, DICITEMVIEW* area, const DICSETENV& env);
  bool bApplyExample(const DICWORDKEY& word, const DICITEMVIEW& area, bool both,
                     const DICSETENV& env);
  bool bAddPairRecord(DICWORDKEY key1, DICWORDKEY key2, const uint8_t* data1);
  bool bGetPairInfo(const uint8_t* yomi, int32_t* status, int32_t* value, int32_t* hinshi,
                    int32_t* marks);

 private:
  friend class CDicEnumState;
  void BuildCandList(const DICSETENV& env);
  bool bAddWordImpl(const DICWORDKEY& key, const DICSETENV& env, const uint8_t* attr,
                    const DICPAIRREC* pair, bool mark, bool ex, bool kind_flag);
  bool bNextCand(DICCANDREC* rec, DICCANDDATA* data, DICITEMVIEW* area, bool resolve_pair,
                 const DICSETENV& env);
  bool bFillRecords(const CDicWordRec& e, DICCANDDATA* data, DICITEMVIEW* area, bool resolve,
                    const uint8_t* yomi, const DICSETENV& env);
  bool bResolvePair(const CDicWordRec& e, DICCANDDATA* data, DICITEMVIEW* area,
                    const uint8_t* yomi, const DICSETENV& env);
  uint8_t nReadingFlags() const;
  bool bLocate(const DICWORDKEY& key, const DICSETENV& env, bool retry_mode3, uint32_t* pos,
               DICSEARCHOPT* used);
  bool bWriteCopy(CDicWordRec& copy, const uint8_t* yomi);
  // Changes the word key locates: a user word in the user dictionary (in_user, given the
  // options that found it), a system or auxiliary word in a copy (on_copy) that goes to the
  // user dictionary.
  template <typename InUser, typename OnCopy>
  bool bChangeLocated(const DICWORDKEY& key, const DICSETENV& env, bool retry_mode3,
                      InUser in_user, OnCopy on_copy);
  bool bCollectComments(const DICWORDKEY& old_key, const DICWORDKEY& new_key,
                        const DICSETENV& env, CDicCommentList* out, bool* any);
  bool bAttachComments(const DICWORDKEY& key, const DICSETENV& env, const CDicCommentList& list);
  bool bEnsureEnum();

  std::unique_ptr<CSysDicFile> dic_[6];
  bool hit_[6] = {};
  CDicCandList cand_;
  uint32_t collect_ = 0;
  uint16_t query_ = 0;
  int query_state_ = 0;
  CDicWordRec scratch_;
  std::unique_ptr<CDicEnumState> enum_;
  CDicCheckState state_;
  bool state_dirty_ = false;
  uint8_t* user_state_ = nullptr;  // the user dictionary's state block buffer once read
  std::unique_ptr<CRegWordCache> cache_;
  bool bNoUserFile_ = false;
  std::unique_ptr<uint8_t[]> example_area_;  // the current word's examples (code 529)
  DICITEMVIEW example_view_{};
  uint32_t example_pos_ = 0;
  bool example_have_ = false;
  uint8_t yomi_[kMaxYomiBytes + 2] = {};  // the prepared reading
};

}  // namespace ovra::dic
