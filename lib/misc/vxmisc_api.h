// The exports of VXMISC32, declared once for the core, the DLL and the tests. Every export is
// a C function of the C calling convention; the DLL reaches them by ordinal (vxmisc32.def).
// UTF-16 text is char16_t (WCHAR on Windows has the same size and representation); cp932 text
// is char, as the run-time's multibyte functions take it.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#define VXMAPI __cdecl
#else
#define VXMAPI
#endif

extern "C" {

// Strings, single-byte / cp932 / UTF-16 --------------------------------------------------------
size_t VXMAPI STR_LenA(const char* s);
size_t VXMAPI STR_LenM(const char* s);
size_t VXMAPI STR_LenW(const char16_t* s);

}  // extern "C"
