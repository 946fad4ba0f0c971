// The registry-section object of VXMISC32 (reg_section_win32.cpp), declared for the tests.
#pragma once

#include <windows.h>

#include <cstdint>

#include "lib/misc/misc_part2_api.h"

namespace misc {

// REGSECTION: the section key under HKEY_LOCAL_MACHINE, the one under HKEY_CURRENT_USER, and
// the mode (1 forces per-user mode). 12 bytes in the 32-bit build.
struct RegSection {
  HKEY machine;
  HKEY user;
  DWORD mode;
};
static_assert(sizeof(void*) != 4 || sizeof(RegSection) == 12, "REGSECTION is 12 bytes");

// Forgets the cached UserCstFlag switch, for the tests.
void ResetUserCstFlagForTest();

}  // namespace misc

extern "C" {
misc::RegSection* VXMAPI REG_OpenSection(const char* name);
misc::RegSection* VXMAPI REG_OpenSectionEx(const char* name, DWORD mode);
misc::RegSection* VXMAPI REG_OpenSubSection(misc::RegSection* parent, const char* name);
void VXMAPI REG_CloseSection(misc::RegSection* section);
DWORD VXMAPI REG_GetString(misc::RegSection* s, const char* subkey, const char* value, char* buffer,
                           DWORD size, const char* def);
DWORD VXMAPI REG_GetBinary(misc::RegSection* s, const char* subkey, const char* value, void* buffer,
                           DWORD size);
int32_t VXMAPI REG_GetInt(misc::RegSection* s, const char* subkey, const char* value, DWORD* out,
                          DWORD def);
int32_t VXMAPI REG_SetString(misc::RegSection* s, const char* subkey, const char* value, const char* text);
int32_t VXMAPI REG_SetBinary(misc::RegSection* s, const char* subkey, const char* value, const void* data,
                             DWORD size);
int32_t VXMAPI REG_SetInt(misc::RegSection* s, const char* subkey, const char* value, DWORD v);
int32_t VXMAPI REG_DeleteValue(misc::RegSection* s, const char* subkey, const char* value);
int32_t VXMAPI REG_DeleteKey(misc::RegSection* s, const char* subkey, const char* name);
int32_t VXMAPI REG_EnumKey(misc::RegSection* s, DWORD index, char* name, DWORD size);
int32_t VXMAPI REG_EnumValue(misc::RegSection* s, DWORD index, char* name, DWORD size);
}
