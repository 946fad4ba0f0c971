#include "tools/dicutil/pages/reconv/win32/ut_reconv_morph_load.h"

#include <windows.h>

#include "tools/dicutil/pages/reconv/ut_reconv_morph_mp.h"

namespace ovra::dicutil {

namespace {

// The analyser's calls are delay-load imports: the first one binds them through the module
// loaded here. Loading it ourselves first is what lets a missing DLL be a plain answer rather
// than the delay-load helper's fatal exception. The module stays loaded for the program's
// life, since the bound imports point into it. Loaded by its plain name, as the helper would
// load it, so both find the same file (the program's own folder comes first).
bool bLoadAnalyser() {
  static HMODULE module = nullptr;
  if (module == nullptr) module = LoadLibraryW(L"Ovra13mp.dll");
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
