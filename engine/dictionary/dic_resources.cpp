#include "engine/dictionary/dic_resources.h"

#include <array>
#include <cstring>

#include "engine/dictionary/dic_attr.h"
#include "engine/dictionary/dic_errors.h"

namespace ovra::dic {

namespace {

// Collation code of each reading byte: the wildcard 0xFD first, then the two voicing marks, the
// kana in syllabary order, small kana and the remaining katakana, the punctuation, the long-vowel
// mark, and the single-byte characters after them.
constexpr uint16_t CollationCode(uint32_t b) {
  if (b == 0xFD) return 0x01;
  if (b == 0xDE) return 0x02;
  if (b == 0xDF) return 0x03;
  if (b >= 0xB1 && b <= 0xDD) return static_cast<uint16_t>(0x04 + (b - 0xB1));
  if (b >= 0xA6 && b <= 0xAF) return static_cast<uint16_t>(0x31 + (b - 0xA6));
  if (b >= 0xA1 && b <= 0xA5) return static_cast<uint16_t>(0x3B + (b - 0xA1));
  if (b == 0xB0) return 0x40;
  if (b >= 0x40 && b <= 0x7F) return static_cast<uint16_t>(0x41 + (b - 0x40));
  if (b >= 0x20 && b <= 0x3F) return static_cast<uint16_t>(0x81 + (b - 0x20));
  if (b >= 0x80 && b <= 0x9F) return static_cast<uint16_t>(0xA1 + (b - 0x80));
  if (b >= 0xE0 && b <= 0xFC) return static_cast<uint16_t>(0xC1 + (b - 0xE0));
  if (b == 0xFE) return 0xDE;
  if (b == 0xFF) return 0xDF;
  if (b <= 0x1F) return static_cast<uint16_t>(0xE0 + b);
  return 0x100;  // 0xA0
}

constexpr std::array<uint8_t, kResDoubleSize> MakeResDouble() {
  std::array<uint8_t, kResDoubleSize> t{};
  for (uint32_t b = 0; b < 256; ++b) {
    const uint16_t c = CollationCode(b);
    t[2 * b] = static_cast<uint8_t>(c >> 8);
    t[2 * b + 1] = static_cast<uint8_t>(c);
  }
  return t;
}
constexpr std::array<uint8_t, kResDoubleSize> kResDouble = MakeResDouble();

constexpr std::array<uint8_t, kResCmnHeaderSize> MakeCmnHeader() {
  std::array<uint8_t, kResCmnHeaderSize> h{};
  h[0] = 'D';
  h[1] = 'I';
  h[2] = 'C';
  const char id[] = "OVRA13";
  for (int i = 0; i < 6; ++i) h[8 + i] = static_cast<uint8_t>(id[i]);
  h[31] = 1;
  h[60] = 0x19;
  h[61] = 0x89;
  h[62] = 0x02;
  h[63] = 0x22;
  return h;
}
constexpr std::array<uint8_t, kResCmnHeaderSize> kResCmnHeader = MakeCmnHeader();

// Initial block keys of a new user dictionary. The first six are fixed by the format; the rest
// split the readings by their first kana, more finely where many readings begin (the numbers are
// keys per first kana ｱ..ﾝ), and each first kana's keys split the second byte evenly.
constexpr const char* kFixedKeys[] = {"!", "0", "068", "10011", "12100", "152",
                                      "2", "3", "5", "7", "A", "M", "a", "n"};
constexpr uint8_t kKeysPerKana[45] = {16, 14, 10, 10, 12, 24, 16, 10, 14, 20, 12, 28, 10, 16, 10,
                                      14, 12, 8,  12, 14, 8,  6,  3,  4,  4,  14, 12, 12, 6,  12,
                                      10, 8,  4,  6,  6,  8,  8,  8,  4,  8,  3,  6,  4,  6,  1};

constexpr std::array<uint8_t, kResBlockInfoSize> MakeBlockInfo() {
  std::array<uint8_t, kResBlockInfoSize> t{};
  uint32_t k = 0;
  for (const char* s : kFixedKeys) {
    for (uint32_t i = 0; s[i]; ++i) t[16 * k + i] = static_cast<uint8_t>(s[i]);
    ++k;
  }
  t[16 * k] = 0xA6;  // ｦ
  ++k;
  for (uint32_t kana = 0; kana < 45; ++kana) {
    const uint8_t first = static_cast<uint8_t>(0xB1 + kana);
    const uint32_t n = kKeysPerKana[kana];
    for (uint32_t j = 0; j < n; ++j) {
      t[16 * k] = first;
      // Second bytes spread over 0xA6-0xDF (58 values); j = 0 is the bare first kana.
      if (j) t[16 * k + 1] = static_cast<uint8_t>(0xA6 + (j * 58) / n);
      ++k;
    }
  }
  return t;  // the remaining key (index 468) stays all zero: the end key
}
constexpr std::array<uint8_t, kResBlockInfoSize> kResBlockInfo = MakeBlockInfo();

constexpr uint32_t CountKeys() {
  uint32_t n = sizeof(kFixedKeys) / sizeof(kFixedKeys[0]) + 1;
  for (uint8_t c : kKeysPerKana) n += c;
  return n;
}
static_assert(CountKeys() == kResBlockKeyCount - 1, "468 keys and the end key");

std::array<uint8_t, kResHinshiStringSize> MakeHinshiString() {
  std::array<uint8_t, kResHinshiStringSize> t{};
  for (int h = 1; h <= kHinshiCount; ++h) {
    const char* name = HinshiNameSjis(h);
    std::memcpy(t.data() + 12 * (h - 1), name, std::strlen(name));
  }
  return t;
}

}  // namespace

DicResource LoadResDicHinshiString() {
  static const std::array<uint8_t, kResHinshiStringSize> kTable = MakeHinshiString();
  return {kTable.data(), kResHinshiStringSize};
}

DicResource LoadResDouble() { return {kResDouble.data(), kResDoubleSize}; }

DicResource LoadResBlockInfo() { return {kResBlockInfo.data(), kResBlockInfoSize}; }

DicResource LoadResCmnHeader() { return {kResCmnHeader.data(), kResCmnHeaderSize}; }

bool bGetHinshiNames(DICHINSHINAME table[41]) {
  SetDicError(DICERR_BADARG);
  const DicResource r = LoadResDicHinshiString();
  if (r.pData == nullptr || r.nSize < kResHinshiStringSize || table == nullptr) return false;
  for (int i = 0; i < kHinshiCount; ++i) {
    table[i].nCode = i + 1;
    std::memcpy(table[i].szName, r.pData + 12 * i, 12);
  }
  return true;
}

}  // namespace ovra::dic
