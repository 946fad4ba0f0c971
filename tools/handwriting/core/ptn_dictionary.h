// Pattern dictionaries: the shipped "CRECS13.PTN" and the optional user dictionary, both of one
// format, read defensively: every offset, bucket word, template and segment count is checked
// against the file and its sub-dictionary. A damaged part is left out and the rest still serves:
// a bad index pair loses its own sub-dictionary only, and a template whose segment count
// disagrees with the templates after it is read up to where the next one starts, so the rest of
// its bucket is read as written. What was left out is reported (pattern_damaged) so that the
// user can be told.
//
// File: +0 magic 0x02000100, +4 not examined, +8 index of 65 pairs (size, offset), +528 data.
// Sub-dictionary: +0 21 bucket words (start in units of 16 bytes, 0 = empty; 32 words of room),
// +64 class mask, +68 flags (bit 0: only when the mode mask equals the class mask; bit 1: the
// templates are quick-writing variants of characters that have templates elsewhere), buckets.
// Bucket: +0 16-bit template count, +16 templates {code, segment count m, m × (x1,y1,x2,y2) as
// signed bytes}.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/handwriting/core/hw_types.h"

namespace hw {

constexpr uint32_t kPtnMagic = 0x02000100;
constexpr uint32_t kPtnHeaderSize = 528;
constexpr int kPtnIndexPairs = 65;
constexpr int kMaxSubDics = 64;
constexpr int kBuckets = 21;
constexpr uint32_t kSubDicHeaderSize = 72;
constexpr uint32_t kDicFlagModeOnly = 1;
constexpr uint32_t kDicFlagVariants = 2;

enum PtnKind : uint16_t { kKindEnd = 0, kKindPattern = 1, kKindUser = 2 };

struct PtnSubDicWalk;

struct PTNDICENTRY {
  uint16_t kind;
  const uint8_t* data;
  uint32_t class_mask;
  uint32_t flags;
  uint32_t size;
  // Where each template of each bucket starts and how many segments it holds, found when the
  // sub-dictionary was loaded; null reads the counts as written.
  const PtnSubDicWalk* walk = nullptr;
};

// One template's record as the load found it: its offset in the sub-dictionary, its segment
// count (bounded by where the next template starts) and the offset of the next template of its
// bucket (0 after the last).
struct PtnRecord {
  uint32_t pos;
  uint16_t segs;
  uint32_t next;
};

struct PtnSubDicWalk {
  uint32_t first[21] = {};   // offset of bucket b's first template (0: none)
  uint16_t count[21] = {};   // templates of bucket b that can be read
  std::vector<PtnRecord> records;  // every readable template, by offset
  bool damaged = false;      // a bucket or a template had to be left out or re-bounded
  const PtnRecord* Find(uint32_t pos) const;
};

// A template as read: code (0 read as 0x8140), its segments, its stroke count, and where it is.
struct PtnTemplate {
  uint16_t code;
  STROKESEGS segs;
  const uint8_t* where;
};

class PtnDictionaries {
 public:
  // Loads the user dictionary, then the pattern dictionary, from files: 0, 100 or 101.
  // Paths that name no folder are taken in install_folder (never the current directory).
  // An empty pattern path reads "HIREC32.INI" [HRHF] RECDIC (default "CRECS.PTN").
  int TegakiLoadDic(const std::u16string& install_folder, const std::u16string& pattern_path);
  // From bytes in memory (the file loaders and the tests).
  int LoadPatternBytes(std::vector<uint8_t> bytes);  // 0 or 101
  int LoadUserBytes(std::vector<uint8_t> bytes);     // 0 (a wrong magic is no user dictionary)
  void TegakiFreeDics();

  // The sub-dictionaries for a mode mask, user ones first.
  std::vector<const PTNDICENTRY*> TegakiSelectDics(uint32_t mode_mask) const;

  const std::vector<PTNDICENTRY>& pattern_entries() const { return pattern_; }
  const std::vector<PTNDICENTRY>& user_entries() const { return user_; }
  // The pattern dictionary was read but part of it had to be left out (an index pair, a bucket
  // or a template that does not fit) or a template re-bounded: recognition works with the rest.
  bool pattern_damaged() const { return pattern_damaged_; }

  // Walks one bucket: count of templates that can be read, then each one in order. A template
  // that does not fit in its sub-dictionary ends the bucket.
  static int BucketCount(const PTNDICENTRY& e, int bucket, uint32_t* first);
  // Reads the template at *pos and advances *pos; false when it does not fit.
  static bool ReadTemplate(const PTNDICENTRY& e, uint32_t* pos, PtnTemplate* out);
  // Decodes a template again from its place (the rule checks).
  static bool DecodeAt(const PTNDICENTRY& e, const uint8_t* where, PtnTemplate* out);

 private:
  std::vector<uint8_t> pattern_bytes_;
  std::vector<std::vector<uint8_t>> user_blocks_;
  std::vector<PTNDICENTRY> pattern_;
  std::vector<PTNDICENTRY> user_;
  std::vector<PtnSubDicWalk> pattern_walks_;
  std::vector<PtnSubDicWalk> user_walks_;
  bool pattern_damaged_ = false;
};

// Finds where every template of a sub-dictionary starts (the load does this once per
// sub-dictionary). A template's segment count is trusted when the templates after it in its
// bucket read on from where it ends; otherwise its record ends where the rest of the bucket
// reads on, and it is read up to there.
PtnSubDicWalk PtnWalkSubDic(const uint8_t* data, uint32_t size);

// Resolves a profile or dictionary file name: names without a folder go to install_folder.
std::u16string HwResolveInInstall(const std::u16string& install_folder, const std::u16string& name);

}  // namespace hw
