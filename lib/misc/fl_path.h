// Path arithmetic of VXMISC32: split a path into drive, folder and name, join them back, make
// absolute and relative paths, find the extension. Paths use the backslash; a drive is a letter
// and a colon; a network path begins with two backslashes. The A forms take Shift-JIS and never
// split a double-byte character (a trail byte 0x5C is no backslash), the W forms UTF-16.
//
// Buffers without a capacity hold kPathChars characters with the terminator; nothing longer is
// ever written to them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "lib/misc/misc_part2_api.h"

namespace misc {

constexpr uint32_t kPathChars = 260;

// The Ex forms' record: four pairs of a size (bytes in A forms, characters in W forms) and a
// string address: path, drive, folder, name.
template <typename Ch>
struct PathPartsT {
  uint32_t path_size;
  Ch* path;
  uint32_t drive_size;
  Ch* drive;
  uint32_t folder_size;
  Ch* folder;
  uint32_t name_size;
  Ch* name;
};
using PathPartsA = PathPartsT<char>;
using PathPartsW = PathPartsT<char16_t>;
static_assert(sizeof(void*) != 4 || sizeof(PathPartsA) == 32, "PATHPARTS is 8 words");

// Portable pieces the exports are made of, exposed for the tests.
struct SplitResult {
  std::string drive, folder, name;
};
SplitResult SplitPathA(const std::string& path, bool dir_form);
std::string JoinPathA(const std::string& drive, const std::string& folder,
                      const std::string& name, bool dir_form);
// False when either path is not absolute without drive and network prefix.
bool RelativePathA(const std::string& base, const std::string& target, std::string* out);
// The path to resolve for (base, path); true when the path was already absolute (then the
// work path is the path itself and needs no resolving).
bool AbsoluteWorkPathA(const std::string& base, const std::string& path, std::string* work);
bool AbsoluteWorkPathW(const std::u16string& base, const std::u16string& path,
                       std::u16string* work);
// Collapses "." and ".." after the root; a path without a root is taken from "C:\" (the
// Windows build asks the system instead).
std::string NormalizeFullPathA(const std::string& path);

}  // namespace misc

extern "C" {
int32_t VXMAPI FL_SplitDirPathA(const char* path, char* drive, char* folder, char* name);
int32_t VXMAPI FL_SplitDirPathW(const char16_t* path, char16_t* drive, char16_t* folder,
                                char16_t* name);
int32_t VXMAPI FL_SplitFilePathA(const char* path, char* drive, char* folder, char* name);
int32_t VXMAPI FL_SplitFilePathW(const char16_t* path, char16_t* drive, char16_t* folder,
                                 char16_t* name);
int32_t VXMAPI FL_SplitDirPathExA(misc::PathPartsA* parts);
int32_t VXMAPI FL_SplitDirPathExW(misc::PathPartsW* parts);
int32_t VXMAPI FL_SplitFilePathExA(misc::PathPartsA* parts);
int32_t VXMAPI FL_SplitFilePathExW(misc::PathPartsW* parts);
int32_t VXMAPI FL_MakeDirPathA(char* out, const char* drive, const char* folder, const char* name);
int32_t VXMAPI FL_MakeDirPathW(char16_t* out, const char16_t* drive, const char16_t* folder,
                               const char16_t* name);
int32_t VXMAPI FL_MakeFilePathA(char* out, const char* drive, const char* folder,
                                const char* name);
int32_t VXMAPI FL_MakeFilePathW(char16_t* out, const char16_t* drive, const char16_t* folder,
                                const char16_t* name);
int32_t VXMAPI FL_MakeDirPathExA(misc::PathPartsA* parts);
int32_t VXMAPI FL_MakeDirPathExW(misc::PathPartsW* parts);
int32_t VXMAPI FL_MakeFilePathExA(misc::PathPartsA* parts);
int32_t VXMAPI FL_MakeFilePathExW(misc::PathPartsW* parts);
int32_t VXMAPI FL_MakeRelPathA(const char* base, const char* target, char* out);
int32_t VXMAPI FL_MakeRelPathW(const char16_t* base, const char16_t* target, char16_t* out);
int32_t VXMAPI FL_MakeRelPathExA(const char* base, const char* target, char* out, uint32_t cap);
int32_t VXMAPI FL_MakeRelPathExW(const char16_t* base, const char16_t* target, char16_t* out,
                                 uint32_t cap);
const char* VXMAPI FL_GetExtensionA(const char* path);
const char16_t* VXMAPI FL_GetExtensionW(const char16_t* path);
}
