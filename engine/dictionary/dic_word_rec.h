// CDicWordRec: one word of one reading (the reading itself is carried by the entry list and the
// block index, and is handed to every operation that needs it).
//
// Encoded form (the entry list stores its words one after the other; lengths in bytes):
//   1  written-form code W: 0 the reading in hiragana, 1 in katakana, 2-128 (even) the byte
//      length of the stored written form
//   W  with W >= 2: the written form, UTF-16 big-endian, no terminator
//   1  with W = 1: a zero byte
//   2-14 packed attribute (CDicAttr)
//   1  flags A: 0x80 kind bit, 0x40 suppressing entry, 0x20 (with 0x80) kind 4, 0x10 class
//      byte, 0x08 variant bytes, 0x04 serial, 0x02 blob 2, 0x01 blob 1
//   1  flags B: 0x80 example part 1, 0x40 example part 2, 0x20 comment list 1, 0x10 comment
//      list 2, 0x08 pair record, 0x04/0x02/0x01 blobs 3/4/5
//   then, only when flagged and in this order: class byte (A 0x10); positions and order bytes
//   (A 0x08); serial, 32-bit big-endian (A 0x04); blob 2 (A 0x02) and blob 1 (A 0x01), each a
//   7/14-bit length and its bytes; the example area (B 0x80/0x40, CDicItemBuf); comment list 1
//   (B 0x20); comment list 2 (B 0x10); the pair record (B 0x08); blobs 3, 4, 5 (B 0x04, 0x02,
//   0x01), each a 7/14-bit length and its bytes.
//
// Pair record (stored): 7/14-bit total T, kind, L1, text 1 (L1), byte 1, 6 attribute bytes
// (record bytes 9-14), L2, text 2 (L2), byte 2, 6 attribute bytes, then T - (L1 + L2 + 17)
// further bytes carried unchanged.
//
// Every editing operation keeps nGetSize() equal to the encoded length (except bMerge without
// its size flag, whose result serves look-ups only and is never encoded).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/dictionary/dic_attr.h"
#include "engine/dictionary/dic_comment_list.h"
#include "engine/dictionary/dic_example_items.h"
#include "engine/dictionary/dic_item_buf.h"
#include "engine/dictionary/dic_types.h"

namespace ovra::dic {

// In-memory pair record (flags B 0x08).
struct CDicPairRec {
  uint8_t nKind = 0;
  uint8_t nLen1 = 0;
  uint8_t text1[32] = {};
  uint8_t nByte1 = 0;
  uint8_t attr1[6] = {};  // attribute record bytes 9-14
  uint8_t nLen2 = 0;
  uint8_t text2[32] = {};
  uint8_t nByte2 = 0;
  uint8_t attr2[6] = {};
  std::vector<uint8_t> further;  // carried unchanged

  uint32_t nTotal() const { return nLen1 + nLen2 + 17u + static_cast<uint32_t>(further.size()); }
  uint32_t nEncodedSize() const;
  bool bFromFlat(const DICPAIRREC& flat);  // FALSE for a text length above 32
  void ToFlat(DICPAIRREC* flat) const;     // attribute records get bytes 0-8 zero
  bool bDecode(const uint8_t* bytes, uint32_t n, uint32_t* consumed);
  bool bEncode(uint8_t* out, uint32_t cap, uint32_t* written) const;
};

class CDicWordRec {
 public:
  // Flags A.
  static constexpr uint8_t kA_Kind = 0x80;
  static constexpr uint8_t kA_Suppress = 0x40;
  static constexpr uint8_t kA_Kind4 = 0x20;
  static constexpr uint8_t kA_Class = 0x10;
  static constexpr uint8_t kA_Variant = 0x08;
  static constexpr uint8_t kA_Serial = 0x04;
  static constexpr uint8_t kA_Blob2 = 0x02;
  static constexpr uint8_t kA_Blob1 = 0x01;
  // Flags B.
  static constexpr uint8_t kB_Part1 = 0x80;
  static constexpr uint8_t kB_Part2 = 0x40;
  static constexpr uint8_t kB_Comments1 = 0x20;
  static constexpr uint8_t kB_Comments2 = 0x10;
  static constexpr uint8_t kB_Pair = 0x08;
  static constexpr uint8_t kB_Blob3 = 0x04;
  static constexpr uint8_t kB_Blob4 = 0x02;
  static constexpr uint8_t kB_Blob5 = 0x01;

