/*
 * Maps between the cells of a character grid and the codes of four tables, and reads codes from
 * typed or saved text. Grid work uses one 16-column numbering: items of the 8-column layout are
 * converted to it first and back at the end, so code arithmetic and selectability are written
 * once. Characters of the JIS and 区点 grids still come in as Shift-JIS, which the conversion
 * functions translate. Those functions return 0 for invalid input, and their callers rely on it.
 * Typed text has two readers: one bends it into a usable code, the other rejects what is wrong.
 */
#include "tools/charpalette/cp_jcode.h"

#include <algorithm>
#include <string>

namespace ovra::cp {
namespace {

// Entries must ascend by number, because CpDaikanwaChar finds them by binary search.
struct DaikanwaCharEntry {
  uint16_t number;
  char32_t ch;
};

#include "tools/charpalette/cp_daikanwa_table.inc"

// The single bytes 0x20-0xFF fill 224 cells. The separator row takes 16 items in 16 columns but 8
// in 8 columns, so later items differ by 8 between the two numberings.
constexpr int kSingleItems = 224;
constexpr int kAreaStart = 240;  // the double-byte part, after the separator row

// Digit of each position in a 16-group of the 8-column 区点 and 大漢和 layout, and back.
constexpr uint8_t kDigitOfPosition[16] = {0, 1, 2, 3, 4, 0xA, 0xB, 0xC,
                                          5, 6, 7, 8, 9, 0xF, 0xD, 0xE};
// The table holds each value 0-15 exactly once, so any nibble is found and the final 0 is not
// reached.
int PositionOfDigit(int digit) {
  for (int p = 0; p < 16; ++p) {
    if (kDigitOfPosition[p] == digit) return p;
  }
  return 0;
}

bool HasDigitLayout(int system) { return system == kCodeKuten || system == kCodeDaikanwa; }
bool HasSingles(int system) { return system != kCodeDaikanwa; }

// Enlarged item to 16-column item. For 区点, item 237 first becomes 245, which is position 5 of its
// group; position 5 holds digit 0xA, so the result is 250. All 8 separator items map to the first
// one.
int ItemTo16(int system, int item, bool enlarged) {
  if (!enlarged) return item;
  int start = 0;
  if (HasSingles(system)) {
    if (item < kSingleItems) return item;
    if (item < kSingleItems + 8) return kSingleItems;  // the separator
    item += 8;
    start = kAreaStart;
  }
  if (HasDigitLayout(system) && item >= start) {
    const int group = (item - start) & ~15;
    return start + group + kDigitOfPosition[(item - start) & 15];
  }
  return item;
}

// Reverse of ItemTo16: 区点 item 250 has digit 0xA, goes to position 5 (245), and losing the 8 extra
// separator items gives 237.
int ItemFrom16(int system, int item, bool enlarged) {
  if (!enlarged) return item;
  int start = 0;
  if (HasSingles(system)) {
    if (item < kSingleItems) return item;
    if (item < kAreaStart) return kSingleItems;
    start = kAreaStart;
  }
  if (HasDigitLayout(system)) {
    const int group = (item - start) & ~15;
    item = start + group + PositionOfDigit((item - start) & 15);
  }
  return HasSingles(system) ? item - 8 : item;
}

// Items including unselectable gaps: 240 + 120 rows of 96 for JIS, 240 + 60 lead bytes of 192 for
// Shift-JIS, 240 + 120 区 of 160 for 区点, and 4,997 decades of 16 for 大漢和.
int Count16(int system) {
  switch (system) {
    case kCodeJis:
    case kCodeSjis: return 11760;
    case kCodeKuten: return 19440;
    case kCodeDaikanwa: return 79952;
  }
  return 0;
}

uint32_t Code16(int system, int item) {
  if (item < 0 || item >= Count16(system)) return 0;
  if (system == kCodeDaikanwa) {
    // Each hundred numbers takes 160 items, ten groups of 16, so the remainder already reads as
    // tens digit and low nibble. Item 79940 is 499 * 160 + 100, giving 0x499 and 0x64: cell
    // 0x49964.
    return (CpToBcd(static_cast<uint32_t>(item / 160)) << 8) | static_cast<uint32_t>(item % 160);
  }
  if (item < kSingleItems) return static_cast<uint32_t>(item + 0x20);
  if (item < kAreaStart) return 0;
  const int d = item - kAreaStart;
  switch (system) {
    case kCodeJis: return static_cast<uint32_t>((0x21 + d / 96) << 8 | (0x20 + d % 96));
    case kCodeSjis: {
      // The first 31 lead bytes are 0x81-0x9F; the next one jumps to 0xE0, since 0xA0-0xDF are not
      // lead bytes.
      const int lead = d / 192 < 31 ? 0x81 + d / 192 : 0xE0 + d / 192 - 31;
      return static_cast<uint32_t>(lead << 8 | (0x40 + d % 192));
    }
    case kCodeKuten:
      return CpToBcd(static_cast<uint32_t>(1 + d / 160)) << 8 | static_cast<uint32_t>(d % 160);
  }
  return 0;
}

// Grid rows are wider than the valid code ranges, so the cells left over are filtered here. A 大漢和
// cell with low nibble A-F counts only when the dash table has an entry for it.
bool Selectable16(int system, int item) {
  if (item < 0 || item >= Count16(system)) return false;
  if (HasSingles(system)) {
    if (item < kSingleItems) return true;
    if (item < kAreaStart) return false;
  }
  const uint32_t code = Code16(system, item);
  const uint32_t low = code & 0xFF;
  switch (system) {
    case kCodeJis: return low != 0x20 && low != 0x7F;
    case kCodeSjis: return low != 0x7F && low <= 0xFC;
    case kCodeKuten: {
      const int64_t ten = CpFromBcd(low);
      return ten >= 1 && ten <= 94;
    }
    case kCodeDaikanwa: {
      if ((code & 0xF) <= 9) {
        const int64_t n = CpFromBcd(code);
        return n >= 1 && n <= kDaikanwaMax;
      }
      return CpDashOfCell(code) != nullptr;
    }
  }
  return false;
}

// Reverse of Code16, except that JIS and 区点 take the Shift-JIS code and convert it first. The item
// returned may be an unselectable cell; CpJItemOfCode steps past those.
int Item16OfCode(int system, uint32_t code) {
  if (system == kCodeDaikanwa) {
    const int64_t decade = CpFromBcd(code >> 8);
    if (decade < 0) return -1;
    return static_cast<int>(decade * 160 + (code & 0xFF));
  }
  if (code < 0x100) return code >= 0x20 ? static_cast<int>(code - 0x20) : -1;
  switch (system) {
    case kCodeJis: {
      const uint32_t jis = CpSjisToJis(code);
      if (!jis) return -1;
      return kAreaStart + static_cast<int>(((jis >> 8) - 0x21) * 96 + ((jis & 0xFF) - 0x20));
    }
    case kCodeSjis: {
      const int lead = static_cast<int>(code >> 8), trail = static_cast<int>(code & 0xFF);
      if (lead < 0x81 || (lead > 0x9F && lead < 0xE0) || lead > 0xFC) return -1;
      // The constants make 0x8140 land on 240 (129 * 192 + 64 - 24592), and 0xE040 on 6192,
      // directly after the 31 rows of the lower lead bytes.
      return trail + lead * 192 - (lead <= 0x9F ? 24592 : 36880);
    }
    case kCodeKuten: {
      const uint32_t kuten = CpSjisToKuten(code);
      if (!kuten) return -1;
      const int64_t ku = CpFromBcd(kuten >> 8);
      return static_cast<int>(kAreaStart + (ku - 1) * 160 + (kuten & 0xFF));
    }
  }
  return -1;
}

uint32_t Clamp(uint32_t v, uint32_t lo, uint32_t hi) { return std::min(std::max(v, lo), hi); }

// The text extended with zeros and cut, as the field's parsers read it.
int64_t Extended(std::u16string_view text, std::u16string_view zeros, size_t digits) {
  std::u16string t(text);
  t += zeros;
  // Typing "3" with zeros "000" and 4 digits gives "3000", so the grid can follow from the first
  // keystroke. Longer text loses its tail.
  t.resize(std::min(t.size(), digits));
  return CpParseHex(t);
}

}  // namespace

// One decimal digit per nibble, 120 to 0x120. The result has room for eight digits, so n must stay
// below 100,000,000.
uint32_t CpToBcd(uint32_t n) {
  uint32_t out = 0;
  for (int shift = 0; n != 0; shift += 4, n /= 10) out |= (n % 10) << shift;
  return out;
}

int64_t CpFromBcd(uint32_t bcd) {
  int64_t out = 0, scale = 1;
  for (; bcd != 0; bcd >>= 4, scale *= 10) {
    if ((bcd & 0xF) > 9) return -1;
    out += (bcd & 0xF) * scale;
  }
  return out;
}

// Two JIS rows share one lead byte: the odd row takes the trails up to 0x9E, the even row those
// from 0x9F. 0x3021 is an even row, so its trail is 0x21 + 0x7E = 0x9F and its lead 0x18 + 0x70 =
// 0x88: 0x889F.
uint32_t CpJisToSjis(uint32_t jis) {
  const uint32_t high = jis >> 8, low = jis & 0xFF;
  if (low < 0x21 || low > 0x7E || high < 0x21 || high > 0x98) return 0;
  // In odd rows the offset grows by one from 0x60 on, so that trail 0x7F is skipped.
  const uint32_t trail = low + ((high & 1) ? (low >= 0x60 ? 0x20 : 0x1F) : 0x7E);
  uint32_t lead;
  if (high <= 0x7E) {
    lead = ((high + 1) >> 1) + (high <= 0x5E ? 0x70 : 0xB0);
  } else {
    lead = (((high + 0xA1) >> 1) ^ 0x60) | 0x80;  // the user-defined rows: 0xF0-0xFC
  }
  return lead << 8 | trail;
}

// Undoes CpJisToSjis, user-defined rows included: lead 0xF0 gives row 0x7F or 0x80, lead 0xFC rows
// up to 0x98. A code that cannot be a character returns 0, which other functions use as a validity
// test.
uint32_t CpSjisToJis(uint32_t sjis) {
  if (sjis < 0x8140 || sjis > 0xFCFC) return 0;
  const int lead = static_cast<int>(sjis >> 8), trail = static_cast<int>(sjis & 0xFF);
  if (trail < 0x40 || trail == 0x7F || trail > 0xFC) return 0;
  int high, low;
  if (sjis < 0xEFFD) {
    if (lead > 0x9F && lead < 0xE0) return 0;
    high = ((lead - (lead <= 0x9F ? 0x70 : 0xB0)) << 1) - (trail < 0x9F ? 1 : 0);
  } else if (sjis >= 0xF040) {
    high = (lead & 0x7F) * 2 - 96 - (trail < 0x9F ? 1 : 0);
  } else {
    return 0;
  }
  low = trail < 0x7F ? trail - 0x1F : trail < 0x9F ? trail - 0x20 : trail - 0x7E;
  const uint32_t jis = static_cast<uint32_t>(high << 8 | low);
  if (sjis < 0xEFFD && (jis < 0x2121 || jis > 0x7E7E)) return 0;
  return jis;
}

// Each lead byte covers two 区, the second starting at trail 0x9F. 0x889F: 2 * 7 + 1 = 15, raised
// to 16, with 点 1, so the result is 0x1601. Lead 0xE0 continues at 区 63.
uint32_t CpSjisToKuten(uint32_t sjis) {
  const uint32_t lead = sjis >> 8, trail = sjis & 0xFF;
  if (lead < 0x81 || lead > 0xFC || (lead > 0x9F && lead < 0xE0)) return 0;
  if (trail < 0x40 || trail == 0x7F || trail > 0xFC) return 0;
  uint32_t ku = lead < 0xE0 ? 2 * (lead - 0x81) + 1 : 2 * (lead - 0xE0) + 63;
  uint32_t ten;
  if (trail >= 0x9F) {
    ++ku;
    ten = trail - 0x9E;
  } else {
    ten = trail - 0x3F - (trail >= 0x80 ? 1 : 0);
  }
  if (ku > 120 || ten < 1 || ten > 94) return 0;
  return CpToBcd(ku) << 8 | CpToBcd(ten);
}

uint32_t CpKutenToSjis(uint32_t kuten) {
  // The limit leaves one hundreds digit at bit 16, of which only 区 up to 120 pass the next check.
  if (kuten > 0x1FFFF) return 0;
  const int64_t ku = CpFromBcd(kuten >> 8), ten = CpFromBcd(kuten & 0xFF);
  if (ku < 1 || ku > 120 || ten < 1 || ten > 94) return 0;
  const uint32_t lead = static_cast<uint32_t>(ku <= 62 ? (ku - 1) / 2 + 0x81 : (ku - 63) / 2 + 0xE0);
  // In an odd 区, 点 63 gives trail 0x7E and 点 64 gives 0x80, stepping over 0x7F.
  const uint32_t trail = static_cast<uint32_t>(
      (ku & 1) ? ten + 0x3F + (ten >= 64 ? 1 : 0) : ten + 0x9E);
  return lead << 8 | trail;
}

// The length is tested before the sign is removed, so a '-' counts toward maxChars, and a lone '-'
// fails.
bool CpParseDecimal(std::u16string_view text, size_t maxChars, int64_t* out) {
  // At most 18 digits: the value stays within int64_t.
  if (text.empty() || text.size() > maxChars || text.size() > 18) return false;
  int64_t v = 0, sign = 1;
  if (text[0] == u'-') {
    sign = -1;
    text.remove_prefix(1);
    if (text.empty()) return false;
  }
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return false;
    v = v * 10 + (c - u'0');
  }
  *out = v * sign;
  return true;
}

