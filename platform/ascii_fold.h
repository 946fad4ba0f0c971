// One ASCII case folding for the names that the profile and the POSIX registry compare alike.
#pragma once

namespace platform {

inline char16_t FoldAscii(char16_t c) {
  return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

}  // namespace platform
