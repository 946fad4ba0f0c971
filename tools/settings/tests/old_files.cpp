/*
 * Builds input for the conversion tests in the layouts of the older versions. The table functions
 * return hexadecimal text, which a test passes as a value to WriteOldSettings or WriteOldStyle,
 * and both of these save through one helper. RegisterEnvironments sets up the environment list for
 * a run. DriveFolder makes drive-style paths work on POSIX by changing the current folder, which
 * is shared by the whole process, so two of them must be destroyed in reverse order.
 */
#include "tools/settings/tests/old_files.h"

#include "common/user_profile.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "tools/settings/env_profiles.h"
#include "tools/settings/style_file.h"

namespace ovra::settings::fixtures {

namespace {
// Loads before it writes, so values already in the file survive and one file can be built up over
// several calls. The result of Load is not checked, as the file may not exist yet. A null id
// leaves out the whole identity, version included.
void Save(const std::u16string& path, const char16_t* section, const Values& values,
          const char16_t* id, const char16_t* version) {
  platform::ProfileDocument doc;
  doc.Load(path);
  if (id != nullptr) {
    doc.SetString(u"環境", u"IDCode", id);
    doc.SetString(u"環境", u"Version", version);
  }
  for (const auto& [key, value] : values) doc.SetString(section, key, value);
  doc.Save(path);
}
}  // namespace

void WriteOldSettings(const std::u16string& path, int version, const Values& input) {
  static const char16_t* const kIds[] = {u"OVRA9", u"OVRA10", u"OVRA11", u"OVRA12", u"OVRA13"};
  static const char16_t* const kVersions[] = {u"1.00", u"2.00", u"3.00", u"4.00", u"5.00"};
  // The tables start at version 9, so version must lie between 9 and 13: 12 gives index 3,
  // "OVRA12" with "4.00".
  Save(path, u"入力・変換", input, kIds[version - 9], kVersions[version - 9]);
}

void WriteOldStyle(const std::u16string& path, int version, const Values& tables) {
  static const char16_t* const kIds[] = {u"OVRA9", u"OVRASTYLE10", u"OVRASTYLE11", u"OVRASTYLE12"};
  static const char16_t* const kVersions[] = {u"1.00", u"2.00", u"3.00", u"4.00"};
  // Version 8 has no identity and would give index -1 below, so it is handled apart.
  if (version == 8) {
    Save(path, kStyleTableSection, tables, nullptr, nullptr);
  } else {
    Save(path, kStyleTableSection, tables, kIds[version - 9], kVersions[version - 9]);
  }
}

// Each slot takes 8 digits, so 1,280 digits make 160 slots and 1,792 make 224. Slots numbered
// beyond that length are left out.
std::string SlotKeyTable(const std::map<int, std::pair<uint16_t, uint16_t>>& slots, size_t digits) {
  std::string out;
  for (size_t n = 0; n * 8 < digits; ++n) {
    const auto it = slots.find(static_cast<int>(n));
    AppendHex(&out, it == slots.end() ? 0xFFFF : it->second.first, 4);
    AppendHex(&out, it == slots.end() ? 0xFFFF : it->second.second, 4);
  }
  return out;
}

std::string FunctionKeyTable(const std::map<int, std::vector<uint16_t>>& functions) {
  std::string out;
  for (int f = 0; f < 256; ++f) {
    const auto it = functions.find(f);
    for (size_t k = 0; k < 4; ++k) {
      // Functions with fewer than four keys are padded with FFFF, and keys after the fourth are
      // dropped. The length is thus fixed at 256 x 4 x 4 = 4,096 digits.
      AppendHex(&out, it != functions.end() && k < it->second.size() ? it->second[k] : 0xFFFF, 4);
    }
  }
  return out;
}

// The index takes 104 digits, each record 18 and the end mark 4, so a table with two records has
// 104 + 18 + 36 + 4 = 162 digits.
std::string CompactRomajiTable(const std::vector<CompactRecord>& records) {
  std::string out;
  for (int i = 0; i < 26; ++i) AppendHex(&out, 0xFFFF, 4);
  // The first record stands for the index's own use and is not read as an entry.
  AppendHex(&out, 0x0001, 4);
  for (int i = 0; i < 5; ++i) AppendHex(&out, 0, 2);
  AppendHex(&out, 0, 4);
  for (const CompactRecord& r : records) {
    AppendHex(&out, r.code, 4);
    for (uint8_t k : r.kana) AppendHex(&out, k, 2);
    AppendHex(&out, r.modifiers, 4);
  }
  AppendHex(&out, 0xFFFF, 4);
  return out;
}

// Packs lower-case letters as 1 to 26 in five bits each, the first letter highest, with the
// doubled flag in bit 15. For "ka", k is 11 and a is 1, giving 0x2C00 | 0x20 = 0x2C20, or 0xAC20
// when doubled.
uint16_t CompactCode(char first, char second, char third, bool doubled) {
  uint16_t code = static_cast<uint16_t>((first - 0x60) << 10);
  if (second != 0) code |= static_cast<uint16_t>((second - 0x60) << 5);
  if (third != 0) code |= static_cast<uint16_t>(third - 0x60);
  if (doubled) code |= 0x8000;
  return code;
}

std::string V8ColourTable(const std::vector<uint8_t>& entries) {
  std::string out;
  // Missing entries become 00 and those past the 32nd are ignored, so the text is 64 digits long.
  for (size_t n = 0; n < 32; ++n) AppendHex(&out, n < entries.size() ? entries[n] : 0, 2);
  return out;
}

// Starts from an empty document without loading, so what the file held before is replaced. The
// version text is 5.00 whatever the id.
void WriteEnvIdentity(const std::u16string& path, const char16_t* id) {
  platform::ProfileDocument doc;
  doc.SetString(u"環境", u"IDCode", id);
  doc.SetString(u"環境", u"Version", u"5.00");
  doc.Save(path);
}

// Needs a list that still has exactly one entry, so it works once per fresh run. The active number
// indexes paths and must be in range. A step that fails returns at once and leaves the entries
// added so far.
bool RegisterEnvironments(const std::vector<std::u16string>& paths, int active) {
  if (paths.empty() || nGetProfileCount() != 1) return false;
  // Entry 0 is a file of the run, never the Windows folder's.
  if (!platform::Ok(platform::RegSetString(platform::RegRoot::kLocalMachine, ProfileKey(), u"File0", paths[0]))) {
    return false;
  }
  WriteEnvIdentity(paths[0]);
  for (size_t i = 1; i < paths.size(); ++i) {
    WriteEnvIdentity(paths[i]);
    const std::string n = std::to_string(i);
    if (!bAddProfile(paths[i]) || !bSetProfileName(paths[i], u"環境" + std::u16string(n.begin(), n.end()))) {
      return false;
    }
  }
  return bSetActiveProfile(paths[static_cast<size_t>(active)]);
}

}  // namespace ovra::settings::fixtures

