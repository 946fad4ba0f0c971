// Registered-word caches: a small store of recently learnt or registered words, searched beside
// the dictionaries of a set, that decides when a word learnt again is promoted into the user
// dictionary. CRegWordCache keeps its data in process memory; CSharedRegWordCache keeps the same
// data in a named mapping so every process using the same set slot and folder paths sees it.
//
// Storage (the same in both forms; the shared form's mapping, little-endian):
//   +0    4     use count (processes attached; shared form only)
//   +4    2     area head (oldest live entry)     +6 2 area tail (where the next entry goes)
//   +8    3410  entry area, a ring of entries
//   +3418 680   index: 340 slots sorted by reading; bits 0-11 entry position, 12-15 a value
//   +4098 2     index slot count
//   +4100 44    removal list: up to 22 slot numbers, ascending     +4144 2 its count
//   +4146 2     enumeration position (slot of the last word returned by first/next)
//   +4148 4     enumeration active flag
//
// Entry (offsets from its first byte):
//   0 length (even; bit 0 set = freed)   1 reading length n (bits 0-6), bit 7 the class mark
//   2 reading (n)   2+n written-form length m (bytes)   3+n written form, UTF-16LE (m)
//   3+n+m value, big-endian (4)   7+n+m presence bits of attribute bytes 9-14 (0x20 byte 9 ...
//   0x01 byte 14), bit 7 = an extension follows   then the present (nonzero) bytes, byte 7,
//   and the extension: kind, length and reading, one byte, a packed group of six attribute
//   bytes, length and bytes, one byte, a second packed group (the pair record's fields).
//
// Every operation on a shared cache runs under the engine's named mutex and first checks the
// header fields, which another process wrote: a cache found inconsistent is cleared (it holds
// only what can be learnt again), and no entry is read outside the area.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/dictionary/dic_shared_map.h"
#include "engine/dictionary/dic_types.h"

namespace ovra::dic {

constexpr uint32_t kRegAreaBytes = 3410;
constexpr uint32_t kRegIndexSlots = 340;
constexpr uint32_t kRegRemovalSlots = 22;

struct DICREGCACHEMAP {
  int32_t nUseCount;
  uint16_t nHead;
  uint16_t nTail;
  uint8_t area[kRegAreaBytes];
  uint16_t index[kRegIndexSlots];
  uint16_t nCount;
  uint16_t removal[kRegRemovalSlots];
  uint16_t nRemovals;
  uint16_t nEnumPos;
  int32_t bEnumActive;
};
static_assert(sizeof(DICREGCACHEMAP) == 4152, "registered-word cache mapping");
static_assert(offsetof(DICREGCACHEMAP, area) == 8, "registered-word cache mapping");
static_assert(offsetof(DICREGCACHEMAP, index) == 3418, "registered-word cache mapping");
static_assert(offsetof(DICREGCACHEMAP, nCount) == 4098, "registered-word cache mapping");
static_assert(offsetof(DICREGCACHEMAP, removal) == 4100, "registered-word cache mapping");
static_assert(offsetof(DICREGCACHEMAP, nRemovals) == 4144, "registered-word cache mapping");
static_assert(offsetof(DICREGCACHEMAP, nEnumPos) == 4146, "registered-word cache mapping");
static_assert(offsetof(DICREGCACHEMAP, bEnumActive) == 4148, "registered-word cache mapping");

class CRegWordCache {
 public:
  CRegWordCache();
  virtual ~CRegWordCache();
  CRegWordCache(const CRegWordCache&) = delete;
  CRegWordCache& operator=(const CRegWordCache&) = delete;

  // Attach (private: allocate; shared: open or create the named mapping and count in).
  virtual bool bAttach(int slot, const std::u16string& name);
  // Detach (private: nothing; shared: keep a private copy and let the mapping go).
  virtual bool bDetach();
  virtual bool bIsShared() const { return false; }

