// Helpers of the dictionary build tests: the engine library bound by ordinal, a temporary
// folder, and the build's own word list and dictionaries.
#pragma once

#include <string>
#include <vector>

#include "engine/dictionary/dic_engine_api.h"

namespace mkdic_test {

// OVRA13DE beside the test executable, loaded once.
const ovra::dic::CDicEngineLibrary& Lib();

// A fresh folder, removed with its files afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::u16string& Path() const { return path_; }
  std::u16string File(const char16_t* name) const;

 private:
  std::u16string path_;
};

std::string ReadFileOrEmpty(const std::u16string& path);

// The word list the build made from IPADIC, and the dictionaries it made in bin/.
std::u16string BuildWordList();
std::u16string BuiltSysDic();
std::u16string BuiltUserDic();

// A reading typed in half-width katakana (UTF-8) as engine bytes, for readable tables.
std::string Yomi(const char* utf8);

}  // namespace mkdic_test
