// The kanji search page's result records, their sort by any list column and the texts of the
// list's columns.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "outside/ovra13te/ovra13te.h"

namespace ovra::cp {

struct KANJIREC {
  uint32_t failed = 0;  // the information look-up failed
  uint16_t sjis = 0;    // two-byte Shift-JIS code, 0 when the character has none
  uint16_t ucs = 0;
  KJINFO info{};
};

constexpr int kKanjiSortColumns = 15;
constexpr int kSortDescending = 0x100;
constexpr int kDefaultSortKey = 12;  // SJIS

struct KANJISORTCOL {
  int comparator;
  int key;
  int width;           // in half base text heights
  const char16_t* name;  // INI word and column title
};
const KANJISORTCOL* CpKanjiSortColumns();

// Text comparison of the user's locale over Shift-JIS texts (negative, 0, positive).
using CpTextCompare = std::function<int(const std::string&, const std::string&)>;
int CpCompareBytes(const std::string& a, const std::string& b);

// The n-th ","-token of a Shift-JIS text (0-based), false when it has fewer; n = 2 gives the
// rest after the second ",".
bool CpReadingToken(const char* text, size_t cap, int n, std::string* out);

// Sorts the records with a comparator (0, 2-14), stably.
void CpSortKanjiRecords(std::vector<KANJIREC>* records, int comparator,
                        const CpTextCompare& compare = CpCompareBytes);

// The text of a list column for a record (Shift-JIS; columns 0 and 10 are drawn by the page).
std::string CpKanjiColumnText(const KANJIREC& record, int key);

}  // namespace ovra::cp
