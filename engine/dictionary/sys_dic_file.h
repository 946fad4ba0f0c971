// CSysDicFile: a dictionary file of the current format (system and auxiliary dictionaries;
// the base of the user dictionary classes). It owns the in-memory copies of the file's
// segments, one reading group (the reading being worked on, with its word list) and one loaded
// block, and offers the dictionary operations: open, verify, look up and prepare a reading,
// store a changed word list back (splitting a full block), maintain the block area, and the
// word, comment, example and enumeration operations.
//
// Class line: CDicFile <- CSysDicFile <- CUserDicFile <- CUserDicMem.
//
// Every operation returns false with an engine error (dic_errors.h). A damaged file gives
// DICERR_BADFORMAT where the damage is found and is never written to by a read-only operation.
//
// Writing. Stores update the file in place. The write order of one store is:
//   1. segment 6 (a new attribute summary is appended after the records in use),
//   2. the extended header (counts, serial, written mark),
//   3. the block: when its new place overlaps the bytes the file's block table still points
//      to, it is first written behind everything else and the table is committed pointing
//      there (3a, 3b), so that the table never points at half-written bytes,
//   4. the block at its place, then the block table: THE COMMIT POINT of the store,
//   5. segment 1 and segment 9 (index hints the blocks can always stand in for).
// A failure or crash at any step leaves a file that opens with the old or the new word list.
// Growing a segment (segments 9, 6, 7 move the block area) and splitting blocks write several
// blocks before their commit; a failure there leaves a file that opens, but the blocks moved
// out of the way may read as damaged. After any failed write the object refuses further
// writes until it is opened again (its segments are reloaded from the file).
//
// Batch mode (BeginBatch/bEndBatch) is for building a new dictionary in bulk: stores change
// the loaded block in memory and write it only when another block is needed; the tables are
// written once at bEndBatch (also run by bWriteBack and bCloseDic), which is the commit point
// of the whole batch. A batch that is never ended is not committed, and a crash in the middle
// of a batch can leave blocks of the file's old table overwritten.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/dictionary/dic_block.h"
#include "engine/dictionary/dic_block_cache.h"
#include "engine/dictionary/dic_block_table.h"
#include "engine/dictionary/dic_code_table_seg.h"
#include "engine/dictionary/dic_example_items.h"
#include "engine/dictionary/dic_ext_header_seg.h"
#include "engine/dictionary/dic_file.h"
#include "engine/dictionary/dic_fixed_rec_seg.h"
#include "engine/dictionary/dic_header_seg.h"
#include "engine/dictionary/dic_param.h"
#include "engine/dictionary/dic_pair_yomi_seg.h"
#include "engine/dictionary/dic_single_yomi_seg.h"
#include "engine/dictionary/dic_text_table.h"
#include "engine/dictionary/dic_types.h"
#include "engine/dictionary/dic_word_list.h"
#include "engine/dictionary/dic_yomi_group.h"

namespace ovra::dic {

// Format kinds reported by bGetDicKind.
enum DicKind : uint32_t {
  kDicKindNone = 0,
  kDicKindScrambled1 = 3,
  kDicKindScrambled2 = 5,
  kDicKindV1 = 7,
  kDicKindV4 = 8,
  kDicKindV6 = 10,
  kDicKindV7 = 12,
  kDicKindCurrent = 13,
  kDicKindPls1 = 263,
  kDicKindV1R = 519,
};

// Range of a word or example walk.
//   pFirst, pLast: the lowest and highest reading of the range; pStart: where a walk starts
//   pSelect: 41 bytes, byte h - 1 nonzero selects part of speech h
//   nMode: 0 begin, 2 hand out the next word of the current reading, 3 continue the walk
struct DICENUMRANGE {
  const uint8_t* pFirst;
  const uint8_t* pLast;
  const uint8_t* pStart;
  const uint8_t* pSelect;
  int32_t nMode;
};

// Enumeration flags (in and out).
constexpr uint32_t kEnumKinds = 0x07;
constexpr uint32_t kEnumBackward = 0x08;
constexpr uint32_t kEnumNeedComment = 0x10;
constexpr uint32_t kEnumNeedPairForSubKind = 0x20;
constexpr uint32_t kEnumExamples = 0x100;

// Room reserved for each of the user dictionary's segments 3, 4 and 5 (their directory length
// is 0 until first written): segment 9 of a user dictionary begins behind segment 5's room.
constexpr uint32_t kStateRoomBytes = 1024;

// The creation date of new files comes from this clock (UTC year, month, day); tests replace
// it to make new files byte-exact. Null restores the system clock.
using DicDateFn = void (*)(uint32_t* year, uint32_t* month, uint32_t* day);
void SetDicDateForTesting(DicDateFn fn);
void GetDicDate(uint32_t* year, uint32_t* month, uint32_t* day);

class CSysDicFile : public CDicFile {
 public:
  CSysDicFile();
  ~CSysDicFile() override;

