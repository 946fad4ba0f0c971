#include "tools/dicutil/pages/reconv/win32/ut_reconv_morph_load.h"

#include <windows.h>

#include <string>

#include "tools/dicutil/pages/reconv/ut_reconv_morph_mp.h"
#include "tools/dicutil/ut_file_path.h"
#include "tools/dicutil/ut_strings.h"

namespace ovra::dicutil {

namespace {

// The analyser's calls are delay-load imports: the first one binds them through the module
// loaded here. Loading it ourselves first is what lets a missing DLL be a plain answer rather
// than the delay-load helper's fatal exception. The module stays loaded for the program's
// life, since the bound imports point into it. It is loaded by its full path in the install
// folder, beside its lexicons: by its plain name the search would go on to the current folder
// and PATH. The helper's own load by the plain name then finds this module already loaded.
bool bLoadAnalyser() {
  static HMODULE module = nullptr;
  if (module == nullptr) {
    const std::u16string folder = UtPathFromSjis(CUtFilePath::InstallFolder().c_str());
    if (folder.empty()) return false;
    const std::u16string path = UtJoinPath(folder, u"Ovra13mp.dll");
    module = LoadLibraryExW(reinterpret_cast<const wchar_t*>(path.c_str()), nullptr,
                            LOAD_WITH_ALTERED_SEARCH_PATH);
  }
  return module != nullptr;
}

}  // namespace

void UtRegisterMorphLibrary() {
  UtSetMorphFactory([]() -> std::unique_ptr<CUtMorphApi> {
    if (!bLoadAnalyser()) return nullptr;
    return UtNewMorphMp();
  });
}

}  // namespace ovra::dicutil
