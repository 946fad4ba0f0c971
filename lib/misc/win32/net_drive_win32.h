// Network drives of VXMISC32 (net_drive_win32.cpp), declared for the tests.
#pragma once

#include <windows.h>
#include <winnetwk.h>

#include <cstdint>

#include "lib/misc/misc_part2_api.h"

namespace misc {
bool DriveToUnc(const char* path, char* dest, DWORD* size);
// The single-byte records as UTF-16 records in out: the records first, then their strings from
// count x 2 records on. *needed gets the size they take; 234 (more data) when that exceeds the
// capacity, and then nothing is written.
DWORD WidenResources(const NETRESOURCEA* in, DWORD count, uint8_t* out, DWORD capacity,
                     DWORD* needed);
}

extern "C" {
int32_t VXMAPI NET_IsNetworkAvailable();
int32_t VXMAPI NET_GetConnectionInfoA(int32_t mode, const char* name, char* result, int32_t* kind);
int32_t VXMAPI NET_GetPathKindA(const char* path, int32_t question);
int32_t VXMAPI NET_GetPathKindW(const char16_t* path, int32_t question);
int32_t VXMAPI NET_GetLocalPathA(const char* path, DWORD size, char* result);
int32_t VXMAPI NET_GetLocalPathLenA(const char* path, DWORD size, char* result);
int32_t VXMAPI NET_GetUniversalNameLenA(const char* path, DWORD size, char* result);
DWORD VXMAPI NET_EnumResourceW(HANDLE e, DWORD* count, void* buffer, DWORD* size);
int32_t VXMAPI NET_CloseEnum(HANDLE e);
}
