// Romaji and kana input table: typed key sequences and the kana they become.
//
// The table itself is the flat image ROMAJITBL, which lives in the key and input tables shared by
// every engine instance; a CRomajiTable works directly on it. Keys are at most 4 units, results
// at most 6 units, entries sorted by key unit by unit and prefix-free (no complete key starts
// another), so an incremental match narrows a run of entries one typed unit at a time, the first
// step through the per-unit index.
//
// Three key units no keyboard produces are markers:
//   0x1D before the last unit   matches only when that unit was typed with Shift
//   0x1E after the first unit   the fallback for that unit when nothing else matches
//   0x1F after the first unit   the unit doubled (tt gives ッ)
// Result units 0x10-0x14 stand for the extra kana reading bytes 0xE0-0xE4.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "ime/ce/ce_types.h"

namespace ovra::ce {

// Errors of the last insert (CRomajiTable::lastError).
enum RomajiError : int {
  kRomajiOk = 0,
  kRomajiNoImage = 1,
  kRomajiTooLong = 2,
  kRomajiFull = 3,
  kRomajiDuplicate = 4,
  kRomajiCollision = 5,
  kRomajiNoText = 6,
};

// Conversion mode bits of nRomajiToYomi.
constexpr int kRomajiFinish = 0x1;  // the run will not continue: flush what is left
constexpr int kRomajiStrict = 0x2;  // no romaji recovery: stop at the first unit that fails

constexpr uint16_t kMarkShift = 0x1D;
constexpr uint16_t kMarkFallback = 0x1E;
constexpr uint16_t kMarkDouble = 0x1F;

// A typed byte as a table unit (half-width katakana to U+FF61-U+FF9F) and back.
uint16_t SjisToWide1(uint8_t b);
uint8_t WideToYomi1(uint16_t u);

class CRomajiTable {
 public:
  CRomajiTable() = default;
  virtual ~CRomajiTable() = default;
  CRomajiTable(const CRomajiTable&) = delete;
  CRomajiTable& operator=(const CRomajiTable&) = delete;

  // Binds the table to an image. A null image or one whose count is above 550 is refused (0).
  // An empty image with the fill flag receives the built-in table; an empty image without it is
  // cleared. An image with entries that is not well formed (another process may have written
  // it) is replaced by the built-in table rather than used.
  int Bind(ROMAJITBL* image);
  ROMAJITBL* Image() const { return image_; }

  // Feeds units [start, count) of a key (count at most 4); start 0 begins a new match. 1 when
  // exactly one entry remains and its key has exactly count units.
  virtual int Match(const uint16_t* units, int count, int start);

  // Converts typed bytes into reading bytes. *yomiLen holds the reading capacity on entry (the
  // buffer holds one byte more for the terminator) and the reading length on return. map gets
  // one entry per reading byte plus one: the typed index where that byte's unit starts, -1 for
  // bytes from the middle of a unit; the last entry is the number consumed. shift (may be null)
  // holds one flag per typed byte. Returns the number of typed bytes consumed.
  int nRomajiToYomi(const uint8_t* typed, uint8_t* yomi, int typedCount, int* yomiLen,
                    int16_t* map, const uint8_t* shift, int mode);

  int AddEntry(const uint8_t* key, int keyLen, const uint8_t* result, int resultLen, int replace);
  int RemoveEntry(const uint8_t* key, int keyLen);
  void Clear();
  // Loads an image given in pieces (count 1-550). The image is checked whole before anything is
  // changed: entry lengths, text offsets (back to back from 0, within the text area), key order
  // and the index words must all agree; a bad image is refused (0) and the table kept.
  int LoadImage(uint32_t count, uint32_t flags, const uint32_t* index, const ROMAJIENTRY* entries,
                const uint16_t* text);
  int GetCount() const;
  // Reloads the punctuation entries for the style bits (0x8 ",", 0x4 ".", 0x2 "[" "]", 0x1 "/").
  void SetPunctuation(int styleBits);
  // Text units in use (the end of the last entry's result).
  int TextUnits() const;

  int lastError = kRomajiOk;

  // The built-in table (9,192 bytes, flag word 0x2).
  static const ROMAJITBL& Builtin();
  // Checks a whole image; false when any count, length, offset, order or index word is wrong.
  static bool bValidImage(const ROMAJITBL& image);

 protected:
  // The ordinary match without collection (used for the marker keys as well).
  int MatchCore(const uint16_t* units, int count, int start);
  int KeyUnit(int entry, int k) const;  // -1 past the key or outside the text area
  uint16_t Fold(uint16_t u) const;
  bool bWriteResult(int entry, uint16_t* out, int16_t* outMap, int* outLen, int cap, int typedPos);

  ROMAJITBL* image_ = nullptr;
  int rangeStart_ = 0;
  int rangeCount_ = 0;
};

// The variant every engine instance creates: it can also collect the kana a half-typed unit
// could still become (the prediction of the reading being typed asks for them).
class CRomajiCollectTable : public CRomajiTable {
 public:
  int Match(const uint16_t* units, int count, int start) override;

  // The kana strings the unconverted typed units could become; empty when the typed text
  // already yields reading. attrs (may be null) gives Shift as bit 0x02.
  std::set<std::string> CollectCompletions(const uint8_t* typed, const uint8_t* attrs, int count);

 private:
  void Record(const uint16_t* units, int count);
  void Add(const std::string& s);

  bool collecting_ = false;
  int deepest_ = 0;
  std::set<std::string> collected_;
};

}  // namespace ovra::ce
