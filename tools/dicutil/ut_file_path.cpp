#include "tools/dicutil/ut_file_path.h"

#include <cctype>
#include <cstring>

#include "common/user_profile.h"
#include "platform/cp932.h"

namespace ovra::dicutil {

namespace {

std::string& TestInstallFolder() {
  static std::string folder;
  return folder;
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool EqualI(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

// Lower-cases ASCII letters, leaving both bytes of a double-byte character alone.
std::string LowerSjis(const std::string& text) {
  std::string out = text;
  for (size_t i = 0; i < out.size(); ++i) {
    if (ut::bUtIsDbcsLead(static_cast<uint8_t>(out[i]))) {
      ++i;
      continue;
    }
    out[i] = LowerAscii(out[i]);
  }
  return out;
}

}  // namespace

int bUtStrEqualI(const char* a, const char* b) {
  if (a == nullptr || b == nullptr || *a == 0 || *b == 0) return 0;
  return EqualI(a, b) ? 1 : 0;
}

int nUtFindLastBackslash(const char* text) {
  size_t pos = 0;
  if (text == nullptr || !ut::bUtFindLastBackslash(text, &pos)) return -1;
  return static_cast<int>(pos);
}

int UtParseCommandLineTarget(const char* commandLine, char* buf) {
  buf[0] = 0;
  if (commandLine == nullptr || *commandLine == 0) return -1;
  std::string text;
  if (commandLine[0] == '"') {
    // Only the text inside the first pair of quotes: a path followed by more text keeps
    // neither its closing quote nor what follows it.
    const char* start = commandLine + 1;
    const char* end = std::strchr(start, '"');
    text.assign(start, end ? size_t(end - start) : std::strlen(start));
  } else {
    text = commandLine;
  }
  if (text.empty()) return -1;
  ut::UtMbsNCpy(buf, text.c_str(), kUtMaxPath);
  return buf[0] != 0 ? 0 : -1;
}

bool bUtIsUsableFilePath(const std::string& path) {
  const bool unc = path.size() >= 2 && path[0] == '\\' && path[1] == '\\';
  const bool drive = path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) &&
                     path[1] == ':' && path[2] == '\\';
  if (!unc && !drive) return false;
  size_t last = 0;
  if (!ut::bUtFindLastBackslash(path, &last)) return false;
  const std::string title = path.substr(last + 1);
  if (title.empty()) return false;
  std::string base = title.substr(0, title.find('.'));
  static const char* const kDevices[] = {"CON",  "PRN",  "AUX",  "NUL",  "CLOCK$", "COM1",
                                         "COM2", "COM3", "COM4", "COM5", "COM6",   "COM7",
                                         "COM8", "COM9", "LPT1", "LPT2", "LPT3",   "LPT4",
                                         "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};
  for (const char* device : kDevices) {
    if (EqualI(base, device)) return false;
  }
  return true;
}

CUtFilePath::CUtFilePath(ut::UtFileSystem& fs) : fs_(&fs) {}

CUtFilePath::~CUtFilePath() = default;

std::string CUtFilePath::InstallFolder() {
  if (!TestInstallFolder().empty()) return TestInstallFolder();
  std::u16string folder;
  if (GetInstallFolder(u"Ovra13", &folder) <= 0) return std::string();
  return platform::cp932::FromUtf16(folder);
}

void CUtFilePath::SetInstallFolderForTesting(const std::string& folder) {
  TestInstallFolder() = folder;
}

bool CUtFilePath::bSetPath(const CDualString& path) {
  path_ = path;
  return nCheckPath() == 0;
}

int CUtFilePath::nCheckPath() {
  const std::string& path = path_.GetNarrow();
  if (path.size() > kUtMaxPath || ut::bUtIsBadFileName(path, *fs_)) return 1;
  switch (ut::nUtCheckFile(path, *fs_)) {
    case 0: return 0;
    case 2: return 1;   // the drive does not exist
    case 3: return 10;  // in use by another program
    default: return 2;
  }
}

bool CUtFilePath::WalkUp(const std::string& start, std::string* folder) {
  *folder = ut::UtBrowseStartFolder(start, start.empty() ? InstallFolder() : std::string(), *fs_);
  return !folder->empty();
}

void CUtFilePath::SetDefaultFolder() {
  std::string folder;
  WalkUp(std::string(), &folder);
  path_ = CDualString(folder);
}

bool CUtFilePath::bToExistingFolder() {
  const std::string path = path_.GetNarrow();
  if (path.empty() || !bUtIsUsableFilePath(path)) return false;
  std::string folder;
  if (!WalkUp(path, &folder)) return false;
  path_ = CDualString(folder);
  return true;
}

bool CUtFilePath::AppendFileName(const std::string& name) {
  std::string path = path_.GetNarrow();
  if (path.empty() || nUtFindLastBackslash(path.c_str()) != int(path.size()) - 1) path += '\\';
  path += name;
  if (path.size() > kUtMaxPath) return false;
  path_ = CDualString(path);
  return true;
}

int CUtFilePath::SetDefaultExtension(int kind) {
  const std::string path = path_.GetNarrow();
  const int slash = nUtFindLastBackslash(path.c_str());
  const std::string head = path.substr(0, size_t(slash + 1));
  std::string name = path.substr(size_t(slash + 1));
  // A drive alone ("D:") has no file name either.
  if (name.empty() || (slash < 0 && name.size() == 2 && name[1] == ':')) return 0;
  const char* wanted = kind == 1 ? "txt" : kind == 2 ? "dic" : nullptr;
  if (wanted == nullptr) return 1;
  // '.' is never the second byte of a double-byte character, so a plain search finds it.
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) {
    name += '.';
  } else {
    const std::string ext = name.substr(dot + 1);
    if (EqualI(ext, wanted)) return 1;
    if (ext.empty()) {
      name.resize(dot + 1);
    } else {
      name = name.substr(0, dot + 1) + LowerSjis(ext) + '.';
    }
  }
  name += wanted;
  if (head.size() + name.size() > kUtMaxPath) return 0;
  path_ = CDualString(head + name);
  return 1;
}

}  // namespace ovra::dicutil
