/*
 * Holds the words of one reading as objects, converts them from and to their packed bytes, and
 * edits them in between. bDecode builds the words, the trailer and the order table; the edits work
 * on these, and bEncode writes them out again. The running total_ has to match what bEncode would
 * write, so word edits here go through EditWord, while steps that add or drop words, order values
 * or the trailer adjust total_ themselves. Order values name words by index, which is why removing
 * a word also renumbers the table. bDelete and bChange are composed of these smaller steps.
 */
#include "engine/dictionary/yomi_entry_list.h"

#include <cstring>
#include <new>

#include "engine/dictionary/dic_byte_reader.h"
#include "engine/dictionary/dic_bytes.h"
#include "engine/dictionary/dic_corrupt.h"
#include "engine/dictionary/dic_errors.h"

namespace ovra::dic {

// ---------------------------------------------------------------------------------------------
// DICORDERTABLE

bool DICORDERTABLE::bInsert(uint32_t position, uint16_t value) {
  if (position > count) return false;
  // With 512 values the last one gives way, so the count ends where it began. A position of 512 is
  // then pulled back to 511, which keeps the write inside the array.
  if (count >= kMaxWordsPerYomi) {
    --count;
    if (position > count) position = count;
  }
  std::memmove(values + position + 1, values + position, (count - position) * sizeof(uint16_t));
  values[position] = value;
  ++count;
  return true;
}

// The flag bits are masked off before comparing, so a marked value is found as well.
int32_t DICORDERTABLE::nFind(uint32_t index) const {
  for (uint32_t p = 0; p < count; ++p) {
    if ((values[p] & kOrderIndexMask) == index) return static_cast<int32_t>(p);
  }
  return -1;
}

// Only the values between the old and the new place shift. From 5 7 9, moving 9 to position 0
// gives 9 5 7, and moving 5 to position 2 gives 7 9 5.
bool DICORDERTABLE::bMove(uint32_t position, uint32_t index) {
  const int32_t from = nFind(index);
  if (from < 0 || position >= count) return false;
  const uint16_t v = static_cast<uint16_t>(index & kOrderIndexMask);
  if (static_cast<uint32_t>(from) > position) {
    std::memmove(values + position + 1, values + position,
                 (static_cast<uint32_t>(from) - position) * sizeof(uint16_t));
  } else if (static_cast<uint32_t>(from) < position) {
    std::memmove(values + from, values + from + 1,
                 (position - static_cast<uint32_t>(from)) * sizeof(uint16_t));
  }
  values[position] = v;
  return true;
}

bool DICORDERTABLE::bMark(uint32_t index) {
  const int32_t p = nFind(index);
  if (p < 0) return false;
  values[p] |= kOrderMark;
  return true;
}

bool DICORDERTABLE::bUnmark(uint32_t index) {
  const int32_t p = nFind(index);
  if (p < 0) return false;
  values[p] &= static_cast<uint16_t>(~kOrderMark);
  return true;
}

// With values 0x8004, 1, 2, removing word 2 leaves 0x8003, 1: word 4 has become word 3 and is
// still marked.
bool DICORDERTABLE::bRemove(uint32_t index) {
  const int32_t p = nFind(index);
  if (p >= 0) {
    std::memmove(values + p, values + p + 1, (count - p - 1) * sizeof(uint16_t));
    --count;
  }
  // Renumber also when the word had no value: the later words still move down by one.
  for (uint32_t q = 0; q < count; ++q) {
    const uint32_t w = values[q] & 0x3FF;
    if (w > index) {
      // Keep the flag bits: dropping them here would unhide every later hidden word.
      values[q] = static_cast<uint16_t>((values[q] & ~0x3FFu) | (w - 1));
    }
  }
  return p >= 0;
}

// ---------------------------------------------------------------------------------------------
// CYomiEntryList

void CYomiEntryList::Clear() {
  words_.clear();
  order_.reset();
  flags_ = 0;
  // An empty list still encodes to a flags byte and a count byte.
  total_ = 2;
  std::memset(trailer_, 0, sizeof(trailer_));
  tag_ = 0;
}

// Corrects total_ for the width of the count field: going from 127 to 128 words adds one byte,
// going back takes it away, and other single steps change nothing.
void CYomiEntryList::AddCountBytes(uint32_t before, uint32_t after) {
  const uint32_t b = before < 128 ? 1 : 2;
  const uint32_t a = after < 128 ? 1 : 2;
  total_ = total_ + a - b;
}

// Returns null both when memory runs out and when the copy fails, so callers can give up before
// they have touched the list.
std::unique_ptr<CDicWordRec> CYomiEntryList::CopyOf(const CDicWordRec& w) const {
  std::unique_ptr<CDicWordRec> p(new (std::nothrow) CDicWordRec());
  if (p == nullptr || !p->bCopy(w)) return nullptr;
  return p;
}

// A false return leaves the list empty and *consumed unwritten. Malformed bytes are reported as
// corrupt through bad(); running out of memory is not, since the data may be fine.
bool CYomiEntryList::bDecode(const uint8_t* bytes, uint32_t n, uint32_t* consumed) {
  Clear();
  CDicByteReader r(bytes, n);
  uint8_t flags = 0;
  uint32_t count = 0;
  auto bad = [this]() {
    Clear();
    DIC_CORRUPT();
    return false;
  };
  if (!r.bByte(&flags) || !r.bVarLen(&count)) return bad();
  if (count > kMaxWordsPerYomi) return bad();
  try {
    // Reserving the full count here means push_back in the loop does not reallocate, so this is
    // the one place that has to catch bad_alloc for the vector.
    words_.reserve(count);
  } catch (const std::bad_alloc&) {
    Clear();
    return false;
  }
  for (uint32_t i = 0; i < count; ++i) {
    std::unique_ptr<CDicWordRec> w(new (std::nothrow) CDicWordRec());
    if (w == nullptr) {
      Clear();
      return false;
    }
    uint32_t used = 0;
    // A record has to use at least one byte and no more than is left, otherwise the reader would
    // stand still or run past the end.
    if (!w->bDecode(r.pCur(), r.nLeft(), &used) || used == 0 || used > r.nLeft()) return bad();
    r.bSkip(used);
    words_.push_back(std::move(w));
  }
  if (flags & 0x80) {
    if (!r.bBytes(trailer_, 6) || !r.bByte(&tag_)) return bad();
  }
  if (flags & 0x40) {
    uint16_t oc = 0;
    if (!r.bBE16(&oc) || oc > kMaxWordsPerYomi) return bad();
    order_.reset(new (std::nothrow) DICORDERTABLE());
    if (order_ == nullptr) {
      Clear();
      return false;
    }
    order_->count = oc;
    for (uint32_t p = 0; p < oc; ++p) {
      uint16_t v = 0;
      if (!r.bBE16(&v)) return bad();
      // The index must name a word just decoded: with 3 words, 2 passes and 3 is refused. The
      // value is stored with its flag bits.
      if ((v & kOrderIndexMask) >= count) return bad();
      order_->values[p] = v;
    }
  }
  // The whole flags byte is kept, so bits this class does not use are written back by bEncode.
  flags_ = flags;
  total_ = r.nPos();
  if (consumed != nullptr) *consumed = r.nPos();
  return true;
}

// Space is checked before each part is written. If the buffer is too small the result is false,
// with out possibly partly filled and *written untouched; nTotal() gives the size needed.
bool CYomiEntryList::bEncode(uint8_t* out, uint32_t cap, uint32_t* written) const {
  uint32_t pos = 0;
  if (cap < 2) return false;
  out[pos++] = flags_;
  const uint32_t cnt = nCount();
  if (cnt < 128) {
    out[pos++] = static_cast<uint8_t>(cnt);
  } else {
    if (cap < 3) return false;
    // A count of 300 is stored as 0xAC 0x02: the low seven bits are 44 (0x2C) with the top bit
    // set, and 300 >> 7 is 2.
    out[pos++] = static_cast<uint8_t>((cnt & 0x7F) | 0x80);
    out[pos++] = static_cast<uint8_t>(cnt >> 7);
  }
  for (const auto& word : words_) {
    uint32_t n = 0;
    if (!word->bEncode(out + pos, cap - pos, &n)) return false;
    pos += n;
  }
  if (flags_ & 0x80) {
    if (cap - pos < 7) return false;
    std::memcpy(out + pos, trailer_, 6);
    out[pos + 6] = tag_;
    pos += 7;
  }
  if ((flags_ & 0x40) && order_ != nullptr) {
    if (cap - pos < order_->nEncodedSize()) return false;
    PutBE16(out + pos, order_->count);
    pos += 2;
    for (uint32_t p = 0; p < order_->count; ++p) {
      PutBE16(out + pos, order_->values[p]);
      pos += 2;
    }
  }
  if (written != nullptr) *written = pos;
  return true;
}

bool CYomiEntryList::bAppend(const CDicWordRec& word) { return bInsertAt(word, nCount()); }

// An index equal to the count appends. Otherwise the copy is made first, so a failure leaves the
// old word and total_ as they were. The order table is not touched: the new word takes over the
// old one's place and mark.
bool CYomiEntryList::bReplaceAt(const CDicWordRec& word, uint32_t i) {
  if (i == nCount()) return bAppend(word);
  if (i > nCount()) return false;
  auto p = CopyOf(word);
  if (p == nullptr) return false;
  total_ -= words_[i]->nGetSize();
  words_[i] = std::move(p);
  total_ += words_[i]->nGetSize();
  return true;
}

bool CYomiEntryList::bInsertAt(const CDicWordRec& word, uint32_t i) {
  if (i > nCount()) return false;
  if (nCount() >= kMaxWordsPerYomi) {
    SetDicError(DICERR_READINGFULL);
    return false;
  }
  auto p = CopyOf(word);
  if (p == nullptr) return false;
  const uint32_t before = nCount();
  try {
    words_.insert(words_.begin() + i, std::move(p));
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Both corrections wait until the insert has succeeded, so a failed insert leaves total_ right.
  total_ += words_[i]->nGetSize();
  AddCountBytes(before, before + 1);
  return true;
}

void CYomiEntryList::RemoveAt(uint32_t i) {
  if (i >= nCount()) return;
  const uint32_t before = nCount();
  total_ -= words_[i]->nGetSize();
  words_.erase(words_.begin() + i);
  AddCountBytes(before, before - 1);
  // bRemove has to run even for a word without an order value, because later indexes move down.
  // Two bytes go only if a value was deleted; the table's own count field and flag stay, even when
  // it becomes empty.
  if (order_ != nullptr && order_->bRemove(i)) total_ -= 2;
}

// *i is both the start and the result. It is left alone when nothing matches, and a caller can go
// on from *i + 1 to find the next match.
int CYomiEntryList::nMatchFrom(const uint8_t* reading, const CDicWordRec& key,
                               const DICSEARCHOPT* opt, uint32_t* i, bool mode) const {
  for (uint32_t k = *i; k < nCount(); ++k) {
    const int r = words_[k]->nCompare(reading, key, opt, mode);
    if (r != -1) {
      *i = k;
      return r;
    }
  }
  return -1;
}

bool CYomiEntryList::bFindFrom(const DICWORDKEY& key, const DICSEARCHOPT* opt, uint32_t* i,
                               bool mode, bool* sameKind) const {
  for (uint32_t k = *i; k < nCount(); ++k) {
    if (words_[k]->bMatchKey(key, opt, mode, sameKind)) {
      *i = k;
      return true;
    }
  }
  return false;
}

// With an order table, only the words listed in it are tried, in table order, up to the place of
// limit; if limit is not listed, the whole table is tried. Without a table the words below limit
// are tried by index. For limit 2, the order 4 0 2 tries words 4 and 0, while no table means words
// 0 and 1.
bool CYomiEntryList::bFindFirstMatch(const uint8_t* reading, const CDicWordRec& key,
                                     const DICSEARCHOPT* opt, uint32_t* i, uint32_t limit) const {
  if (order_ != nullptr) {
    const int32_t stop = order_->nFind(limit);
    const uint32_t end = stop < 0 ? order_->count : static_cast<uint32_t>(stop);
    for (uint32_t p = 0; p < end; ++p) {
      const uint32_t w = order_->values[p] & 0x3FF;
      if (w < nCount() && words_[w]->nCompare(reading, key, opt, false) == 0) {
        *i = w;
        return true;
      }
    }
    return false;
  }
  for (uint32_t w = 0; w < limit && w < nCount(); ++w) {
    if (words_[w]->nCompare(reading, key, opt, false) == 0) {
      *i = w;
      return true;
    }
  }
  return false;
}

// Goes through every word that matches the key, leaving suppressors alone, and fails with
// DICERR_NOWORD if none was affected.
bool CYomiEntryList::bDelete(const DICWORDKEY& key, const DICSEARCHOPT* opt) {
  bool affected = false;
  uint32_t i = 0;
  while (i < nCount()) {
    bool same = false;
    if (!words_[i]->bMatchKey(key, opt, true, &same) || words_[i]->bIsSuppressor()) {
      ++i;
      continue;
    }
    affected = true;
    // The whole word goes when the key names no single hinshi (-1) or the word has fewer than two.
    // The index is not advanced then, because the next word has moved into this slot.
    if (key.nHinshi == -1 || words_[i]->Attr().nCountHinshi(true) < 2) {
      RemoveAt(i);
    } else {
      EditWord(i, [&](CDicWordRec& w) {
        w.ExcludeHinshi(key.nHinshi);
        return 0;
      });
      ++i;
    }
  }
  if (!affected) {
    SetDicError(DICERR_NOWORD);
    return false;
  }
  return true;
}

// Adds at the end, so the existing indexes and order values stay valid. *index is written only on
// success.
bool CYomiEntryList::bAppendNew(const DICWORDKEY& key, uint32_t serial, bool setSerial,
                                const CDicCommentList* comments, uint32_t* index) {
  if (nCount() >= kMaxWordsPerYomi) {
    SetDicError(DICERR_READINGFULL);
    return false;
  }
  CDicWordRec rec;
  if (!rec.bFromKey(key)) return false;
  if (setSerial) rec.SetSerial(serial);
  if (comments != nullptr && !rec.bSetComments(*comments)) return false;
  if (!bAppend(rec)) return false;
  *index = nCount() - 1;
  return true;
}

namespace {
// For a word with at most one hinshi, any comment counts as belonging to it; only words with
// several need the lookup by hinshi.
bool HasCommentFor(const CDicWordRec& w, int hinshi) {
  if (w.Attr().nCountHinshi(false) <= 1) {
    const CDicCommentList* l = w.Comments2();
    return l != nullptr && !l->bIsEmpty();
  }
  return w.bHasCommentFor(hinshi);
}
}  // namespace

// Finds the old word, then takes one of three ways: merge into a word that already answers to the
// new key, rewrite the old word in place if it has a single hinshi, or split the changed hinshi
// off into a new word.
bool CYomiEntryList::bChange(const uint8_t* reading, const DICWORDKEY& oldKey,
                             const DICWORDKEY& newKey, const DICSEARCHOPT* opt, uint32_t serial) {
  uint32_t i = 0;
  bool same = false;
  if (!bFindFrom(oldKey, opt, &i, true, &same)) {
    SetDicError(DICERR_NOWORD);
    return false;
  }
  // The comments are copied out before any edit, since the old word may be changed or deleted
  // before they are put on the target.
  CDicCommentList kept;
  bool have_comments = false;
  if (HasCommentFor(*words_[i], oldKey.nHinshi)) {
    if (!words_[i]->bCopyComments(&kept)) return false;
    kept.KeepOnly(static_cast<uint8_t>(oldKey.nHinshi > 0 ? oldKey.nHinshi : 0));
    have_comments = !kept.bIsEmpty();
  }
  const bool hyoki_changes = nCompareWide(oldKey.pHyoki, newKey.pHyoki) != 0;
  const bool hinshi_changes = oldKey.nHinshi != newKey.nHinshi;
  const bool old_single = words_[i]->Attr().nCountHinshi(false) <= 1;
  const CDicCommentList* many = kept.nCount() > 1 ? &kept : nullptr;
  // A word of several parts of speech keeps the others; the new key becomes a word of its own.
  auto split_off = [&]() {
    // The old word gives up the hinshi first; the new word is then appended and moved to the front
    // of the order table, which bSetOrder creates if there is none.
    EditWord(i, [&](CDicWordRec& w) {
      w.ExcludeHinshi(oldKey.nHinshi);
      return 0;
    });
    uint32_t added = 0;
    if (!bAppendNew(newKey, serial, true, many, &added)) return false;
    return bSetOrder(added, 0);
  };

  if (hyoki_changes || hinshi_changes) {
    uint32_t j = 0;
    bool sk = false;
    // A word for the new key is already there. It can be taken over if it is replaceable, a
    // suppressor or marked; a plain visible word makes the change fail as a duplicate before
    // anything has been edited.
    if (bFindFrom(newKey, opt, &j, true, &sk)) {
      uint32_t target = j;
      CDicWordRec& f = *words_[j];
      if (f.Attr().bIsReplaceable()) {
        EditWord(j, [&](CDicWordRec& w) {
          w.DropAttrGroups();
          w.nSetKind(newKey.nKind);
          if (serial != 0) w.SetSerial(serial);
          return 0;
        });
      } else if (f.bIsSuppressor()) {
        // A suppressor with one hinshi is converted in place. One with several gives up only the
        // new key's hinshi, and a new word takes that over.
        if (f.Attr().nCountHinshi(false) <= 1) {
          EditWord(j, [&](CDicWordRec& w) {
            w.SetKindKeepAttr(2);
            if (serial != 0) w.SetSerial(serial);
            return 0;
          });
        } else {
          EditWord(j, [&](CDicWordRec& w) {
            w.ExcludeHinshi(newKey.nHinshi);
            return 0;
          });
          if (!bAppendNew(newKey, serial, serial != 0, nullptr, &target)) return false;
          // An existing order table gets the new word at its front; no table is created just for
          // this.
          if (order_ != nullptr && !bSetOrder(target, 0)) return false;
        }
      } else {
        if (!bIsMarked(j)) {
          SetDicError(DICERR_DUPLICATE);
          return false;
        }
        if (f.Attr().nCountHinshi(false) <= 1) {
          ClearMark(j);
        } else {
          if (!bAppendNew(newKey, serial, serial != 0, nullptr, &target)) return false;
          if (!bSetOrder(target, 0)) return false;
        }
      }
      if (have_comments) {
        const bool ok = EditWord(target, [&](CDicWordRec& w) { return w.bSetComments(kept); });
        if (!ok) return false;
      }
      // Deleting comes last because RemoveAt shifts the indexes, and target would then point at a
      // different word.
      return bDelete(oldKey, opt);
    }
    if (old_single) {
      // Rewriting in place keeps the word's index and its order position. EditWord adds the size
      // back even when a setter fails, so total_ stays exact on that path too.
      const bool ok = EditWord(i, [&](CDicWordRec& w) {
        if (!w.bSetWritten(reading, newKey.pHyoki)) return false;
        if (!w.bSetHinshi(newKey.nHinshi)) return false;
        if (w.nGetKind() != (newKey.nKind & 0xFFFF)) w.nSetKind(newKey.nKind);
        if (w.nFlagsB() & CDicWordRec::kB_Pair) w.DropPairRecord();
        return true;
      });
      return ok;
    }
    return split_off();
  }
  // Written form and hinshi are unchanged from here on, so at most the kind differs.
  if (old_single) {
    EditWord(i, [&](CDicWordRec& w) { return w.nSetKind(newKey.nKind); });
    return true;
  }
  return split_off();
}

// Puts word i at the given position, creating the table, inserting a value or moving the existing
// one. Positions past the end are clamped, not refused.
bool CYomiEntryList::bSetOrder(uint32_t i, uint32_t position) {
  if (order_ == nullptr) {
    order_.reset(new (std::nothrow) DICORDERTABLE());
    if (order_ == nullptr) return false;
    order_->count = 1;
    order_->values[0] = static_cast<uint16_t>(i & kOrderIndexMask);
    flags_ |= 0x40;
    // Two bytes for the table's count field and two for its first value.
    total_ += 4;
    return true;
  }
  if (order_->nFind(i) < 0) {
    const uint16_t before = order_->count;
    if (position > order_->count) position = order_->count;
    if (!order_->bInsert(position, static_cast<uint16_t>(i & kOrderIndexMask))) return false;
    // Growth is measured, not assumed: a full table drops a value for the new one, so 512 stays
    // 512 and nothing is added.
    total_ += 2u * (order_->count - before);
    return true;
  }
  // The word was found, so the table has at least one value and count - 1 cannot wrap. bMove also
  // clears the mark of the moved word.
  if (position >= order_->count) position = order_->count - 1;
  return order_->bMove(position, i);
}

bool CYomiEntryList::bIsMarked(uint32_t i) const {
  if (order_ == nullptr) return false;
  const int32_t p = order_->nFind(i);
  return p >= 0 && (order_->values[p] & kOrderMark) != 0;
}

// Unhiding a word also drops its comments, which is why bChange attaches the kept ones afterwards.
void CYomiEntryList::ClearMark(uint32_t i) {
  if (order_ == nullptr || i >= nCount()) return;
  EditWord(i, [](CDicWordRec& w) {
    w.DropComments();
    return 0;
  });
  order_->bUnmark(i);
}

bool CYomiEntryList::bMark(uint32_t i) {
  if (i >= nCount()) return false;
  // The mark lives in the order value, so a word without one is first given the last place.
  if (order_ == nullptr || order_->nFind(i) < 0) {
    if (!bSetOrder(i, order_ == nullptr ? 0 : order_->count)) return false;
  }
  return order_->bMark(i);
}

bool CYomiEntryList::GetTrailer(uint8_t tag, uint8_t out[6]) const {
  if ((flags_ & 0x80) == 0 || tag_ != tag) return false;
  std::memcpy(out, trailer_, 6);
  return true;
}

// The seven bytes are counted only the first time; a later call overwrites them in place.
void CYomiEntryList::SetTrailer(const uint8_t bytes[6], uint8_t tag) {
  std::memcpy(trailer_, bytes, 6);
  tag_ = tag;
  if ((flags_ & 0x80) == 0) {
    flags_ |= 0x80;
    total_ += 7;
  }
}

// Takes the last six bytes (9 to 14) of the 15-byte attribute record and stores them under tag 0.
bool CYomiEntryList::SetTrailerFromHinshi(int hinshi) {
  CDicAttr a;
  uint8_t rec[15];
  if (!a.bFromHinshi(hinshi) || !a.bToAttrRecord(rec, false)) return false;
  SetTrailer(rec + 9, 0);
  return true;
}

// ORs bytes 9 to 12 of each word's attribute record. An empty list gives four zero bytes and true;
// after a failure out may hold a partial result.
bool CYomiEntryList::bGetAttrSummary(uint8_t out[4]) const {
  std::memset(out, 0, 4);
  for (const auto& w : words_) {
    uint8_t rec[15];
    if (!w->Attr().bToAttrRecord(rec, true)) return false;
    for (int k = 0; k < 4; ++k) out[k] |= rec[9 + k];
  }
  return true;
}

// Combines the reading flags of all words; a trailer sets bit 0 whatever the words say.
uint8_t CYomiEntryList::nSummaryByte() const {
  uint8_t b = 0;
  for (const auto& w : words_) b |= w->nGetReadingFlags();
  if (flags_ & 0x80) b |= 0x01;
  return b;
}

// Stricter than the 512-word limit: fewer than 300 words, and their written bytes must stay below
// 1200 less four per unit of reading length. A length of 10 gives 1160, so a sum of 1159 passes
// and 1160 does not.
bool CYomiEntryList::bCanAdd(const uint8_t* reading) const {
  if (nCount() >= 300) return false;
  uint32_t sum = 0;
  for (const auto& w : words_) sum += w->nGetWrittenBytes(reading);
  const uint32_t len = static_cast<uint32_t>(ByteLen(reading, 40));
  const int64_t limit = 1200 - 4 * static_cast<int64_t>(len);
  return static_cast<int64_t>(sum) < limit;
}

// Looks at words whose written form equals the key's. Status 0 means found, 6 found only with
// another kind, 3 the form exists without the wanted hinshi, 4 no such form.
void CYomiEntryList::GetHinshiPresence(const uint8_t* reading, const DICWORDKEY& key,
                                       uint8_t presence[41], int32_t* found,
                                       int32_t* status) const {
  std::memset(presence, 0, 41);
  *found = 0;
  bool other_kind = false;
  bool some_form = false;
  for (const auto& w : words_) {
    char16_t shown[65];
    uint32_t len = 0;
    const DICSEARCHOPT plain{};
    if (!w->bGetWritten(reading, shown, &len, &plain, nullptr)) continue;
    if (nCompareWide(shown, key.pHyoki) != 0) continue;
    some_form = true;
    const bool kind_ok = (w->nGetKind() & key.nKind) != 0;
    if (key.nHinshi == -1) {
      if (!kind_ok) {
        other_kind = true;
        continue;
      }
      const int n = w->Attr().nCountHinshi(true);
      for (int k = 0; k < n; ++k) {
        const int h = w->Attr().nGetHinshi(k, true);
        // Hinshi numbers start at 1 and the array at 0, so hinshi 41 lands in the last slot.
        if (h >= 1 && h <= 41) presence[h - 1] = 1;
      }
    } else {
      const int n = w->Attr().nCountHinshi(true);
      for (int k = 0; k < n; ++k) {
        // The first word with this hinshi settles the answer, and later words are not looked at.
        if (w->Attr().nGetHinshi(k, true) == key.nHinshi) {
          if (kind_ok) {
            *found = 1;
            *status = 0;
          } else {
            *status = 6;
          }
          return;
        }
      }
    }
  }
  // For -1, *found is the number of distinct hinshi: 1 and 3 seen, even in several words, gives 2.
  // Any hit outranks the kind mismatch, which in turn outranks status 3.
  if (key.nHinshi == -1) {
    int32_t marked = 0;
    for (int h = 0; h < 41; ++h) marked += presence[h] ? 1 : 0;
    *found = marked;
    *status = marked > 0 ? 0 : other_kind ? 6 : some_form ? 3 : 4;
    return;
  }
  *status = some_form ? 3 : 4;
}

}  // namespace ovra::dic
