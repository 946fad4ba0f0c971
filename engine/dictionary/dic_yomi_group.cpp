/*
 * Keeps one reading and its word list together with a summary byte describing the words. Edits go
 * to the list first, and the summary follows. Additions, replacements and trailer changes only OR
 * bits in, while deletions, changes, comment attachment and unmarking recompute the byte from the
 * whole list. A caller sets the reading before changing a word, because that call passes the
 * stored key to the list.
 */
#include "engine/dictionary/dic_yomi_group.h"

#include <cstring>

#include "engine/dictionary/dic_bytes.h"
#include "engine/dictionary/dic_corrupt.h"
#include "engine/dictionary/dic_errors.h"

namespace ovra::dic {

void CDicYomiGroup::Reset() {
  std::memset(key, 0, sizeof(key));
  std::memset(plain, 0, sizeof(plain));
  length = 0;
  recNo = 0;
  summaryByte = 0;
  flagByte = 0;
  summaryIndex = 0xFFFF;
  dataOffset = 0xFFFF;
  listLen = 0;
  listLoaded = false;
  list.Clear();
}

bool CDicYomiGroup::bSetReading(const uint8_t* reading) {
  // The limit is one above the maximum, so a reading of 33 bytes or more is told apart from one of
  // exactly 32. It is refused before either buffer is touched, leaving the previous reading in
  // place.
  const size_t n = ByteLen(reading, kMaxYomiBytes + 1);
  if (n > kMaxYomiBytes) {
    SetDicError(DICERR_YOMI_TOOLONG);
    return false;
  }
  std::memset(key, 0, sizeof(key));
  std::memset(plain, 0, sizeof(plain));
  std::memcpy(plain, reading, n);
  std::memcpy(key, reading, n);
  // The cleared buffer supplies the NUL after the end byte. With 32 bytes, the end byte lands in
  // key[32] and key[33] stays 0, which fills the array exactly.
  key[n] = kYomiEndByte;
  length = static_cast<uint32_t>(n);
  return true;
}

bool CDicYomiGroup::bSameReading(const uint8_t* reading) const {
  // After a reset, plain is an empty string, so without the length test an empty reading would
  // count as a match.
  return length != 0 && nCompareBytes(plain, reading) == 0;
}

bool CDicYomiGroup::bLoadListFrom(const uint8_t* bytes, uint32_t n) {
  // Cleared first, so both failure paths below leave the list marked as not loaded.
  listLoaded = false;
  uint32_t used = 0;
  if (!list.bDecode(bytes, n, &used)) return false;
  if (used != n) {
    list.Clear();
    DIC_CORRUPT();
    return false;
  }
  listLoaded = true;
  return true;
}

bool CDicYomiGroup::bAppendWord(const CDicWordRec& w) {
  if (!list.bAppend(w)) return false;
  summaryByte |= w.nGetReadingFlags();
  return true;
}

bool CDicYomiGroup::bReplaceWord(const CDicWordRec& w, uint32_t i) {
  if (!list.bReplaceAt(w, i)) return false;
  // Bits that only the replaced word contributed stay set until the next RefreshSummary.
  summaryByte |= w.nGetReadingFlags();
  return true;
}

bool CDicYomiGroup::bInsertWord(const CDicWordRec& w, uint32_t i) {
  if (!list.bInsertAt(w, i)) return false;
  summaryByte |= w.nGetReadingFlags();
  return true;
}

bool CDicYomiGroup::bDeleteWord(const DICWORDKEY& k, const DICSEARCHOPT* opt) {
  const bool ok = list.bDelete(k, opt);
  RefreshSummary();
  return ok;
}

bool CDicYomiGroup::bChangeWord(const DICWORDKEY& oldKey, const DICWORDKEY& newKey,
                                const DICSEARCHOPT* opt, uint32_t serial) {
  const bool ok = list.bChange(key, oldKey, newKey, opt, serial);
  RefreshSummary();
  return ok;
}

void CDicYomiGroup::bSetWordKind(uint32_t i, int32_t kind) {
  if (i >= list.nCount()) return;
  list.EditWord(i, [&](CDicWordRec& w) { return w.nSetKind(kind); });
  summaryByte |= list.Word(i).nGetReadingFlags();
}

void CDicYomiGroup::SetTrailer(const uint8_t bytes[6], uint8_t tag) {
  list.SetTrailer(bytes, tag);
  summaryByte |= 0x01;
}

bool CDicYomiGroup::SetTrailerFromHinshi(int hinshi) {
  if (!list.SetTrailerFromHinshi(hinshi)) return false;
  summaryByte |= 0x01;
  return true;
}

bool CDicYomiGroup::bFindWordComments(const DICWORDKEY& k, const DICSEARCHOPT* opt,
                                      uint32_t* i) const {
  uint32_t at = 0;
  bool same = false;
  if (!list.bFindFrom(k, opt, &at, true, &same)) return false;
  *i = at;
  const CDicWordRec& w = list.Word(at);
  // With at most one part of speech, any entry in list 2 counts; otherwise the key's part of
  // speech must have its own comment.
  if (w.Attr().nCountHinshi(false) <= 1) {
    return w.Comments2() != nullptr && !w.Comments2()->bIsEmpty();
  }
  return w.bHasCommentFor(k.nHinshi);
}

bool CDicYomiGroup::bCopyComments(uint32_t i, CDicCommentList* out) const {
  if (i >= list.nCount()) return false;
  return list.Word(i).bCopyComments(out);
}

bool CDicYomiGroup::bAttachComments(const DICWORDKEY& k, const DICSEARCHOPT* opt,
                                    const CDicCommentList& comments) {
  uint32_t at = 0;
  bool same = false;
  if (!list.bFindFrom(k, opt, &at, true, &same)) {
    SetDicError(DICERR_NOWORD);
    return false;
  }
  const bool ok = list.EditWord(at, [&](CDicWordRec& w) { return w.bSetComments(comments); });
  RefreshSummary();
  return ok;
}

uint8_t CDicYomiGroup::nSetKindUnmark(uint32_t i, int32_t kind) {
  if (i < list.nCount()) {
    list.EditWord(i, [&](CDicWordRec& w) {
      w.SetKindKeepAttr(kind);
      return 0;
    });
    if (list.bIsMarked(i)) list.ClearMark(i);
  }
  RefreshSummary();
  return summaryByte;
}

}  // namespace ovra::dic
