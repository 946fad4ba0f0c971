// Where the older generations (9 to 12) of the input method kept their settings: their
// environment lists in the registry, their settings files, the current style a settings file
// names, and free names for converted copies. Read only, but for InsertStyleFirst.
#pragma once

#include <string>

#include "platform/registry.h"

namespace ovra::settings {

// The number a settings file's "Version" text stands for: "5.00" 5 (this version), "4.00" 4
// (version 12) down to "1.00" 1 (version 9); 0 for any other text.
int nEnvVersionWord(const std::u16string& version);

class COldEnvInfo {
 public:
  COldEnvInfo();

  // Generation 9-13 of a settings file by its "環境" identity, 0 for anything else.
  static int nGetEnvVersion(const std::u16string& path);
  // Generation 9-13 of a style file, 0 for anything else.
  static int nGetStyleVersion(const std::u16string& path);
  // The current style a settings file names (both empty when none is found).
  void GetCurrentStyle(const std::u16string& envFile, std::u16string* stylePath,
                       std::u16string* styleName) const;
  // Moves the style list down by one (the thirtieth entry is lost) and makes the style the
  // first and current one.
  static void InsertStyleFirst(const std::u16string& envFile, const std::u16string& name,
                               const std::u16string& path);
  // The settings file of a generation-12 or -13 environment by its name, and the reverse; all
  // 30 list entries are looked at.
  std::u16string GetEnvFileByName(const std::u16string& name, int generation) const;
  std::u16string GetEnvNameByFile(const std::u16string& path) const;
  void GetActiveEnv12(std::u16string* path, std::u16string* name) const;
  std::u16string GetEnvFile11() const;
  std::u16string GetEnvFile10() const;
  int nFindEnvFile13(const std::u16string& path) const;
  int nFindEnvName13(const std::u16string& name) const;
  // folder\base.ext when free, else folder\base<k>.ext for the first free k of 1-10000; empty
  // when all are taken.
  static std::u16string MakeUniqueFileName(const std::u16string& folder, const std::u16string& base,
                                           const std::u16string& extension);

  platform::RegRoot hive13() const { return hive13_; }
  platform::RegRoot hive12() const { return hive12_; }
  bool perUser11() const { return perUser11_; }
  bool perUser10() const { return perUser10_; }

 private:
  std::u16string FindInList(int generation, const std::u16string& wantedName, const char16_t* have,
                            const std::u16string& value, bool ignoreCase, const char16_t* give) const;
  // The first entry below the list's count whose `have` value equals `value`; -1 for none.
  int nFindInList13(const char16_t* have, const std::u16string& value, bool ignoreCase) const;
  std::u16string OldEnvFile(const char16_t* product, bool perUser, const char16_t* privateName,
                            const char16_t* sharedName) const;

  platform::RegRoot hive13_;
  platform::RegRoot hive12_;
  bool perUser11_;
  bool perUser10_;
};

}  // namespace ovra::settings
