// The dictionary utility's binding of the text display library VXTEX: the library is loaded once
// at start, its twenty entries are bound into process-wide pointers, and the text drawer
// (ut_text_draw.h) and the edit control "UCSEDIT3" (ucs_edit.h) draw and convert through them.
// The utility, the string box and the AI trainer do not start without a complete binding.
#pragma once

#include <windows.h>

#include "lib/text/win32/vxtex_api.h"

namespace ovra::dicutil {

// The bound entries. Written once on the main thread before any other thread exists, read-only
// afterwards. Every pointer is set when UtTextLibBound() is true, none is relied on otherwise.
struct UtTextLibEntries {
  decltype(&::TXIGetSystemFont) getSystemFont = nullptr;
  decltype(&::TXINewTextFont) newTextFont = nullptr;
  decltype(&::TXISelectTextFont) selectTextFont = nullptr;
  decltype(&::TXIGetSystemDC) getSystemDC = nullptr;
  decltype(&::TXICreateDC) createDC = nullptr;
  decltype(&::TXIDeleteDC) deleteDC = nullptr;
  decltype(&::TXIDrawTextPlain) drawTextPlain = nullptr;  // ordinal 105
  decltype(&::TXIDeleteTextFont) deleteTextFont = nullptr;
  decltype(&::TXISelectTextFont) selectTextFont2 = nullptr;  // the same entry again
  decltype(&::TXIMultiByteToWideChar) multiByteToWideChar = nullptr;
  decltype(&::TXIWideCharToMultiByte) wideCharToMultiByte = nullptr;
  decltype(&::TXIGetTextBBoxPlain) getTextBBoxPlain = nullptr;  // ordinal 106
  decltype(&::TXISetTextColor) setTextColor = nullptr;
  decltype(&::TXISetTextBkColor) setTextBkColor = nullptr;
  decltype(&::TXISetTextBkMode) setTextBkMode = nullptr;
  decltype(&::TXISyncLayoutCodePage) syncLayoutCodePage = nullptr;  // ordinal 112
  decltype(&::TXIGetTextBBoxPlain) getTextBBoxPlain2 = nullptr;     // ordinal 106, the edit's
  decltype(&::TXIDrawTextPlain) drawTextPlain2 = nullptr;           // ordinal 105, the edit's
  decltype(&::TXICharToWideChar) charToWideChar = nullptr;          // ordinal 110
  decltype(&::TXISetLayoutCharSet) setLayoutCharSet = nullptr;      // ordinal 111, bound only
};
constexpr int kUtTextLibEntryCount = 20;

// Loads "VXTEX.DLL" by its bare name (the system's search order) and binds the twenty entries in
// order: 1 when bound, 0 when the library or one of its entries is missing (the library then
// stays loaded until UtUnbindTextLibrary). A second call with the library loaded answers 1.
int nUtBindTextLibrary();
// Frees the library when it is loaded and clears the handle and the bound flag; 0.
int UtUnbindTextLibrary();
bool UtTextLibBound();
const UtTextLibEntries& UtTextLib();

// Tests: bind another file name instead of "VXTEX.DLL" (null restores it).
void UtSetTextLibraryNameForTesting(const wchar_t* fileName);

}  // namespace ovra::dicutil
