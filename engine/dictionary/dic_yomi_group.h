// CDicYomiGroup: the reading a dictionary file object is working on: the reading in its key
// form, where its record lies in the loaded block, and its word list.
#pragma once

#include <cstdint>

#include "engine/dictionary/dic_types.h"
#include "engine/dictionary/yomi_entry_list.h"

namespace ovra::dic {

class CDicCommentList;

class CDicYomiGroup {
 public:
  CDicYomiGroup() { Reset(); recNo = 0xFFFF; }

  // Empty reading, record number 0, both bytes 0, summary index and data offset 0xFFFF.
  void Reset();
  // Stores the reading with the end byte 253 and a NUL; DICERR_YOMI_TOOLONG for 33 bytes or
  // more.
  bool bSetReading(const uint8_t* reading);
  bool bSameReading(const uint8_t* reading) const;
  bool bHasRecord() const { return recNo != 0; }
  // The reading without its end byte (NUL-terminated), and its length.
  const uint8_t* Plain() const { return plain; }
  uint32_t nLength() const { return length; }
  // The key form: reading, 253, NUL.
  const uint8_t* Key() const { return key; }

  // Decodes the word list from n bytes, which must hold exactly the list.
  bool bLoadListFrom(const uint8_t* bytes, uint32_t n);

  bool bAppendWord(const CDicWordRec& w);
  bool bReplaceWord(const CDicWordRec& w, uint32_t i);
  bool bInsertWord(const CDicWordRec& w, uint32_t i);
  bool bDeleteWord(const DICWORDKEY& key, const DICSEARCHOPT* opt);
  bool bChangeWord(const DICWORDKEY& oldKey, const DICWORDKEY& newKey, const DICSEARCHOPT* opt,
                   uint32_t serial);
  void bSetWordKind(uint32_t i, int32_t kind);
  bool bSetOrder(uint32_t i, uint32_t position) { return list.bSetOrder(i, position); }
  bool GetTrailer(uint8_t tag, uint8_t out[6]) const { return list.GetTrailer(tag, out); }
  void SetTrailer(const uint8_t bytes[6], uint8_t tag);
  bool SetTrailerFromHinshi(int hinshi);
  bool bFindWordComments(const DICWORDKEY& key, const DICSEARCHOPT* opt, uint32_t* i) const;
  bool bCopyComments(uint32_t i, CDicCommentList* out) const;
  bool bAttachComments(const DICWORDKEY& key, const DICSEARCHOPT* opt,
                       const CDicCommentList& comments);
  uint8_t nSetKindUnmark(uint32_t i, int32_t kind);
  void RefreshSummary() { summaryByte = list.nSummaryByte(); }

  uint8_t key[kMaxYomiBytes + 2];
  uint8_t plain[kMaxYomiBytes + 1];
  uint32_t length;
  uint16_t recNo;
  uint8_t summaryByte;
  uint8_t flagByte;
  uint16_t summaryIndex;
  uint16_t dataOffset;
  uint16_t listLen;  // the encoded length recorded in the block record
  bool listLoaded;   // the list holds the reading's stored words
  CYomiEntryList list;
};

}  // namespace ovra::dic
