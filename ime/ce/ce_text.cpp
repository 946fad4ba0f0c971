/*
 * Converts between the bytes of a reading and the characters displayed for them, and changes the
 * case of letters. On the way out, a stretch of reading bytes is cut into runs of equal attribute
 * and each run becomes display characters. On the way in, Shift-JIS pairs become JIS codes, and a
 * table search gives the reading byte and the sound mark that may follow it. The case conversion
 * uses the byte classes to find where words begin. No state is kept between calls: the caller
 * brings the buffers and the pairFlags.
 */
#include "ime/ce/ce_text.h"

#include <algorithm>

#include "common/char_conv.h"

namespace ovra::ce {

// Upper case, 0x42, includes the 0x02 of the small letters, so a test of that bit catches both;
// 0x28 shares 0x08 with the symbols in the same way.
int GetSbcsCharClass(uint8_t b) {
  if ((b >= 0x20 && b <= 0x2F) || (b >= 0x3A && b <= 0x40) || (b >= 0x5B && b <= 0x60) ||
      (b >= 0x7B && b <= 0x7E)) {
    return 8;
  }
  if (b >= 0x30 && b <= 0x39) return 4;
  if (b >= 0x41 && b <= 0x5A) return 0x42;
  if (b >= 0x61 && b <= 0x7A) return 2;
  if (b >= 0xA1 && b <= 0xA5) return 0x28;
  if (b >= 0xA6 && b <= 0xDF) return 1;
  if (b >= 0xE0 && b <= 0xE4) return 0x200;
  return 0;
}

int BuildDisplayText(bool hiraganaView, int count, const uint8_t* yomi, const uint8_t* attr,
                     const uint8_t* keys, const int16_t* map, char16_t* out, uint8_t* attrOut,
                     uint16_t pairFlags) {
  constexpr int kMax = 200;
  int n = 0;
  count = std::clamp(count, 0, kMax);
  for (int i = 0; i < count && n < kMax;) {
    int j = i + 1;
    while (j < count && attr[j] == attr[i]) ++j;
    int kind = attr[i] & 0x1F;
    // This drops 0x04 and 0x08 together, so the run neither shows its typed keys nor converts one
    // for one.
    if (hiraganaView && !(kind & 0x10)) kind = 0x01;
    const uint8_t* src = yomi + i;
    int len = j - i;
    if ((kind & 0x04) && !(kind & 0x10) && keys && map && map[i] >= 0) {
      // The typed keys of the run: up to the key position of the next byte that has one (the
      // entry after the last byte holds the key count).
      int kEnd = -1;
      // With count 3, one run and map {0, 1, 3, 4}, t starts at 3, kEnd becomes 4 and keys 0 to 3
      // are displayed: four keys for three bytes. If no later entry is set, kEnd stays -1 and the
      // reading bytes are used.
      for (int t = j; t <= count; ++t) {
        if (map[t] >= 0) {
          kEnd = map[t];
          break;
        }
      }
      if (kEnd >= map[i]) {
        src = keys + map[i];
        len = std::min(kEnd - map[i], kMax);
      }
    }
    char16_t buf[kMax + 1];
    int m;
    if (kind & 0x08) {
      m = 0;
      for (int k = 0; k < len && src[k]; ++k) buf[m++] = core::ConvKanaKeyChar(src[k]);
    } else {
      m = core::KanaKeyBytesToKana(src, len, buf, (kind & 0x06) ? 2 : 1, pairFlags);
    }
    for (int k = 0; k < m && n < kMax; ++k) {
      // The attribute goes out as stored, not as the kind chosen above, so the hiragana view still
      // reports what the run was typed in.
      if (attrOut) attrOut[n] = attr[i];
      out[n++] = buf[k];
    }
    i = j;
  }
  out[n] = 0;
  return n;
}

}  // namespace ovra::ce

namespace ovra::ce {

namespace {

bool IsLowerLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= 0xFF41 && c <= 0xFF5A); }
bool IsUpperLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= 0xFF21 && c <= 0xFF3A); }

