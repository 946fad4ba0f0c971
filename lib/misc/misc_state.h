// State of the library shared by the core and the Windows frame: the last-error value and the
// text conversion pair that the W functions and the number texts use.
#pragma once

#include <cstdint>

namespace ovra::misc {

// The last-error value: one per process, set by whichever thread failed last.
uint32_t LastError();
void SetLastErrorValue(uint32_t value);

// cp932 <-> UTF-16 in the manner of MultiByteToWideChar (length -1 counts the NUL; size 0 asks
// for the size; 0 on failure). The core converts with the project's own cp932 table; the DLL
// replaces the pair with the text display library's conversions at attach.
using MbToWideFn = int (*)(const char* src, int len, char16_t* dst, int size, void* font);
using WideToMbFn = int (*)(const char16_t* src, int len, char* dst, int size, void* font);
void SetConversion(MbToWideFn toWide, WideToMbFn toMb);
int MbToWide(const char* src, int len, char16_t* dst, int size, void* font);
int WideToMb(const char16_t* src, int len, char* dst, int size, void* font);

}  // namespace ovra::misc
