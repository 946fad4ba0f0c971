// Helpers shared by the POSIX backend files.
#pragma once

#include <cstdint>
#include <string>

#include "platform/error.h"

namespace platform::posix {

Err ErrFromErrno(int error);

// A portable path as the kernel wants it: UTF-8 with every '\\' turned into '/'. False when
// the path holds a NUL unit (it would silently name another file).
bool NativePath(const std::u16string& path, std::string* out);

// ENOENT says "not found" whether the file or one of its folders is missing; Windows tells
// the two apart, and callers rely on it, so look at the parent folder.
Err NotFoundError(const std::string& native_path);

// The folder holding shared-memory backing files and mutex lock files, created on first use:
// $OVRA_RUNTIME_DIR, else $XDG_RUNTIME_DIR/ovra13, else /tmp/ovra13-<uid>.
Err RuntimeFolder(std::string* folder);

// A file name inside the runtime folder for an object name (already mapped with
// MapObjectName): kind + "-" + the name in UTF-8, shortened with a hash when too long.
std::string RuntimeFileName(const char* kind, const std::u16string& mapped_name);

// The folder of our configuration stores (the registry files): $OVRA_CONFIG_HOME, else
// $XDG_CONFIG_HOME/ovra13, else ~/.config/ovra13; empty when none can be found.
std::u16string ConfigFolder();

// Milliseconds of a monotonic clock (no wrap within any sane process lifetime).
uint64_t MonotonicMs();

// Makes sure descriptors 0, 1 and 2 are open before the first file of the process is: a
// process started with standard output closed would otherwise get its first file as
// descriptor 1, and everything printed would be written into that file. A closed one gets
// /dev/null opened for reading, so reads end at once and writes still fail as they did. Once
// per process; every backend open that makes a descriptor calls it first.
void ReserveStandardDescriptors();

// fsync of the folder holding path, so that a rename or creation inside it is durable.
Err SyncParentFolder(const std::string& native_path);

}  // namespace platform::posix
