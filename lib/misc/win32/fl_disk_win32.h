// Folders, disks, volumes and drive tests of VXMISC32 (fl_disk_win32.cpp), for the tests.
#pragma once

#include <windows.h>

#include <cstdint>

#include "lib/misc/misc_part2_api.h"

namespace misc {

// VOLUMEINFO: serial number, maximum component length, file-system flags, then the capacity
// and address of the file-system name buffer.
struct VolumeInfoA {
  DWORD serial;
  DWORD max_component;
  DWORD flags;
  DWORD fs_name_capacity;
  char* fs_name;
};
struct VolumeInfoW {
  DWORD serial;
  DWORD max_component;
  DWORD flags;
  DWORD fs_name_capacity;
  char16_t* fs_name;
};
static_assert(sizeof(void*) != 4 || sizeof(VolumeInfoA) == 20, "VOLUMEINFO is 20 bytes");

// A floppy drive's kind from the first media type it supports: 1 3.5-inch, 2 5.25-inch,
// 3 the 120 MB 3.5-inch kind, 0 anything else.
int FloppyKindOfMediaType(uint32_t media);

}  // namespace misc

extern "C" {
int32_t VXMAPI FL_GetCurRootA(DWORD capacity, char* buffer);
int32_t VXMAPI FL_GetCurRootExA(DWORD capacity, char* buffer);
int32_t VXMAPI FL_GetCurRootExW(DWORD capacity, char16_t* buffer);
int32_t VXMAPI FL_SetCurDirA(const char* folder);
int32_t VXMAPI FL_SetCurDriveA(const char* path);
int32_t VXMAPI FL_GetCurDirA(DWORD capacity, char* buffer);
int32_t VXMAPI FL_IsWritableDirA(const char* folder);
int32_t VXMAPI FL_IsWritableDirW(const char16_t* folder);
int32_t VXMAPI FL_CreateDirW(const char16_t* folder);
int32_t VXMAPI FL_RemoveDirW(const char16_t* folder);
int32_t VXMAPI FL_GetDiskFreeA(const char* root, DWORD* sectors, DWORD* bytes, DWORD* clusters);
int32_t VXMAPI FL_IsRemovableDriveA(const char* root);
int32_t VXMAPI FL_IsFloppyDiskDriveA(const char* path);
int32_t VXMAPI FL_IsFloppyDiskDriveW(const char16_t* path);
int32_t VXMAPI SYS_GetFreeResources(int32_t kind);
}
