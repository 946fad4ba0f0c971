// Stand-in for the outside document reader OVRA13DA. The real reader extracts the text of the
// maker's and other office documents; we have none of their formats, so this library offers no
// convertible kind (its list holds the end entry only) and extracts nothing. The trainer then
// offers text and HTML files alone, which is its documented path without office formats.
#include "outside/ovra13da/ovra13da.h"

#include <new>

using ovra::da::CONVLISTENTRY;

extern "C" int32_t OVRA13DA_CALL GetVDATextData(const char16_t* path, char16_t** text,
                                                uint32_t* info) {
  (void)path;
  if (text) *text = nullptr;
  if (info) *info = 0;
  return 0;
}

extern "C" void OVRA13DA_CALL FreeVDATextData(char16_t* text) { delete[] text; }

extern "C" int32_t OVRA13DA_CALL GetCanConvList(CONVLISTENTRY** list) {
  if (!list) return 0;
  *list = new (std::nothrow) CONVLISTENTRY[1]();
  return *list != nullptr;
}

extern "C" void OVRA13DA_CALL FreeConvListInfo(CONVLISTENTRY* list) { delete[] list; }
