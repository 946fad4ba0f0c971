#include "outside/ovra13rg/quick_reg.h"

#include "platform/cp932.h"

namespace ovra::quickreg {

namespace {

std::u16string CutAt(std::u16string s, int limit) {
  if (s.size() <= static_cast<size_t>(limit)) return s;
  size_t n = static_cast<size_t>(limit);
  // A high surrogate left without its pair would register half a character.
  if (n > 0 && s[n - 1] >= 0xD800 && s[n - 1] <= 0xDBFF) --n;
  s.resize(n);
  return s;
}

}  // namespace

FieldFault CheckField(const std::u16string& text) {
  if (text.empty()) return FieldFault::kEmpty;
  for (char16_t c : text) {
    if (c < 0x20 || c == 0x7F) return FieldFault::kControlChar;
  }
  return FieldFault::kNone;
}

Refusal CheckEntry(const std::u16string& word, const std::u16string& reading) {
  const FieldFault w = CheckField(word);
  if (w != FieldFault::kNone) return {Field::kWord, w};
  const FieldFault r = CheckField(reading);
  if (r != FieldFault::kNone) return {Field::kReading, r};
  return {};
}

std::u16string WordFromModule(const char16_t* word) {
  if (word == nullptr) return {};
  size_t n = 0;
  while (word[n] != 0 && n <= static_cast<size_t>(kMaxWordUnits)) ++n;
  return CutAt(std::u16string(word, n), kMaxWordUnits);
}

std::u16string ReadingFromModule(const char* reading) {
  if (reading == nullptr) return {};
  // Only the bytes that can make the field's units are looked at: two per unit at most.
  size_t n = 0;
  while (reading[n] != 0 && n < static_cast<size_t>(2 * kMaxReadingUnits)) ++n;
  return CutAt(platform::cp932::ToUtf16(std::string(reading, n)), kMaxReadingUnits);
}

int DefaultStyleIndex(const std::vector<std::u16string>& names) {
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == u"名詞") return static_cast<int>(i);
  }
  return names.empty() ? -1 : 0;
}

}  // namespace ovra::quickreg
