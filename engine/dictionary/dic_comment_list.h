// CDicCommentList: the comment list of a word (list 1, and list 2 of word comments keyed by part
// of speech).
//
// Encoded form: total (7/14-bit: the count byte plus every record's encoded size), the count
// byte, the records in order (CDicCommentRec). An empty list encodes to nothing.
//
// A "key" below is a part of speech (1-41) or 0 for none.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/dictionary/dic_comment_rec.h"
#include "engine/dictionary/dic_types.h"

namespace ovra::dic {

class CDicCommentList {
 public:
  static constexpr uint32_t kMaxRecords = 10;  // after a merge
  static constexpr int kMaxFreeText = 5;       // per part of speech (in all without a key)

  CDicCommentList() = default;
  CDicCommentList(const CDicCommentList&) = delete;
  CDicCommentList& operator=(const CDicCommentList&) = delete;

  void Clear();
  void Free() { Clear(); }
  bool bCopy(const CDicCommentList& other);
  // Decodes a list from at most n bytes; FALSE on malformed bytes (the total must match the
  // records exactly) or when memory runs out. A failure leaves the list empty.
  bool bDecode(const uint8_t* bytes, uint32_t n, uint32_t* consumed);
  bool bEncode(uint8_t* out, uint32_t cap, uint32_t* written) const;
  uint32_t nEncodedSize() const;

  bool bMerge(const CDicCommentList& other, uint8_t defaultValue);
  int nCountValue(uint8_t value) const;
  int nFindValue(uint8_t value, int n) const;

  // Utility operations (flat comment records).
  bool bAdd(const DICCOMMENTREC& flat, uint8_t key);     // error 27 at the limit
  bool bDelete(const DICCOMMENTREC& flat, uint8_t key);  // error 10 when absent
  bool bExists(const DICCOMMENTREC& flat, uint8_t key) const;
  bool bHasFreeTextFor(uint8_t value) const;
  void KeepOnly(uint8_t key);
  // Next free-text comment from *pos (see the walk rules); *status 0 delivered, 1 none left.
  bool bNextFreeText(DICCOMMENTREC* out, uint8_t key, int* pos, int* status) const;
  // The same walk for the comment-line enumeration; without a key every entry is taken.
  // *status 1 delivered, 0 at the end.
  bool bNextLine(DICNOTEREC* out, uint8_t key, int* pos, int* status) const;

  uint32_t nTotal() const { return total_; }
  uint32_t nCount() const { return static_cast<uint32_t>(recs_.size()); }
  bool bIsEmpty() const { return recs_.empty(); }
  const CDicCommentRec& Rec(uint32_t i) const { return *recs_[i]; }

 private:
  void Recount();

  uint16_t total_ = 0;
  std::vector<std::unique_ptr<CDicCommentRec>> recs_;
};

}  // namespace ovra::dic
