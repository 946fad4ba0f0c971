// Lengths, copies and comparisons of the three string models.
#include <cstring>

#include "lib/misc/vxmisc_api.h"
#include "platform/cp932.h"

extern "C" {

size_t VXMAPI STR_LenA(const char* s) { return std::strlen(s); }

size_t VXMAPI STR_LenM(const char* s) {
  size_t n = 0;
  for (auto p = reinterpret_cast<const unsigned char*>(s); *p; ++n)
    p += (platform::cp932::IsLeadByte(*p) && p[1]) ? 2 : 1;
  return n;
}

size_t VXMAPI STR_LenW(const char16_t* s) { return std::char_traits<char16_t>::length(s); }

}  // extern "C"
