// Calling convention of the VXMISC32 exports of the memory manager, the cipher and digests and
// the path functions: C functions of the C calling convention, reached by ordinal in the DLL.
#pragma once

#include <cstddef>
#include <cstdint>

#ifndef VXMAPI
#if defined(_WIN32)
#define VXMAPI __cdecl
#else
#define VXMAPI
#endif
#endif