  // ---- The file as a whole ----
  virtual bool bUnload();
  // Opens the file with the stored access and loads its segments (checked against the file);
  // a file that is still loaded (unchanged since it was read or written here) costs one
  // directory search and one read of its extended header.
  virtual bool bOpenDic();
  // Ends a writing period: the system class closes; the user class writes its learning
  // segments first.
  virtual bool bWriteBack();
  virtual bool bCloseDic();
  bool bGetTitle(uint8_t* out64);
  // Check for an outside change: loaded becomes false when the file's times, size or extended
  // header differ from what this object last saw (true unless the file is missing).
  virtual bool bCheckUnchanged();
  // Whether the extended header on disk is the one last read or written here (false when it
  // cannot be read, or nothing is loaded).
  bool bSameHeaderOnDisk();
  virtual bool bGetDicKind(uint32_t* kind, uint32_t* userFlag);
  virtual bool bCreateFile(const uint8_t* title);
  virtual bool bGetFormatCodes(uint16_t out[7]);
  virtual bool bGetTextPair(DICTEXTPAIR* out, uint32_t code, uint32_t n);
  uint32_t nGetBlockCount() const { return table_.nGetCount(); }
  uint32_t nGetWrittenMark() const { return ext_.nWord90(); }

  // Creates a new file at path (DICERR_EXISTS when one is there) and writes an empty system or
  // user dictionary into it; a failed write deletes the partial file.
  static bool bCreateNew(const std::u16string& path, const uint8_t* title, bool user);

  // ---- Readings ----
  // *status 1 present (summary and reading value filled), 2 absent but longer readings begin
  // with it, 0 absent.
  virtual bool bLookupYomi(const uint8_t* reading, uint8_t summary[4], int32_t* value,
                           int32_t* status);
  // Loads the reading's word list into the group: *status 1, or 0 when absent.
  virtual bool bPrepareYomi(const uint8_t* reading, int32_t* status, bool force);
  // 1 present (list loaded, block data in memory), 0 absent, -1 failure.
  virtual int32_t nLoadYomiForUpdate(const uint8_t* reading, bool force);
  bool bLoadBlock(uint32_t i, bool readData);
  bool bLoadBlockFor(const uint8_t* reading, bool readData);
  // Stores the reading group back (splitting a full block) and writes the file.
  virtual bool bStoreYomi(const uint8_t* reading);

  // ---- Words ----
  virtual bool bAddWord(const DICWORDKEY& key, const DICSEARCHOPT* opt, const DICPAIRREC* pair,
                        bool limit);
  virtual bool bAddWordEx(const DICWORDKEY& key, const DICSEARCHOPT* opt,
                          const DICPAIRREC* pair, bool kindFlag);
  virtual bool bDeleteWord(const DICWORDKEY& key, const DICSEARCHOPT* opt);
  virtual bool bChangeWord(const DICWORDKEY& oldKey, const DICWORDKEY& newKey,
                           const DICSEARCHOPT* opt);
  // -1 failed block look-up, 0 other failures, 1 otherwise (*status 5 when the reading is
  // absent, else the status of the part-of-speech presence).
  virtual int32_t bFindWord(const DICWORDKEY& key, uint8_t presence[41], int32_t* found,
                            int32_t* status);

  // ---- Comments ----
  virtual bool bSetComment(const DICWORDKEY& key, const DICCOMMENTREC& c,
                           const DICSEARCHOPT* opt);
  virtual bool bDeleteComment(const DICWORDKEY& key, const DICCOMMENTREC& c,
                              const DICSEARCHOPT* opt);
  virtual bool bAddComment(const DICWORDKEY& key, const DICCOMMENTREC& c,
                           const DICSEARCHOPT* opt);
  // *status 0 a comment delivered, 1 none left.
  virtual bool bGetComment(const DICWORDKEY& key, DICCOMMENTREC* out, const DICSEARCHOPT* opt,
                           bool cont, int32_t* status);

