#include "tools/aitrainer/app/document_list.h"

#include "platform/file.h"
#include "tools/aitrainer/app/source_text.h"

namespace ovra::ai {
namespace {

constexpr uint32_t kAttrHidden = 0x02;
constexpr uint32_t kAttrSystem = 0x04;

std::u16string Lower(std::u16string s) {
  for (char16_t& c : s) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  }
  return s;
}

bool Walk(const std::u16string& folder, int type, bool subfolders, const FileTypes& types,
          const std::atomic<bool>& abort, std::vector<std::u16string>* files) {
  std::vector<std::u16string> names;
  if (!platform::Ok(platform::ListDirectory(folder, &names))) return true;
  std::vector<std::u16string> folders;
  for (const std::u16string& name : names) {
    if (abort.load()) return false;
    const std::u16string path = platform::JoinPath(folder, name);
    platform::FileInfo info;
    if (!platform::Ok(platform::GetFileInfo(path, &info))) continue;
    if (info.attributes & platform::kAttrDirectory) {
      folders.push_back(path);
      continue;
    }
    if (info.attributes & (kAttrHidden | kAttrSystem)) continue;
    if (MatchesFileType(name, type, types)) files->push_back(path);
  }
  if (!subfolders) return true;
  for (const std::u16string& sub : folders) {
    if (abort.load()) return false;
    if (!Walk(sub, type, subfolders, types, abort, files)) return false;
  }
  return true;
}

}  // namespace

bool IsExcludedFile(const std::u16string& path) {
  static const char16_t* const kExcluded[] = {
      u"exe", u"com", u"dll", u"sys", u"vxd", u"ocx", u"scr", u"lnk", u"ini",
      u"dic", u"ime", u"drv", u"hlp", u"cnt", u"bmp", u"jpg", u"gif", u"wav",
      u"avi", u"ttf", u"ttc", u"fon", u"lzh", u"zip", u"cab"};
  const std::u16string ext = Lower(GetExtension(path));
  for (const char16_t* e : kExcluded) {
    if (ext == e) return true;
  }
  return false;
}

bool MatchesFileType(const std::u16string& name, int type, const FileTypes& types) {
  const std::u16string ext = Lower(GetExtension(name));
  if (ext.empty()) return false;
  if (type == 1) return ext == u"txt";
  if (type == 2) return ext.compare(0, 3, u"htm") == 0;
  if (type == 0 && (ext == u"txt" || ext.compare(0, 3, u"htm") == 0)) return true;
  for (size_t k = 0; k < types.kindExtensions.size(); ++k) {
    if (type != 0 && static_cast<size_t>(type - 3) != k) continue;
    for (const std::u16string& e : types.kindExtensions[k]) {
      if (ext == Lower(e)) return true;
    }
  }
  return false;
}

SearchResult SearchFolder(const std::u16string& folder, int type, bool subfolders,
                          const FileTypes& types, const std::atomic<bool>& abort,
                          std::vector<std::u16string>* files) {
  files->clear();
  if (!platform::DirectoryExists(folder)) return SearchResult::kNoFolder;
  if (!Walk(folder, type, subfolders, types, abort, files)) {
    files->clear();
    return SearchResult::kAborted;
  }
  return files->empty() ? SearchResult::kEmpty : SearchResult::kFound;
}

}  // namespace ovra::ai
