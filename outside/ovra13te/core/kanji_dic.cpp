#include "outside/ovra13te/core/kanji_dic.h"

#include <algorithm>
#include <cstring>

namespace ovra::te {
namespace {

constexpr char kMagic[8] = {'O', 'V', 'R', 'A', '1', '3', 'D', 'K'};
constexpr size_t kHeaderSize = 64;
constexpr size_t kKanjiSize = 32;
constexpr size_t kRadicalSize = 12;
constexpr size_t kReadingSize = 8;

bool IsKanji(char16_t c) {
  return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
         (c >= 0xF900 && c <= 0xFAFF) || c == 0x3005 || (c >= 0xD800 && c <= 0xDFFF);
}

// The folded digit of an ASCII or full-width digit, -1 for anything else.
int Digit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= 0xFF10 && c <= 0xFF19) return c - 0xFF10;
  return -1;
}

bool ParseNumber(std::u16string_view text, int* out) {
  if (text.empty() || text.size() > 2) return false;
  int n = 0;
  for (char16_t c : text) {
    int d = Digit(c);
    if (d < 0) return false;
    n = n * 10 + d;
  }
  if (n == 0) return false;
  *out = n;
  return true;
}

}  // namespace

int NormaliseReading(std::u16string_view text, std::u16string* key) {
  key->clear();
  int err = -1;
  for (char16_t c : text) {
    if (c >= 0x3041 && c <= 0x3096) {
      key->push_back(c);
    } else if (c >= 0x30A1 && c <= 0x30F6) {
      key->push_back(static_cast<char16_t>(c - 0x60));
    } else if (c == 0x30FC) {
      key->push_back(c);
    } else if (IsKanji(c)) {
      return kKanjiInReading;
    } else {
      err = kBadReading;  // a kanji later in the text still takes precedence
    }
  }
  return err;
}

int ParseStrokes(std::u16string_view text, int* lo, int* hi) {
  *lo = *hi = 0;
  if (text.empty()) return -1;
  size_t dash = std::u16string_view::npos;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'-' || text[i] == 0xFF0D || text[i] == 0x30FC || text[i] == 0x2212) {
      if (dash != std::u16string_view::npos) return kBadStrokes;
      dash = i;
    }
  }
  if (dash == std::u16string_view::npos) {
    if (!ParseNumber(text, lo)) return kBadStrokes;
    *hi = *lo;
    return -1;
  }
  if (!ParseNumber(text.substr(0, dash), lo) || !ParseNumber(text.substr(dash + 1), hi)) {
    *lo = *hi = 0;
    return kBadStrokes;
  }
  if (*hi < *lo) return kRangeDescending;
  // A range covers at most five stroke counts.
  if (*hi - *lo >= 5) return kRangeTooWide;
  return -1;
}

uint32_t KanjiDic::U32(size_t at) const {
  uint32_t v;
  std::memcpy(&v, bytes_.data() + at, 4);
  return v;
}

uint16_t KanjiDic::U16(size_t at) const {
  uint16_t v;
  std::memcpy(&v, bytes_.data() + at, 2);
  return v;
}

OpenResult KanjiDic::Open(std::string bytes) {
  Close();
  if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic, 8) != 0) {
    return OpenResult::kDamaged;
  }
  bytes_ = std::move(bytes);
  if (U32(8) != kVersion) {
    Close();
    return OpenResult::kBadVersion;
  }
  kanjiCount_ = U32(16);
  kanjiOff_ = U32(20);
  radicalCount_ = U32(24);
  radicalOff_ = U32(28);
  readingCount_ = U32(32);
  readingOff_ = U32(36);
  poolUnits_ = U32(40);
  poolOff_ = U32(44);
  if (!Validate()) {
    Close();
    return OpenResult::kDamaged;
  }
  return OpenResult::kOk;
}

