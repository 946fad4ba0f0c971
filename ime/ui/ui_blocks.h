// Checked readers of the input-context blocks the UI windows show: the UTF-16 copy of the
// composition, the candidate list with its per-candidate arrays and trailer, and the guide-line
// block. Every offset and length read from a block is checked against the block before use;
// strings end at their terminator or at the block's end, whichever comes first, and are cut to
// the sizes the windows draw, so a damaged block shows less, never reads outside.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/imc_blocks.h"

namespace ovra::ui {

// --- Composition ------------------------------------------------------------------------------

constexpr int kCompMaxChars = 100;  // the writer stores at most 100 characters

struct CompCopy {
  std::u16string text;        // the composition (placeholder "_" included when asked for)
  std::vector<uint8_t> attr;  // one attribute per character of text
  int strLen = 0;             // characters of the composition without the placeholder
  bool placeholder = false;
  uint32_t cursor = 0, delta = 0;
  std::vector<uint32_t> clauses;  // clause boundaries in characters (first 0, last strLen)
};
// Reads the UTF-16 copy of a composition block of `size` bytes. The placeholder takes the given
// attribute. False when the block is too small to hold the copy's header.
bool ReadCompCopy(const uint8_t* block, uint32_t size, uint8_t placeholderAttr, CompCopy* out);

// --- Candidate list -----------------------------------------------------------------------------

// The candidate list of a locked candidate block, read field by field with checks.
class CandList {
 public:
  CandList(uint8_t* block, uint32_t size) : view_(block, size), block_(block), size_(size) {}

  bool Present() const { return size_ >= 144 && Count() > 0; }  // CandHasList
  int Count() const;
  int Selection() const;
  int PageStart() const;
  int PageSize() const;
  void SetPageStart(int start);
  void SetPageSize(int size);

  // Per-candidate fields (index checked; out of range gives empty or 0).
  std::u16string Text(int i) const;
  // The reading part shown after the candidate: bytes of the multibyte reading.
  std::string ReadingPart(int i) const;
  bool HasComment(int i) const;
  bool HasArrow(int i) const;
  std::u16string Comment(int i) const;
  bool LongText(int i) const;
  int Tag(int i) const;
  int Value(int i) const;

  // Trailer.
  int Layout() const;  // 1 = grid
  void SetColumns(int columns);
  bool Shown() const;
  std::string Reading() const;  // multibyte (half-width kana Shift-JIS)
  bool HasSwitchRow() const;
  bool ReadingLineAsked() const;
  int Kind() const;
  int SortState() const;
  std::u16string SwitchText() const;
  std::vector<std::string> AltReadings() const;
  uintptr_t Examples() const;
  int ExampleRequest() const;
  void ClearExampleRequest();

  // CandHasReadingLine: asked for and more than one alternative reading.
  bool HasReadingLine() const { return ReadingLineAsked() && AltReadings().size() > 1; }
  bool HasMorePages() const { return PageSize() < Count(); }
  bool HasSortButtons() const { return Count() > 9; }

 private:
  int32_t Word(uint32_t trailer) const;
  int32_t EntryWord(uint32_t k, int i) const;
  const uint8_t* At(int32_t offsetFromList, uint32_t bytes) const;
  std::u16string WideAt(int32_t offset, size_t maxUnits) const;
  std::string BytesAt(int32_t offset, size_t maxBytes) const;

  CandListView view_;
  uint8_t* block_;
  uint32_t size_;
};

// --- Guide line ---------------------------------------------------------------------------------

struct GuideCopy {
  uint32_t kind = 0;
  std::u16string text;        // guide text (+288, length +284)
  std::vector<uint8_t> attr;  // one per character of text
  int listCount = 0;          // +676
  int listIndex = 0;          // +680
  uint8_t flags = 0;          // +684
  uint32_t typedKind = 0;     // +688
  std::u16string chars;       // +692 list characters or the code's character (at most 10)
  std::u16string typed;       // +854 typed code
  std::u16string comment;     // +1016 comment text
  std::vector<uint16_t> commentIndex;  // +1418, one per clause boundary
};
bool ReadGuideCopy(const uint8_t* block, uint32_t size, GuideCopy* out);

}  // namespace ovra::ui
