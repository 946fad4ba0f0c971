// The typed road of ovra13conv: romaji keys through an engine instance of the input-method
// module (see romaji_road.cpp).
#pragma once

#include <string>

namespace ovra::tools {

// Reads romaji lines from standard input and prints what the instance committed for each;
// 0 done, 1 the module or the dictionary cannot be opened.
int RunRomajiRoad(const std::u16string& sysPath, const std::string& userPath, bool learn);

}  // namespace ovra::tools
