// Helpers of the dictionary build tests: the engine library bound by ordinal, a temporary
// folder, and the build's own word list and dictionaries.
#pragma once

#include <string>
#include <vector>

#include "engine/dictionary/dic_engine_api.h"
#include "platform/tests/temp_dir.h"

namespace mkdic_test {

// OVRA13DE beside the test executable, loaded once.
const ovra::dic::CDicEngineLibrary& Lib();

using platform_test::TempDir;

std::string ReadFileOrEmpty(const std::u16string& path);

// The word list the build made from IPADIC, and the dictionaries it made in bin/.
std::u16string BuildWordList();
std::u16string BuiltSysDic();
std::u16string BuiltUserDic();

// A reading typed in half-width katakana (UTF-8) as engine bytes, for readable tables.
std::string Yomi(const char* utf8);

}  // namespace mkdic_test