  // ---- Examples ----
  virtual bool bAddExample(const DICWORDKEY& w1, const DICWORDKEY& w2, const uint8_t data[3],
                           const uint8_t extra[3], const DICSEARCHOPT* opt, bool update);
  virtual bool bDeleteExample(const DICWORDKEY& w1, const DICWORDKEY& w2,
                              const uint8_t data[3], const uint8_t extra[3],
                              const DICSEARCHOPT* opt);
  virtual bool bSetExampleMarks(const DICWORDKEY& key, const DICITEMVIEW& items, bool both,
                                const DICSEARCHOPT* opt);
  // The word equal to the key takes the relation codes, extra data and grammar block of the
  // record (CDicWordRec::bSetWordData); missing word: error 10.
  bool bSetWordData(const DICWORDKEY& key, const DICWORDDATA& data, const DICSEARCHOPT* opt);
  // Example pairs over a range, one per call: *state 0 a pair delivered, 2 the current reading
  // has no more (continue the walk), other values as bEnumStep.
  virtual bool bGetExamples(DICENUMRANGE* range, DICWORDKEY* word1, DICEXAMPLEWORD* word2,
                            uint8_t data[3], uint8_t extra[3], const DICSEARCHOPT* opt,
                            int32_t* progress, int32_t* state);
  virtual bool bListExamples(DICENUMRANGE* range, DICWORDKEY* word, DICITEMVIEW* area,
                             const DICSEARCHOPT* opt, int32_t* progress, int32_t* state);

  // ---- Walks ----
  // One step of the walk over the readings of a range; *state 0 at a reading (its words are in
  // the group), 3 moved to another block, -1 ended (progress 100).
  virtual bool bEnumStep(DICENUMRANGE* range, uint32_t flags, int32_t* progress,
                         int32_t* state);
  // One word per call; *state 0 delivered, 2 the current reading has no more, else as
  // bEnumStep. *flags gains 0x10000 / 0x20000 for the delivered word.
  virtual bool bEnumWords(DICENUMRANGE* range, DICWORDKEY* out, DICPAIRREC* pair,
                          DICITEMVIEW* area, uint32_t* flags, int32_t* progress,
                          const DICSEARCHOPT* opt, int32_t* state);
  // The reading of the walk and the current block (for the set enumerator).
  const uint8_t* WalkReading() const { return walk_reading_; }
  int32_t nWalkBlock() const { return cur_block_; }
  // The result list of the current reading (built by bEnumWords).
  const CDicWordList* ResultList() const { return results_.get(); }

  // ---- Maintenance ----
  virtual bool bCompactStep(int32_t i, int32_t* next, bool* more);
  virtual bool bSplitBlock(uint32_t i);
  virtual bool bSplitLargeStep(int32_t i, int32_t* next, int32_t* progress, bool* more);

  // ---- User-dictionary operations (the system class answers true and does nothing) ----
  virtual bool bQueryPair(const char16_t* p, const char16_t* q, int relation);
  virtual bool bClearPair(const char16_t* p, const char16_t* q, int relation);
  virtual bool bSetPair(const char16_t* p, const char16_t* q, int relation);
  virtual bool bSetPairAll(const char16_t* p, const char16_t* q);
  virtual bool bRingContains(const uint8_t* r);
  virtual bool bRingInvalidate(const uint8_t* r);
  virtual bool bRingAdd(const uint8_t* r, bool keep);
  virtual bool bSetTrailerFromHinshi(const uint8_t* reading, int hinshi);
  virtual bool bSetTrailer(const uint8_t* reading, const uint8_t six[6], uint8_t tag);

  // ---- Batch ----
  void BeginBatch();
  bool bEndBatch();
  bool InBatch() const { return batch_; }

  // ---- State for the layers above and for tests ----
  bool IsLoaded() const { return loaded_; }
  // Advances whenever the segments are read from the file afresh: whatever was derived from
  // them (a set's merged candidate list) is out of date.
  uint32_t nLoadCount() const { return load_count_; }
  bool IsUserFile() const { return ext_.IsUser(); }
  const CDicHeaderSeg& Header() const { return header_; }
  const CDicExtHeaderSeg& ExtHeader() const { return ext_; }
  const CDicBlockTable& Table() const { return table_; }
  const CDicCodeTableSeg& Codes() const { return codes_; }
  const CDicSingleYomiSeg& SingleYomi() const { return single_; }
  const CDicFixedRecSeg& Summaries() const { return summary_; }
  const CDicPairYomiSeg& PairYomi() const { return pair_; }
  CDicYomiGroup& Group() { return group_; }
  CDicBlock& Block() { return block_; }

