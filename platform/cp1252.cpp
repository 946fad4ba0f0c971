#include "platform/cp1252.h"

namespace platform::cp1252 {

namespace {

const char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

}  // namespace

char16_t DecodeByte(uint8_t b) {
  if (b >= 0x80 && b < 0xA0) return kHigh[b - 0x80];
  return b;
}

int EncodeChar(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
  for (int i = 0; i < 32; ++i) {
    if (kHigh[i] == c) return 0x80 + i;
  }
  return -1;
}

std::u16string ToUtf16(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  for (char b : bytes) out.push_back(DecodeByte(static_cast<uint8_t>(b)));
  return out;
}

std::string FromUtf16(std::u16string_view text, bool* lossy) {
  std::string out;
  out.reserve(text.size());
  bool lost = false;
  for (char16_t c : text) {
    const int b = EncodeChar(c);
    if (b < 0) lost = true;
    out.push_back(static_cast<char>(b < 0 ? '?' : b));
  }
  if (lossy != nullptr) *lossy = lost;
  return out;
}

}  // namespace platform::cp1252