bool KanjiDic::Validate() const {
  const uint64_t size = bytes_.size();
  auto fits = [size](uint64_t off, uint64_t count, uint64_t unit) {
    return off >= kHeaderSize && off <= size && count <= (size - off) / unit;
  };
  if (U32(12) != kHeaderSize || U32(48) != size) return false;
  if (!fits(kanjiOff_, kanjiCount_, kKanjiSize) || !fits(radicalOff_, radicalCount_, kRadicalSize) ||
      !fits(readingOff_, readingCount_, kReadingSize) || !fits(poolOff_, poolUnits_, 2)) {
    return false;
  }
  if (poolUnits_ == 0 || poolOff_ % 2 != 0 || radicalCount_ > 0xFFFF) return false;
  // Every text ends at the latest with the pool's last unit.
  if (U16(poolOff_ + (poolUnits_ - 1) * size_t{2}) != 0) return false;
  char16_t previous = 0;
  for (uint32_t i = 0; i < kanjiCount_; ++i) {
    const size_t at = kanjiOff_ + size_t{i} * kKanjiSize;
    const char16_t code = U16(at);
    if (code <= previous) return false;  // Find relies on code order
    previous = code;
    if (U16(at + 6) > radicalCount_) return false;
    for (size_t f = 8; f < 28; f += 4) {
      if (U32(at + f) >= poolUnits_) return false;
    }
    const uint32_t array = U32(at + 20);
    const uint32_t count = U16(poolOff_ + size_t{array} * 2);
    if (count > poolUnits_ - array - 1) return false;
    for (uint32_t c = 0; c < count; ++c) {
      const uint16_t r = U16(poolOff_ + (size_t{array} + 1 + c) * 2);
      if (r == 0 || r > radicalCount_) return false;
    }
  }
  for (uint32_t i = 0; i < radicalCount_; ++i) {
    if (U32(radicalOff_ + size_t{i} * kRadicalSize + 8) >= poolUnits_) return false;
  }
  for (uint32_t i = 0; i < readingCount_; ++i) {
    const size_t at = readingOff_ + size_t{i} * kReadingSize;
    if (U32(at) >= poolUnits_ || U32(at + 4) >= kanjiCount_) return false;
  }
  return true;
}

bool KanjiDic::Text(uint32_t at, std::u16string_view* out) const {
  if (at >= poolUnits_) return false;
  const char* base = bytes_.data() + poolOff_;
  uint32_t end = at;
  while (end < poolUnits_ && U16(poolOff_ + size_t{end} * 2) != 0) ++end;
  // The string's buffer comes from the heap and the pool offset is even (Validate), so the
  // units are aligned for a view.
  const char* p = base + size_t{at} * 2;
  *out = std::u16string_view(reinterpret_cast<const char16_t*>(p), end - at);
  return true;
}

bool KanjiDic::Array(uint32_t at, std::vector<uint16_t>* out) const {
  out->clear();
  const uint32_t count = U16(poolOff_ + size_t{at} * 2);
  for (uint32_t c = 0; c < count; ++c) out->push_back(U16(poolOff_ + (size_t{at} + 1 + c) * 2));
  return true;
}

bool KanjiDic::Kanji(uint32_t index, KanjiEntry* out) const {
  if (index >= kanjiCount_) return false;
  const size_t at = kanjiOff_ + size_t{index} * kKanjiSize;
  out->code = U16(at);
  out->strokes = U16(at + 2);
  out->grade = static_cast<uint8_t>(bytes_[at + 4]);
  out->jouyou = static_cast<uint8_t>(bytes_[at + 5]);
  out->mainRadical = U16(at + 6);
  out->on = out->kun = out->variants = out->radicalName = {};
  Text(U32(at + 8), &out->on);
  Text(U32(at + 12), &out->kun);
  Text(U32(at + 16), &out->variants);
  Array(U32(at + 20), &out->components);
  Text(U32(at + 24), &out->radicalName);
  return true;
}

bool KanjiDic::Find(char16_t code, KanjiEntry* out) const {
  uint32_t lo = 0, hi = kanjiCount_;
  while (lo < hi) {
    const uint32_t mid = lo + (hi - lo) / 2;
    const char16_t c = U16(kanjiOff_ + size_t{mid} * kKanjiSize);
    if (c == code) return Kanji(mid, out);
    if (c < code) lo = mid + 1; else hi = mid;
  }
  return false;
}

