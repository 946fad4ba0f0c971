// The fixed tables of the palette's code-table and symbol pages: the Unicode blocks, the
// ordinary symbol categories, the built-in special symbol fonts and the parser of the special
// font entries of the settings, the zoom list, and the item numbering of the Western and
// Unicode tables.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ovra::cp {

// --- Unicode table ---------------------------------------------------------------------------
struct CpUnicodeBlock {
  char16_t start;
  const char16_t* name;
};
constexpr int kUnicodeBlockCount = 66;
const CpUnicodeBlock* CpUnicodeBlocks();
// The index of the last block whose start is not above code.
int CpUnicodeBlockOf(char32_t code);
constexpr int kUnicodeItemCount = 0xFFFD - 0x20 + 1;  // U+0020 .. U+FFFD
// Surrogate halves are not characters: they cannot be selected, committed or copied.
bool CpUnicodeSelectable(int item);
// The first selectable item at or after the code's item (skipping the surrogates), -1 outside.
int CpUnicodeItemOfCode(char32_t code);
// The stored code: below 0x20 and from 0xFFFE on, and the surrogates, start at 0x20.
char16_t CpUnicodeStoredCode(int64_t value);

// --- Western table -----------------------------------------------------------------------------
constexpr int kWesternItemCount = 224;
// The stored code: below 32 or from 256 on gives 32.
uint8_t CpWesternStoredCode(int64_t value);

// --- Symbol table ----------------------------------------------------------------------------
constexpr int kSymbolCategoryCount = 13;
// The category names of the ordinary branch, in order, and the characters of category
// 1..13 (all of them two-byte Shift-JIS characters).
const std::u16string& CpSymbolCategoryNames();  // "記号・マーク,括弧,..."
std::u16string_view CpSymbolCategoryChars(int category);

struct CpSpecialSymbolFont {
  std::u16string display;  // shown in the tree
  std::u16string face;
  int fontIndex = -1;      // index in the symbol-charset font list, -1 when not installed
  std::vector<uint8_t> codes;
};
constexpr int kSpecialEntriesMax = 200;
// The thirteen built-in entries, used when the settings hold none.
std::vector<CpSpecialSymbolFont> CpBuiltinSpecialFonts();
// One "特殊記号表%d" value: "face,display,codes..." with codes "%X" or "%X-%X" (0x20-0xFF).
// False when the value has no face.
bool CpParseSpecialSymbolEntry(std::u16string_view value, CpSpecialSymbolFont* out);
// Reads the entries numbered from 1 through read(number, value) (false when the key is
// missing): past a missing number only while the number is below maxNumber (at most 200);
// no entry at all gives the built-in ones. Entries are then kept only when faceIndex (the face's
// index in the symbol-charset font list, -1 when absent) finds their font.
std::vector<CpSpecialSymbolFont> CpReadSpecialSymbolFonts(
    const std::function<bool(int, std::u16string*)>& read, int maxNumber,
    const std::function<int(const std::u16string&)>& faceIndex);

struct CpZoomStep {
  const char16_t* text;
  int cell;
};
constexpr int kZoomStepCount = 8;
const CpZoomStep* CpZoomSteps();
// The cell size of a zoom text, 12 ("100%") for a text not in the list.
int CpZoomCellOfText(std::u16string_view text);

// "%d,%d" of the symbol page's index: branch (anything but 0 or 1 gives 0) and item.
void CpParseSymbolIndex(std::u16string_view value, int* branch, int* item);

}  // namespace ovra::cp
