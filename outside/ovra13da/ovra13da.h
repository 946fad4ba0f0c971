// The outside document reader OVRA13DA as the trainer calls it: text extraction of office
// documents and the list of the document kinds it converts.
#pragma once

#include <cstdint>

#if defined(_WIN32)
#define OVRA13DA_CALL __stdcall
#else
#define OVRA13DA_CALL
#endif

namespace ovra::da {

// One entry of the convertible-kind list; the list ends at the first entry whose valid byte
// is 0.
struct CONVLISTENTRY {
  int32_t kind;
  uint8_t valid;
  uint8_t rest[87];
};
static_assert(sizeof(CONVLISTENTRY) == 92, "a convertible-kind entry is 92 bytes");

using GetVDATextDataFn = int32_t(OVRA13DA_CALL*)(const char16_t* path, char16_t** text,
                                                 uint32_t* info);
using FreeVDATextDataFn = void(OVRA13DA_CALL*)(char16_t* text);
using GetCanConvListFn = int32_t(OVRA13DA_CALL*)(CONVLISTENTRY** list);
using FreeConvListInfoFn = void(OVRA13DA_CALL*)(CONVLISTENTRY* list);

}  // namespace ovra::da
