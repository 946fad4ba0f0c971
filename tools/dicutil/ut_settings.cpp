#include "tools/dicutil/ut_settings.h"

#include "common/user_profile.h"
#include "platform/cp932.h"
#include "platform/profile.h"
#include "tools/dicutil/ut_settings_section.h"
#include "tools/dicutil/ut_strings.h"

namespace ovra::dicutil {
namespace {

const char16_t kKeyTarget[] = u"対象辞書";
const char16_t kKeyStartReading[] = u"一覧編集検索開始読み";
const char16_t kKeyKinds[] = u"一覧編集単語種類";
const char16_t kKeyComment[] = u"一覧編集単語コメント";
const char16_t kKeyListDisplay[] = u"一覧表示";
const char16_t kSecDic[] = u"辞書・学習";
const char16_t kKeyCase[] = u"英字大小文字区別";
const char16_t kOff[] = u"しない";
const char16_t kHelpName[] = u"Ovra13ut.hlp";

struct EnvFile {
  std::u16string path;
  bool valid = false;
};
EnvFile& Env() {
  static EnvFile env;
  return env;
}

std::u16string ReadValue(const char16_t* section, const char16_t* key, size_t bytes) {
  return UtReadEnvString(section, key, u"", bytes);
}

bool Write(const char16_t* section, const char16_t* key, const std::u16string& value) {
  return platform::Ok(platform::WriteProfileString(section, key, value.c_str(), Env().path));
}

// A flag key: off only when something was read and it is exactly "しない".
bool ReadFlag(const char16_t* section, const char16_t* key) {
  return ReadValue(section, key, 10) != kOff;
}

std::u16string& HelpPath() {
  static std::u16string path;
  return path;
}

}  // namespace

std::u16string UtReadEnvString(const std::u16string& section, const std::u16string& key,
                               const std::u16string& def, size_t bytes) {
  const std::u16string value = platform::GetProfileString(section, key, def, Env().path);
  const std::string narrow = platform::cp932::FromUtf16(value);
  if (bytes == 0) return std::u16string();
  if (narrow.size() <= bytes - 1) return value;
  size_t cut = 0;
  while (cut < narrow.size()) {
    const size_t len = platform::cp932::IsLeadByte(static_cast<uint8_t>(narrow[cut])) ? 2 : 1;
    if (cut + len > bytes - 1) break;
    cut += len;
  }
  return platform::cp932::ToUtf16(narrow.substr(0, cut));
}

void UtSetEnvFile(const std::u16string& path, bool valid) {
  Env().path = path;
  Env().valid = valid;
}

const std::u16string& UtGetEnvFile() { return Env().path; }
bool bUtIsEnvFileValid() { return Env().valid; }

int UtWriteTargetDic(const std::u16string& target) {
  if (!Env().valid) return -1;
  return Write(kSecUtil, kKeyTarget, u"\"" + target + u"\"") ? 0 : -1;
}

int UtClearTargetDic() {
  if (!Env().valid) return -1;
  return Write(kSecUtil, kKeyTarget, u"") ? 0 : -1;
}

int nUtGetTargetDic(std::u16string* target) {
  if (!Env().valid) return -1;
  // Read whole: a path cut to the buffer would name another file.
  const std::u16string value = platform::GetProfileString(kSecUtil, kKeyTarget, u"", Env().path);
  if (value.empty() || platform::cp932::FromUtf16(value).size() >= kMaxPathBytes) return -1;
  *target = value;
  return 0;
}

int nUtReadTargetDic() {
  std::u16string unused;
  return nUtGetTargetDic(&unused);
}

void UtReadListEditSetting(std::u16string* startReading, int* kinds, int* commentOnly) {
  *startReading = ReadValue(kSecUtil, kKeyStartReading, 65);
  const std::u16string k = ReadValue(kSecUtil, kKeyKinds, 4);
  int set = 0;
  if (k.size() == 3) {
    if (k[0] == u'1') set |= kUtKindRegistered;
    if (k[1] == u'1') set |= kUtKindSystem;
    if (k[2] == u'1') set |= kUtKindAuto;
  }
  *kinds = set == 0 ? kUtKindAll : set;
  *commentOnly = platform::GetProfileInt(kSecUtil, kKeyComment, 0, Env().path) == 1 ? 1 : 0;
}

void UtWriteListEditSetting(const std::u16string& startReading, int kinds, int commentOnly) {
  Write(kSecUtil, kKeyStartReading, startReading);
  std::u16string k;
  k += (kinds & kUtKindRegistered) != 0 ? u'1' : u'0';
  k += (kinds & kUtKindSystem) != 0 ? u'1' : u'0';
  k += (kinds & kUtKindAuto) != 0 ? u'1' : u'0';
  Write(kSecUtil, kKeyKinds, k);
  Write(kSecUtil, kKeyComment, commentOnly == 1 ? u"1" : u"0");
}

bool bUtReadListDisplay() { return ReadFlag(kSecUtil, kKeyListDisplay); }
bool bUtReadCaseSensitive() { return ReadFlag(kSecDic, kKeyCase); }

std::u16string UtComposeHelpPath(const std::u16string& folder) {
  const size_t folderBytes = platform::cp932::FromUtf16(folder).size();
  const size_t nameBytes = sizeof(kHelpName) / sizeof(kHelpName[0]) - 1;
  if (folderBytes + nameBytes < 259) return UtJoinPath(folder, kHelpName);
  return folder;
}

const std::u16string& UtGetHelpFilePath() {
  std::u16string& path = HelpPath();
  if (!path.empty() || !Env().valid) return path;
  std::u16string folder;
  if (GetInstallFolder(u"OVRA13", &folder) > 0) path = UtComposeHelpPath(folder);
  return path;
}

void UtResetHelpPathForTesting() { HelpPath().clear(); }

}  // namespace ovra::dicutil
