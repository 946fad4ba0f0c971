/*
 * CDicAttr holds a part-of-speech attribute and converts it between packed bytes of variable
 * length, a fixed 15-byte record and part-of-speech numbers from 1 to 41. The presence byte says
 * which optional fields exist and size_ is the packed length, so whatever adds or drops a field
 * must change both together; a size_ of 0 means an empty attribute. The tables kRows and kNibble
 * drive the conversions. Codes 2, 17 and 100 can stand for several parts of speech at once, and an
 * exclusion byte switches some of them off, but only for callers that pass apply.
 */
#include "engine/dictionary/dic_attr.h"

#include <cstring>

namespace ovra::dic {

namespace {

// Ties a code and its optional sub-code to a part of speech and to the bytes at offsets 10 to 12
// of the 15-byte record.
struct HinshiRow {
  uint8_t code;
  int16_t sub;  // -1: none
  uint8_t hinshi;
  uint8_t r10, r11, r12;
  uint8_t compared;  // record bytes compared from R10 on
};

// Searches take the first match, so the order of the rows is part of the format.
constexpr HinshiRow kRows[] = {
    {1, -1, 1, 0x80, 0x00, 0x00, 3},     {2, 0x80, 2, 0x80, 0x00, 0x00, 3},
    {2, 0x40, 3, 0x80, 0x00, 0x00, 3},   {2, 0x20, 4, 0x80, 0x00, 0x00, 3},
    {2, 0x10, 5, 0x80, 0x00, 0x00, 3},   {2, 0x08, 6, 0x80, 0x00, 0x00, 3},
    {2, 0x04, 7, 0x80, 0x00, 0x00, 3},   {2, 0x02, 8, 0x80, 0x00, 0x00, 3},
    {8, -1, 9, 0x40, 0x00, 0x20, 3},     {10, -1, 10, 0x80, 0x00, 0x10, 3},
    {12, -1, 11, 0x80, 0x02, 0x00, 3},   {14, -1, 12, 0x40, 0x02, 0x20, 3},
    {32, -1, 13, 0x20, 0x00, 0x00, 3},   {16, -1, 14, 0x00, 0x80, 0x00, 3},
    {64, -1, 15, 0x00, 0x40, 0x00, 3},   {66, -1, 16, 0x00, 0x20, 0x00, 3},
    {68, -1, 17, 0x00, 0x10, 0x00, 3},   {70, -1, 18, 0x00, 0x10, 0x00, 3},
    {96, -1, 19, 0x02, 0x00, 0x00, 3},   {98, -1, 20, 0x01, 0x00, 0x00, 3},
    {128, 0x02, 23, 0x00, 0x00, 0x80, 3}, {128, 0x03, 24, 0x00, 0x00, 0x80, 3},
    {128, 0x04, 25, 0x00, 0x00, 0x80, 3}, {128, 0x05, 26, 0x00, 0x00, 0x80, 3},
    {128, 0x06, 27, 0x00, 0x00, 0x80, 3}, {128, 0x07, 28, 0x00, 0x00, 0x80, 3},
    {128, 0x08, 29, 0x00, 0x00, 0x80, 3}, {128, 0x09, 30, 0x00, 0x00, 0x80, 3},
    {128, 0x01, 31, 0x00, 0x00, 0x80, 3}, {128, 0x0A, 32, 0x00, 0x00, 0x80, 3},
    {130, -1, 33, 0x00, 0x00, 0x40, 3},  {132, -1, 34, 0x00, 0x00, 0x04, 3},
    {134, -1, 35, 0x00, 0x00, 0x20, 3},  {136, -1, 36, 0x00, 0x00, 0x10, 3},
    {160, -1, 37, 0x00, 0x00, 0x02, 3},  {162, -1, 38, 0x00, 0x00, 0x01, 3},
    {192, -1, 39, 0x00, 0x02, 0x00, 3},  {194, -1, 40, 0x00, 0x01, 0x00, 3},
    {224, -1, 41, 0x00, 0x08, 0x00, 3},  {4, -1, 1, 0x80, 0x00, 0x00, 3},
    {6, -1, 1, 0x80, 0x00, 0x00, 3},     {128, 0x0B, 31, 0x00, 0x00, 0x80, 3},
    {128, 0x0C, 23, 0x00, 0x00, 0x80, 3}, {128, 0x0D, 30, 0x00, 0x00, 0x80, 3},
    {138, -1, 35, 0x00, 0x00, 0x08, 3},  {17, -1, 1, 0x80, 0x80, 0x00, 3},
    {100, 0x01, 21, 0x08, 0x00, 0x00, 1}, {100, 0x01, 21, 0x48, 0x00, 0x00, 1},
    {100, 0x01, 21, 0x88, 0x00, 0x00, 1}, {100, 0x01, 21, 0xC8, 0x00, 0x00, 1},
    {100, 0x02, 22, 0x04, 0x00, 0x00, 1}, {100, 0x02, 22, 0x44, 0x00, 0x00, 1},
    {100, 0x02, 22, 0x84, 0x00, 0x00, 1}, {100, 0x02, 22, 0xC4, 0x00, 0x00, 1},
    {100, 0x03, 22, 0x0C, 0x00, 0x00, 1}, {100, 0x03, 22, 0x8C, 0x00, 0x00, 1},
    {100, 0x03, 22, 0x4C, 0x00, 0x00, 1}, {100, 0x03, 22, 0xCC, 0x00, 0x00, 1},
};
constexpr int kRowCount = sizeof(kRows) / sizeof(kRows[0]);
static_assert(kRowCount == 58);

// Further parts of speech of a code-100 attribute, by the high nibble of its sub-code.
struct NibbleRow {
  // How many entries of hinshi are in use; the rest are zero.
  uint8_t count;
  uint8_t hinshi[3];
};
// Below 8 the nibble is a set of bits (1 for 39, 2 for 36, 4 for 35), so 7 gives all three. From 8
// on it is a plain index: 0xE gives 9 and 36, not a sum of its bits.
constexpr NibbleRow kNibble[16] = {
    {0, {0, 0, 0}},    {1, {39, 0, 0}},  {1, {36, 0, 0}},   {2, {36, 39, 0}},
    {1, {35, 0, 0}},   {2, {35, 39, 0}}, {2, {35, 36, 0}},  {3, {35, 36, 39}},
    {1, {1, 0, 0}},    {1, {11, 0, 0}},  {1, {10, 0, 0}},   {2, {10, 39, 0}},
    {1, {9, 0, 0}},    {1, {12, 0, 0}},  {2, {9, 36, 0}},   {2, {12, 36, 0}},
};

int PopCount8(uint32_t v) {
  int n = 0;
  // Each step clears the lowest set bit, so the loop runs once per set bit: 0x90, 0x80, 0 counts
  // 2.
  for (v &= 0xFF; v; v &= v - 1) ++n;
  return n;
}

// Several codes can share a part of speech, and the first row decides: 1 gives code 1 although
// codes 4, 6 and 17 list it too, and 35 gives 134, not 138.
const HinshiRow* FindRowForHinshi(int hinshi) {
  for (const auto& r : kRows)
    if (r.hinshi == hinshi) return &r;
  return nullptr;
}

// Part-of-speech names in Shift-JIS (code n at index n - 1).
constexpr const char* kHinshiNames[41] = {
    "\x96\xbc\x8e\x8c",                  // 名詞
    "\x8c\xc5\x97\x4c\x90\x6c\x90\xa9",  // 固有人姓
    "\x8c\xc5\x97\x4c\x90\x6c\x96\xbc",  // 固有人名
    "\x8c\xc5\x97\x4c\x90\x6c\x91\xbc",  // 固有人他
    "\x8c\xc5\x97\x4c\x92\x6e\x96\xbc",  // 固有地名
    "\x8c\xc5\x97\x4c\x91\x67\x90\x44",  // 固有組織
    "\x8c\xc5\x97\x4c\x8f\xa4\x95\x69",  // 固有商品
    "\x8c\xc5\x97\x4c\x88\xea\x94\xca",  // 固有一般
    "\x96\xbc\x8e\x8c\x83\x54\x95\xcf",  // 名詞サ変
    "\x96\xbc\x8e\x8c\x83\x55\x95\xcf",  // 名詞ザ変
    "\x96\xbc\x8e\x8c\x8c\x60\x93\xae",  // 名詞形動
    "\x96\xbc\x83\x54\x8c\x60\x93\xae",  // 名サ形動
    "\x90\x94\x8e\x8c",                  // 数詞
    "\x95\x9b\x8e\x8c",                  // 副詞
    "\x98\x41\x91\xcc\x8e\x8c",          // 連体詞
    "\x90\xda\x91\xb1\x8e\x8c",          // 接続詞
    "\x8a\xb4\x93\xae\x8e\x8c",          // 感動詞
    "\x93\xc6\x97\xa7\x8c\xea",          // 独立語
    "\x90\xda\x93\xaa\x8c\xea",          // 接頭語
    "\x8a\xa5\x90\x94\x8e\x8c",          // 冠数詞
    "\x90\xda\x94\xf6\x8c\xea",          // 接尾語
    "\x8f\x95\x90\x94\x8e\x8c",          // 助数詞
    "\x83\x4a\x8d\x73\x8c\xdc\x92\x69",  // カ行五段
    "\x83\x4b\x8d\x73\x8c\xdc\x92\x69",  // ガ行五段
    "\x83\x54\x8d\x73\x8c\xdc\x92\x69",  // サ行五段
    "\x83\x5e\x8d\x73\x8c\xdc\x92\x69",  // タ行五段
    "\x83\x69\x8d\x73\x8c\xdc\x92\x69",  // ナ行五段
    "\x83\x6f\x8d\x73\x8c\xdc\x92\x69",  // バ行五段
    "\x83\x7d\x8d\x73\x8c\xdc\x92\x69",  // マ行五段
    "\x83\x89\x8d\x73\x8c\xdc\x92\x69",  // ラ行五段
    "\x83\x8f\x8d\x73\x8c\xdc\x92\x69",  // ワ行五段
    "\x83\x6e\x8d\x73\x8e\x6c\x92\x69",  // ハ行四段
    "\x88\xea\x92\x69\x93\xae\x8e\x8c",  // 一段動詞
    "\x83\x4a\x95\xcf\x93\xae\x8e\x8c",  // カ変動詞
    "\x83\x54\x95\xcf\x93\xae\x8e\x8c",  // サ変動詞
    "\x83\x55\x95\xcf\x93\xae\x8e\x8c",  // ザ変動詞
    "\x8c\x60\x97\x65\x8e\x8c",          // 形容詞
    "\x8c\x60\x97\x65\x8e\x8c\x83\x45",  // 形容詞ウ
    "\x8c\x60\x97\x65\x93\xae\x8e\x8c",  // 形容動詞
    "\x8c\x60\x93\xae\x83\x5e\x83\x8a",  // 形動タリ
    "\x92\x50\x8a\xbf\x8e\x9a",          // 単漢字
};

// Exclusion bit of a part of speech for a code; 0 when the code cannot exclude it.
uint8_t ExclusionBit(uint8_t code, int hinshi) {
  switch (code) {
    case 17:
      return hinshi == 1 ? 0x01 : hinshi == 14 ? 0x10 : 0;
    case 2:
      // The bits run down from the top: 2 is 0x80, 3 is 0x40, and 8 is 0x02.
      return (hinshi >= 2 && hinshi <= 8) ? static_cast<uint8_t>(0x80 >> (hinshi - 2)) : 0;
    case 100:
      switch (hinshi) {
        case 21: return 0x01;
        case 22: return 0x02;
        case 39: return 0x10;
        case 36: return 0x20;
        case 35: return 0x40;
        // From here on the high nibble is an index into kNibble and not a single bit: 11 gives
        // 0x90 because kNibble[9] holds 11.
        case 1: return 0x80;
        case 11: return 0x90;
        case 10: return 0xA0;
        case 9: return 0xC0;
        case 12: return 0xD0;
        default: return 0;
      }
    default:
      return 0;
  }
}

}  // namespace

const char* HinshiNameSjis(int hinshi) {
  if (hinshi < 1 || hinshi > 41) return nullptr;
  return kHinshiNames[hinshi - 1];
}

void CDicAttr::Clear() {
  size_ = 0;
  presence_ = 0;
  code_ = 0;
  subCode_ = 0;
  exclusion_ = 0;
  std::memset(g20_, 0, sizeof g20_);
  std::memset(g10_, 0, sizeof g10_);
  std::memset(g08_, 0, sizeof g08_);
  g04_ = 0;
  subKind_ = 0;
}

// Fields that are absent are not compared. Once the presence bytes are equal, bHas on this side
// answers for both.
bool CDicAttr::operator==(const CDicAttr& o) const {
  if (size_ != o.size_ || presence_ != o.presence_ || code_ != o.code_) return false;
  if (bHas(kSubCode) && subCode_ != o.subCode_) return false;
  if (bHas(kExclusion) && exclusion_ != o.exclusion_) return false;
  if (bHas(kGroup20) && std::memcmp(g20_, o.g20_, 2) != 0) return false;
  if (bHas(kGroup10) && std::memcmp(g10_, o.g10_, 3) != 0) return false;
  if (bHas(kGroup08) && std::memcmp(g08_, o.g08_, 3) != 0) return false;
  if (bHas(kGroup04) && g04_ != o.g04_) return false;
  if (bHas(kSubKind) && subKind_ != o.subKind_) return false;
  return true;
}

namespace {
uint32_t SizeForPresence(uint8_t p) {
  // The presence byte and the code are there in every attribute. A presence byte of 0xA0 adds 1
  // and 2 and gives 5.
  uint32_t n = 2;
  if (p & 0x80) n += 1;
  if (p & 0x40) n += 1;
  if (p & 0x20) n += 2;
  if (p & 0x10) n += 3;
  if (p & 0x08) n += 3;
  if (p & 0x04) n += 1;
  if (p & 0x02) n += 1;
  return n;
}
}  // namespace

// Clears first, so a failed call leaves the attribute empty. Bytes after the attribute are
// ignored, and size_ tells how many were used.
bool CDicAttr::bUnpack(const uint8_t* b, uint32_t n) {
  Clear();
  if (n == 0 || b == nullptr) return false;
  const uint8_t p = b[0];
  if (p & 0x01) return false;  // never written: the bytes are not an attribute
  const uint32_t need = SizeForPresence(p);
  // This one length check covers all the reads below, which don't test n again.
  if (n < need) return false;
  uint32_t i = 1;
  code_ = b[i++];
  if (p & kSubCode) subCode_ = b[i++];
  if (p & kExclusion) exclusion_ = b[i++];
  if (p & kGroup20) { std::memcpy(g20_, b + i, 2); i += 2; }
  if (p & kGroup10) { std::memcpy(g10_, b + i, 3); i += 3; }
  if (p & kGroup08) { std::memcpy(g08_, b + i, 3); i += 3; }
  if (p & kGroup04) g04_ = b[i++];
  if (p & kSubKind) subKind_ = b[i++];
  presence_ = p;
  size_ = need;
  return true;
}

// Writes the fields in the order in which bUnpack reads them; the two have to change together.
bool CDicAttr::bPack(uint8_t* out, uint32_t cap) const {
  if (size_ == 0 || out == nullptr || cap < size_) return false;
  uint32_t i = 0;
  out[i++] = presence_;
  out[i++] = code_;
  if (bHas(kSubCode)) out[i++] = subCode_;
  if (bHas(kExclusion)) out[i++] = exclusion_;
  if (bHas(kGroup20)) { std::memcpy(out + i, g20_, 2); i += 2; }
  if (bHas(kGroup10)) { std::memcpy(out + i, g10_, 3); i += 3; }
  if (bHas(kGroup08)) { std::memcpy(out + i, g08_, 3); i += 3; }
  if (bHas(kGroup04)) out[i++] = g04_;
  if (bHas(kSubKind)) out[i++] = subKind_;
  // Fails if presence_ and size_ have drifted apart.
  return i == size_;
}

// The first matching row gives the code, and the other bytes then supply the optional fields.
// Codes that share their record bytes don't survive a round trip: 4 and 6 come back as 1, and 70
// as 68. With no match the attribute stays empty.
bool CDicAttr::bFromAttrRecord(const uint8_t r[15]) {
  Clear();
  const HinshiRow* row = nullptr;
  for (const auto& cand : kRows) {
    const uint8_t want[3] = {cand.r10, cand.r11, cand.r12};
    if (std::memcmp(r + 10, want, cand.compared) == 0) {
      row = &cand;
      break;
    }
  }
  if (row == nullptr) return false;
  size_ = 2;
  code_ = row->code;
  // Code 2 has the same bytes 10 to 12 as code 1, whose row comes first; a non-zero byte 9 is what
  // tells them apart, and it becomes the sub-code.
  if (code_ == 1 && r[9] != 0) {
    code_ = 2;
    subCode_ = r[9];
    presence_ |= kSubCode;
    size_ += 1;
  } else if (code_ == 100) {
    // Gathers the sub-code from bits spread over the record. Byte 10 = 0x48 with byte 12 = 0x20
    // gives 0x01, 0x80 and 0x40, so 0xC1, which nGetHinshi reads as 21 and 9.
    uint8_t s = 0;
    if (r[10] & 0x08) s |= 0x01;
    if (r[10] & 0x04) s |= 0x02;
    s |= r[4] & 0x0C;
    if (r[10] & 0xC0) s |= 0x80;
    if (r[12] & 0x20) s |= 0x40;
    if (r[12] & 0x10) s |= 0x20;
    if (r[11] & 0x03) s |= 0x10;
    subCode_ = s;
    presence_ |= kSubCode;
    size_ += 1;
  } else if (code_ == 128) {
    // Bytes 13 and 14 hold one bit counted from the top: 0x2000 is sub-code 3. A value that is not
    // exactly one of the first 13 bits leaves the attribute without a sub-code, and bToAttrRecord
    // then refuses it.
    const uint32_t bits = (static_cast<uint32_t>(r[13]) << 8) | r[14];
    for (int k = 1; k <= 13; ++k) {
      if (bits == (0x8000u >> (k - 1))) {
        subCode_ = static_cast<uint8_t>(k);
        presence_ |= kSubCode;
        size_ += 1;
        break;
      }
    }
  }
  if ((r[0] & 0x0F) || (r[4] & 0x70) || r[3]) {
    presence_ |= kGroup20;
    // The two masks don't overlap, so both parts fit in one byte: byte 0 = 0x25 and byte 4 = 0x30
    // give 0x35. The high nibble 0x20 goes to the next group.
    g20_[0] = static_cast<uint8_t>((r[4] & 0x70) | (r[0] & 0x0F));
    g20_[1] = r[3];
    size_ += 2;
  }
  if ((r[0] & 0xF0) || r[1] || r[2]) {
    presence_ |= kGroup10;
    g10_[0] = r[0] & 0xF0;
    g10_[1] = r[1];
    g10_[2] = r[2];
    size_ += 3;
  }
  if ((r[4] & 0x80) || (r[5] & 0xF0) || r[6]) {
    presence_ |= kGroup08;
    // The top bit of byte 4 moves to 0x08, below the high nibble of byte 5; bToAttrRecord undoes
    // this.
    g08_[0] = static_cast<uint8_t>((r[5] & 0xF0) | ((r[4] & 0x80) ? 0x08 : 0));
    g08_[1] = r[6];
    g08_[2] = 0;
    size_ += 3;
  }
  // For code 128 byte 13 belongs to the sub-code and has been read above.
  if (r[13] && code_ != 128) {
    presence_ |= kGroup04;
    g04_ = r[13];
    size_ += 1;
  }
  // The low three bits decide whether the field exists, but the whole byte is kept: 0x09 is stored
  // as 0x09, 0x08 is dropped.
  if (r[7] & 0x07) {
    presence_ |= kSubKind;
    subKind_ = r[7];
    size_ += 1;
  }
  return true;
}

// An empty attribute leaves r untouched. A false return for code 128 comes after r has been partly
// filled, so r must not be used then. Byte 8 is zero in every result.
bool CDicAttr::bToAttrRecord(uint8_t r[15], bool apply) const {
  if (size_ == 0) return false;
  std::memset(r, 0, 15);
  const bool excl = apply && bHas(kExclusion);
  const uint8_t ex = excl ? exclusion_ : 0;
  if (bHas(kGroup20)) {
    r[0] |= g20_[0] & 0x0F;
    r[4] |= g20_[0] & 0x70;
    r[3] = g20_[1];
  }
  if (bHas(kGroup10)) {
    r[0] |= g10_[0] & 0xF0;
    r[1] = g10_[1];
    r[2] = g10_[2];
  }
  if (bHas(kGroup08)) {
    if (g08_[0] & 0x08) r[4] |= 0x80;
    r[5] = g08_[0] & 0xF0;
    r[6] = g08_[1];
  }
  if (code_ == 100 && bHas(kSubCode)) r[4] |= subCode_ & 0x0C;
  if (bHas(kSubKind)) r[7] = subKind_;
  if (code_ == 2 && bHas(kSubCode)) r[9] = static_cast<uint8_t>(subCode_ & ~ex);

  for (const auto& row : kRows) {
    // The rows of code 100 come last, so every other code has been tried by now. Code 100 leaves
    // bytes 10 to 12 zero here and builds them from its sub-code below.
    if (row.code == 100) break;
    if (row.code == code_) {
      r[10] = row.r10;
      r[11] = row.r11;
      r[12] = row.r12;
      break;
    }
  }
  if (code_ == 17 && excl) {
    if (ex & 0x01) r[10] &= ~0x80;
    if (ex & 0x10) r[11] &= ~0x80;
  }
  if (code_ == 100 && bHas(kSubCode)) {
    const uint8_t s = subCode_;
    if ((s & 0x01) && !(ex & 0x01)) r[10] |= 0x08;
    if ((s & 0x02) && !(ex & 0x02)) r[10] |= 0x04;
    // From 0xC0 on the nibble stands for 9 or 12, which use 0x40 in byte 10 instead of 0x80.
    // Sub-code 0xD0 without exclusions gives 0x40, 0x02, 0x20, the same bytes as the row of 12.
    if (s >= 0xC0) {
      if (!(ex >= 0xC0)) r[10] |= 0x40;
    } else if ((s & 0x80) && !(ex & 0x80)) {
      r[10] |= 0x80;
    }
    if ((s & 0x40) && !(ex & 0x40)) r[12] |= 0x20;
    if ((s & 0x20) && !(ex & 0x20)) r[12] |= 0x10;
    if ((s & 0x10) && !(ex & 0x10)) r[11] |= 0x02;
  }
  if (code_ == 128) {
    // The range check keeps the shift valid; sub-code 3 gives 0x2000, so byte 13 becomes 0x20.
    if (!bHas(kSubCode) || subCode_ < 1 || subCode_ > 13) return false;
    const uint32_t bit = 0x8000u >> (subCode_ - 1);
    r[13] = static_cast<uint8_t>(bit >> 8);
    r[14] = static_cast<uint8_t>(bit);
  } else if (bHas(kGroup04)) {
    r[13] = g04_;
  }
  return true;
}

// Takes code and sub-code from the first row of the part of speech: 23 gives code 128 with
// sub-code 2 and size 3, 13 gives code 32 and size 2. An unknown number leaves the attribute
// empty.
bool CDicAttr::bFromHinshi(int hinshi) {
  Clear();
  const HinshiRow* row = FindRowForHinshi(hinshi);
  if (row == nullptr || hinshi < 1) return false;
  code_ = row->code;
  size_ = 2;
  if (row->sub >= 0) {
    subCode_ = static_cast<uint8_t>(row->sub);
    presence_ |= kSubCode;
    size_ = 3;
  }
  return true;
}

int CDicAttr::nCountHinshi(bool apply) const {
  if (size_ == 0) return 0;
  const bool excl = apply && bHas(kExclusion);
  const uint8_t ex = excl ? exclusion_ : 0;
  int n;
  switch (code_) {
    case 17:
      n = 2 - ((ex & 0x01) ? 1 : 0) - ((ex & 0x10) ? 1 : 0);
      break;
    case 100:
      if (!bHas(kSubCode)) return 0;
      // Sub-code 0x73 counts 1 + 1 + 3 = 5; an exclusion of 0x12 then takes away 1 + 1 and leaves
      // 3.
      n = (subCode_ & 0x01) + ((subCode_ & 0x02) ? 1 : 0) + kNibble[subCode_ >> 4].count;
      if (excl) n -= (ex & 0x01) + ((ex & 0x02) ? 1 : 0) + kNibble[ex >> 4].count;
      break;
    case 2:
      if (!bHas(kSubCode)) return 1;
      // Bit 0x01 stands for no part of speech, so it is masked out of both counts.
      n = PopCount8(subCode_ & 0xFE) - PopCount8(subCode_ & ex & 0xFE);
      break;
    default:
      return 1;
  }
  // For code 100 exclusions are subtracted whether or not the sub-code has them: 0x01 with
  // exclusion 0x42 gives 1 - 2, which becomes 0.
  return n < 0 ? 0 : n;
}

// Index n counts from 0 over the parts of speech that are left, and 0 is returned when there is
// none. Codes with a single part of speech ignore n.
int CDicAttr::nGetHinshi(int n, bool apply) const {
  if (size_ == 0 || n < 0) return 0;
  const bool excl = apply && bHas(kExclusion);
  const uint8_t ex = excl ? exclusion_ : 0;
  switch (code_) {
    case 17:
      if (excl) {
        const bool off1 = (ex & 0x01) != 0, off14 = (ex & 0x10) != 0;
        if (off1 && !off14) return 14;
        // An exclusion byte that switches neither off (ExcludeHinshi of a part of speech the
        // code cannot exclude adds a zero byte) still stands for both.
        if (!off1 && !off14) return n == 0 ? 1 : 14;
        return 1;
      }
      return n == 0 ? 1 : 14;
    case 100: {
      if (!bHas(kSubCode)) return 0;
      const uint8_t s = static_cast<uint8_t>(subCode_ & ~ex);
      if (s & 0x01) {
        if (n == 0) return 21;
        --n;
      }
      if (s & 0x02) {
        if (n == 0) return 22;
        --n;
      }
      const NibbleRow& row = kNibble[s >> 4];
      return n < row.count ? row.hinshi[n] : 0;
    }
    case 2:
      if (bHas(kSubCode)) {
        const uint8_t s = static_cast<uint8_t>(subCode_ & ~ex);
        // Walks from the top bit down, matching ExclusionBit: for 0x48, n = 0 gives 3 and n = 1
        // gives 6.
        for (int b = 0; b < 7; ++b) {
          if (s & (0x80 >> b)) {
            if (n == 0) return 2 + b;
            --n;
          }
        }
        return 0;
      }
      break;
    default:
      break;
  }
  for (const auto& row : kRows) {
    if (row.code != code_) continue;
    // Without a sub-code the first row of the code decides, so code 2 gives 2 and code 128 gives
    // 23. A sub-code that no row lists falls through to 0.
    if (row.sub < 0 || (bHas(kSubCode) && row.sub == subCode_) || !bHas(kSubCode))
      return row.hinshi;
  }
  return 0;
}

void CDicAttr::EffectiveCode(bool apply, int* code, int* sub, bool* hasSub) const {
  *code = code_;
  *sub = subCode_;
  *hasSub = bHas(kSubCode);
  if (apply && bHas(kExclusion)) {
    // Here the exclusion changes the code itself: 0x01 turns 17 into 16, the code of 14 alone, and
    // 0x10 turns it into 1. A reduced attribute thus compares equal to a plain one.
    if (code_ == 17)
      *code = static_cast<uint8_t>(~exclusion_) & 0x11;
    else
      *sub = subCode_ & ~exclusion_ & 0xFF;
  }
}

bool CDicAttr::bSameHinshi(const CDicAttr& o, bool apply) const {
  if (size_ == 0 || o.size_ == 0) return false;
  int c1, s1, c2, s2;
  bool h1, h2;
  EffectiveCode(apply, &c1, &s1, &h1);
  o.EffectiveCode(apply, &c2, &s2, &h2);
  if (c1 != c2) return false;
  // Sub-codes count only when both sides have one; otherwise equal codes are enough. Bits 0x0C of
  // code 100 and bit 0x01 of code 2 name no part of speech and are left out.
  if (h1 && h2) {
    if (c1 == 100) return (s1 & ~0x0C) == (s2 & ~0x0C);
    if (c1 == 2) return (s1 & ~0x01) == (s2 & ~0x01);
    return s1 == s2;
  }
  return true;
}

bool CDicAttr::bCovers(const CDicAttr& b, bool apply) const {
  if (b.nCountHinshi(apply) == 1) {
    const int h = b.nGetHinshi(0, false);
    const int n = nCountHinshi(apply);
    for (int i = 0; i < n; ++i)
      if (nGetHinshi(i, apply) == h) return true;
    return false;
  }
  uint8_t ra[15], rb[15];
  if (!bToAttrRecord(ra, apply) || !b.bToAttrRecord(rb, apply)) return false;
  // Byte 9 is set only for code 2, so several proper-noun kinds at once are never covered.
  if (ra[9] || rb[9]) return false;
  // Every bit of b must also be set on this side; extra bits here do no harm.
  for (int i = 10; i <= 12; ++i)
    if ((rb[i] & ra[i]) != rb[i]) return false;
  if (rb[12] & 0x80) {
    for (int i = 13; i <= 14; ++i)
      if ((rb[i] & ra[i]) != rb[i]) return false;
  }
  return true;
}

// Exclusions add up over calls. The byte is added even when the code cannot exclude this part of
// speech, and an empty attribute is left as it is.
bool CDicAttr::ExcludeHinshi(int hinshi) {
  if (size_ == 0) return true;
  if (!bHas(kExclusion)) {
    presence_ |= kExclusion;
    exclusion_ = 0;
    size_ += 1;
  }
  exclusion_ |= ExclusionBit(code_, hinshi);
  return true;
}

// Values from 1 to 7 are stored and any other value removes the field. size_ changes only when the
// field appears or goes, so repeated calls don't count it twice.
bool CDicAttr::bSetSubKind(int value) {
  if (size_ == 0) return false;
  if (value >= 1 && value <= 7) {
    if (!bHas(kSubKind)) {
      presence_ |= kSubKind;
      size_ += 1;
    }
    subKind_ = static_cast<uint8_t>(value);
  } else if (bHas(kSubKind)) {
    presence_ &= ~kSubKind;
    subKind_ = 0;
    size_ -= 1;
  }
  return true;
}

int CDicAttr::nGetSubKind() const { return (size_ && bHas(kSubKind)) ? subKind_ : 0; }

bool CDicAttr::bIsReplaceable() const { return bHas(kGroup08) && (g08_[1] & 0x10); }

bool CDicAttr::bHasMarks() const {
  // 0xD0 includes the 0x10 that bIsReplaceable tests, so a replaceable attribute has marks too.
  return (bHas(kGroup20) && g20_[1] >= 64) || (bHas(kGroup08) && (g08_[1] & 0xD0));
}

// The sizes must come off before the presence bits are cleared, because bHas reads those bits.
void CDicAttr::DropGroups() {
  if (bHas(kGroup20)) size_ -= 2;
  if (bHas(kGroup10)) size_ -= 3;
  if (bHas(kGroup08)) size_ -= 3;
  presence_ &= ~(kGroup20 | kGroup10 | kGroup08);
  std::memset(g20_, 0, sizeof g20_);
  std::memset(g10_, 0, sizeof g10_);
  std::memset(g08_, 0, sizeof g08_);
}

}  // namespace ovra::dic
