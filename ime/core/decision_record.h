// CDecisionRecord: the read-only view of one committed-history record (layout in
// decision_hist.h). It splits the record into its head (the word proper) and its tail (attached
// kana), takes a record partially when the typed reading covers only part of the tail, derives
// the word attributes and class codes a clause record carries, and compares the record with
// typed text.
//
// The view works on its own copy of the record's bytes, unwrapped from the ring and exactly as
// long as the record's trailer says; every field is checked against that length, so a record
// whose header disagrees with its trailer reads as empty and is invalid, whatever else it holds.
#pragma once

#include <cstdint>

#include "ime/core/decision_hist.h"
#include "ime/core/henkan_records.h"

namespace ovra::core {

// The partial-use limit meaning "no limit": the whole record.
constexpr int kDecisionNoLimit = -30000;

// Comparison flags.
constexpr int kMatchWhole = 0x02;     // compare with the whole record (otherwise the head only)
constexpr int kMatchChain = 0x04;     // the typed text may run past the record
constexpr int kMatchExact = 0x10;     // no prefix match

// How an engine's history comparisons treat typed text: ASCII letters case-folded, and whether
// a record whose reading continues the typed text with a voiced or semi-voiced mark still
// matches (set by the history finder while the typed reading ends in a kana that can take one).
struct HISTMATCH {
  uint8_t fCaseFold = 1;
  uint8_t fVoicedPending = 0;
};

// Byte strings that may follow the typed reading (the kana the pending romaji keys can still
// become); a match must continue with one of them.
constexpr int kMaxFollow = 16;
struct FOLLOWLIST {
  int count = 0;
  const uint8_t* item[kMaxFollow] = {};
  uint8_t len[kMaxFollow] = {};
};

class CDecisionRecord {
 public:
  CDecisionRecord() = default;
  virtual ~CDecisionRecord() = default;

  // Points the view at a record: copies the bytes (at most kHistMaxRecord; a longer or shorter
  // image leaves the view empty) and forgets the written form built for the last record.
  void Bind(int nRecord, int nSourceTag, const uint8_t* pRecord, int nBytes);
  void SetMatchOptions(const HISTMATCH* opts) { match_ = opts; }

  int nGetRecordNumber() const { return record_; }
  int nGetSourceTag() const { return source_; }

  int nGetYomiLen(int bPartial, int nLimit) const;
  const uint8_t* pGetYomi() const { return image_ + hr::kYomi; }
  int nGetTailYomiLen() const { return R() - H(); }
  int nGetHeadYomiLen() const { return H(); }
  int nGetInflLen(int bPartial, int nLimit) const;
  int nGetHeadHyokiLen() const { return HW(); }
  int nGetHyokiLen(int bPartial, int nLimit);
  const char16_t* pGetHyoki();
  int nCopyHyoki(char16_t* pDest);
  int nGetKind() const { return shapeOk_ ? image_[hr::kKind] : 0; }
  void GetWordAttr(WORDATTR* pAttr) const;
  uint32_t nGetBunsetsuFlags() const;
  int nGetEndClass(int bPartial, int nLimit) const;
  int nGetClassByte() const;
  bool bIsBareParticle(const WORDATTR* pAttr) const;
  bool bIsValid() const;
  int MakeBunsetsu(BUNSETSUREC* pClause, int bPartial, int nLimit) const;
  // The six attribute bytes.
  const uint8_t* pGetAttrBytes() const { return image_ + hr::kYomi + R() + 2 * W(); }

  bool bMatchYomi(const uint8_t* pText, int nLen, int nFlags);
  bool bMatchYomiEx(const uint8_t* pText, int nLen, const FOLLOWLIST* pFollow, int nFlags);
  bool bMatchHyokiBytes(const uint8_t* pBytes, int nLen, int nFlags);
  bool bMatchHyoki(const char16_t* pText, int nLen, int nFlags);
  bool bMatchBoth(const uint8_t* pBytes, int nByteLen, const char16_t* pText, int nLen, int nFlags);
  int nGetMatch() const { return matchState_; }

  // Tail bytes a partial use keeps when the caller covers n tail bytes.
  int nGetTailCover(int n) const;
  // Whether a byte and a written unit are the same character for the comparisons.
  bool bSameChar(uint8_t b, char16_t c) const;
  // The clause-end bits of nLen tail bytes after nPos (relative to the head end).
  int TailEndBits(const WORDATTR& attr, int nPos, int nLen) const;

 private:
  int R() const { return shapeOk_ ? image_[hr::kYomiLen] : 0; }
  int W() const { return shapeOk_ ? image_[hr::kHyokiLen] : 0; }
  int H() const;
  int HW() const { return shapeOk_ ? image_[hr::kHeadHyoki] : 0; }
  int InflByte() const { return shapeOk_ ? image_[hr::kInflLen] : 0; }
  uint8_t YomiAt(int i) const { return i >= 0 && i < R() ? image_[hr::kYomi + i] : 0; }
  bool bFold() const { return !match_ || match_->fCaseFold; }
  bool bVoicedPending() const { return match_ && match_->fVoicedPending; }
  bool bSameByte(uint8_t a, uint8_t b) const;
  // The tail cover of a partial use, the no-limit value taken as the whole tail.
  int nCover(int bPartial, int nLimit) const;
  char16_t HyokiUnit(int i) const;
  template <typename Same>
  bool bMatchWritten(int nLen, int nFlags, Same same);

  int record_ = 0;
  int source_ = 0;
  uint8_t image_[kHistMaxRecord] = {};
  int size_ = 0;
  bool shapeOk_ = false;
  char16_t hyoki_[101] = {};
  bool hyokiBuilt_ = false;
  int hyokiLen_ = 0;
  int matchState_ = -1;
  const HISTMATCH* match_ = nullptr;
};

}  // namespace ovra::core
