// What the palette shows of a recognition result: the candidate strings with their extra forms
// (filled shapes, half-width forms) and the tip text that names a candidate (its kanji readings,
// or a symbol name from the palette's string table).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace hw {

// HWRESULT up to and including its position kind: what the palette keeps of the last result.
constexpr size_t kKeptResultSize = 82;
constexpr int kResultEntries = 10;
constexpr int kMaxCandidates = 20;

enum HwExtras : uint32_t { kExtraHalfWidth = 1, kExtraFilledShapes = 2 };

// The candidate strings of an HWRESULT (84 bytes, or at least kKeptResultSize): each entry's
// code as one UTF-16 character, followed by its filled form (☆ → ★ …) or, failing that, its
// half-width form when it has one and the extras ask for it. A count above 10 reads 10.
std::vector<std::u16string> HwExpandCandidates(const uint8_t* result, uint32_t extras);
// The half-width form of one character (ガ → ｶﾞ, Ａ → A); the character itself when it has none.
std::u16string HwToHalfWidthString(char16_t c);

// --- Tips -----------------------------------------------------------------------------------

// The string-table text of a symbol-name id (1-206 as the palette's table numbers them), or
// null for an id without text.
const char16_t* HwSymbolText(int id);
// The string id naming `ch` from the fixed rules (digits, letters, ASCII symbols, kana and
// other script ranges, single symbols); 0 when nothing names it. The kanji readings, which
// come first for characters above U+007F, are not consulted here.
int HwSymbolId(char16_t ch);

// Reading lists of a kanji as the kanji library gives them: two code page 932 lists of items
// separated by commas. Answers false when the library has nothing for the character.
using HwKanjiInfoFn = std::function<bool(char16_t ch, std::string* on, std::string* kun)>;

// The tip text of a candidate: its readings (one list per line, commas shown as 、), else its
// symbol name; empty when nothing names it. Cut like the tip's 80-byte buffer.
std::u16string HwCandidateTip(const std::u16string& candidate, const HwKanjiInfoFn& kanji);
// The readings text of two lists, empty when both are empty.
std::u16string HwReadingsTip(const std::string& on, const std::string& kun);
// At most 80 bytes of code page 932, never splitting a character.
std::u16string HwCutTip(const std::u16string& text);

}  // namespace hw
