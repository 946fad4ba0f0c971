// CDicEnumState: the merged word enumeration over the dictionaries of a set, in reading order,
// forwards or backwards. Each dictionary walks its own readings; the enumerator always takes the
// reading that comes next over all of them, and where several dictionaries hold the same reading
// it merges their words (through the set's merged candidate list) so each word is delivered
// once. A reading that one dictionary alone holds is delivered from that dictionary's own
// result list.
#pragma once

#include <cstdint>

#include "engine/dictionary/dic_item_buf.h"
#include "engine/dictionary/dic_types.h"
#include "engine/dictionary/dic_word_list.h"
#include "engine/dictionary/sys_dic_file.h"

namespace ovra::dic {

class CDicSet;
struct DICSETENV;

// A part-of-speech filter that selects every part of speech (the example enumerations).
extern const uint8_t kAllHinshiFilter[kHinshiCount];

// One enumeration request (built by the utility dispatcher from DICUTPARAM).
struct DICSETENUMREQ {
  DICENUMRANGE range;       // low key, high key, position key, part-of-speech filter, mode
  uint32_t* pFlags;         // flag word in and out (bits 16 and 17 per delivered word)
  DICWORDKEY* pWord;        // the caller's word record (reading and written-form buffers)
  DICPAIRREC* pPair;        // area for the delivered word's pair record (may be null)
  DICITEMVIEW* pArea;       // example mode: receives the word's example data (may be null)
  int32_t* pWordCount;      // receives the number of words of the current reading (may be null)
  int32_t* pProgress;       // receives 0-100
  int32_t* pStatus;         // -1 ended, 0 delivered, 1 nothing this time, 2 reading exhausted
};

class CDicEnumState {
 public:
  CDicEnumState();
  ~CDicEnumState();

  void Reset();
  bool bFirst(CDicSet* set, DICSETENUMREQ* req, const DICSETENV& env);
  bool bNext(CDicSet* set, DICSETENUMREQ* req, const DICSETENV& env);
  bool bContinue(CDicSet* set, DICSETENUMREQ* req);
  void Advance();
  int32_t nProgress(const CDicSet* set) const;
  // The word list of the current reading (merged or the single dictionary's).
  const CDicWordList* pCurrentList(const CDicSet* set) const;
  uint32_t nWordPos() const { return word_pos_; }

 private:
  struct Cursor {
    uint8_t key[36] = {};
    int32_t value = 0;
    bool at_reading = false;
    int32_t status = -1;
  };
  bool bStep(CDicSet* set, int d, DICSETENUMREQ* req, const DICSETENV& env);
  bool bEndIfDone(const CDicSet* set, DICSETENUMREQ* req);
  void Choose(const CDicSet* set, bool backward);
  bool bDeliver(CDicSet* set, DICSETENUMREQ* req, const DICSETENV& env, bool first);
  bool bBuildMerged(CDicSet* set, DICSETENUMREQ* req, const DICSETENV& env);
  bool bHandOut(const CDicWordList* list, DICSETENUMREQ* req);

  Cursor cursor_[6];
  int selected_ = -1;
  bool taken_[6] = {};
  bool present_[6] = {};
  CDicWordList words_;
  uint32_t word_pos_ = 0;
  bool merged_current_ = false;
  uint8_t scratch_yomi_[kMaxYomiBytes + 2] = {};
  char16_t scratch_hyoki_[kMaxHyokiChars + 1] = {};
  DICPAIRREC scratch_pair_{};
  std::unique_ptr<uint8_t[]> scratch_area_;
};

}  // namespace ovra::dic
