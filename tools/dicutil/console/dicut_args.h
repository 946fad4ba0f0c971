// The console front end's command line as UTF-8 texts, whatever the system hands the program
// (UTF-8 bytes on POSIX, the UTF-16 command line on Windows), and its standard streams.
#pragma once

#include <string>
#include <vector>

namespace ovra::dicutil {

std::vector<std::string> UtConsoleArgs(int argc, char** argv);
// Writes UTF-8 text to standard output or standard error (the Windows console gets UTF-16).
bool UtConsoleWrite(const std::string& utf8, bool error);

}  // namespace ovra::dicutil