  void Clear();
  // Code 274: status 1 with the OR of the attribute bytes (9-14 private, 9-12 shared) in the
  // record's attribute buffer and its value; 2 when only longer readings begin with it.
  bool bLookup(DICCANDREC* rec);
  // Codes 275 / 276: the first / next cached word of the reading that meets the condition.
  bool bFirst(DICCANDREC* rec);
  bool bNext(DICCANDREC* rec);
  // Finds a word by reading, written form and class record (rec->pCond, 15 bytes, replaced by
  // the entry's attribute record when found). ext (101 bytes, may be null) receives the
  // entry's extension; *found tells whether an entry matched.
  bool bFind(DICCANDREC* rec, DICPAIRREC* ext, bool* found);
  // Removes the word (reading, written form, an attribute byte among 9-12 shared with cond).
  bool bRemove(const uint8_t* yomi, const char16_t* hyoki, const uint8_t cond[15]);
  bool bRemoveKey(const DICWORDKEY& key);
  // Code 273: the first marked entry of the reading: its attribute bytes 9-14 into the first
  // six bytes of rec->pAttr, status 1; FALSE when none.
  bool bCheck(DICCANDREC* rec);
  // Marks the reading's entries whose attribute bytes 9-14 equal the key's part of speech
  // (packed and unpacked), clearing the mark of the others; TRUE when any was marked.
  bool bMarkByKey(const DICWORDKEY& key);
  // The same with six given bytes.
  bool bMarkByBytes(const uint8_t* yomi, const uint8_t six[6]);
  // Adds a word: reading, written form, rec->pCond = its attribute record, rec->nSerial = the
  // value; ext a pair record to carry (null for none). FALSE only when the reading or the
  // written form is rejected.
  bool bAddWord(const DICCANDREC* rec, const DICPAIRREC* ext);
  // The reading's 4-bit value (bits 12-15 of its first slot).
  void SetYomiValue(const uint8_t* yomi, int32_t value);

  // Number of index slots in use (tests).
  uint32_t nCount();

 protected:
  // Taken around every operation; the shared form locks the engine's mutex.
  virtual bool bLock() { return true; }
  virtual void Unlock() {}

  DICREGCACHEMAP* d_ = nullptr;
  std::unique_ptr<DICREGCACHEMAP> own_;

 private:
  class Guard;
  struct Entry;
  bool bConsistent() const;
  bool bParse(uint32_t pos, Entry* e) const;
  bool bParseSlot(uint32_t slot, Entry* e, bool allow_freed = false) const;
  int CompareYomi(const uint8_t* yomi, uint32_t len, const Entry& e) const;
  int nFirstSlot(const uint8_t* yomi, uint32_t len, uint32_t* slot) const;
  int nLastSlot(const uint8_t* yomi, uint32_t len, uint32_t* slot) const;
  void ClearLocked();
  bool bReserve(uint32_t n);
  bool bFree(uint32_t pos);
  bool bEvictOldest(uint32_t* pos);
  bool bAppend(const uint8_t* bytes, uint32_t n, uint32_t* pos);
  void ClearRemovals();
  bool bAddRemoval(uint32_t slot);
  uint32_t nCompact(uint32_t insert_slot);
  bool bTake(uint32_t slot, DICCANDREC* rec);
  bool bRemoveLocked(const uint8_t* yomi, const char16_t* hyoki, const uint8_t cond[15]);
  bool bMarkLocked(const uint8_t* yomi, const uint8_t six[6]);
};

class CSharedRegWordCache : public CRegWordCache {
 public:
  CSharedRegWordCache() = default;
  ~CSharedRegWordCache() override;
  bool bAttach(int slot, const std::u16string& name) override;
  bool bDetach() override;
  bool bIsShared() const override { return attached_; }

 protected:
  bool bLock() override;
  void Unlock() override;

 private:
  CDicSharedMapping map_;
  std::unique_ptr<CDicSharedLock> lock_;
  int depth_ = 0;
  bool attached_ = false;
};

}  // namespace ovra::dic
