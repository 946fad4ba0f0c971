// The file wrappers of VXMISC32 (fl_file_win32.cpp), declared for the tests.
#pragma once

#include <windows.h>

#include <cstdint>

#include "lib/misc/misc_part2_api.h"

extern "C" {
// Close the result with FL_CloseHandle. The handle is inheritable, so a child process started with
// inheritance can keep the file open after that.
HANDLE VXMAPI FL_CreateFileA(const char* name, DWORD access, DWORD share, DWORD disposition,
                             DWORD flags);
HANDLE VXMAPI FL_CreateFileW(const char16_t* name, DWORD access, DWORD share, DWORD disposition,
                             DWORD flags);
int32_t VXMAPI FL_CloseHandle(HANDLE h);
int32_t VXMAPI FL_ReadFile(HANDLE h, void* buffer, DWORD count);
int32_t VXMAPI FL_WriteFile(HANDLE h, const void* data, DWORD count);
// method is FILE_BEGIN, FILE_CURRENT or FILE_END.
int32_t VXMAPI FL_SetFilePointer(HANDLE h, LONG distance, DWORD method);
int32_t VXMAPI FL_GetFileSize(HANDLE h);
int32_t VXMAPI FL_DeleteFileA(const char* name);
int32_t VXMAPI FL_DeleteFileW(const char16_t* name);
// The returned search handle is closed with FL_FindClose, not with FL_CloseHandle.
HANDLE VXMAPI FL_FindFirstFileW(const char16_t* pattern, WIN32_FIND_DATAW* data);
int32_t VXMAPI FL_FindClose(HANDLE h);
// Test for -1 before testing single attributes: -1 has every bit set and would pass as a
// directory.
int32_t VXMAPI FL_GetFileAttributesA(const char* name);
int32_t VXMAPI FL_GetFileAttributesW(const char16_t* name);
int32_t VXMAPI FL_SetFileAttributesA(const char* name, DWORD attributes);
int32_t VXMAPI FL_IsPlainFileA(const char* name);
int32_t VXMAPI FL_IsPlainFileW(const char16_t* name);
// buffer must hold MAX_PATH characters, as no size is passed.
int32_t VXMAPI FL_GetShortPathW(const char16_t* path, char16_t* buffer);
int32_t VXMAPI FL_GetTempFileNameInW(const char16_t* folder, const char16_t* prefix, UINT unique,
                                     char16_t* result);
DWORD VXMAPI FL_GetTempPathW(DWORD size, char16_t* buffer);
}
