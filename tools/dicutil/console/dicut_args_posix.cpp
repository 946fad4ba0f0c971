/*
 * Passes argument and output bytes through unchanged, with no check that they are UTF-8.
 */
#include <cstdio>

#include "tools/dicutil/console/dicut_args.h"

namespace ovra::dicutil {

std::vector<std::string> UtConsoleArgs(int argc, char** argv) {
  // The program name stays at index 0.
  return std::vector<std::string>(argv, argv + argc);
}

bool UtConsoleWrite(const std::string& utf8, bool error) {
  FILE* f = error ? stderr : stdout;
  // Flushing here brings buffered write errors into the result; empty text compares 0 with 0 and
  // still flushes.
  return std::fwrite(utf8.data(), 1, utf8.size(), f) == utf8.size() && std::fflush(f) == 0;
}

}  // namespace ovra::dicutil