// Eight digits reach 0xFFFFFFFF at most, so -1 in the 64-bit result cannot be mistaken for a
// value.
int64_t CpParseHex(std::u16string_view text) {
  if (text.empty() || text.size() > 8) return -1;
  int64_t v = 0;
  for (char16_t c : text) {
    int d;
    if (c >= u'0' && c <= u'9') d = c - u'0';
    else if (c >= u'A' && c <= u'F') d = c - u'A' + 10;
    else if (c >= u'a' && c <= u'f') d = c - u'a' + 10;
    else return -1;
    v = v * 16 + d;
  }
  return v;
}

// Lenient reader for text still being typed: hexadecimal input is pulled into range rather than
// refused. For JIS, "3" becomes 0x3000, its low byte is raised to 0x21, and 0x3021 returns as
// Shift-JIS 0x889F.
uint32_t CpParseCodeText(int system, std::u16string_view text) {
  int64_t parsed;
  switch (system) {
    case kCodeJis:
    case kCodeSjis:
    case kCodeUnicode: parsed = Extended(text, u"000", 4); break;
    case kCodeKuten: parsed = text.size() < 5 ? Extended(text, u"000", 4) : CpParseHex(text); break;
    case kCodeDaikanwa: parsed = text.size() < 5 ? Extended(text, u"0000", 5) : CpParseHex(text); break;
    default: return 0;
  }
  if (parsed < 0) return 0;
  uint32_t v = static_cast<uint32_t>(std::min<int64_t>(parsed, 0xFFFFFFFF));
  if (system == kCodeDaikanwa) {
    if (v > 0x4FFFF) return CpToBcd(kDaikanwaMax);
    // Hex digits above 9 become 9 so the value is valid BCD: "4A" extends to 0x4A000 and becomes
    // 0x49000. The cap must come after this, as 0x4FFFF turns into 0x49999 and only then into
    // 0x49964.
    for (int shift = 0; shift < 16; shift += 4) {
      if (((v >> shift) & 0xF) > 9) v = (v & ~(0xFu << shift)) | (9u << shift);
    }
    if (v > CpToBcd(kDaikanwaMax)) v = CpToBcd(kDaikanwaMax);
    return v == 0 ? 1 : v;
  }
  if (system == kCodeUnicode) return Clamp(v, 0x20, 0xFFFD);
  // Single bytes need leading zeros: "0041" gives 0x41, while "41" was extended to 0x4100.
  if (v < 0x20) return 0x20;
  if (v <= 0xFF) return v;
  switch (system) {
    case kCodeJis: {
      v = Clamp(v, 0x2121, 0x987E);
      const uint32_t low = Clamp(v & 0xFF, 0x21, 0x7E), high = Clamp(v >> 8, 0x21, 0x98);
      return CpJisToSjis(high << 8 | low);
    }
    case kCodeSjis: {
      v = Clamp(v, 0x8140, 0xFCFC);
      uint32_t low = v & 0xFF, high = v >> 8;
      if (low < 0x40) low = 0x40;
      else if (low == 0x7F) low = 0x7E;
      else if (low > 0xFC) low = 0xFC;
      // Lead bytes in the gap move up to the next valid one, so 0xA000 ends as 0xE040.
      if (high <= 0x80) high = 0x81;
      else if (high >= 0xA0 && high <= 0xDF) high = 0xE0;
      else if (high > 0xFC) high = 0xFC;
      return CpJisToSjis(CpSjisToJis(high << 8 | low));
    }
    case kCodeKuten: {
      if (v > 0x1FFFF) return CpKutenToSjis(kKutenMax);
      for (int shift = 0; shift < 16; shift += 4) {
        if (((v >> shift) & 0xF) > 9) v = (v & ~(0xFu << shift)) | (9u << shift);
      }
      // 点 runs from 1 to 94, so "16", extended to 0x1600, selects 0x1601.
      if ((v & 0xFF) == 0) v |= 0x01;
      else if ((v & 0xFF) > 0x94) v = (v & ~0xFFu) | 0x94;
      if (v > kKutenMax) v = kKutenMax;
      if (v < 0x100) v = 0x101;
      return CpKutenToSjis(v);
    }
  }
  return 0;
}

