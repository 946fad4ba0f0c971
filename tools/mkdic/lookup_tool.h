// The body of ovra13dic-lookup, apart from loading the engine library: its arguments, and the
// look-up of each reading printed to the streams given, so that tests can run it whole.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "engine/dictionary/dic_engine_api.h"

namespace ovra::mkdic {

struct LookupArgs {
  std::u16string sys;   // the system dictionary
  std::u16string user;  // the user dictionary; a missing file is left out of the set
  std::vector<std::string> readings;
};

// [--sys SYSTEM.DIC] [--user USER.DIC] READING...; the dictionaries default to OVRA13S.DIC and
// OVRA13U1.DIC beside the program. False (a usage error) without a reading.
bool ParseLookupArgs(const std::vector<std::string>& args, LookupArgs* out);

// Looks every reading up and prints the candidates to out, the failures to err (each naming
// the file or the reading it concerns). Exit status: 0 when every reading was looked up and
// printed, 1 on any failure, a failed write to out included.
int RunLookup(const dic::CDicEngineLibrary& lib, const LookupArgs& args, std::FILE* out,
              std::FILE* err);

}  // namespace ovra::mkdic
