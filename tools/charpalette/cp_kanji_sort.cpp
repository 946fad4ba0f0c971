/*
 * Orders kanji records by a chosen list column and writes the text each column shows.
 * CpSortKanjiRecords hands pairs of records to Compare, which picks a field by the comparator
 * number and, for most columns, settles ties by Shift-JIS code through BySjis. Ties that remain
 * keep their earlier order because the sort is stable. Sorting and display both cut readings with
 * CpReadingToken, so the order follows the text shown. Missing readings, codes and variants sort
 * after present ones.
 */
#include "tools/charpalette/cp_kanji_sort.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "tools/charpalette/cp_jcode.h"

namespace ovra::cp {
namespace {

// Comparator and key differ in the first two rows only: the kanji column sorts by Shift-JIS code
// (12), and the stroke column, key 1, uses comparator 0.
const KANJISORTCOL kColumns[kKanjiSortColumns] = {
    {12, 0, 6, u"漢字"},      {0, 1, 6, u"画数"},      {2, 2, 10, u"部首読み"},
    {3, 3, 10, u"音読１"},    {4, 4, 10, u"音読２"},   {5, 5, 10, u"音読(他)"},
    {6, 6, 10, u"訓読１"},    {7, 7, 10, u"訓読２"},   {8, 8, 10, u"訓読(他)"},
    {9, 9, 8, u"配当"},       {10, 10, 10, u"異体字"}, {11, 11, 8, u"JIS"},
    {12, 12, 8, u"SJIS"},     {13, 13, 8, u"区点"},    {14, 14, 8, u"UNICODE"},
};

// The field's text up to its NUL or its end: the record comes from the library.
std::string Field(const char* text, size_t cap) {
  const void* end = std::memchr(text, 0, cap);
  return std::string(text, end ? static_cast<const char*>(end) - text : cap);
}

int Code(const KANJIREC& r, int comparator) {
  // Single-byte codes are compared as they are; only two-byte codes go through the conversions.
  if (r.sjis < 0x100) return r.sjis;
  switch (comparator) {
    case 11: return static_cast<int>(CpSjisToJis(r.sjis));
    case 13: return static_cast<int>(CpSjisToKuten(r.sjis));
  }
  return r.sjis;
}

int BySjis(const KANJIREC& a, const KANJIREC& b, int comparator = 12) {
  const bool ha = a.sjis != 0, hb = b.sjis != 0;
  if (ha != hb) return ha ? -1 : 1;  // records without a code last
  // With no Shift-JIS code on either side, the Unicode value decides, so such records still have a
  // fixed order.
  if (!ha) return a.ucs < b.ucs ? -1 : a.ucs > b.ucs ? 1 : 0;
  const int ca = Code(a, comparator), cb = Code(b, comparator);
  return ca < cb ? -1 : ca > cb ? 1 : 0;
}

int ByToken(const char* ta, const char* tb, size_t cap, int n, const CpTextCompare& compare) {
  std::string a, b;
  const bool ha = CpReadingToken(ta, cap, n, &a), hb = CpReadingToken(tb, cap, n, &b);
  // A record that has the token comes before one that lacks it; two that both lack it are equal
  // and leave the decision to the caller.
  if (ha != hb) return ha ? -1 : 1;
  return ha ? compare(a, b) : 0;
}

int Compare(const KANJIREC& a, const KANJIREC& b, int comparator, const CpTextCompare& compare) {
  int c = 0;
  switch (comparator) {
    case 0: c = static_cast<int>(a.info.Kakusu) - static_cast<int>(b.info.Kakusu); break;
    case 2:
      c = compare(Field(a.info.BushuYomi, sizeof a.info.BushuYomi),
                  Field(b.info.BushuYomi, sizeof b.info.BushuYomi));
      break;
    case 3:
    case 4: c = ByToken(a.info.OnYomi, b.info.OnYomi, sizeof a.info.OnYomi, comparator - 3, compare); break;
    // Returns at once, so equal remainders are not ordered by code but keep the order they had
    // before the sort. Comparator 8 does the same.
    case 5: return ByToken(a.info.OnYomi, b.info.OnYomi, sizeof a.info.OnYomi, 2, compare);
    case 6:
    case 7:
      c = ByToken(a.info.KunYomi, b.info.KunYomi, sizeof a.info.KunYomi, comparator - 6, compare);
      break;
    case 8: return ByToken(a.info.KunYomi, b.info.KunYomi, sizeof a.info.KunYomi, 2, compare);
    case 9:
      // Records with Jouyou set come first; within each half the smaller Haitou leads, then the
      // Shift-JIS code.
      if ((a.info.Jouyou != 0) != (b.info.Jouyou != 0)) return a.info.Jouyou ? -1 : 1;
      c = static_cast<int>(a.info.Haitou) - static_cast<int>(b.info.Haitou);
      break;
    case 10: {
      // Only the presence of variants counts, not which they are; the rest is ordered by code.
      const bool va = a.info.Itaiji[0] != 0, vb = b.info.Itaiji[0] != 0;
      if (va != vb) return va ? -1 : 1;
      break;
    }
    case 11:
    case 13: return BySjis(a, b, comparator);
    case 14: return a.ucs < b.ucs ? -1 : a.ucs > b.ucs ? 1 : 0;
    default: break;
  }
  return c != 0 ? c : BySjis(a, b);
}

}  // namespace

const KANJISORTCOL* CpKanjiSortColumns() { return kColumns; }

int CpCompareBytes(const std::string& a, const std::string& b) {
  const int c = a.compare(b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// For "a,b,c,d", n = 0 gives "a", n = 1 gives "b" and n = 2 gives "c,d". Searching for a plain
// comma byte is sound in Shift-JIS, since second bytes start at 0x40 and a comma is 0x2C.
bool CpReadingToken(const char* text, size_t cap, int n, std::string* out) {
  out->clear();
  const std::string all = Field(text, cap);
  size_t start = 0;
  for (int i = 0; i < n; ++i) {
    const size_t comma = all.find(',', start);
    if (comma == std::string::npos) return false;
    start = comma + 1;
  }
  if (n < 2) {
    const size_t comma = all.find(',', start);
    *out = all.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
  } else {
    *out = all.substr(start);
  }
  return !out->empty();  // an empty token counts as missing
}

void CpSortKanjiRecords(std::vector<KANJIREC>* records, int comparator,
                        const CpTextCompare& compare) {
  // Stability lets a user sort by one column and then another and keep the first order among full
  // ties.
  std::stable_sort(records->begin(), records->end(),
                   [&](const KANJIREC& a, const KANJIREC& b) {
                     return Compare(a, b, comparator, compare) < 0;
                   });
}

std::string CpKanjiColumnText(const KANJIREC& r, int key) {
  char buf[64] = {};
  std::string out;
  // A failed look-up blanks the columns taken from the library's record; the code columns come
  // from the record itself and still show.
  if (key >= 1 && key <= 9 && r.failed) return {};
  if (key >= 11 && key <= 13 && r.sjis == 0) return {};
  switch (key) {
    case 1: std::snprintf(buf, sizeof buf, "%d\x89\xe6", r.info.Kakusu); return buf;  // "%d画"
    case 2: return Field(r.info.BushuYomi, sizeof r.info.BushuYomi);
    case 3:
    case 4:
    case 5: CpReadingToken(r.info.OnYomi, sizeof r.info.OnYomi, key - 3, &out); return out;
    case 6:
    case 7:
    case 8: CpReadingToken(r.info.KunYomi, sizeof r.info.KunYomi, key - 6, &out); return out;
    case 9:
      // 常用 is 0x8FED 0x9770, 年 0x944E in Shift-JIS.
      if (r.info.Jouyou && r.info.Haitou) {
        std::snprintf(buf, sizeof buf, "\x8f\xed\x97\x70+%d\x94\x4e", r.info.Haitou);
      } else if (r.info.Jouyou) {
        std::snprintf(buf, sizeof buf, "\x8f\xed\x97\x70");
      } else if (r.info.Haitou) {
        std::snprintf(buf, sizeof buf, "%d\x94\x4e", r.info.Haitou);
      }
      return buf;
    case 11:
      // Uses the same single-byte exception as Code, so the shown values agree with the sort
      // order.
      std::snprintf(buf, sizeof buf, "%04X", r.sjis < 0x100 ? r.sjis : CpSjisToJis(r.sjis));
      return buf;
    case 12: std::snprintf(buf, sizeof buf, "%04X", r.sjis); return buf;
    case 13:
      std::snprintf(buf, sizeof buf, "%05X", r.sjis < 0x100 ? r.sjis : CpSjisToKuten(r.sjis));
      return buf;
    case 14: std::snprintf(buf, sizeof buf, "%04X", r.ucs); return buf;
  }
  return {};
}

}  // namespace ovra::cp
