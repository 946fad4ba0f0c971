// Registry values (strings and DWORDs) under the current-user and local-machine roots.
// Windows uses the real registry; elsewhere a file-backed store of ours in the user's config
// folder ($OVRA_CONFIG_HOME, else $XDG_CONFIG_HOME/ovra13, else ~/.config/ovra13), one file
// per root, updated atomically under a named mutex. Key paths use '\\'; names compare
// case-insensitively for ASCII letters, as in the registry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/error.h"

namespace platform {

enum class RegRoot { kCurrentUser, kLocalMachine };

// kNotFound when the key or value is missing; kInvalidArgument when the value has another type.
Err RegGetString(RegRoot root, const std::u16string& key, const std::u16string& name,
                 std::u16string* value);
Err RegGetDword(RegRoot root, const std::u16string& key, const std::u16string& name,
                uint32_t* value);
// Setting creates the key (and its parents) as needed.
Err RegSetString(RegRoot root, const std::u16string& key, const std::u16string& name,
                 const std::u16string& value);
Err RegSetDword(RegRoot root, const std::u16string& key, const std::u16string& name,
                uint32_t value);
Err RegDeleteValue(RegRoot root, const std::u16string& key, const std::u16string& name);
// Deletes the key with all its subkeys and values.
Err RegDeleteKey(RegRoot root, const std::u16string& key);
Err RegEnumValueNames(RegRoot root, const std::u16string& key, std::vector<std::u16string>* names);
Err RegEnumSubKeys(RegRoot root, const std::u16string& key, std::vector<std::u16string>* names);

}  // namespace platform
