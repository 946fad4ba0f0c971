/*
 * Loads the text library and resolves its entries into one process-wide table, which UtTextLib
 * hands out by reference. nUtBindTextLibrary has to succeed before an entry is called, and
 * UtTextLibBound tells whether it did; UtUnbindTextLibrary clears the table and makes the next
 * bind load afresh. The globals have no lock, so binding and unbinding must not overlap with use.
 */
#include "common/win32/ut_text_lib.h"

namespace ovra::dicutil {

namespace {

HMODULE g_module = nullptr;
int g_bound = 0;
UtTextLibEntries g_entries;
const wchar_t* g_fileName = L"VXTEX.DLL";

// An entry by name, or by ordinal when the name is null.
template <class F>
bool BindOne(F* slot, const char* name, int ordinal) {
  // GetProcAddress reads a pointer value below 65536 as an ordinal, which is what MAKEINTRESOURCEA
  // builds.
  FARPROC p = GetProcAddress(g_module, name ? name : MAKEINTRESOURCEA(ordinal));
  *slot = reinterpret_cast<F>(reinterpret_cast<void*>(p));
  return p != nullptr;
}

}  // namespace

int nUtBindTextLibrary() {
  g_bound = 0;
  if (g_module != nullptr) {
    // A library that was loaded but bound incompletely stays unusable: answering 1 here would
    // hand out null entries.
    if (g_entries.setLayoutCharSet == nullptr) return 0;
    // setLayoutCharSet is bound last, so its being set shows that the entries before it were
    // found.
    g_bound = 1;
    return 1;
  }
  g_module = LoadLibraryW(g_fileName);
  if (g_module == nullptr) return 0;

  // Bound into a local table first, so g_entries never holds a half-filled set.
  UtTextLibEntries e;
  // In the order the callers rely on; the first missing entry ends the binding.
  const bool ok = BindOne(&e.getSystemFont, "TXIGetSystemFont", 0) &&
                  BindOne(&e.newTextFont, "TXINewTextFont", 0) &&
                  BindOne(&e.selectTextFont, "TXISelectTextFont", 0) &&
                  BindOne(&e.getSystemDC, "TXIGetSystemDC", 0) &&
                  BindOne(&e.createDC, "TXICreateDC", 0) &&
                  BindOne(&e.deleteDC, "TXIDeleteDC", 0) &&
                  BindOne(&e.drawTextPlain, nullptr, 105) &&
                  BindOne(&e.deleteTextFont, "TXIDeleteTextFont", 0) &&
                  BindOne(&e.selectTextFont2, "TXISelectTextFont", 0) &&
                  BindOne(&e.multiByteToWideChar, "TXIMultiByteToWideChar", 0) &&
                  BindOne(&e.wideCharToMultiByte, "TXIWideCharToMultiByte", 0) &&
                  BindOne(&e.getTextBBoxPlain, nullptr, 106) &&
                  BindOne(&e.setTextColor, "TXISetTextColor", 0) &&
                  BindOne(&e.setTextBkColor, "TXISetTextBkColor", 0) &&
                  BindOne(&e.setTextBkMode, "TXISetTextBkMode", 0) &&
                  BindOne(&e.syncLayoutCodePage, nullptr, 112) &&
                  BindOne(&e.getTextBBoxPlain2, nullptr, 106) &&
                  BindOne(&e.drawTextPlain2, nullptr, 105) &&
                  BindOne(&e.charToWideChar, nullptr, 110) &&
                  BindOne(&e.setLayoutCharSet, nullptr, 111);
  // g_module stays set here, so further calls answer 0 without loading again until
  // UtUnbindTextLibrary.
  if (!ok) {
    g_entries = UtTextLibEntries();
    return 0;
  }
  g_entries = e;
  g_bound = 1;
  return 1;
}

int UtUnbindTextLibrary() {
  if (g_module != nullptr) FreeLibrary(g_module);
  g_module = nullptr;
  g_bound = 0;
  g_entries = UtTextLibEntries();
  return 0;
}

bool UtTextLibBound() { return g_bound != 0; }

const UtTextLibEntries& UtTextLib() { return g_entries; }

// The pointer is kept, not the text, so the string must live until the load; a library already
// loaded is not replaced.
void UtSetTextLibraryNameForTesting(const wchar_t* fileName) {
  g_fileName = fileName ? fileName : L"VXTEX.DLL";
}

}  // namespace ovra::dicutil
