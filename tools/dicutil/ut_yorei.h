// What hangs off a word in the dictionary utility: usage examples (用例, two words and, for
// each, the relations under which the pair may follow) and word comments (単語コメント: a
// text, up to five replacement candidates and the automatic-replacement flag), with the record
// in which a comment crosses to the dictionary engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/dicutil/ut_dual_string.h"
#include "tools/dicutil/ut_word_key.h"

namespace ovra::dicutil {

constexpr int kUtRelationCount = 15;
// Name of relation 0-14 (が … 用言一般); null outside.
const char16_t* UtGetHinshiGroupName(int index);
// Relation index of an exact name, -1 when none.
int nUtFindHinshiGroupName(const char16_t* name, size_t length);

// A relation set: flags 0 (not possible), 1 (set), 2 (possible, not set) for the 15 relations,
// a 16th byte carried along; the packed 2-byte form is the one the engine stores.
class CUtHinshiGroup {
 public:
  static constexpr int kFromFlags = 16;
  static constexpr int kFromPacked = 2;

  CUtHinshiGroup();
  CUtHinshiGroup(const uint8_t* data, int kind);
  // The default relations of a word of code hinshi whose partner has code partner.
  CUtHinshiGroup(int hinshi, int partner);
  CUtHinshiGroup(const CUtHinshiGroup&) = default;
  CUtHinshiGroup& operator=(const CUtHinshiGroup&) = default;
  virtual ~CUtHinshiGroup() = default;

  uint8_t Flag(int i) const { return flags_[i]; }
  const uint8_t* Flags() const { return flags_; }
  void SetFlags(const uint8_t* flags16);
  void SetPacked(const uint8_t* packed2);
  const uint8_t* GetPacked();
  void Clear();
  int bIsEmpty() const;
  int bMatches(int hinshi, int partner) const;
  void Mask(int hinshi, int partner);

 private:
  uint8_t flags_[16];
  uint8_t packed_[2];
};

class CUtYoreiPair {
 public:
  CUtYoreiPair() = default;
  CUtYoreiPair(const CUtYoreiPair&) = default;
  CUtYoreiPair& operator=(const CUtYoreiPair&) = default;
  virtual ~CUtYoreiPair() = default;

  CUtWordKey& GetWord(int which) { return which == 0 ? word1_ : word2_; }
  const CUtWordKey& GetWord(int which) const { return which == 0 ? word1_ : word2_; }
  CUtHinshiGroup& GetGroup(int which) { return which == 0 ? group1_ : group2_; }
  const CUtHinshiGroup& GetGroup(int which) const { return which == 0 ? group1_ : group2_; }
  void GetGroupFlags(uint8_t* out16, int which) const;
  int SetGroupFlags(const uint8_t* flags1, const uint8_t* flags2);
  void SetWords(const CUtWordKey& w1, const CUtWordKey& w2);
  int SetGroup(const CUtHinshiGroup& group, int which);
  int SetGroups(const CUtHinshiGroup& g1, const CUtHinshiGroup& g2);
  void SetDefaultGroups();
  void Clear();
  // The sample phrase of relation index with word 1 first (first 0) or word 2 first (1).
  void GetSampleText(CDualString* out, int relation, int first) const;

 private:
  CUtWordKey word1_;
  CUtWordKey word2_;
  CUtHinshiGroup group1_;
  CUtHinshiGroup group2_;
};

// The comment record exchanged with the engine: UTF-16 little-endian, 788 bytes.
constexpr int kUtCommentChars = 65;
constexpr int kUtMaxCandidates = 5;
#pragma pack(push, 2)
struct UTCOMMENTREC {
  uint16_t type;
  char16_t text[kUtCommentChars];
  int32_t autoReplace;
  uint16_t count;
  char16_t candidates[kUtMaxCandidates][kUtCommentChars];
};
#pragma pack(pop)
static_assert(sizeof(UTCOMMENTREC) == 788, "the engine reads and writes 788 bytes");
static_assert(offsetof(UTCOMMENTREC, text) == 2, "comment text at 2");
static_assert(offsetof(UTCOMMENTREC, autoReplace) == 132, "flag at 132");
static_assert(offsetof(UTCOMMENTREC, count) == 136, "count at 136");
static_assert(offsetof(UTCOMMENTREC, candidates) == 138, "candidates at 138");

// The process-wide record the request layer hands to the engine.
UTCOMMENTREC* UtCommentRecord();

class CUtWordEntry {
 public:
  static constexpr uint16_t kTypeFromFile = 255;

  CUtWordEntry() = default;
  CUtWordEntry(const CUtWordEntry&) = default;
  CUtWordEntry& operator=(const CUtWordEntry&) = default;

  int SetType(int type);
  uint16_t GetType() const { return type_; }
  int SetComment(const CDualString& text);
  const CDualString& GetComment() const { return comment_; }
  std::u16string CommentText() const;
  void SetAutoReplace(int32_t flag) { autoReplace_ = flag; }
  int32_t GetAutoReplace() const { return autoReplace_; }
  int AddCandidate(const CDualString& text);
  uint16_t GetCount() const { return static_cast<uint16_t>(candidates_.size()); }
  const CDualString& GetCandidate(int index) const { return candidates_[static_cast<size_t>(index)]; }
  std::u16string CandidateText(int index) const;
  void Clear();
  void FromRecord(const UTCOMMENTREC& rec);
  // Fills rec (the process-wide record when none is given) and returns it.
  UTCOMMENTREC* ToRecord(UTCOMMENTREC* rec = nullptr) const;

 private:
  uint16_t type_ = kTypeFromFile;
  CDualString comment_;
  int32_t autoReplace_ = 0;
  std::vector<CDualString> candidates_;
};

// The comments of one word, at most five, in display order.
class CUtWordHistory {
 public:
  static constexpr int kMax = 5;
  uint16_t GetCount() const { return static_cast<uint16_t>(entries_.size()); }
  CUtWordEntry& GetAt(int index) { return entries_[static_cast<size_t>(index)]; }
  const CUtWordEntry& GetAt(int index) const { return entries_[static_cast<size_t>(index)]; }
  int Push(const CUtWordEntry& entry);
  int Remove(int index);
  int Reorder(int first, int last);

 private:
  std::vector<CUtWordEntry> entries_;
};

}  // namespace ovra::dicutil