// Row 0x21 of JIS X 0208 by cell: the ASCII or half-width punctuation it stands for.
struct CellMap {
  uint8_t cell, byte;
};
constexpr CellMap kRow21[] = {
    {0x21, 0x20}, {0x2A, 0x21}, {0x49, 0x22}, {0x74, 0x23}, {0x70, 0x24}, {0x73, 0x25}, {0x75, 0x26},
    {0x47, 0x27}, {0x4A, 0x28}, {0x4B, 0x29}, {0x76, 0x2A}, {0x5C, 0x2B}, {0x24, 0x2C}, {0x5D, 0x2D},
    {0x25, 0x2E}, {0x3F, 0x2F}, {0x27, 0x3A}, {0x28, 0x3B}, {0x63, 0x3C}, {0x61, 0x3D}, {0x64, 0x3E},
    {0x29, 0x3F}, {0x77, 0x40}, {0x4E, 0x5B}, {0x6F, 0x5C}, {0x4F, 0x5D}, {0x30, 0x5E}, {0x32, 0x5F},
    {0x2E, 0x60}, {0x50, 0x7B}, {0x43, 0x7C}, {0x51, 0x7D}, {0x31, 0x7E}, {0x23, 0xA1}, {0x56, 0xA2},
    {0x57, 0xA3}, {0x22, 0xA4}, {0x26, 0xA5}, {0x2B, 0xDE}, {0x2C, 0xDF},
};
// Rows 0x24 and 0x25 (hiragana and katakana share the cells), in the order they are searched.
constexpr CellMap kKanaPlain[] = {
    {0x22, 0xB1}, {0x24, 0xB2}, {0x26, 0xB3}, {0x28, 0xB4}, {0x2A, 0xB5}, {0x2B, 0xB6}, {0x2D, 0xB7},
    {0x2F, 0xB8}, {0x31, 0xB9}, {0x33, 0xBA}, {0x35, 0xBB}, {0x37, 0xBC}, {0x39, 0xBD}, {0x3B, 0xBE},
    {0x3D, 0xBF}, {0x3F, 0xC0}, {0x41, 0xC1}, {0x44, 0xC2}, {0x46, 0xC3}, {0x48, 0xC4}, {0x4A, 0xC5},
    {0x4B, 0xC6}, {0x4C, 0xC7}, {0x4D, 0xC8}, {0x4E, 0xC9}, {0x4F, 0xCA}, {0x52, 0xCB}, {0x55, 0xCC},
    {0x58, 0xCD}, {0x5B, 0xCE}, {0x5E, 0xCF}, {0x5F, 0xD0}, {0x60, 0xD1}, {0x61, 0xD2}, {0x62, 0xD3},
    {0x64, 0xD4}, {0x66, 0xD5}, {0x68, 0xD6}, {0x69, 0xD7}, {0x6A, 0xD8}, {0x6B, 0xD9}, {0x6C, 0xDA},
    {0x6D, 0xDB}, {0x6F, 0xDC}, {0x73, 0xDD}, {0x72, 0xA6}, {0x21, 0xA7}, {0x23, 0xA8}, {0x25, 0xA9},
    {0x27, 0xAA}, {0x29, 0xAB}, {0x63, 0xAC}, {0x65, 0xAD}, {0x67, 0xAE}, {0x43, 0xAF}, {0x70, 0xE0},
    {0x71, 0xE1}, {0x75, 0xE2}, {0x76, 0xE3}, {0x6E, 0xE4},
};
// The byte is the base kana. JisToSbcs adds 0xDE for this table and 0xDF for the next, so cell
// 0x2C gives 0xDEB6.
constexpr CellMap kKanaVoiced[] = {
    {0x74, 0xB3}, {0x2C, 0xB6}, {0x2E, 0xB7}, {0x30, 0xB8}, {0x32, 0xB9}, {0x34, 0xBA}, {0x36, 0xBB},
    {0x38, 0xBC}, {0x3A, 0xBD}, {0x3C, 0xBE}, {0x3E, 0xBF}, {0x40, 0xC0}, {0x42, 0xC1}, {0x45, 0xC2},
    {0x47, 0xC3}, {0x49, 0xC4}, {0x50, 0xCA}, {0x53, 0xCB}, {0x56, 0xCC}, {0x59, 0xCD}, {0x5C, 0xCE},
};
constexpr CellMap kKanaSemiVoiced[] = {{0x51, 0xCA}, {0x54, 0xCB}, {0x57, 0xCC}, {0x5A, 0xCD}, {0x5D, 0xCE}};

template <size_t N>
int FindCell(const CellMap (&table)[N], uint8_t cell) {
  for (const CellMap& m : table) {
    if (m.cell == cell) return m.byte;
  }
  return -1;
}

}  // namespace

int ConvertCase(int mode, const char16_t* text, int count, char16_t* out, uint16_t pairFlags) {
  bool changed = false;
  bool wordStart = true;
  for (int i = 0; i < count; ++i) {
    char16_t ch = text[i];
    const bool lower = IsLowerLetter(ch), upper = IsUpperLetter(ch);
    if (mode == 0) {
      if (lower) ch = char16_t(ch - 0x20);
      else if (upper) ch = char16_t(ch + 0x20);
    } else if (mode == 2) {
      if (wordStart) {
        if (lower) ch = char16_t(ch - 0x20);
      } else if (upper) {
        ch = char16_t(ch + 0x20);
      }
    } else {
      if (i == 0) {
        if (lower) ch = char16_t(ch - 0x20);
      } else if (upper) {
        ch = char16_t(ch + 0x20);
      }
    }
    if (mode == 2) {
      // Judged on the input character, after its own case is settled: the result counts for the
      // next character.
      const char16_t t = text[i];
      const uint32_t cls = core::GetCharClass(t, pairFlags);
      const bool symbol = (t < 0x80 && GetSbcsCharClass(uint8_t(t)) == 8) || t == 0x3000 ||
                          (cls != 0x20 && ((cls >> 16) & core::kClassSymbol) != 0);
      wordStart = symbol || t == 0x30FC || t == 0xFF70;
      // A first character that is no letter also opens a word: "1abc" becomes "1Abc", while "a1bc"
      // becomes "A1bc" because its digit comes later.
      if (i == 0 && !(lower || upper)) wordStart = true;
    }
    // Compared before out[i] is written, so the answer holds even when out and text are the same
    // buffer.
    changed = changed || ch != text[i];
    out[i] = ch;
  }
  return changed ? 1 : 0;
}