 protected:
  // Open and load; user = the class expects a user dictionary.
  bool bOpenAndLoad(bool user);
  // With the file open: whether the loaded segments still describe it.
  bool bStillLoaded();
  // Loads the learning segments of a user dictionary (the system class has none).
  virtual bool bLoadUserSegments();
  // Loads the header and extended header and checks magic, version and user flag.
  bool bLoadHeaders(bool user);
  bool bCheckDirectory(uint32_t fileSize, bool user);
  // The segment directory of a version-8 file with 11 segments, against the layout such files
  // keep.
  bool bLayoutIsCurrent(bool user) const;
  // Whether the directory in memory, written under the given header version, would be accepted
  // by the next open: a version-8 file has the current segment count and layout.
  bool bDirectoryOpensAs(uint8_t version) const;
  // Writes a complete new dictionary into the freshly created, empty file.
  bool bWriteNewFile(const uint8_t* title, bool user);
  // Everything a store writes after the block list changed.
  bool bWriteBackStore(const uint8_t* reading);
  // Block b moves to now, over bytes it occupies in the table as on disk (before): writes it to
  // a copy behind every block and commits a table that points there, so that it can then be
  // written in its place. A failed write ends writing (FailWrite).
  bool bCommitCopyFirst(uint32_t b, const CDicBlockTable::Snapshot& before,
                        const DicBlockRec& now);
  bool bGrowAndClear(uint32_t needed, uint32_t seg);
  bool bFlushBatchBlock();
  // A block was written at offset: from memory (checked by construction), or moved as it was
  // (checked when its old place was).
  void NoteWritten(uint32_t offset, bool checked = true);
  bool bWriteTables();
  bool bSaveTable();
  bool bSplitAndReload(const uint8_t* reading);
  void FailWrite();
  bool bWritable();
  // The next serial of the extended header's counter.
  uint32_t NextSerial();
  bool bBuildResults(const DICENUMRANGE* range, uint32_t flags, const DICSEARCHOPT* opt);
  bool bWalkForResults(DICENUMRANGE* range, uint32_t flags, const DICSEARCHOPT* opt,
                       int32_t* progress, int32_t* state);
  // Adds a word, or gives a replaceable word of the same form the key's kind; front: a new
  // word goes before the reading's other words.
  bool bAddOrReplace(const DICWORDKEY& key, const DICSEARCHOPT* opt, const DICPAIRREC* pair,
                     bool limit, bool front);
  // Finds the key's word in its reading (DICERR_NOWORD when absent), changes it with edit and
  // stores the reading back.
  template <typename Edit>
  bool bEditFoundWord(const DICWORDKEY& key, const DICSEARCHOPT* opt, Edit edit);
  // The word a comment goes to, its reading loaded for an update; DICERR_NOWORD when the
  // reading cannot be loaded or lacks the word.
  bool bFindCommented(const DICWORDKEY& key, const DICSEARCHOPT* opt, uint32_t* i);

  bool loaded_ = false;
  uint32_t load_count_ = 0;
  CDicHeaderSeg header_;
  CDicExtHeaderSeg ext_;
  CDicSingleYomiSeg single_;
  CDicCodeTableSeg codes_;
  CDicFixedRecSeg summary_;
  CDicBlockTable table_;
  CDicPairYomiSeg pair_;
  CDicTextTable text_;
  bool text_tried_ = false;
  CDicYomiGroup group_;
  CDicBlock block_;
  // Blocks read lately, while the file is open for reading only.
  CDicBlockCache block_cache_;
  // File offsets of the blocks checked as a whole since the file was loaded.
  std::unordered_set<uint32_t> checked_;

  // Walk state.
  int32_t cur_block_ = 0;
  int32_t first_block_ = 0;
  int32_t span_ = 0;
  bool walk_restart_ = false;
  uint8_t walk_reading_[kMaxYomiBytes + 2] = {};
  int32_t comment_pos_ = 0;
  uint32_t example_pos_ = 0;
  std::unique_ptr<CDicWordList> results_;
  uint32_t hand_out_ = 0;
  std::unique_ptr<CDicItemBuf> example_area_;

  bool batch_ = false;
  bool block_dirty_ = false;
};

}  // namespace ovra::dic