// Strict reader: nothing is extended or clamped, and on failure the code is 0.
bool CpCodeOfEnteredText(int system, std::u16string_view text, uint32_t* code) {
  *code = 0;
  // The quote picks the dash kind and is not part of the number. Bit 31 is removed from the result
  // because grid cell codes do not carry it.
  if (system == kCodeDaikanwa && !text.empty() && (text.back() == u'\'' || text.back() == u'"')) {
    const int64_t n = CpParseHex(text.substr(0, text.size() - 1));
    if (n <= 0 || n > CpToBcd(kDaikanwaMax)) return false;
    const CpDashEntry* dash = CpFindDash(static_cast<uint32_t>(n), text.back() == u'"');
    if (!dash) return false;
    *code = dash->cell & ~kDoubleDash;
    return true;
  }
  const int64_t v = CpParseHex(text);
  if (v < 0) return false;
  uint32_t c = 0;
  switch (system) {
    case kCodeDaikanwa: {
      const int64_t n = CpFromBcd(static_cast<uint32_t>(v));
      if (n < 1 || n > kDaikanwaMax) return false;
      *code = static_cast<uint32_t>(v);
      return true;
    }
    case kCodeUnicode:
      // Surrogates are refused, since one alone is not a character.
      if (v < 0x20 || v > 0xFFFD || (v >= 0xD800 && v <= 0xDFFF)) return false;
      *code = static_cast<uint32_t>(v);
      return true;
  }
  if (v < 0x20) return false;
  if (v <= 0xFF) {
    *code = static_cast<uint32_t>(v);
    return true;
  }
  if (v > 0x1FFFF) return false;
  switch (system) {
    case kCodeJis: c = CpJisToSjis(static_cast<uint32_t>(v)); break;
    // The round trip through JIS changes no valid code but gives 0 for impossible bytes, which
    // makes the function return false.
    case kCodeSjis: c = CpJisToSjis(CpSjisToJis(static_cast<uint32_t>(v))); break;
    case kCodeKuten: c = CpKutenToSjis(static_cast<uint32_t>(v)); break;
  }
  *code = c;
  return c != 0;
}