  static constexpr uint32_t kMaxEncodedSize = 32767;  // the entry list's 16-bit bookkeeping

  CDicWordRec() = default;
  ~CDicWordRec() = default;
  CDicWordRec(const CDicWordRec&) = delete;
  CDicWordRec& operator=(const CDicWordRec&) = delete;

  // ---- Building and copying ----
  void Reset();
  // Decodes one word from at most n bytes. FALSE on any malformed length, count or flag
  // combination, or when memory runs out; what was read stays in the record.
  bool bDecode(const uint8_t* bytes, uint32_t n, uint32_t* consumed);
  // Writes the encoded form; FALSE when cap is below nCalcSize() or the attribute is empty.
  bool bEncode(uint8_t* out, uint32_t cap, uint32_t* written) const;
  uint32_t nCalcSize() const;
  uint32_t nGetSize() const { return size_; }
  bool bCopy(const CDicWordRec& src);
  bool bMerge(const CDicWordRec& src, bool first, bool sizeFlag);
  bool bFromKey(const DICWORDKEY& key);
  bool bMakeSuppressor(const CDicWordRec& src);

  // ---- Written form and comparison ----
  // Readings are NUL-terminated bytes; an end byte 0xFD (the reading index's key form) also
  // ends them; at most 32 bytes are used.
  //
  // The shown written form into out (65 units, NUL-terminated); *len its length. *state is
  // the caller's variant state word (bits 14-15), may be null outside variant mode 3.
  bool bGetWritten(const uint8_t* yomi, char16_t out[65], uint32_t* len,
                   const DICSEARCHOPT* opt, uint32_t* state) const;
  uint32_t nGetWrittenBytes(const uint8_t* yomi) const;
  bool bSetWritten(const uint8_t* yomi, const char16_t* text);
  int nCompare(const uint8_t* yomi, const CDicWordRec& other, const DICSEARCHOPT* opt,
               bool exclusions) const;
  bool bMatchKey(const DICWORDKEY& key, const DICSEARCHOPT* opt, bool exclusions,
                 bool* sameKind) const;
  bool bSameWrittenNormalized(const uint8_t* yomi, const CDicWordRec& other,
                              const DICSEARCHOPT* opt) const;
  bool bMatchesCondition(const uint8_t* cond) const;
  bool bFillCandidate(DICCANDREC* rec, const DICSEARCHOPT* opt) const;
  void GetBlobs(DICCANDDATA* data, DICITEMVIEW* area) const;
  uint8_t nGetReadingFlags() const;

  // ---- Kind, attribute and marks ----
  int nGetKind() const;
  uint32_t nSetKind(int32_t type);
  void SetKindKeepAttr(int32_t type);
  void SetSerial(uint32_t value);
  void ExcludeHinshi(int hinshi);
  bool bSetHinshi(int hinshi);
  bool bSetAttrFromRecord(const uint8_t rec[15]);
  void DropAttrGroups();
  void SetPreferredVariant(int code);
  // Sets the variant bytes (positions, order) and A 0x08; the builder of dictionaries uses it.
  void SetVariants(uint8_t positions, uint8_t order);

