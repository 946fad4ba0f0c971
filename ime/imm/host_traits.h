// The traits of the host program, decided once at process attach from what the process tells
// about itself: the file name of its executable, the Windows version it expects and whether its
// version block names the maker. Other layers read the result from ProcessHostTraits().
#pragma once

#include <cstdint>
#include <string>

#include "ime/imm/module_state.h"

namespace ovra::imm {

struct HostFacts {
  std::u16string fileName;      // the executable's name and extension, no folder
  uint32_t processVersion = 0;  // the version the program expects (GetProcessVersion)
  bool makerHost = false;       // CompanyName or LegalCopyright names the maker
  uint32_t osClass = 0;         // the OS-class word of the settings block
};

// A new host expects Windows 4.0 or later.
inline bool IsNewHost(const HostFacts& f) { return f.processVersion > 0x3FFFF; }

HostTraits HostTraitsFor(const HostFacts& facts);

// Whether a version-block text names the maker (in any of its spellings).
bool TextNamesMaker(const std::u16string& text);

}  // namespace ovra::imm
