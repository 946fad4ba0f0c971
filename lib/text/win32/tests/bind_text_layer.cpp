// Binds VXTEX.DLL the way the input-method module's text layer does: by its bare name, then
// the twenty entries of its binding table by name, in table order. Exit status 0 when every
// entry resolves; the missing ones are printed.
#include <windows.h>

#include <cstdio>

int main() {
  static const char* const kTable[] = {
      "TXICreateDC",       "TXIDeleteDC",        "TXIGetSystemDC",         "TXIGetWinDC",
      "TXINewTextFont",    "TXIDeleteTextFont",  "TXISelectTextFont",      "TXIGetTextFont",
      "TXIGetTextMetrics", "TXISetTextColor",    "TXISetTextBkColor",      "TXISetTextBkMode",
      "TXIDrawText",       "TXIGetTextBBox",     "TXIMultiByteToWideChar", "TXIWideCharToMultiByte",
      "TXIGetKelvFont",    "TXIFindFonts",       "TXISetTextAlign",        "TXISetWinDC"};
  HMODULE library = LoadLibraryA("VXTEX.DLL");
  if (!library) {
    std::printf("VXTEX.DLL does not load (error %lu)\n", GetLastError());
    return 2;
  }
  int missing = 0;
  for (const char* name : kTable) {
    if (!GetProcAddress(library, name)) {
      std::printf("missing: %s\n", name);
      ++missing;
    }
  }
  std::printf("%d of %d entries bound\n", 20 - missing, 20);
  FreeLibrary(library);
  return missing == 0 ? 0 : 1;
}
