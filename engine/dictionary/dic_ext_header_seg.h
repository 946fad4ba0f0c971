// CDicExtHeaderSeg: the 256-byte extended header at file offset 256 (segment 0 of its own
// directory): format words, counts, the serial counter and the segment directory.
//
// Byte map (big-endian):
//   0    46  23 format words (limits and constants; word 22 = user-dictionary flag)
//   46   18  zero
//   64   14  7 words: segment count (11), summary count, block count, head block, largest trie,
//            record and data parts of any block
//   78   12  3 32-bit words: 78 word serial counter; 82 write generation (zero in new files,
//            advanced by every save of this header); 86 reserved (zero in new files, carried
//            unchanged)
//   90   6   3 words: 90 written-back mark, 92 and 94 the two sizes of segment 9
//   96   32  bytes carried unchanged (zero in new files)
//   128  128 segment directory: 16 pairs of 32-bit offset and 32-bit length; pairs at or beyond
//            the segment count are zero
//
// Segments by directory index: 0 extended header, 1 single-character reading table, 2 code
// table, 3 word-pair area, 4 recent-record ring, 5 state block (3-5 user dictionaries only),
// 6 attribute summaries, 7 block table, 8 block area, 9 two-byte reading index, 10 text table.
// Segments 9, 6, 7 and 8 lie in that order at the end of the file so that they can grow.
#pragma once

#include <cstdint>

#include "engine/dictionary/dic_segment.h"

namespace ovra::dic {

constexpr uint32_t kExtHeaderOffset = 256;
constexpr uint32_t kExtHeaderBytes = 256;
constexpr uint32_t kFormatWords = 23;
constexpr uint32_t kDirEntries = 16;
constexpr uint32_t kCurrentSegCount = 11;
constexpr uint32_t kSegGrowStep = 1024;

enum DicSegIndex : uint32_t {
  kSegExtHeader = 0,
  kSegSingleYomi = 1,
  kSegCodeTable = 2,
  kSegWordPair = 3,
  kSegRecentRing = 4,
  kSegStateBlock = 5,
  kSegSummary = 6,
  kSegBlockTable = 7,
  kSegBlockArea = 8,
  kSegPairYomi = 9,
  kSegTextTable = 10,
};

// Format word indexes.
enum DicFormatWord : uint32_t {
  kFmtMaxYomi = 0,
  kFmtMaxHyoki = 1,
  kFmtAttrLen = 2,
  kFmtBlockRecLen = 3,
  kFmtEndByte = 4,
  kFmtKeyLen = 5,
  kFmtSummaryRecLen = 6,
  kFmtMaxSummaries = 7,
  kFmtMaxBlocks = 8,
  kFmtMaxTrieBytes = 9,
  kFmtMaxRecBytes = 10,
  kFmtMaxDataBytes = 11,
  kFmtUserFlag = 22,
};

struct DicDirPair {
  uint32_t offset = 0;
  uint32_t length = 0;
};

class CDicExtHeaderSeg : public CDicBufSegment {
 public:
  CDicExtHeaderSeg() { bReset(); }

  // Reads the 256 bytes and converts them.
  bool bLoad(CDicFile* file, uint32_t offset, uint32_t size) override;
  // Writes bytes 64-255 (the format words stay as the file has them).
  bool bSave(CDicFile* file, uint32_t offset, uint32_t size) override;
  // Sets the default format words and zeroes everything else but the user flag.
  bool bReset() override;
  // Writes all 256 bytes (used when a file is created).
  bool bWriteAll(CDicFile* file, uint32_t offset, uint32_t size);

  // Converts a 256-byte image (FromImage) and builds one (ToImage).
  void FromImage(const uint8_t* image);
  void ToImage(uint8_t* image) const;

  void SetSegCount(uint16_t n) { words_[0] = n; }
  bool bSetSummaryCount(uint32_t n);
  bool bSetBlockCount(uint32_t n);
  bool bSetHeadBlock(uint32_t n);
  bool bSetMaxTrieBytes(uint32_t n);
  bool bSetMaxRecBytes(uint32_t n);
  bool bSetMaxDataBytes(uint32_t n);
  void SetWord78(uint32_t v) { serial_ = v; }
  uint32_t nWriteGeneration() const { return w82_; }

  // Freshness. Every save of the header advances the write generation, and every write of a
  // dictionary saves the header, so the 256 bytes on disk change with every write whatever the
  // file's times say. The segment keeps the bytes it last read or wrote; SameAsOnDisk tells
  // whether a fresh read of them still matches.
  bool SameAsOnDisk(const uint8_t image[kExtHeaderBytes]) const;
  void ForgetDisk() { disk_known_ = false; }

  uint16_t nSegCount() const { return words_[0]; }
  uint16_t nSummaryCount() const { return words_[1]; }
  uint16_t nBlockCount() const { return words_[2]; }
  uint16_t nHeadBlock() const { return words_[3]; }
  uint16_t nMaxTrieBytesWord() const { return words_[4]; }
  uint16_t nMaxRecBytesWord() const { return words_[5]; }
  uint16_t nMaxDataBytesWord() const { return words_[6]; }
  uint32_t nWord78() const { return serial_; }
  uint16_t nFormat(uint32_t i) const { return i < kFormatWords ? format_[i] : 0; }
  void SetFormat(uint32_t i, uint16_t v) {
    if (i < kFormatWords) format_[i] = v;
  }
  uint16_t nWord90() const { return w90_; }
  void SetWord90(uint16_t v) { w90_ = v; }
  uint16_t nWord92() const { return w92_; }
  void SetWord92(uint16_t v) { w92_ = v; }
  uint16_t nWord94() const { return w94_; }
  void SetWord94(uint16_t v) { w94_ = v; }
  bool IsUser() const { return format_[kFmtUserFlag] != 0; }

  const DicDirPair& Dir(uint32_t i) const { return dir_[i < kDirEntries ? i : 0]; }
  void SetDir(uint32_t i, uint32_t offset, uint32_t length) {
    if (i < kDirEntries) dir_[i] = {offset, length};
  }

  bool bLoadSeg(CDicFile* file, CDicSegment* seg, uint32_t i);
  bool bSaveSeg(CDicFile* file, CDicSegment* seg, uint32_t i);

  // Makes growable segment i (9, 6 or 7) hold `needed` bytes. When the needed bytes are less
  // than the room up to the next segment, false and nothing changes. Otherwise the segment's
  // length and the offsets of the later segments of the chain grow by the smallest multiple of
  // 1,024 that leaves more room than needed (at least 1,024), and the result is true: the
  // caller must then move the blocks in front of the new block-area start and save the
  // extended header. *grown receives the growth. Any other index: false.
  bool bGrowSeg(uint32_t needed, uint32_t i, uint32_t* grown = nullptr);

 private:
  uint16_t format_[kFormatWords] = {};
  uint16_t words_[7] = {};
  uint32_t serial_ = 0;
  uint32_t w82_ = 0;
  uint32_t w86_ = 0;
  uint16_t w90_ = 0;
  uint16_t w92_ = 0;
  uint16_t w94_ = 0;
  uint8_t carried_[32] = {};
  DicDirPair dir_[kDirEntries];
  uint8_t disk_[kExtHeaderBytes] = {};
  bool disk_known_ = false;
};

}  // namespace ovra::dic
