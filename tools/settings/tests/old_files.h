// Fixtures: settings files and style files of the older versions (8 to 12), written from the
// layouts those versions kept, for the conversion tests.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform_test {
class TempDir;
}

namespace ovra::settings::fixtures {

using Values = std::vector<std::pair<std::u16string, std::u16string>>;

// A settings file of version 9-13: its identity ("OVRA<n>" and the version text) and the keys of
// section "入力・変換".
void WriteOldSettings(const std::u16string& path, int version, const Values& input);
// A settings file of this version holding only its identity (or another "IDCode").
void WriteEnvIdentity(const std::u16string& path, const char16_t* id = u"OVRA13");
// The environment list of the run: paths[0] as entry 0, the others added and named "環境<i>",
// each file written with its identity; `active` the active entry. False when a step failed.
bool RegisterEnvironments(const std::vector<std::u16string>& paths, int active);

// A style file of version 9-12 (version 9 is a *.SET file with "OVRA9"/"1.00"), or for version 8
// the older product's settings file (no identity); values go into section "カスタマイズ".
void WriteOldStyle(const std::u16string& path, int version, const Values& tables);

// Key tables. Versions 8 and 9: slots of two keys (8 digits each), `digits` long (1,280 or
// 1,792), unlisted slots empty. Versions 10 and 11: 256 functions of four keys (4,096 digits).
std::string SlotKeyTable(const std::map<int, std::pair<uint16_t, uint16_t>>& slots, size_t digits);
std::string FunctionKeyTable(const std::map<int, std::vector<uint16_t>>& functions);

// The compact romaji records of versions 8-11: 26 index words, then 18-digit records (code,
// five kana bytes, modifiers) after a first record that is skipped, then a record of "ffff".
struct CompactRecord {
  uint16_t code;
  uint8_t kana[5];
  uint16_t modifiers;
};
std::string CompactRomajiTable(const std::vector<CompactRecord>& records);
// The code of a record's letters (first, optional second and third), with the doubled flag.
uint16_t CompactCode(char first, char second = 0, char third = 0, bool doubled = false);

// Version 8's colour table: 32 one-byte entries of 7 bits.
std::string V8ColourTable(const std::vector<uint8_t>& entries);

}  // namespace ovra::settings::fixtures

namespace ovra::settings::fixtures {

// The dialogs' checks take only paths that begin with a drive (and upper-case them). On POSIX a
// path "C:\X" names "C:/X" under the current folder, so while this object lives the current
// folder is a fresh one holding a folder "C:", and Path gives "C:\name". Not on Windows, where
// the path would name the system's drive (Usable() is false there).
class DriveFolder {
 public:
  DriveFolder();
  ~DriveFolder();
  static bool Usable();
  std::u16string Path(const char* name) const;

 private:
  std::string previous_;
  std::unique_ptr<platform_test::TempDir> dir_;
};

}  // namespace ovra::settings::fixtures
