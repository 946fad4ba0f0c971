#include "lib/misc/misc_state.h"

#include <atomic>

#include "platform/cp932.h"

namespace ovra::misc {

namespace {

// Unguarded on purpose: a reader sees the reason of the latest failure in any thread.
uint32_t g_lastError = 0;

int TableToWide(const char* src, int len, char16_t* dst, int size, void*) {
  if (!src || size < 0) return 0;
  size_t n = len < 0 ? std::char_traits<char>::length(src) + 1 : static_cast<size_t>(len);
  size_t need = platform::cp932::ToUtf16(reinterpret_cast<const uint8_t*>(src), n, nullptr, 0);
  if (size == 0) return static_cast<int>(need);
  if (!dst || need > static_cast<size_t>(size)) return 0;
  return static_cast<int>(
      platform::cp932::ToUtf16(reinterpret_cast<const uint8_t*>(src), n, dst, size));
}

int TableToMb(const char16_t* src, int len, char* dst, int size, void*) {
  if (!src || size < 0) return 0;
  size_t n = len < 0 ? std::char_traits<char16_t>::length(src) + 1 : static_cast<size_t>(len);
  size_t need = platform::cp932::FromUtf16(src, n, nullptr, 0);
  if (size == 0) return static_cast<int>(need);
  if (!dst || need > static_cast<size_t>(size)) return 0;
  return static_cast<int>(
      platform::cp932::FromUtf16(src, n, reinterpret_cast<uint8_t*>(dst), size));
}

MbToWideFn g_toWide = TableToWide;
WideToMbFn g_toMb = TableToMb;

}  // namespace

uint32_t LastError() { return g_lastError; }
void SetLastErrorValue(uint32_t value) { g_lastError = value; }

void SetConversion(MbToWideFn toWide, WideToMbFn toMb) {
  g_toWide = toWide ? toWide : TableToWide;
  g_toMb = toMb ? toMb : TableToMb;
}

int MbToWide(const char* src, int len, char16_t* dst, int size, void* font) {
  return g_toWide(src, len, dst, size, font);
}

int WideToMb(const char16_t* src, int len, char* dst, int size, void* font) {
  return g_toMb(src, len, dst, size, font);
}

}  // namespace ovra::misc
