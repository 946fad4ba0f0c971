#include "engine/dictionary/dic_text_table.h"

#include <cstring>
#include <new>

#include "engine/dictionary/dic_byte_reader.h"

namespace ovra::dic {

namespace {
constexpr uint32_t kTextTableHeadBytes = 16;
}

void CDicTextTable::Unload() {
  buf_.reset();
  total_ = textOffset_ = 0;
  format_ = second_ = first_ = last_ = 0;
  loaded_ = false;
}

bool CDicTextTable::bLoad(const uint8_t* table, uint32_t n) {
  Unload();
  if (table == nullptr || n < kTextTableHeadBytes) return false;
  const uint32_t total = GetBE32(table);
  const uint16_t format = GetBE16(table + 4);
  const uint16_t second = GetBE16(table + 6);
  const uint32_t textOffset = GetBE32(table + 8);
  const uint16_t first = GetBE16(table + 12);
  const uint16_t last = GetBE16(table + 14);
  if ((format >> 8) != 0x0D || first == 0 || first >= last) return false;
  // The table must lie inside the bytes given, with its index entries before its text area.
  const uint32_t entries = static_cast<uint32_t>(last - first) + 1;
  if (total > n || total < kTextTableHeadBytes) return false;
  if (textOffset > total || textOffset < kTextTableHeadBytes + 4 * entries) return false;
  const uint32_t cap = (total / 1024 + 1) * 1024;
  std::unique_ptr<uint8_t[]> buf(new (std::nothrow) uint8_t[cap]());
  if (!buf) return false;
  std::memcpy(buf.get(), table, total);
  buf_ = std::move(buf);
  total_ = total;
  textOffset_ = textOffset;
  format_ = format;
  second_ = second;
  first_ = first;
  last_ = last;
  loaded_ = true;
  return true;
}

bool CDicTextTable::bGetPair(DICTEXTPAIR* out, uint32_t code, uint32_t n) const {
  if (!loaded_ || out == nullptr || code == 0 || code < first_ || code > last_ || n == 0)
    return false;
  const uint8_t* index = buf_.get() + kTextTableHeadBytes;
  const uint32_t textUnits = (total_ - textOffset_) / 2;
  const uint32_t start = GetBE32(index + 4 * (code - first_));
  // The last code ends with the text area when no entry follows it.
  uint32_t end;
  if (kTextTableHeadBytes + 4 * (code - first_ + 2) <= textOffset_)
    end = GetBE32(index + 4 * (code - first_ + 1));
  else
    end = textUnits;
  if (end == 0 || start >= end || end > textUnits) return false;
  const uint8_t* text = buf_.get() + textOffset_;
  auto unitAt = [text](uint32_t u) { return GetBE16(text + 2 * u); };
  // Skips one zero-terminated text from u; false when it does not end before `end`.
  auto skip = [&](uint32_t* u) {
    while (*u < end && unitAt(*u) != 0) ++*u;
    if (*u >= end) return false;
    ++*u;
    return true;
  };
  uint32_t u = start;
  for (uint32_t i = 1; i < n; ++i) {
    if (!skip(&u) || !skip(&u)) return false;
  }
  const uint32_t firstText = u;
  if (!skip(&u) || u >= end) return false;
  const uint32_t secondText = u;
  if (!skip(&u)) return false;  // the second text ends inside the code's range too
  out->pFirst = text + 2 * firstText;
  out->pSecond = text + 2 * secondText;
  return true;
}

}  // namespace ovra::dic