  // ---- Attached data ----
  bool bAttachPairRecord(const DICPAIRREC& flat);
  void DropPairRecord();
  bool bAddComment(const DICCOMMENTREC& c, uint8_t key);
  bool bDeleteComment(const DICCOMMENTREC& c, uint8_t key);
  bool bGetComment(DICCOMMENTREC* out, uint8_t key, int* pos, int* status) const;
  bool bHasCommentFor(int hinshi) const;
  bool bCommentExists(const DICCOMMENTREC& c, uint8_t key) const;
  bool bSetComments(const CDicCommentList& list);
  bool bCopyComments(CDicCommentList* out) const;
  void DropComments();
  // Steps through list 1, then list 2 for each part of speech of attrRec (15 bytes; no key when
  // it stands for one); *state 1 when an entry was returned, 0 at the end.
  bool bNextCommentLine(DICNOTEREC* out, const uint8_t* attrRec, int* pos, int* state) const;
  bool bAddExample(const DICWORDKEY& w1, const DICWORDKEY& w2, const uint8_t data[3],
                   const uint8_t extra[3], bool update);
  bool bDeleteExample(const DICWORDKEY& w1, const DICWORDKEY& w2, const uint8_t data[3],
                      const uint8_t extra[3]);
  // snaps: the three clause snapshots; rels: the two relation entries.
  bool bAddExampleData(const DICPAIRSNAPSHOT snaps[3], const DICPAIRRELATION rels[2]);
  bool bSetExampleArea(const DICITEMVIEW& view, uint8_t kind, bool update);
  // Replaces the word's relation codes (blob 1, even length), its extra data (blob 2, a
  // multiple of 3) and the first part of its example area (the grammar block); the example
  // area's second part (examples and partner words) is kept. An empty input removes that part.
  // FALSE with engine error 0 for a malformed length or a record that would outgrow its limit.
  bool bSetWordData(const uint8_t* codes, uint32_t codesLen, const uint8_t* extra,
                    uint32_t extraLen, const uint8_t* grammar, uint32_t grammarLen);

  // ---- Accessors ----
  uint8_t nFlagsA() const { return flagsA_; }
  uint8_t nFlagsB() const { return flagsB_; }
  bool bIsSuppressor() const { return (flagsA_ & kA_Suppress) != 0; }
  bool bHasVariants() const { return (flagsA_ & kA_Variant) != 0; }
  uint32_t nWrittenCode() const { return code_; }
  const std::u16string& StoredWritten() const { return hyoki_; }
  const CDicAttr& Attr() const { return attr_; }
  uint8_t nClassByte() const { return classByte_; }
  void OrClassByte(uint8_t bits);  // the set layer's extended-character mark (bit 0x01)
  uint8_t nPositions() const { return positions_; }
  uint8_t nOrder() const { return order_; }
  uint32_t nVariantStep() const { return variantStep_; }
  void SetVariantStep(uint32_t s) { variantStep_ = s; }
  uint32_t nSerial() const { return (flagsA_ & kA_Serial) ? serial_ : 0; }
  const CDicItemBuf& Area() const { return area_; }
  const CDicCommentList* Comments1() const { return list1_.get(); }
  const CDicCommentList* Comments2() const { return list2_.get(); }
  const CDicPairRec* Pair() const { return pair_.get(); }
  const std::vector<uint8_t>& Blob(int i) const { return blobs_[i - 1]; }  // i = 1..5

 private:
  bool bCopyImpl(const CDicWordRec& src);
  bool bMergeImpl(const CDicWordRec& src, bool first, bool sizeFlag);
  void SetWrittenImpl(const uint8_t* yomi, const char16_t* text, uint32_t textLen);
  void SyncAreaFlags();
  bool bShown(const uint8_t* yomi, char16_t out[65], uint32_t* len, const DICSEARCHOPT* opt,
              uint32_t* state, int variantOverride) const;

  uint32_t size_ = 0;
  uint32_t code_ = 0;
  std::u16string hyoki_;
  CDicAttr attr_;
  uint8_t flagsA_ = 0;
  uint8_t flagsB_ = 0;
  uint8_t classByte_ = 0;
  uint8_t positions_ = 0;
  uint8_t order_ = 0;
  uint32_t variantStep_ = 0;
  uint32_t serial_ = 0;
  std::vector<uint8_t> blobs_[5];  // blob 1 .. blob 5
  std::unique_ptr<CDicCommentList> list1_;
  std::unique_ptr<CDicCommentList> list2_;
  std::unique_ptr<CDicPairRec> pair_;
  CDicItemBuf area_;
};

}  // namespace ovra::dic
