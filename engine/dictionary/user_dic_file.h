// CUserDicFile: the user dictionary. Besides the words it carries the word-pair area
// (segment 3), the recent-record ring (segment 4) and the 1,024-byte state block (segment 5),
// and its registrations give every word a serial from the extended header's counter.
#pragma once

#include <cstdint>

#include "engine/dictionary/dic_recent_ring.h"
#include "engine/dictionary/dic_word_pair_seg.h"
#include "engine/dictionary/sys_dic_file.h"

namespace ovra::dic {

constexpr uint32_t kStateBlockBytes = 1024;

class CUserDicFile : public CSysDicFile {
 public:
  CUserDicFile();

  bool bOpenDic() override;
  // Writes back the learning segments and the state block when changed, then closes.
  bool bWriteBack() override;
  bool bCreateFile(const uint8_t* title) override;
  // Marks an existing current-format user dictionary as written by this generation.
  bool bStampCurrent();

  bool bAddWord(const DICWORDKEY& key, const DICSEARCHOPT* opt, const DICPAIRREC* pair,
                bool limit) override;
  bool bAddWordEx(const DICWORDKEY& key, const DICSEARCHOPT* opt, const DICPAIRREC* pair,
                  bool kindFlag) override;

  bool bQueryPair(const char16_t* p, const char16_t* q, int relation) override;
  bool bClearPair(const char16_t* p, const char16_t* q, int relation) override;
  bool bSetPair(const char16_t* p, const char16_t* q, int relation) override;
  bool bSetPairAll(const char16_t* p, const char16_t* q) override;
  bool bRingContains(const uint8_t* r) override;
  bool bRingInvalidate(const uint8_t* r) override;
  bool bRingAdd(const uint8_t* r, bool keep) override;
  bool bSetTrailerFromHinshi(const uint8_t* reading, int hinshi) override;
  bool bSetTrailer(const uint8_t* reading, const uint8_t six[6], uint8_t tag) override;

  // The state block (segment 5), read while the file is closed; null when it cannot be had.
  virtual uint8_t* pGetStateBlock();
  // Marks the state block changed (it is written back by bWriteBack).
  void MarkStateDirty() { state_dirty_ = true; }
  // *status: the reading's look-up status; true with the six bytes when the trailer has the tag.
  virtual bool bCheckTrailer(const uint8_t* reading, uint8_t tag, int32_t* status,
                             uint8_t six[6]);
  // Registers a ready-made word record; value -1: no reading value.
  virtual bool bAddEntry(const uint8_t* reading, const CDicWordRec& word,
                         const DICSEARCHOPT* opt, int32_t value);
  virtual bool bAddEntryEx(const uint8_t* reading, const CDicWordRec& word,
                           const DICSEARCHOPT* opt, int32_t value, bool kindFlag);
  // Gives word i of the reading group the next serial (not stored).
  virtual void TouchEntry(uint32_t i);
  virtual uint32_t nNextSerial();

  const CDicWordPairSeg& WordPairs() const { return pairs_; }
  const CDicRecentRing& Ring() const { return ring_; }

 protected:
  bool bAddUser(const DICWORDKEY& key, const DICSEARCHOPT* opt, const DICPAIRREC* pair,
                bool ex, bool kindFlag);
  bool bAddEntryImpl(const uint8_t* reading, const CDicWordRec& word, const DICSEARCHOPT* opt,
                     int32_t value, bool ex, bool kindFlag);
  bool bLoadUserSegments() override;

  CDicWordPairSeg pairs_;
  CDicRecentRing ring_;
  uint8_t state_[kStateBlockBytes] = {};
  bool state_dirty_ = false;
};

}  // namespace ovra::dic
