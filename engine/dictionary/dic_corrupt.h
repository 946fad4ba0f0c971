// Every path that finds a damaged dictionary goes through DIC_CORRUPT(): it sets
// DICERR_BADFORMAT and records where the damage was noticed, so that a test or a debugger has
// one place to stop and one place to ask.
#pragma once

namespace ovra::dic {

// Sets DICERR_BADFORMAT and records the source place (thread-local).
void SetDicCorrupt(const char* file, int line);
// "file:line" of the last damage found on this thread, or "" when none was.
const char* LastDicCorruptSite();

}  // namespace ovra::dic

#define DIC_CORRUPT() ::ovra::dic::SetDicCorrupt(__FILE__, __LINE__)
