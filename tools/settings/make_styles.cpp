// Writes the style files installed with the product from the factory tables of the settings
// library's models, with the small changes data/styles/styles.tsv lists per file:
//   make_styles <styles.tsv> <output folder>
// Exit status 1 (and a message) when a line cannot be read or a file cannot be written.
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "platform/file.h"
#include "platform/profile.h"
#include "platform/utf.h"
#include "tools/settings/color_model.h"
#include "tools/settings/key_model.h"
#include "tools/settings/romaji_model.h"
#include "tools/settings/style_file.h"

namespace {

using namespace ovra::settings;

std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string part;
  std::istringstream in(s);
  while (std::getline(in, part, sep)) out.push_back(part);
  return out;
}

bool WriteStyle(const std::vector<std::string>& f, const std::string& folder) {
  const std::u16string path = platform::Utf8ToUtf16(folder + "/" + f[0]);
  platform::WriteFileAtomic(path, std::string());
  if (!bWriteStyleIdentity(path)) return false;
  auto keys = std::make_unique<KEYASSIGNIMAGE>();
  GetDefaultKeyTable(keys.get());
  if (!bWriteKeyTable(*keys, path)) return false;
  auto romaji = std::make_unique<ovra::ROMAJITBL>(DefaultRomajiTable());
  if (f[4] != "-") {
    CRomajiTableEditor editor;
    editor.bAttach(romaji.get());
    for (const std::string& entry : Split(f[4], ' ')) {
      const size_t eq = entry.find('=');
      if (eq == std::string::npos) return false;
      const std::string kana = platform::cp932::FromUtf16(platform::Utf8ToUtf16(entry.substr(eq + 1)));
      if (!editor.bAdd(entry.substr(0, eq), kana, 0)) {
        std::fprintf(stderr, "make_styles: %s: cannot add %s\n", f[0].c_str(), entry.c_str());
        return false;
      }
    }
  }
  if (!bWriteRomajiTable(*romaji, path)) return false;
  DisplayColorModel colours;
  if (f[1] == "mono") colours.ApplyMonoStandard();
  colours.CommitDialogColors();
  if (!colours.bWriteStyleColors(path)) return false;
  const char16_t* flags[] = {u"９８標準カナキーへの機能割付", u"Ｍ式キーボード対応"};
  for (int i = 0; i < 2; ++i) {
    if (f[2 + i] != "1") continue;
    if (!platform::Ok(platform::WriteProfileString(kStyleTableSection, flags[i], u"する", path))) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_styles <styles.tsv> <output folder>\n");
    return 1;
  }
  std::ifstream in(argv[1]);
  std::string line;
  int written = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> f = Split(line, '\t');
    if (f.size() != 5 || !WriteStyle(f, argv[2])) {
      std::fprintf(stderr, "make_styles: cannot write the style of: %s\n", line.c_str());
      return 1;
    }
    ++written;
  }
  return written > 0 ? 0 : 1;
}
