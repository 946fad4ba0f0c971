/*
 * Finds and loads a shared library under a name written for Windows, then looks up its symbols.
 * Load turns the name into a .so file name, gathers the files that could be meant, and keeps the
 * first one dlopen accepts in handle_. A name with a folder is looked for there alone; a bare name
 * goes through OVRA_LIBRARY_PATH, the program's own folder and at last the dynamic linker's
 * search. Both Resolve forms return null until Load has succeeded.
 */
#include <dirent.h>
#include <dlfcn.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/library.h"
#include "platform/posix/posix_util.h"
#include "platform/system.h"
#include "platform/utf.h"

namespace platform {

namespace {

char FoldAsciiByte(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool SameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldAsciiByte(a[i]) != FoldAsciiByte(b[i])) return false;
  }
  return true;
}

bool IsFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Callers name libraries as on Windows, where names ignore case; the file in the folder may
// be spelt otherwise.
bool FindInFolder(const std::string& folder, const std::string& file, std::string* found) {
  // The exact spelling is tried first, so it wins over a neighbour that differs in case, and the
  // folder is read only when it fails.
  const std::string exact = folder + "/" + file;
  if (IsFile(exact)) {
    *found = exact;
    return true;
  }
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return false;
  bool ok = false;
  while (const struct dirent* entry = readdir(dir)) {
    // If several spellings match, the first one readdir returns is taken, and that order is not
    // defined. A folder of the same name is passed over.
    if (SameNoCase(entry->d_name, file) && IsFile(folder + "/" + entry->d_name)) {
      *found = folder + "/" + entry->d_name;
      ok = true;
      break;
    }
  }
  closedir(dir);
  return ok;
}

}  // namespace

Library::~Library() { Free(); }

Err Library::Load(const std::u16string& name) {
  if (handle_ != nullptr) return Err::kInvalidArgument;
  std::string native;
  if (name.empty() || !posix::NativePath(name, &native)) return Err::kInvalidArgument;
  const size_t slash = native.find_last_of('/');
  const size_t dot = native.find_last_of('.');
  // A dot counts only after the last slash: "engine.dll" becomes "engine.so", while "v1.2/engine"
  // keeps its folder and becomes "v1.2/engine.so".
  const bool has_extension =
      dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::string file_path = (has_extension ? native.substr(0, dot) : native) + ".so";

  std::vector<std::string> candidates;
  if (slash != std::string::npos) {
    const std::string folder = slash == 0 ? std::string("/") : file_path.substr(0, slash);
    // When nothing matches, the plain path stays as the candidate; the IsFile test below drops it
    // and the result is kNotFound.
    std::string found = file_path;
    FindInFolder(folder, file_path.substr(slash + 1), &found);
    candidates.push_back(found);
  } else {
    std::vector<std::string> folders;
    if (const char* list = getenv("OVRA_LIBRARY_PATH")) {
      // Empty entries are skipped: they would mean the current folder, which nobody chose.
      std::string entries = list;
      size_t start = 0;
      while (start <= entries.size()) {
        const size_t colon = entries.find(':', start);
        const size_t end = colon == std::string::npos ? entries.size() : colon;
        if (end > start) folders.push_back(entries.substr(start, end - start));
        if (colon == std::string::npos) break;
        start = colon + 1;
      }
    }
    const std::string exe_folder = Utf16ToUtf8(ExecutableFolder());
    if (!exe_folder.empty()) folders.push_back(exe_folder);
    for (const std::string& folder : folders) {
      std::string found;
      if (FindInFolder(folder, file_path, &found)) candidates.push_back(found);
    }
  }

  bool seen_file = false;
  for (const std::string& candidate : candidates) {
    if (!IsFile(candidate)) continue;
    seen_file = true;
    // RTLD_NOW makes an unresolved function fail here instead of at its first call.
    if (void* h = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL)) {
      handle_ = h;
      return Err::kOk;
    }
  }
  if (slash == std::string::npos) {
    if (void* h = dlopen(file_path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
      handle_ = h;
      return Err::kOk;
    }
  }
  // A file that is there but does not load is not "missing".
  return seen_file ? Err::kOther : Err::kNotFound;
}

void Library::Free() {
  if (handle_ != nullptr) dlclose(handle_);
  handle_ = nullptr;
}

void* Library::Resolve(const char* name) const {
  if (handle_ == nullptr || name == nullptr) return nullptr;
  return dlsym(handle_, name);
}

// Ordinals are looked up as names: ordinal 7 is the exported symbol "ovra_ordinal_7".
void* Library::Resolve(uint16_t ordinal) const {
  if (handle_ == nullptr || ordinal == 0) return nullptr;
  const std::string symbol = "ovra_ordinal_" + std::to_string(ordinal);
  return dlsym(handle_, symbol.c_str());
}

}  // namespace platform