#ifndef _WIN32
#include <unistd.h>

#include <climits>

#include "platform/file.h"
#include "platform/tests/temp_dir.h"

namespace ovra::settings::fixtures {

DriveFolder::DriveFolder() {
  char buffer[PATH_MAX];
  if (getcwd(buffer, sizeof buffer) != nullptr) previous_ = buffer;
  dir_ = std::make_unique<platform_test::TempDir>();
  platform::CreateDirectory(dir_->Path() + u"/C:");
  // If the folder could not be changed there is nothing to go back to, and the emptied text tells
  // the destructor so.
  if (chdir(platform_test::Narrow(dir_->Path()).c_str()) != 0) previous_.clear();
}

// The current folder goes back before the folder is removed.
DriveFolder::~DriveFolder() {
  if (!previous_.empty() && chdir(previous_.c_str()) != 0) previous_.clear();
}

bool DriveFolder::Usable() { return true; }

// Only forms the name. The file itself is left for the test to create.
std::u16string DriveFolder::Path(const char* name) const {
  return u"C:\\" + platform_test::Ascii(name);
}

}  // namespace ovra::settings::fixtures
#else
#include "platform/tests/temp_dir.h"
namespace ovra::settings::fixtures {
// On Windows the current folder is left alone and Path gives an empty text, so a test has to ask
// Usable() first.
DriveFolder::DriveFolder() = default;
DriveFolder::~DriveFolder() = default;
bool DriveFolder::Usable() { return false; }
std::u16string DriveFolder::Path(const char*) const { return u""; }
}  // namespace ovra::settings::fixtures
#endif