// Banks are chosen by the ten-thousands digit and end at their size or at an entry with base 0.
// CpDashOfCell picks its bank from the cell instead, so an entry can be found both ways only when
// base and cell share that digit.
const CpDashEntry* CpFindDash(uint32_t baseBcd, bool doubleDash) {
  const uint32_t bank = baseBcd >> 16;
  if (bank >= 5) return nullptr;
  for (const CpDashEntry& e : kDashBanks[bank]) {
    if (e.base == 0) break;
    if (e.base == baseBcd && ((e.cell & kDoubleDash) != 0) == doubleDash) return &e;
  }
  return nullptr;
}

const CpDashEntry* CpDashOfCell(uint32_t cell) {
  cell &= ~kDoubleDash;
  const uint32_t bank = cell >> 16;
  if (bank >= 5) return nullptr;
  for (const CpDashEntry& e : kDashBanks[bank]) {
    if (e.base == 0) break;
    if ((e.cell & ~kDoubleDash) == cell) return &e;
  }
  return nullptr;
}

// lower_bound gives the first entry not below the number, so equality must still be checked for
// numbers without a character.
char32_t CpDaikanwaChar(int number) {
  const auto* end = kDaikanwaChars + sizeof kDaikanwaChars / sizeof kDaikanwaChars[0];
  const auto* it = std::lower_bound(kDaikanwaChars, end, number,
      [](const DaikanwaCharEntry& e, int n) { return static_cast<int>(e.number) < n; });
  return it != end && static_cast<int>(it->number) == number ? it->ch : 0;
}

