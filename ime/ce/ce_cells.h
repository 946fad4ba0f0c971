// The cells a unit takes on the guide line, which the display and the pipeline measure alike.
#pragma once

namespace ovra::ce {

inline int Cells(char16_t c) {
  return (c >= 0x20 && c <= 0x7E) || (c >= 0xFF61 && c <= 0xFF9F) ? 1 : 2;
}

}  // namespace ovra::ce
