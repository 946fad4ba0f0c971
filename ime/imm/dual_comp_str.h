// Dual strings: texts the module must offer both narrow (Shift-JIS, or the reading's
// half-width katakana bytes) and wide (UTF-16), converted lazily, side by side.
//
// A composition string carries clause boundaries, one attribute per unit, a cursor and a delta
// start that must stay on the same characters in both forms: the other side is built segment
// by segment, a segment ending wherever a position or an attribute changes, so every position
// lands exactly on the converted form of its character.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ime/imm/code_converter.h"

namespace ovra {
class CDualString;
}  // namespace ovra

namespace ovra::imm {

using ovra::CDualString;

// One side of a composition string.
template <typename Ch>
struct CCompSide {
  std::basic_string<Ch> text;
  // ClauseCount() + 1 offsets, the first 0 and the last the text length; none for an empty
  // text.
  std::vector<int32_t> clauses;
  std::vector<uint8_t> attrs;  // one per unit, or none
  bool hasAttrs = false;
  int32_t cursor = 0;
  int32_t deltaStart = 0;

  int ClauseCount() const { return clauses.empty() ? 0 : static_cast<int>(clauses.size()) - 1; }
  // Takes the offsets when they are usable (count > 0, first 0, last the length, none
  // decreasing and none past the end); otherwise one clause covers the text.
  void SetClauses(int count, const int32_t* offsets);
};
using CWideSide = CCompSide<char16_t>;
using CNarrowSide = CCompSide<char>;

class CDualCompStr {
 public:
  // An empty wide side.
  CDualCompStr();
  // A wide side only (attrs may be null: no attributes).
  CDualCompStr(const char16_t* text, int length, int clauseCount, const int32_t* clauses,
               const uint8_t* attrs, int cursor, int deltaStart);
  // A narrow side only.
  CDualCompStr(const char* text, int length, int clauseCount, const int32_t* clauses,
               const uint8_t* attrs, int cursor, int deltaStart);
  explicit CDualCompStr(const CNarrowSide& narrow);
  CDualCompStr(const CDualCompStr& other);
  CDualCompStr& operator=(const CDualCompStr& other);
  virtual ~CDualCompStr();

  // The wide side, built from the narrow one on first use (null when neither exists).
  const CWideSide* GetWide();
  // The narrow side, built from the wide one on first use.
  const CNarrowSide* GetNarrow();

 protected:
  virtual const CToNarrowConverter& WideToNarrow() const { return WideToAnsiConverter(); }
  virtual const CToWideConverter& NarrowToWide() const { return AnsiToWideConverter(); }

 private:
  std::unique_ptr<CWideSide> wide_;
  std::unique_ptr<CNarrowSide> narrow_;
};

// The reading of a composition: its narrow side is the engine's reading in half-width
// katakana bytes, shown wide as full-width katakana.
class CDualRegularizedReadCompStr : public CDualCompStr {
 public:
  using CDualCompStr::CDualCompStr;

 protected:
  const CToWideConverter& NarrowToWide() const override { return ReadingToWideConverter(); }
};

// Composition and result strings applied to an input context, and inserted texts.
class CWinDualCompStr : public CDualCompStr {
 public:
  using CDualCompStr::CDualCompStr;

 protected:
  const CToNarrowConverter& WideToNarrow() const override;
  const CToWideConverter& NarrowToWide() const override;
};

// A one-character composition of a Latin character (Latin-1 narrow side).
class CLatin1DualCompStr : public CDualCompStr {
 public:
  using CDualCompStr::CDualCompStr;

 protected:
  const CToNarrowConverter& WideToNarrow() const override { return WideToLatin1Converter(); }
  const CToWideConverter& NarrowToWide() const override { return Latin1ToWideConverter(); }
};

// A text drawn in a given font: its narrow side is in the font's character set.
class CDualCompStrWithFont : public CDualCompStr {
 public:
  CDualCompStrWithFont(CDualString& fontName, CDualString& text);

 protected:
  const CToNarrowConverter& WideToNarrow() const override { return toFont_; }
  const CToWideConverter& NarrowToWide() const override { return fromFont_; }

 private:
  CWideToCodePage toFont_;
  CCodePageToWide fromFont_;
};

}  // namespace ovra::imm
