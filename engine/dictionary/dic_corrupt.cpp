/*
 * Writes the base name and line of the latest damage into a per-thread buffer, replacing the
 * previous place, and sets the bad-format error.
 */
#include "engine/dictionary/dic_corrupt.h"

#include <cstdio>
#include <cstring>

#include "engine/dictionary/dic_errors.h"

namespace ovra::dic {

namespace {
thread_local char t_site[96] = "";
}

void SetDicCorrupt(const char* file, int line) {
  const char* base = std::strrchr(file, '/');
  base = base != nullptr ? base + 1 : file;
  // snprintf cuts a long name to fit and still terminates it.
  std::snprintf(t_site, sizeof(t_site), "%s:%d", base, line);
  SetDicError(DICERR_BADFORMAT);
}

const char* LastDicCorruptSite() { return t_site; }

}  // namespace ovra::dic
