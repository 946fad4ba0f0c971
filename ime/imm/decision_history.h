// Recording committed results in the history rings of the settings block, and the history
// file that keeps the rings from one start of the system to the next.
//
// Every change of a ring runs under the named history mutex; a ring whose header another
// process left out of range is reset before anything is written into it, so a bad header can
// never send a write outside the block.
//
// History file ("OVRARH.BIN" in the user's private settings folder, else the install folder):
//   +0  "OVRA RESULT STRING HISTORY", zero-padded to 28 bytes
//   +28 format (3; 2 is a file without the deleted-candidate list)   +29 2
//   +30 scrambling key                                                 +31 saving mode
//   then ring 1 (saving mode 3 only), ring 2 (modes 2 and 3), 12,312 bytes each, scrambled,
//   then (format 3) the 1,024-byte deleted-candidate list in its scrambled stored form.
// A scrambled ring is the DECISIONHIST with all six header integers stored big-endian (the
// last source id and the record count are always written as 0, so only version, ring size,
// write position and flags carry anything), then every byte of header and ring XORed with
// the key. Loading checks the header and walks every record; a ring that does not check out
// is loaded empty.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/decision_hist.h"
#include "common/settings_block.h"

namespace ovra::imm {

// Offsets inside a 73-byte clause record (BUNSETSUREC) that the recorder reads.
namespace clause_rec {
constexpr int kSize = 73;
constexpr int kHeadHyokiBytes = 0;  // written stem, in bytes
constexpr int kTailYomiLen = 1;
constexpr int kFlags = 2;           // 32-bit
constexpr int kAttr = 6;            // WORDATTR: the first six bytes go into the record
constexpr int kNewPhrase = 10;      // bit 7: the clause starts a new phrase
constexpr int kClassByte = 13;      // low 3 bits: the word's class
constexpr int kClauseByte = 23;
constexpr int kRebuiltMark = 71;
}  // namespace clause_rec

// The engine's committed result as the recorder takes it.
struct CommittedResult {
  const uint8_t* reading = nullptr;         // half-width katakana bytes
  const int32_t* readingClauses = nullptr;  // clauseCount + 1 byte offsets, the first 0
  const char16_t* written = nullptr;
  const int32_t* writtenClauses = nullptr;  // clauseCount + 1 unit offsets, the first 0
  const uint8_t* clauseRecords = nullptr;   // clauseCount records of 73 bytes
  int clauseCount = 0;
  bool continuation = false;  // the engine marked it as continuing the previous result
};

// Validates, builds and stores one record (R reading bytes, W written units, e clause byte,
// f reading stem, c written stem, g kind). False when a rule refuses it.
bool AddHistoryRecord(DECISIONHIST* ring, const std::u16string& lockName, int readingLen,
                      int writtenLen, int clauseByte, int readingStem, int writtenStem, int kind,
                      const uint8_t* reading, const char16_t* written, const uint8_t* attr6);

// Records a committed result clause by clause; stops at the first refused clause (earlier
// ones stay). A one-clause result whose written form begins with U+3000 or U+0020 is not
// recorded.
bool AddCommittedResult(DECISIONHIST* ring, const std::u16string& lockName, int32_t sourceId,
                        const CommittedResult& result);
// Records a text without reading as one record.
bool AddCommittedText(DECISIONHIST* ring, const std::u16string& lockName, int32_t sourceId,
                      const char16_t* text, int length);

// A linear copy of the ring (oldest record first), taken under the lock; null without memory.
std::unique_ptr<DECISIONHIST> CopyHistoryRing(const DECISIONHIST* ring,
                                              const std::u16string& lockName);
// Forgets the ring's records: last source 0, write position 0, wrapped flag cleared.
void ClearHistoryRing(DECISIONHIST* ring, const std::u16string& lockName);

// The history file of this user: the private settings folder or the install folder (+266),
// with "OVRARH.BIN"; empty when there is neither.
std::u16string HistoryFilePath(const SETTINGSBLOCK* block);

// With "確定語保存" (+792) 2 or 3 and a path: writes the file (ring 1 only with mode 3), the
// rings copied under the lock; the file is replaced whole or not at all.
bool SaveHistoryFile(const SETTINGSBLOCK* block, const std::u16string& path,
                     const std::u16string& lockName);
// With mode 2 or 3 and a path: loads the rings the file holds and the current mode keeps, and
// the deleted-candidate list into +67556 (empty when none was read). A file with another
// title or format is ignored.
void LoadHistoryFile(SETTINGSBLOCK* block, const std::u16string& path,
                     const std::u16string& lockName);

// The writer's scrambling key (files carry their own; any byte reads back).
constexpr uint8_t kHistoryFileKey = 0x6B;
constexpr int kHistoryFileHeader = 32;

}  // namespace ovra::imm
