// CDicCommentRec: one comment of a word (a free-text comment of kind 0xFF, or a note of another
// kind), optionally tied to one part of speech (its value).
//
// Encoded form:
//   length   7/14-bit  bytes of the record after this field
//   kind     1
//   flags    1         0x01 value present, 0x02 text present, 0x10 string list present,
//                      0x20 the utility's flag
//   value    1         with 0x01: the part of speech (Hinshi) the comment concerns
//   text     1 + n     with 0x02: byte length n, then n bytes of UTF-16 big-endian
//   strings  1 + ...   with 0x10: count (at most 5), then per string its byte length and bytes
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/dictionary/dic_types.h"

namespace ovra::dic {

class CDicCommentRec {
 public:
  static constexpr uint8_t kHasValue = 0x01;
  static constexpr uint8_t kHasText = 0x02;
  static constexpr uint8_t kHasStrings = 0x10;
  static constexpr uint8_t kFlatFlag = 0x20;
  static constexpr uint8_t kFreeText = 0xFF;
  static constexpr uint32_t kMaxStrings = 5;
  static constexpr uint32_t kMaxChars = 64;

  CDicCommentRec() { Clear(); }

  void Clear();
  bool bCopy(const CDicCommentRec& other);
  // Stores a nonzero value (a record without one gains the value byte); 0 does nothing.
  void SetValue(uint8_t value);
  bool bCopyWithValue(const CDicCommentRec& other, uint8_t value);

  // Decodes one record from at most n bytes; FALSE when malformed (the length field must
  // match exactly what the flags announce) or when memory runs out.
  bool bDecode(const uint8_t* bytes, uint32_t n, uint32_t* consumed);
  bool bEncode(uint8_t* out, uint32_t cap, uint32_t* written) const;
  // Length field plus the bytes after it.
  uint32_t nEncodedSize() const;

  uint8_t nGetValue() const { return (flags_ & kHasValue) ? value_ : 0; }
  bool bSameComment(const CDicCommentRec& other, uint8_t defaultValue) const;
  // Adds the other's strings that this record lacks while it holds fewer than five.
  bool bMergeStrings(const CDicCommentRec& other);

  // From the utility's flat record; with a nonzero key the record carries that value.
  bool bFromFlat(const DICCOMMENTREC& flat, uint8_t key);
  void ToFlat(DICCOMMENTREC* flat) const;
  bool bMatches(const DICCOMMENTREC& flat, uint8_t key) const;
  // Fills a note record (kind, text, flag, count and pointers to this record's strings).
  void ToNote(DICNOTEREC* note) const;

  uint16_t nLength() const { return length_; }
  uint8_t nKind() const { return kind_; }
  uint8_t nFlags() const { return flags_; }
  const std::u16string& Text() const { return text_; }
  const std::vector<std::u16string>& Strings() const { return strings_; }

 private:
  uint16_t length_;
  uint8_t kind_;
  uint8_t flags_;
  uint8_t value_;
  std::u16string text_;
  std::vector<std::u16string> strings_;
};

}  // namespace ovra::dic
