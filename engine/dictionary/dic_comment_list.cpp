/*
 * Keeps a word's comments as an ordered vector of owned records plus a byte total, and converts
 * the whole to and from its stored form. total_ is 0 for an empty list and otherwise 1 for the
 * count byte plus the encoded size of each record, so the list's size is known without a walk.
 * Code that changes records must keep it in step: removals and merges recount, an add extends it
 * by the new record's size, and a decode takes the stored figure once the records have used up
 * exactly that many bytes. Comparing and packing a single comment is left to the record class.
 */
#include "engine/dictionary/dic_comment_list.h"

#include <new>

#include "engine/dictionary/dic_byte_reader.h"
#include "engine/dictionary/dic_errors.h"

namespace ovra::dic {

void CDicCommentList::Clear() {
  recs_.clear();
  total_ = 0;
}

void CDicCommentList::Recount() {
  if (recs_.empty()) {
    total_ = 0;
    return;
  }
  uint32_t t = 1;
  for (const auto& r : recs_) t += r->nEncodedSize();
  total_ = static_cast<uint16_t>(t);
}

bool CDicCommentList::bCopy(const CDicCommentList& o) {
  if (&o == this) return true;
  try {
    // The copies gather in v and replace recs_ only when complete, so a failure halfway leaves
    // this list as it was.
    std::vector<std::unique_ptr<CDicCommentRec>> v;
    v.reserve(o.recs_.size());
    for (const auto& r : o.recs_) {
      auto c = std::make_unique<CDicCommentRec>();
      if (!c->bCopy(*r)) return false;
      v.push_back(std::move(c));
    }
    recs_ = std::move(v);
  } catch (const std::bad_alloc&) {
    return false;
  }
  total_ = o.total_;
  return true;
}

bool CDicCommentList::bDecode(const uint8_t* bytes, uint32_t n, uint32_t* consumed) {
  Clear();
  // A null pointer is treated as zero bytes, so the first read fails instead of touching it.
  CDicByteReader outer(bytes, bytes ? n : 0);
  uint32_t total;
  const uint8_t* body;
  if (!outer.bVarLen(&total) || total < 1 || !outer.bSpan(total, &body)) return false;
  // This second reader covers only the bytes the total announces, so a record cannot run on into
  // what follows the list. A total of at least 1 means the count byte is there, hence the
  // unchecked read.
  CDicByteReader rd(body, total);
  uint8_t count;
  rd.bByte(&count);
  try {
    for (uint32_t i = 0; i < count; ++i) {
      auto r = std::make_unique<CDicCommentRec>();
      uint32_t used;
      if (!r->bDecode(rd.pCur(), rd.nLeft(), &used)) {
        Clear();
        return false;
      }
      // The record was decoded through a reader of its own, so rd must be moved past the bytes it
      // used.
      rd.bSkip(used);
      recs_.push_back(std::move(r));
    }
  } catch (const std::bad_alloc&) {
    Clear();
    return false;
  }
  // An empty list is not stored at all, and the total must cover exactly the records.
  if (count == 0 || rd.nLeft() != 0) {
    Clear();
    return false;
  }
  total_ = static_cast<uint16_t>(total);
  if (consumed) *consumed = outer.nPos();
  return true;
}

bool CDicCommentList::bEncode(uint8_t* out, uint32_t cap, uint32_t* written) const {
  if (written) *written = 0;
  if (recs_.empty()) return true;
  if (cap < nEncodedSize()) return false;
  CDicByteWriter head(out, cap);
  head.VarLen(total_);
  head.Byte(static_cast<uint32_t>(recs_.size()));
  if (!head.bOk()) return false;
  uint32_t pos = head.nPos();
  for (const auto& r : recs_) {
    uint32_t used = 0;
    if (!r->bEncode(out + pos, cap - pos, &used)) return false;
    pos += used;
  }
  if (written) *written = pos;
  // The bytes written must equal the size derived from total_; a total out of step with the
  // records makes the encode fail.
  return pos == nEncodedSize();
}

uint32_t CDicCommentList::nEncodedSize() const {
  return recs_.empty() ? 0 : total_ + nVarLenSize(total_);
}

bool CDicCommentList::bMerge(const CDicCommentList& other, uint8_t defaultValue) {
  if (other.recs_.empty()) return true;
  if (recs_.empty()) return bCopy(other);
  // The merge runs on a copy, so a failure at any step leaves this list unchanged.
  CDicCommentList work;
  if (!work.bCopy(*this)) return false;
  try {
    for (const auto& o : other.recs_) {
      bool same = false;
      for (auto& mine : work.recs_) {
        if (mine->bSameComment(*o, defaultValue)) {
          if (!mine->bMergeStrings(*o)) return false;
          same = true;
          break;
        }
      }
      if (same) continue;
      // A matched comment takes no new slot, so only unmatched ones meet the limit. With 9
      // records, a first new one makes 10 and passes; a second would make 11 and the whole merge
      // fails.
      if (work.recs_.size() + 1 > kMaxRecords) return false;
      auto c = std::make_unique<CDicCommentRec>();
      if (!c->bCopyWithValue(*o, defaultValue)) return false;
      work.recs_.push_back(std::move(c));
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Merged strings have lengthened records inside work, so the total copied from this list no
  // longer holds.
  work.Recount();
  if (work.total_ > kMaxVarLen) return false;
  recs_ = std::move(work.recs_);
  total_ = work.total_;
  return true;
}

int CDicCommentList::nCountValue(uint8_t value) const {
  // Value 0 counts records of all kinds, while a nonzero value counts free text only.
  if (value == 0) return static_cast<int>(recs_.size());
  int n = 0;
  for (const auto& r : recs_)
    if (r->nKind() == CDicCommentRec::kFreeText && r->nGetValue() == value) ++n;
  return n;
}

// n is zero-based among the records carrying the value. With values 3, 5, 3, asking for value 3
// and n = 1 passes index 0, lowers n to 0 and returns index 2. Value 0 finds records that carry
// none.
int CDicCommentList::nFindValue(uint8_t value, int n) const {
  for (size_t i = 0; i < recs_.size(); ++i) {
    if (recs_[i]->nGetValue() == value) {
      if (n == 0) return static_cast<int>(i);
      --n;
    }
  }
  return -1;
}

bool CDicCommentList::bAdd(const DICCOMMENTREC& flat, uint8_t key) {
  int freeText = 0;
  // With key 0 every record counts towards the limit, whatever its kind; with a key, only free
  // text of that key does.
  for (const auto& r : recs_)
    if (key == 0 || (r->nKind() == CDicCommentRec::kFreeText && r->nGetValue() == key)) ++freeText;
  if (freeText >= kMaxFreeText) {
    SetDicError(DICERR_COMMENTFULL);
    return false;
  }
  try {
    auto c = std::make_unique<CDicCommentRec>();
    if (!c->bFromFlat(flat, key)) return false;
    // The first record also brings the count byte: a record of 13 bytes makes the total of an
    // empty list 14.
    const uint32_t grown = (recs_.empty() ? 1u : total_) + c->nEncodedSize();
    // The list's total and the word around it are stored in 7/14-bit lengths, and the count
    // in one byte: a list that would outgrow them is full.
    if (grown > kMaxVarLen / 2 || recs_.size() >= 255) {
      SetDicError(DICERR_COMMENTFULL);
      return false;
    }
    recs_.push_back(std::move(c));
    total_ = static_cast<uint16_t>(grown);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool CDicCommentList::bDelete(const DICCOMMENTREC& flat, uint8_t key) {
  for (size_t i = 0; i < recs_.size(); ++i) {
    if (recs_[i]->bMatches(flat, key)) {
      recs_.erase(recs_.begin() + static_cast<std::ptrdiff_t>(i));
      Recount();
      return true;
    }
  }
  SetDicError(DICERR_NOWORD);
  return false;
}

bool CDicCommentList::bExists(const DICCOMMENTREC& flat, uint8_t key) const {
  for (const auto& r : recs_)
    if (r->bMatches(flat, key)) return true;
  return false;
}

bool CDicCommentList::bHasFreeTextFor(uint8_t value) const {
  for (const auto& r : recs_)
    if (r->nKind() == CDicCommentRec::kFreeText && r->nGetValue() == value) return true;
  return false;
}

void CDicCommentList::KeepOnly(uint8_t key) {
  size_t i = 0;
  while (i < recs_.size()) {
    if (!(recs_[i]->nFlags() & CDicCommentRec::kHasValue)) break;
    // Erasing moves the next record into slot i, so i advances only past a record that is kept.
    if (recs_[i]->nGetValue() != key)
      recs_.erase(recs_.begin() + static_cast<std::ptrdiff_t>(i));
    else
      ++i;
  }
  Recount();
}

namespace {
// The walk of bNextFreeText / bNextLine: index of the entry to deliver, -1 at the end.
int NextIndex(const std::vector<std::unique_ptr<CDicCommentRec>>& recs, uint8_t key, int* pos,
              bool everyKindWithoutKey) {
  if (*pos < 0) *pos = 0;
  // With a key, *pos counts the records of that key already passed, not list indexes, and other
  // kinds are passed over but still counted. Take values 3, 5, 3, 3 with key 3, where index 2 is
  // not free text: from *pos = 1 the loop finds index 2, moves *pos to 2, then finds index 3 and
  // returns it with *pos = 3.
  if (key) {
    for (;;) {
      int n = *pos, found = -1;
      for (size_t i = 0; i < recs.size(); ++i) {
        if (recs[i]->nGetValue() == key) {
          if (n == 0) {
            found = static_cast<int>(i);
            break;
          }
          --n;
        }
      }
      if (found < 0) return -1;
      ++*pos;
      if (recs[found]->nKind() == CDicCommentRec::kFreeText) return found;
    }
  }
  // Without a key, *pos is a plain list index and is left one past the entry delivered.
  for (size_t i = static_cast<size_t>(*pos); i < recs.size(); ++i) {
    if (everyKindWithoutKey || recs[i]->nKind() == CDicCommentRec::kFreeText) {
      *pos = static_cast<int>(i) + 1;
      return static_cast<int>(i);
    }
  }
  return -1;
}
}  // namespace

bool CDicCommentList::bNextFreeText(DICCOMMENTREC* out, uint8_t key, int* pos,
                                    int* status) const {
  const int i = NextIndex(recs_, key, pos, false);
  if (i < 0) {
    *status = 1;
    return true;
  }
  recs_[i]->ToFlat(out);
  *status = 0;
  return true;
}

bool CDicCommentList::bNextLine(DICNOTEREC* out, uint8_t key, int* pos, int* status) const {
  const int i = NextIndex(recs_, key, pos, true);
  if (i < 0) {
    *status = 0;
    return true;
  }
  recs_[i]->ToNote(out);
  *status = 1;
  return true;
}

}  // namespace ovra::dic
