/*
 * Holds one comment and translates it between the stored bytes and the utility's flat and note
 * structures. The flag bits decide which optional fields exist, and reading and writing must visit
 * them in the same order: value, text, strings. length_ is the number of encoded bytes after the
 * length field, so a change that adds a value, text or string must add its cost as well; the
 * list's total is built on it. Encoding and decoding both fail when the length and the fields
 * disagree.
 */
#include "engine/dictionary/dic_comment_rec.h"

#include <cstring>
#include <new>

#include "engine/dictionary/dic_byte_reader.h"

namespace ovra::dic {

namespace {

// A flat text of at most 64 units (the field has 65; a missing terminator stops at 64).
std::u16string FlatText(const char16_t* s) {
  uint32_t n = 0;
  while (n < CDicCommentRec::kMaxChars && s[n]) ++n;
  return std::u16string(s, n);
}

// dst needs room for 65 units: at most 64 are copied and the terminator goes right after them.
void PutFlatText(char16_t* dst, const std::u16string& s) {
  const size_t n = s.size() < CDicCommentRec::kMaxChars ? s.size() : CDicCommentRec::kMaxChars;
  std::memcpy(dst, s.data(), n * sizeof(char16_t));
  dst[n] = 0;
}

bool bReadText(CDicByteReader* rd, std::u16string* out) {
  uint8_t n;
  const uint8_t* p;
  // The byte length must be even, since each unit takes two bytes, and at most 128, which is 64
  // units.
  if (!rd->bByte(&n) || (n & 1) || n > 2 * CDicCommentRec::kMaxChars || !rd->bSpan(n, &p))
    return false;
  out->resize(n / 2u);
  for (uint32_t i = 0; i < n / 2u; ++i) (*out)[i] = static_cast<char16_t>(GetBE16(p + 2 * i));
  return true;
}

void WriteText(CDicByteWriter* wr, const std::u16string& s) {
  wr->Byte(static_cast<uint32_t>(2 * s.size()));
  for (char16_t c : s) wr->BE16(c);
}

// One length byte plus two bytes per unit: a text of two units costs 5.
uint32_t TextCost(const std::u16string& s) { return static_cast<uint32_t>(2 * s.size() + 1); }

}  // namespace

void CDicCommentRec::Clear() {
  // An empty record still encodes its kind and flags, hence 2.
  length_ = 2;
  kind_ = 0;
  flags_ = 0;
  value_ = 0;
  text_.clear();
  strings_.clear();
}

bool CDicCommentRec::bCopy(const CDicCommentRec& o) {
  if (&o == this) return true;
  try {
    text_ = o.text_;
    strings_ = o.strings_;
  } catch (const std::bad_alloc&) {
    return false;
  }
  length_ = o.length_;
  kind_ = o.kind_;
  flags_ = o.flags_;
  value_ = o.value_;
  return true;
}

void CDicCommentRec::SetValue(uint8_t value) {
  if (value == 0) return;
  // Only the first value adds a byte to the encoding; replacing one leaves the length alone.
  if (!(flags_ & kHasValue)) {
    flags_ |= kHasValue;
    ++length_;
  }
  value_ = value;
}

bool CDicCommentRec::bCopyWithValue(const CDicCommentRec& o, uint8_t value) {
  if (!bCopy(o)) return false;
  SetValue(value);
  return true;
}

bool CDicCommentRec::bDecode(const uint8_t* bytes, uint32_t n, uint32_t* consumed) {
  Clear();
  CDicByteReader outer(bytes, bytes ? n : 0);
  uint32_t len;
  const uint8_t* body;
  if (!outer.bVarLen(&len) || len < 2 || !outer.bSpan(len, &body)) return false;
  CDicByteReader rd(body, len);
  uint8_t kind, flags, value = 0;
  // These two reads need no check, because len is at least 2.
  rd.bByte(&kind);
  rd.bByte(&flags);
  try {
    if ((flags & kHasValue) && !rd.bByte(&value)) return false;
    if ((flags & kHasText) && !bReadText(&rd, &text_)) return false;
    if (flags & kHasStrings) {
      uint8_t count;
      if (!rd.bByte(&count) || count > kMaxStrings) return false;
      strings_.resize(count);
      for (uint32_t i = 0; i < count; ++i)
        if (!bReadText(&rd, &strings_[i])) return false;
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  // The length field must account for exactly the fields the flags announce; anything else is
  // damage, and re-encoding would silently change the word's size.
  if (rd.nLeft() != 0) return false;
  // The numeric fields are set only after all checks pass, so after a malformed input flags_ is
  // still 0 and announces nothing, even if some text was already read.
  length_ = static_cast<uint16_t>(len);
  kind_ = kind;
  flags_ = flags;
  value_ = value;
  if (consumed) *consumed = outer.nPos();
  return true;
}

bool CDicCommentRec::bEncode(uint8_t* out, uint32_t cap, uint32_t* written) const {
  CDicByteWriter wr(out, cap);
  wr.VarLen(length_);
  wr.Byte(kind_);
  wr.Byte(flags_);
  if (flags_ & kHasValue) wr.Byte(value_);
  if (flags_ & kHasText) WriteText(&wr, text_);
  if (flags_ & kHasStrings) {
    wr.Byte(static_cast<uint32_t>(strings_.size()));
    for (const auto& s : strings_) WriteText(&wr, s);
  }
  if (written) *written = wr.nPos();
  // Comparing with nEncodedSize() exposes a length_ that has drifted from the fields, which would
  // otherwise spoil the enclosing list's total.
  return wr.bOk() && wr.nPos() == nEncodedSize();
}

uint32_t CDicCommentRec::nEncodedSize() const { return length_ + nVarLenSize(length_); }

bool CDicCommentRec::bSameComment(const CDicCommentRec& o, uint8_t defaultValue) const {
  if (kind_ != o.kind_) return false;
  // The test is made from this record's side: where it has no value or no text, the other's is not
  // compared. If the other has no value, defaultValue stands in for it.
  if (flags_ & kHasValue) {
    const uint8_t ov = (o.flags_ & kHasValue) ? o.value_ : defaultValue;
    if (ov != value_) return false;
  }
  if (flags_ & kHasText) {
    if (!(o.flags_ & kHasText) || o.text_ != text_) return false;
  }
  return true;
}

bool CDicCommentRec::bMergeStrings(const CDicCommentRec& o) {
  if (!(o.flags_ & kHasStrings) || o.strings_.empty()) return true;
  try {
    if (!(flags_ & kHasStrings)) {
      strings_ = o.strings_;
      flags_ |= kHasStrings;
      // The extra 1 is the count byte, which a record without a string list does not have yet.
      length_ = static_cast<uint16_t>(length_ + 1);
      for (const auto& s : strings_) length_ = static_cast<uint16_t>(length_ + TextCost(s));
      return true;
    }
    for (const auto& s : o.strings_) {
      // Strings beyond the fifth are dropped and the call still succeeds: with four held and two
      // new ones offered, the first joins and the second is left out.
      if (strings_.size() >= kMaxStrings) break;
      bool have = false;
      for (const auto& mine : strings_)
        if (mine == s) have = true;
      if (have) continue;
      strings_.push_back(s);
      // Counting each string as it is added keeps length_ right even if a later one runs out of
      // memory.
      length_ = static_cast<uint16_t>(length_ + TextCost(s));
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool CDicCommentRec::bFromFlat(const DICCOMMENTREC& flat, uint8_t key) {
  Clear();
  try {
    kind_ = flat.nKind;
    if (flat.nFlag) flags_ |= kFlatFlag;
    if (key) {
      value_ = key;
      flags_ |= kHasValue;
      // The kind, the flags and the value byte make 3. A text of two units then adds 5, giving 8;
      // one string of one unit adds 3 and the count byte 1, giving 12.
      length_ = 3;
    }
    std::u16string t = FlatText(flat.szText);
    if (!t.empty()) {
      text_ = std::move(t);
      flags_ |= kHasText;
      length_ = static_cast<uint16_t>(length_ + TextCost(text_));
    }
    const uint32_t want = flat.nCount < kMaxStrings ? flat.nCount : kMaxStrings;
    for (uint32_t i = 0; i < want; ++i) {
      std::u16string s = FlatText(flat.szStrings[i]);
      // The first empty string ends the list even if nCount promises more: "a", "", "b" with a
      // count of 3 stores only "a".
      if (s.empty()) break;
      length_ = static_cast<uint16_t>(length_ + TextCost(s));
      strings_.push_back(std::move(s));
    }
    if (!strings_.empty()) {
      flags_ |= kHasStrings;
      ++length_;
    }
  } catch (const std::bad_alloc&) {
    Clear();
    return false;
  }
  return true;
}

void CDicCommentRec::ToFlat(DICCOMMENTREC* flat) const {
  flat->nKind = kind_;
  if (flags_ & kHasText) PutFlatText(flat->szText, text_);
  flat->nFlag = (flags_ & kFlatFlag) ? 1 : 0;
  if (flags_ & kHasStrings) {
    flat->nCount = static_cast<uint16_t>(strings_.size());
    for (size_t i = 0; i < strings_.size() && i < kMaxStrings; ++i)
      PutFlatText(flat->szStrings[i], strings_[i]);
  } else {
    flat->nCount = 0;
  }
}

bool CDicCommentRec::bMatches(const DICCOMMENTREC& flat, uint8_t key) const {
  // Key 0 accepts a record whatever its value.
  if (key && nGetValue() != key) return false;
  // A record that is not free text is matched by kind alone; its text plays no part.
  if (kind_ != kFreeText) return flat.nKind == kind_;
  if (flat.nKind != kFreeText) return false;
  const std::u16string mine = (flags_ & kHasText) ? text_ : std::u16string();
  return FlatText(flat.szText) == mine;
}

void CDicCommentRec::ToNote(DICNOTEREC* note) const {
  note->nKind = kind_;
  PutFlatText(note->szText, (flags_ & kHasText) ? text_ : std::u16string());
  // The pointer serves as a yes/no mark for the flag: non-null when it is set.
  note->pHasItems = (flags_ & kFlatFlag) ? static_cast<const void*>(this) : nullptr;
  const size_t n = (flags_ & kHasStrings) ? strings_.size() : 0;
  note->nCount = static_cast<uint16_t>(n);
  // The note borrows the strings' storage, so these pointers hold only while this record exists
  // and its strings are unchanged. Unused slots are set to null.
  for (size_t i = 0; i < 5; ++i) note->pItems[i] = i < n ? strings_[i].c_str() : nullptr;
}

}  // namespace ovra::dic