int CpJItemCount(int system, bool enlarged) {
  const int n = Count16(system);
  return enlarged && HasSingles(system) ? n - 8 : n;
}

uint32_t CpJCodeOfItem(int system, int item, bool enlarged) {
  if (item < 0 || item >= CpJItemCount(system, enlarged)) return 0;
  return Code16(system, ItemTo16(system, item, enlarged));
}

bool CpJIsSelectable(int system, int item, bool enlarged) {
  if (item < 0 || item >= CpJItemCount(system, enlarged)) return false;
  if (enlarged && HasSingles(system) && item >= kSingleItems && item < kSingleItems + 8) {
    return false;
  }
  return Selectable16(system, ItemTo16(system, item, enlarged));
}

// The search for a selectable cell runs in 16-column order before the layout conversion, so a code
// leads to the same character in both layouts. 大漢和 code 0, for example, moves on to number 1.
int CpJItemOfCode(int system, uint32_t code, bool enlarged) {
  int item = Item16OfCode(system, code);
  if (item < 0) return -1;
  const int count = Count16(system);
  while (item < count && !Selectable16(system, item)) ++item;
  if (item >= count) return -1;
  return ItemFrom16(system, item, enlarged);
}

// Cells in the gaps of a double-byte row yield 0, because their codes fail the conversion.
uint32_t CpJSjisOfItem(int system, int item, bool enlarged) {
  const uint32_t code = CpJCodeOfItem(system, item, enlarged);
  if (code < 0x100) return code;
  switch (system) {
    case kCodeJis: return CpJisToSjis(code);
    case kCodeSjis: return CpJisToSjis(CpSjisToJis(code));
    case kCodeKuten: return CpKutenToSjis(code);
  }
  return 0;
}

}  // namespace ovra::cp