bool KanjiDic::Radical(uint16_t number, RadicalEntry* out) const {
  if (number == 0 || number > radicalCount_) return false;
  const size_t at = radicalOff_ + size_t{number - 1u} * kRadicalSize;
  out->form = U32(at);
  out->strokes = U16(at + 4);
  const uint8_t place = static_cast<uint8_t>(bytes_[at + 6]);
  out->place = place <= kAnywhere ? static_cast<Place>(place) : kAnywhere;
  out->kangxi = static_cast<uint8_t>(bytes_[at + 7]);
  out->names = {};
  Text(U32(at + 8), &out->names);
  return true;
}

std::vector<uint32_t> KanjiDic::ByReading(std::u16string_view key) const {
  auto keyAt = [this](uint32_t i) {
    std::u16string_view k;
    Text(U32(readingOff_ + size_t{i} * kReadingSize), &k);
    return k;
  };
  uint32_t lo = 0, hi = readingCount_;
  while (lo < hi) {  // first entry not below key
    const uint32_t mid = lo + (hi - lo) / 2;
    if (keyAt(mid) < key) lo = mid + 1; else hi = mid;
  }
  std::vector<uint32_t> found;
  for (uint32_t i = lo; i < readingCount_ && keyAt(i) == key; ++i) {
    found.push_back(U32(readingOff_ + size_t{i} * kReadingSize + 4));
  }
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

bool KanjiDic::MatchesRadical(const KanjiEntry& k, uint16_t radical, uint16_t place) const {
  if (k.mainRadical != radical &&
      std::find(k.components.begin(), k.components.end(), radical) == k.components.end()) {
    return false;
  }
  if (place == kAnywhere + 1) return true;
  RadicalEntry r;
  if (!Radical(radical, &r)) return false;
  // A form without a usual place (口, 木 ...) may sit anywhere, so any place admits it.
  return r.place == kAnywhere || r.place + 1 == place;
}

std::u16string KanjiDic::Search(const SearchCondition& cond, int16_t* err) const {
  std::u16string result;
  if (!IsOpen()) {
    *err = kNotOpen;
    return result;
  }
  std::u16string key;
  if (int e = NormaliseReading(cond.reading, &key); e >= 0) {
    *err = static_cast<int16_t>(e);
    return result;
  }
  int lo = 0, hi = 0;
  if (int e = ParseStrokes(cond.strokes, &lo, &hi); e >= 0) {
    *err = static_cast<int16_t>(e);
    return result;
  }
  bool anyRadical = false;
  for (int i = 0; i < 5; ++i) {
    if (cond.radical[i] == 0) continue;
    if (cond.radical[i] > radicalCount_ || cond.place[i] < 1 || cond.place[i] > kAnywhere + 1) {
      *err = kBadCondition;
      return result;
    }
    anyRadical = true;
  }
  if (key.empty() && lo == 0 && !anyRadical) {
    *err = kBadCondition;
    return result;
  }
  std::vector<uint32_t> candidates;
  if (!key.empty()) {
    candidates = ByReading(key);
  } else {
    candidates.resize(kanjiCount_);
    for (uint32_t i = 0; i < kanjiCount_; ++i) candidates[i] = i;
  }
  KanjiEntry k;
  for (uint32_t index : candidates) {
    const size_t at = kanjiOff_ + size_t{index} * kKanjiSize;
    const int strokes = U16(at + 2);
    if (lo != 0 && (strokes < lo || strokes > hi)) continue;
    if (anyRadical) {
      Kanji(index, &k);
      bool all = true;
      for (int i = 0; i < 5 && all; ++i) {
        if (cond.radical[i] != 0) all = MatchesRadical(k, cond.radical[i], cond.place[i]);
      }
      if (!all) continue;
    }
    result.push_back(U16(at));
  }
  if (result.empty()) *err = kFoundNothing;
  return result;
}

}  // namespace ovra::te
