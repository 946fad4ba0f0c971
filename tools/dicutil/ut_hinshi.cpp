/*
 * Looks up parts of speech by code, name or dictionary format in fixed tables, and keeps a
 * selection of them that can move between formats. Current codes run from 1 to 41 and index the
 * tables as code - 1. Formats 7 to 9 have fewer codes of their own, so one old code can stand for
 * several current ones. The availability rows say which current codes a format offers, and the
 * filter masks, counts and checks its bytes against them. Parsing goes the other way, from a
 * field's name or number to a current code.
 */
#include "tools/dicutil/ut_hinshi.h"

#include <cstring>
#include <string>

namespace ovra::dicutil {

namespace {

struct HinshiRow {
  const char16_t* name;
  int code89;  // code in dictionaries of format 8 and 9
  int code7;   // code in dictionaries of format 7
};

// The position is the code less 1, so rows must not be reordered. Rows sharing an old code cannot
// be told apart after conversion: 2 to 8 all become 2 in format 7.
constexpr HinshiRow kHinshi[kUtHinshiCount] = {
    {u"名詞", 1, 1},       {u"固有人姓", 2, 2},   {u"固有人名", 2, 2},   {u"固有人他", 2, 2},
    {u"固有地名", 3, 2},   {u"固有組織", 4, 2},   {u"固有商品", 5, 2},   {u"固有一般", 5, 2},
    {u"名詞サ変", 6, 3},   {u"名詞ザ変", 7, 4},   {u"名詞形動", 8, 5},   {u"名サ形動", 8, 5},
    {u"数詞", 16, 13},     {u"副詞", 33, 29},     {u"連体詞", 11, 8},    {u"接続詞", 12, 9},
    {u"感動詞", 13, 10},   {u"独立語", 9, 6},     {u"接頭語", 14, 11},   {u"冠数詞", 14, 11},
    {u"接尾語", 15, 12},   {u"助数詞", 15, 12},   {u"カ行五段", 17, 14}, {u"ガ行五段", 18, 15},
    {u"サ行五段", 19, 16}, {u"タ行五段", 20, 17}, {u"ナ行五段", 21, 18}, {u"バ行五段", 23, 19},
    {u"マ行五段", 24, 20}, {u"ラ行五段", 25, 21}, {u"ワ行五段", 26, 22}, {u"ハ行四段", 22, 22},
    {u"一段動詞", 27, 23}, {u"カ変動詞", 28, 24}, {u"サ変動詞", 29, 25}, {u"ザ変動詞", 30, 26},
    {u"形容詞", 31, 27},   {u"形容詞ウ", 31, 27}, {u"形容動詞", 32, 28}, {u"形動タリ", 32, 28},
    {u"単漢字", 10, 7},
};

// Availability rows, index = code - 1.
constexpr uint8_t kMaskCurrent[kUtHinshiCount] = {
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
// Formats 8 and 9 lack 2, 3, 7, 12, 20, 22, 38 and 40.
constexpr uint8_t kMask89[kUtHinshiCount] = {
    1, 0, 0, 1, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 0, 1,
    0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 1};
// Format 7 also lacks 4, 5, 6 and 32.
constexpr uint8_t kMask7[kUtHinshiCount] = {
    1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 0, 1,
    0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 1, 0, 1};

constexpr UtOldHinshiRow kOld7[] = {
    {u"一般名詞", 1, 1},   {u"固有名詞", 2, 8},   {u"名詞サ変", 3, 9},   {u"名詞ザ変", 4, 10},
    {u"名詞形動", 5, 11},  {u"数詞", 13, 13},     {u"副詞", 29, 14},     {u"連体詞", 8, 15},
    {u"接続詞", 9, 16},    {u"感動詞", 10, 17},   {u"独立語", 6, 18},    {u"接頭語", 11, 19},
    {u"接尾辞", 12, 21},   {u"カ行五段", 14, 23}, {u"ガ行五段", 15, 24}, {u"サ行五段", 16, 25},
    {u"タ行五段", 17, 26}, {u"ナ行五段", 18, 27}, {u"バ行五段", 19, 28}, {u"マ行五段", 20, 29},
    {u"ラ行五段", 21, 30}, {u"ワ行五段", 22, 31}, {u"一段動詞", 23, 33}, {u"カ変動詞", 24, 34},
    {u"サ変動詞", 25, 35}, {u"ザ変動詞", 26, 36}, {u"形容詞", 27, 37},   {u"形容動詞", 28, 39},
    {u"単漢字", 7, 41},
};

// The current codes in each old table are exactly those its format's availability row marks 1.
// Going to an old code and back can therefore change the code: 2 becomes 2 in format 8, and that
// row leads back to 4.
constexpr UtOldHinshiRow kOld89[] = {
    {u"一般名詞", 1, 1},   {u"固有人名", 2, 4},   {u"固有地名", 3, 5},   {u"固有組織", 4, 6},
    {u"固有一般", 5, 8},   {u"名詞サ変", 6, 9},   {u"名詞ザ変", 7, 10},  {u"名詞形動", 8, 11},
    {u"独立語", 9, 18},    {u"単漢字", 10, 41},   {u"連体詞", 11, 15},   {u"接続詞", 12, 16},
    {u"感動詞", 13, 17},   {u"接頭語", 14, 19},   {u"接尾辞", 15, 21},   {u"数詞", 16, 13},
    {u"カ行五段", 17, 23}, {u"ガ行五段", 18, 24}, {u"サ行五段", 19, 25}, {u"タ行五段", 20, 26},
    {u"ナ行五段", 21, 27}, {u"ハ行五段", 22, 32}, {u"バ行五段", 23, 28}, {u"マ行五段", 24, 29},
    {u"ラ行五段", 25, 30}, {u"ワ行五段", 26, 31}, {u"一段動詞", 27, 33}, {u"カ変動詞", 28, 34},
    {u"サ変動詞", 29, 35}, {u"ザ変動詞", 30, 36}, {u"形容詞", 31, 37},   {u"形容動詞", 32, 39},
    {u"副詞", 33, 14},
};

bool Is89(int format) { return format == 8 || format == 9; }

bool SameText(const char16_t* a, const char16_t* b) {
  while (*a != 0 && *a == *b) {
    ++a;
    ++b;
  }
  return *a == *b;
}

}  // namespace

const UtOldHinshiRow* UtOldHinshiTable(int format, int* count) {
  if (format == 7) {
    if (count) *count = static_cast<int>(sizeof(kOld7) / sizeof(kOld7[0]));
    return kOld7;
  }
  if (Is89(format)) {
    if (count) *count = static_cast<int>(sizeof(kOld89) / sizeof(kOld89[0]));
    return kOld89;
  }
  if (count) *count = 0;
  return nullptr;
}

const uint8_t* UtGetHinshiMask(int format) {
  if (format == 7) return kMask7;
  if (Is89(format)) return kMask89;
  return kMaskCurrent;
}

// Unlike UtGetHinshiMask, a format below 7 gets format 7's row here, so format 6 allows 29 codes
// instead of 41.
const uint8_t* nUtHinshiTableOffset(int format) {
  if (Is89(format)) return kMask89;
  if (format >= 10) return kMaskCurrent;
  return kMask7;
}

int nUtCountHinshiFlags(int format, const uint8_t* selection) {
  if (selection == nullptr) return 0;
  const uint8_t* row = nUtHinshiTableOffset(format);
  int count = 0;
  for (int i = 0; i < kUtHinshiCount; ++i) count += (selection[i] != 0 && row[i] != 0) ? 1 : 0;
  return count;
}

int nUtHinshiCountOf(int format) {
  // 29 and 33 are the numbers of ones in the two masks and of rows in the old tables. SetKind
  // repeats them, so a table change must reach all of these places.
  if (format == 7) return 29;
  if (Is89(format)) return 33;
  return kUtHinshiCount;
}

int bUtIsHinshiValid(int code, int format) {
  if (code < 1 || code > kUtHinshiCount) return 0;
  if (format < 10) return UtGetHinshiMask(format)[code - 1];
  return 1;
}

int nUtConvHinshiCode(int code, int format) {
  if (code < 1 || code > kUtHinshiCount) return -1;
  if (format == 7) return kHinshi[code - 1].code7;
  if (Is89(format)) return kHinshi[code - 1].code89;
  return code;
}

const char16_t* UtGetHinshiName(int code, int format) {
  if (format >= 10 || format < 0) {
    if (code < 1 || code > kUtHinshiCount) return nullptr;
    return kHinshi[code - 1].name;
  }
  int count = 0;
  // Here code is the old format's own number: 2 is 固有名詞 in format 7 but 固有人姓 in the current table.
  const UtOldHinshiRow* rows = UtOldHinshiTable(format, &count);
  for (int i = 0; i < count; ++i) {
    if (rows[i].oldCode == code) return rows[i].name;
  }
  return nullptr;
}

int nUtFindHinshiName(const char16_t* name) {
  if (name == nullptr) return -1;
  for (int i = 0; i < kUtHinshiCount; ++i) {
    if (SameText(kHinshi[i].name, name)) return i + 1;
  }
  return -1;
}

// --- CUtHinshiFilter --------------------------------------------------------------------------

CUtHinshiFilter::CUtHinshiFilter(int format) : format_(format) { ClearAll(); }

void CUtHinshiFilter::Set(const uint8_t* bytes, int format) {
  format_ = format;
  // bytes must hold all 42 bytes, the spare one included.
  std::memcpy(sel_, bytes, kBytes);
  const uint8_t* mask = UtGetHinshiMask(format_);
  for (int i = 0; i < kUtHinshiCount; ++i) {
    if (mask[i] == 0) sel_[i] = 0;
  }
}

int CUtHinshiFilter::nGetNth(int n) const {
  int seen = 0;
  for (int i = 0; i < kUtHinshiCount; ++i) {
    if (sel_[i] != 1) continue;
    if (seen == n) return i + 1;
    ++seen;
  }
  return -1;
}

// Narrowing only drops codes; widening from formats 7 to 9 also adds codes the old format lacked.
void CUtHinshiFilter::SetKind(int format) {
  if (format == format_) return;
  const int old = format_;
  const uint8_t* mask = UtGetHinshiMask(format);
  // What the old format had selected, before anything the new one lacks is dropped.
  const int oldCount = nCountSelected();
  for (int i = 0; i < kUtHinshiCount; ++i) {
    if (mask[i] == 0) sel_[i] = 0;
  }
  auto on = [this](int code) { return sel_[code - 1] == 1; };
  auto select = [this](int code) { sel_[code - 1] = 1; };
  // Each pair shares one old code in formats 7 to 9, so the first stands for both: 11 and 12 are
  // both 8 in format 8.
  auto pairs = [&]() {
    if (on(11)) select(12);
    if (on(19)) select(20);
    if (on(21)) select(22);
    if (on(37)) select(38);
    if (on(39)) select(40);
  };
  // The unsigned comparison ranks negative formats above the others, matching their use of the
  // current table. 8 to 9 counts as widening too.
  const bool widening = static_cast<unsigned>(old) < static_cast<unsigned>(format);
  if (widening && old == 7) {
    // A full selection stays full: all 29 codes of format 7 become all 41 in format 13.
    if (oldCount >= 29) {
      std::memcpy(sel_, mask, kUtHinshiCount);
    } else {
      if (format < 10) {
        // Code 8 is format 7's only proper noun, so it spreads to the others. The last loop clears
        // 2 and 3 again, which leaves 4, 5, 6 and 8.
        if (on(8)) {
          for (int c = 2; c <= 6; ++c) select(c);
        }
      } else {
        if (on(8)) {
          for (int c = 2; c <= 7; ++c) select(c);
        }
        pairs();
      }
      select(32);
    }
  } else if (widening && Is89(old)) {
    if (oldCount >= 33) {
      std::memcpy(sel_, mask, kUtHinshiCount);
    } else {
      // In formats 8 and 9, code 4 stood for 2 to 4, and 8 for 7 and 8.
      if (on(4)) {
        select(2);
        select(3);
      }
      if (on(8)) select(7);
      pairs();
    }
  }
  // A remap to a format that lacks a code must never select it (format 8/9 has no 2, 3, 7).
  for (int i = 0; i < kUtHinshiCount; ++i) {
    if (mask[i] == 0) sel_[i] = 0;
  }
  format_ = format;
}

void CUtHinshiFilter::ClearAll() { std::memset(sel_, 0, kBytes); }

// Copies 41 bytes because the rows have no spare byte; copying kBytes would read past them.
void CUtHinshiFilter::SelectAll() { std::memcpy(sel_, UtGetHinshiMask(format_), kUtHinshiCount); }

int CUtHinshiFilter::nCountSelected() const {
  const uint8_t* mask = UtGetHinshiMask(format_);
  int n = 0;
  for (int i = 0; i < kUtHinshiCount; ++i) {
    // Sel can set a byte the format lacks; a 1 there is not counted here but makes bIsValid answer
    // 0.
    if (sel_[i] == 1 && mask[i] == 1) ++n;
  }
  return n;
}

CDualString CUtHinshiFilter::GetText() const {
  const int count = nCountSelected();
  std::u16string text;
  if (count >= nUtHinshiCountOf(format_)) {
    text.push_back(u'全');
  } else {
    for (char c : std::to_string(count)) text.push_back(static_cast<char16_t>(u'０' + (c - '0')));
  }
  text.append(u"品詞");
  return CDualString(text);
}

int CUtHinshiFilter::nFindSelected(int code, int format) const {
  if (code < 1 || code > kUtHinshiCount) return -1;
  if (format < 10 && format >= 0) {
    // For formats 0 to 9, code 4 also finds 2 and 3, and 21 also finds 22. With only 3 selected,
    // nFindSelected(4, 8) answers 3, but -1 for format 13.
    if (code == 4) {
      for (int c = 2; c <= 4; ++c) {
        if (sel_[c - 1] == 1) return c;
      }
      return -1;
    }
    if (code == 21) {
      if (sel_[20] == 1) return 21;
      if (sel_[21] == 1) return 22;
      return -1;
    }
  }
  return sel_[code - 1] == 1 ? code : -1;
}

int CUtHinshiFilter::bIsValid() const {
  const uint8_t* mask = UtGetHinshiMask(format_);
  bool any = false;
  for (int i = 0; i < kUtHinshiCount; ++i) {
    if (sel_[i] != 1) continue;
    if (mask[i] == 0) return 0;
    any = true;
  }
  return any ? 1 : 0;
}

namespace {

// The leading decimal number after full-width digits became ASCII; -1 when none.
int LeadingNumber(const std::u16string& text) {
  long value = -1;
  for (char16_t c : text) {
    if (c >= u'０' && c <= u'９') c = static_cast<char16_t>(u'0' + (c - u'０'));
    if (c < u'0' || c > u'9') break;
    value = (value < 0 ? 0 : value) * 10 + (c - u'0');
    // The cap stops a long run of digits from overflowing value, and lies far above the highest
    // code, so the number still matches none.
    if (value > 100000) return 100000;
  }
  return static_cast<int>(value);
}

}  // namespace

// Names are tried before numbers and must fill the whole field, whereas text after a number is
// ignored. In format 7 "２" is old code 2 and gives 8; in the current table it gives 2.
int nUtParseHinshiText(const std::u16string& text, int oldFormat) {
  const int number = LeadingNumber(text);
  if (oldFormat != 0) {
    int count = 0;
    const UtOldHinshiRow* rows = UtOldHinshiTable(oldFormat, &count);
    for (int i = 0; i < count; ++i) {
      if (text == rows[i].name) return rows[i].code;
    }
    for (int i = 0; i < count; ++i) {
      if (number > 0 && rows[i].oldCode == number) return rows[i].code;
    }
    return 0;
  }
  const int named = nUtFindHinshiName(text.c_str());
  if (named > 0) return named;
  return number > 0 && bUtIsHinshiValid(number, 13) ? number : 0;
}

}  // namespace ovra::dicutil