namespace ovra::cp {
namespace {

// A stored cell code must be one the table has: its decade in decimal digits.
uint32_t CellOrOne(int64_t v) {
  if (v <= 0 || v > static_cast<int64_t>(CpToBcd(kDaikanwaMax))) return 1;
  // Only the digits above the low nibble must be decimal; the low nibble may be B-F for a dash
  // cell.
  if (CpFromBcd(static_cast<uint32_t>(v) >> 4) < 0) return 1;
  return static_cast<uint32_t>(v);
}

uint32_t SjisOr32(int64_t v) { return v < 32 || v > 64764 ? 32u : static_cast<uint32_t>(v); }

}  // namespace

// The first two fields swap meaning with the table shown. With 大漢和 not shown, "33440,1,12354"
// gives Shift-JIS 0x82A0, cell 1 and character U+3042.
void CpParseJCodeState(std::u16string_view value, bool daikanwaShown, CpJCodeState* state) {
  int64_t fields[3];
  bool have[3] = {};
  // Parsing stops when nothing is left, so after "65," the second field counts as missing and
  // keeps its value, whereas the empty middle field of "65,,32" is unreadable and is reset.
  for (int i = 0; i < 3 && !value.empty(); ++i) {
    const size_t comma = value.find(u',');
    have[i] = CpParseDecimal(value.substr(0, comma), 11, &fields[i]);
    if (!have[i]) fields[i] = -1;  // present but unreadable: the start value below
    have[i] = true;
    value = comma == std::u16string_view::npos ? std::u16string_view() : value.substr(comma + 1);
  }
  if (daikanwaShown) {
    if (have[0]) state->currentCode = CellOrOne(fields[0]);
    if (have[1]) state->otherCode = SjisOr32(fields[1]);
    if (have[2]) {
      state->currentChar = fields[2] < 32 || fields[2] > 0xFFFD ? 0x4E00
                                                                : static_cast<char16_t>(fields[2]);
    }
  } else {
    if (have[0]) state->currentCode = SjisOr32(fields[0]);
    if (have[1]) state->otherCode = CellOrOne(fields[1]);
    if (have[2]) {
      state->currentChar = fields[2] < 32 || fields[2] > 0xFFFD ? 32 : static_cast<char16_t>(fields[2]);
    }
  }
}

}  // namespace ovra::cp
