// ovra13dic-lookup: shows what the dictionary engine answers for readings, through OVRA13DE's
// exports, on the system and user dictionaries beside the program (or the ones named).
//
//   ovra13dic-lookup [--sys SYSTEM.DIC] [--user USER.DIC] READING...
//
// A reading is typed in half-width katakana (ｶﾞｯｺｳ). Each candidate is printed with the parts
// of speech the dictionaries hold for it. Exit status: 0 every reading looked up and printed,
// 1 a failure (a dictionary refused, a reading not found, output that cannot be written).
#include <cstdio>
#include <string>
#include <vector>

#include "engine/dictionary/dic_engine_api.h"
#include "tools/mkdic/lookup_tool.h"

int main(int argc, char** argv) {
  ovra::mkdic::LookupArgs args;
  if (!ovra::mkdic::ParseLookupArgs(std::vector<std::string>(argv + 1, argv + argc), &args)) {
    std::fprintf(stderr,
                 "usage: ovra13dic-lookup [--sys SYSTEM.DIC] [--user USER.DIC] READING...\n");
    return 2;
  }
  // The engine keeps a process-wide lock object until the process ends, so the library stays
  // loaded to the end as well (freeing it would strand that object).
  auto& lib = *new ovra::dic::CDicEngineLibrary();
  if (!lib.bLoad()) {
    std::fprintf(stderr, "ovra13dic-lookup: OVRA13DE cannot be loaded\n");
    return 1;
  }
  return ovra::mkdic::RunLookup(lib, args, stdout, stderr);
}
