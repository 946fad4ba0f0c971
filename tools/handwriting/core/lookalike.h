// Look-alike groups, small/large pairs and position tests: after the matcher has ranked its
// candidates, the size of the ink in the writing cell, the place of its first point and its
// balance reorder characters that shape alone cannot tell apart, and the look-alikes the writer
// may have meant are added next to the recognised one.
#pragma once

#include <cstdint>
#include <string>

#include "tools/handwriting/core/matcher.h"

namespace hw {

struct WritingCell {
  int16_t x, y, width, height;
};

class LookAlike {
 public:
  LookAlike(HWCANDLIST* list, STROKESTATS* stats, uint32_t mode_mask, uint32_t option)
      : list_(list), stats_(stats), mode_(mode_mask), option_(option) {}

  int TegakiFindCandidate(uint16_t code) const;  // 0-9, or 11
  bool TegakiInsertCandidate(int i, uint16_t code, bool before);
  bool TegakiPromoteFirst(const std::u16string& codes, uint16_t fallback);
  bool TegakiApplyGroup(const std::u16string& codes);
  void TegakiApplyPairs();
  // Fills the classes and first/last points; false when no cell is known.
  bool TegakiCellClasses(const WritingCell& cell, const StrokeList& copy);
  void TegakiTinyMarkRules(int n);
  void TegakiVoicingRules();
  void TegakiMarkShapeRules();
  void TegakiPositionRules();

  // The corrections in their order, n = the stroke count of the request's copy.
  void Run(const WritingCell& cell, const StrokeList& copy, int n);

 private:
  uint16_t First() const { return list_->slot[0].code; }
  bool FirstIn(const std::u16string& codes) const;
  bool BothTiny() const;
  bool BothSmall() const;
  bool InkHigh() const;
  void InsertTop(const std::u16string& codes);

  HWCANDLIST* list_;
  STROKESTATS* stats_;
  uint32_t mode_;
  uint32_t option_;
};

// Shift-JIS code of a character (0 when code page 932 has none).
uint16_t Sjis(char16_t c);

}  // namespace hw