uint16_t JisToSbcs(uint16_t jis, uint16_t pairFlags) {
  // 1. The full-width partners of ~ ` *.
  if (pairFlags & 0x1) {
    // Each flag moves a byte from one full-width character to another. With 0x1, 0x2141 gives 0x7E
    // and 0x2131 nothing; without it, the table gives 0x7E for 0x2131 and nothing for 0x2141. The
    // flags must therefore be tested before the table.
    if (jis == 0x2141) return 0x207E;
    if (jis == 0x2131) return 0xFFFF;
  }
  if (pairFlags & 0x2) {
    if (jis == 0x212E) return 0xFFFF;
    if (jis == 0x2146) return 0x2060;
  }
  if (pairFlags & 0x4) {
    if (jis == 0x2176) return 0xFFFF;
    if (jis == 0x2228) return 0x202A;
  }
  // 2. Marks, ヴ and the long-vowel mark.
  switch (jis) {
    case 0x212B: return 0x20DE;
    case 0x212C: return 0x20DF;
    case 0x2574: return 0xDEB3;
    case 0x213C: return 0x20B0;
    default: break;
  }
  const uint8_t row = uint8_t(jis >> 8), cell = uint8_t(jis);
  int b;
  switch (row) {
    case 0x21:
      b = FindCell(kRow21, cell);
      return b < 0 ? 0xFFFF : uint16_t(0x2000 | b);
    case 0x24: case 0x25:
      if ((b = FindCell(kKanaPlain, cell)) >= 0) return uint16_t(0x2000 | b);
      if ((b = FindCell(kKanaVoiced, cell)) >= 0) return uint16_t(0xDE00 | b);
      if ((b = FindCell(kKanaSemiVoiced, cell)) >= 0) return uint16_t(0xDF00 | b);
      return 0xFFFF;
    case 0x23:
      // In this row the cell is the ASCII code itself: 0x2341 gives 0x2041.
      if ((cell >= 0x30 && cell <= 0x39) || (cell >= 0x41 && cell <= 0x5A) || (cell >= 0x61 && cell <= 0x7A)) {
        return uint16_t(0x2000 | cell);
      }
      return 0xFFFF;
    default:
      return 0xFFFF;
  }
}

int SjisToYomi(const uint8_t* text, int length, uint8_t* out, int capacity, uint16_t pairFlags) {
  int n = 0;
  for (int i = 0; i < length && n < capacity;) {
    const uint8_t b = text[i];
    // 0xE0 to 0xE4 are extra kana codes in a reading, so they are copied as single bytes although
    // Shift-JIS also uses them as lead bytes.
    if (!core::IsSjisLeadByte(b) || (b >= 0xE0 && b <= 0xE4)) {
      out[n++] = b;
      ++i;
      continue;
    }
    if (i + 1 >= length) break;
    uint8_t hi = b, lo = text[i + 1];
    i += 2;
    // Shift-JIS to JIS X 0208 row and cell.
    hi = uint8_t(hi <= 0x9F ? (hi - 0x70) : (hi - 0xB0));
    // One lead byte covers two rows, and the trail byte tells which. 0x82 0xA0 gives row 0x24 and
    // cell 0x22, which becomes 0xB1; 0x82 0x60 falls in the row before, 0x23, with cell 0x41, the
    // letter A. Trail bytes from 0x80 lose one more because 0x7F is not used.
    hi = uint8_t(hi * 2);
    if (lo < 0x9F) {
      hi = uint8_t(hi - 1);
      lo = uint8_t(lo - (lo >= 0x80 ? 0x20 : 0x1F));
    } else {
      lo = uint8_t(lo - 0x7E);
    }
    const uint16_t v = JisToSbcs(uint16_t((hi << 8) | lo), pairFlags);
    // A character without a single-byte form is left out and the conversion goes on.
    if (v == 0xFFFF) continue;
    out[n++] = uint8_t(v);
    const uint8_t mark = uint8_t(v >> 8);
    if ((mark == 0xDE || mark == 0xDF) && n < capacity) out[n++] = mark;
  }
  return n;
}

}  // namespace ovra::ce
