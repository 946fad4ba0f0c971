#include "tools/charpalette/cp_settings.h"

#include <cstdio>
#include <string>

#include "common/user_profile.h"
#include "platform/file.h"
#include "platform/profile.h"
#include "platform/utf.h"

namespace ovra::cp {

const char16_t kPaletteSection[] = u"文字パレット";
const char16_t kEnvSection[] = u"環境";

bool CpIsPaletteEnvFile(const std::u16string& idCode, const std::u16string& version) {
  // The file keeps fixed-size copies: 6 characters of IDCode and 4 of Version count.
  return idCode.size() >= 4 && idCode.compare(0, 4, u"OVRA") == 0 &&
         version.substr(0, 4) == u"5.00";
}

void CpSettings::Init(const std::u16string& envFilePath) {
  path_.clear();
  if (envFilePath.empty()) return;
  if (platform::FileExists(envFilePath)) {
    const std::u16string id = platform::GetProfileString(kEnvSection, u"IDCode", u"", envFilePath);
    const std::u16string ver = platform::GetProfileString(kEnvSection, u"Version", u"", envFilePath);
    if (CpIsPaletteEnvFile(id, ver)) path_ = envFilePath;
    return;
  }
  CEnvFileLock lock;
  platform::ProfileDocument doc;
  doc.SetString(kEnvSection, u"IDCode", u"OVRA13");
  doc.SetString(kEnvSection, u"Version", u"5.00");
  doc.SetString(kEnvSection, u"Revision", u"1.00");
  if (platform::Ok(doc.Save(envFilePath))) path_ = envFilePath;
}

std::u16string CpSettings::Read(const std::u16string& key, const std::u16string& def) const {
  if (path_.empty()) return def;
  return platform::GetProfileString(kPaletteSection, key, def, path_);
}

void CpSettings::Write(const std::u16string& key, const std::u16string& value) const {
  if (path_.empty()) return;
  CEnvFileLock lock;
  if (!lock.Held()) return;
  platform::WriteProfileString(kPaletteSection, key.c_str(), value.c_str(), path_);
}

bool CpSettings::ReadOption(const std::u16string& key, bool def) const {
  const std::u16string v = Read(key, def ? u"する" : u"しない");
  if (def) return v != u"しない";
  return v == u"する";
}

void CpSettings::WriteOption(const std::u16string& key, bool on) const {
  Write(key, on ? u"する" : u"しない");
}

CpOptions CpReadOptions(const CpSettings& s) {
  CpOptions o;
  o.stayOnTop = s.ReadOption(u"最前面表示", false);
  o.autoZoom = s.ReadOption(u"自動拡大表示", false);
  o.fontInfoMask = 3;
  if (s.ReadOption(u"和文フォント情報出力", true)) o.fontInfoMask &= ~1;
  if (s.ReadOption(u"欧文フォント情報出力", true)) o.fontInfoMask &= ~2;
  o.keepCommitted = s.ReadOption(u"確定文字保存", true);
  o.kanjiSearchExtended = s.ReadOption(u"漢字検索範囲拡張", true);
  o.unicodeAllFonts = s.ReadOption(u"Unicode表全フォントロード", true);
  return o;
}

std::u16string CpSettings::ReadEnv(const std::u16string& key) const {
  if (path_.empty()) return {};
  return platform::GetProfileString(kEnvSection, key, u"", path_);
}

bool CpParsePair(const std::u16string& text, int* a, int* b) {
  const std::string s = platform::Utf16ToUtf8(text);
  int x = 0, y = 0;
  char tail = 0;
  if (std::sscanf(s.c_str(), "%d ,%d%c", &x, &y, &tail) != 2) return false;
  *a = x;
  *b = y;
  return true;
}

std::u16string CpFormatPair(int a, int b) {
  const std::string s = std::to_string(a) + "," + std::to_string(b);
  return std::u16string(s.begin(), s.end());
}

}  // namespace ovra::cp
