// The optional outside libraries: the glyph engine "VXGTXI.DLL" and the printer library
// "VXPRMN.DLL", bound at first need from the maker's library folder. Neither ships with the
// suite; without them every feature that needs one fails softly.
#include <string>

#include "lib/text/win32/txi_win32.h"
#include "platform/registry.h"

namespace ovra::text {

namespace {

std::wstring LibraryPath(const wchar_t* file) {
  std::u16string folder;
  if (platform::RegGetString(platform::RegRoot::kLocalMachine,
                             u"Software\\Palindrova\\Common\\SETUP\\Folder", u"VXLIB32",
                             &folder) != platform::Err::kOk) {
    folder.clear();
  }
  std::wstring path(folder.begin(), folder.end());
  if (!path.empty() && path.back() != L'\\') path += L'\\';
  return path + file;
}

// Resolves the entries still missing, in order; stops at the first one the library lacks.
bool Resolve(HMODULE module, FARPROC* const* slots, const char* const* names, int count) {
  for (int i = 0; i < count; ++i) {
    if (*slots[i]) continue;
    *slots[i] = GetProcAddress(module, names[i]);
    if (!*slots[i]) return false;
  }
  return true;
}

}  // namespace

bool BindGlyphEngine() {
  Win32State& w = W32();
  if (!w.glyphEngine) {
    w.glyphEngine = LoadLibraryW(LibraryPath(L"VXGTXI.DLL").c_str());
    if (!w.glyphEngine) return false;
  }
  FARPROC* slots[] = {&w.gyNewTextFont, &w.gyDeleteTextFont, &w.gyDrawText, &w.gyGetGlyphOutline};
  const char* names[] = {"GyNewTextFont", "GyDeleteTextFont", "GyDrawText", "GyGetGlyphOutline"};
  return Resolve(w.glyphEngine, slots, names, 4);
}

bool BindPrinterLibrary() {
  Win32State& w = W32();
  if (!w.printerLibrary) {
    w.printerLibrary = LoadLibraryW(LibraryPath(L"VXPRMN.DLL").c_str());
    if (!w.printerLibrary) return false;
  }
  FARPROC* slots[] = {&w.prnCreateDc, &w.prnDeleteDc};
  const char* names[] = {"PRN_CreateDC", "PRN_DeleteDC"};
  return Resolve(w.printerLibrary, slots, names, 2);
}

void UnbindOutsideLibraries() {
  Win32State& w = W32();
  if (w.glyphEngine) FreeLibrary(w.glyphEngine);
  if (w.printerLibrary) FreeLibrary(w.printerLibrary);
  w.glyphEngine = w.printerLibrary = nullptr;
  w.gyNewTextFont = w.gyDeleteTextFont = w.gyDrawText = w.gyGetGlyphOutline = nullptr;
  w.prnCreateDc = w.prnDeleteDc = nullptr;
}

}  // namespace ovra::text
