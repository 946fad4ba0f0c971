// Binds every export of VXTEX.DLL at run time (by ordinal, as callers of the unnamed ones
// must), for the tests of the library under Wine.
#pragma once

#include <windows.h>

#include "lib/text/win32/vxtex_api.h"

// One list of ordinal and name pairs drives both halves of the run-time binding: expanded once it
// declares a table of typed function pointers, expanded again it fills that table from the loaded
// DLL. A caller creates an Api, passes it to Bind, and then calls the library through the members.
// Because both expansions read the same list, a pointer can't be declared without also being
// looked up. The ordinals have gaps (48, 66 to 68, 81 to 83 and 99), so an entry's position in the
// list can't stand in for its number.
#define VXTEX_EXPORTS(X) \
  X(2, TXICreateDC) \
  X(3, TXIDeleteDC) \
  X(4, TXISaveDC) \
  X(5, TXIRestoreDC) \
  X(6, TXIGetLastError) \
  X(7, TXISetSystemFont) \
  X(8, TXIGetSystemFont) \
  X(9, TXISetSystemDC) \
  X(10, TXIGetSystemDC) \
  X(11, TXIFindFonts) \
  X(12, TXIFindFontByName) \
  X(13, TXIFontSpecsFromList) \
  X(14, TXIReserved14) \
  X(15, TXIReserved15) \
  X(16, TXIReserved16) \
  X(17, TXIGetKelvFont) \
  X(18, TXIGetCharKind) \
  X(19, TXIIsFullWidthChar) \
  X(20, TXINewTextFont) \
  X(21, TXIDeleteTextFont) \
  X(22, TXISelectTextFont) \
  X(23, TXIReplaceDC) \
  X(24, TXISetTextColor) \
  X(25, TXISetMapMode) \
  X(26, TXISetTextAlign) \
  X(27, TXISetTextCharExtra) \
  X(28, TXISetLayout) \
  X(29, TXIMakeMarkFontSpec) \
  X(30, TXIDrawText) \
  X(31, TXIGetTextBBox) \
  X(32, TXIGetCharWidth) \
  X(33, TXIGetROP) \
  X(34, TXIGetTextBkColor) \
  X(35, TXIGetTextBkMode) \
  X(36, TXISetROP) \
  X(37, TXISetTextBkColor) \
  X(38, TXISetTextBkMode) \
  X(39, TXIGetCharKindEx) \
  X(40, TXIGetDC) \
  X(41, TXIGetTextColor) \
  X(42, TXIGetMapMode) \
  X(43, TXIGetTextAlign) \
  X(44, TXIGetTextCharExtra) \
  X(45, TXIGetGlyphOutline) \
  X(46, TXIGetGlyphOutlinePlain) \
  X(47, TXIGetTextMetrics) \
  X(49, TXIGetCharABCWidths) \
  X(50, TXIMultiByteToWideChar) \
  X(51, TXIWideCharToMultiByte) \
  X(52, TXINumInfoToFontInfo) \
  X(53, TXIFontInfoToNumInfo) \
  X(54, TXIGetFontInfoByNumber) \
  X(55, TXIGetFontNumber) \
  X(56, TXIFontNumberNoOp) \
  X(57, TXISelectCharFont) \
  X(58, TXIResetFontNumber) \
  X(59, TXIGetCharEmWidth) \
  X(60, TXISetFontSpec) \
  X(61, TXISetFontLayout) \
  X(62, TXISetFontDirFlags) \
  X(63, TXISetFontDrawFlags) \
  X(64, TXISetFontAngle) \
  X(65, TXISetFontScale) \
  X(69, TXIMultiByteToWideCharEx) \
  X(70, TXIWideCharToMultiByteEx) \
  X(71, TXIGetTextFont) \
  X(72, TXIGetCurTextFont) \
  X(73, TXIGetCurEngineFont) \
  X(74, TXIIsEngineFont) \
  X(75, TXIGetFontSpec) \
  X(76, TXIGetFontLayout) \
  X(77, TXIGetFontDirFlags) \
  X(78, TXIGetFontDrawFlags) \
  X(79, TXIGetFontAngle) \
  X(80, TXIGetFontScale) \
  X(84, TXIGetLayout) \
  X(85, TXISetWinDC) \
  X(86, TXIResetDC) \
  X(87, TXIGetWinDC) \
  X(88, TXICreateTypeManagerDC) \
  X(89, TXIDestroyDC) \
  X(90, TXISetLayoutUnits) \
  X(91, TXISetDeviceUnits) \
  X(92, TXISetLayoutFrame) \
  X(93, TXISetDeviceFrame) \
  X(94, TXISetLayoutMatrix) \
  X(95, TXISetLayoutScale) \
  X(96, TXISetLayoutRotation) \
  X(97, TXISetLayoutOffset) \
  X(98, TXITransformPoints) \
  X(100, TXIGetEudcFont) \
  X(101, TXISetEudcFont) \
  X(102, TXIGetCompanionFace) \
  X(103, TXISetCompanionFace) \
  X(104, TXIListFonts) \
  X(105, TXIDrawTextPlain) \
  X(106, TXIGetTextBBoxPlain) \
  X(107, TXIIsCharOfCharSet) \
  X(108, TXIGetFontNames) \
  X(109, TXIGetCharKindPair) \
  X(110, TXICharToWideChar) \
  X(111, TXISetLayoutCharSet) \
  X(112, TXISyncLayoutCodePage) \
  X(113, TXICharFitsFont) \
  X(114, TXIMapFontNumber) \
  X(115, TXIIsLeadByte) \
  X(116, TXISpecToLogFont) \
  X(117, TXILogFontToSpec) \
  X(118, TXIGetNumInfo) \
  X(119, TXIGetUsableFontNumber) \
  X(120, TXIIsFontNumberAvailable) \
  X(121, TXISetGlyphFit)

namespace vxtex_test {

// Every pointer starts out null and stays null if its ordinal does not resolve, so a caller must
// check the result of the binding before calling through a member.
struct Api {
// The leading :: makes decltype name the global declaration from vxtex_api.h and not the member
// being declared. The operand is unevaluated, so taking the address here needs no import library.
#define VXTEX_MEMBER(ord, name) decltype(&::name) name = nullptr;
  VXTEX_EXPORTS(VXTEX_MEMBER)
#undef VXTEX_MEMBER
  HMODULE module = nullptr;
  // Stays 0 when the DLL itself does not load, so 0 means a full binding only if module is also
  // non-null.
  int missing = 0;
};

// Loads VXTEX.DLL by its bare name and resolves all 112 ordinals; missing counts the ones that
// did not resolve.
inline bool Bind(Api* api) {
  // The handle is kept in the Api and not released here, since the pointers are valid only while
  // the DLL stays loaded.
  api->module = LoadLibraryA("VXTEX.DLL");
  if (!api->module) return false;
// MAKEINTRESOURCEA puts the ordinal where GetProcAddress expects a name pointer: X(30,
// TXIDrawText) looks up export 30 and stores it in api->TXIDrawText. The name only picks the
// member and its type, so a wrong number that the DLL does export binds without being counted.
#define VXTEX_BIND(ord, name)                                                        \
  api->name = reinterpret_cast<decltype(&::name)>(                                   \
      reinterpret_cast<void*>(GetProcAddress(api->module, MAKEINTRESOURCEA(ord)))); \
  if (!api->name) ++api->missing;
  // A failed lookup does not stop the rest, so missing ends as the full count. It is added to and
  // not reset, which calls for a fresh Api.
  VXTEX_EXPORTS(VXTEX_BIND)
#undef VXTEX_BIND
  return api->missing == 0;
}

// The 21 exports reached by name.
constexpr const char* kNamedExports[] = {
    "TXICreateDC",
    "TXIDeleteDC",
    "TXIGetSystemFont",
    "TXIGetSystemDC",
    "TXIFindFonts",
    "TXIGetKelvFont",
    "TXINewTextFont",
    "TXIDeleteTextFont",
    "TXISelectTextFont",
    "TXISetTextColor",
    "TXISetTextAlign",
    "TXIDrawText",
    "TXIGetTextBBox",
    "TXISetTextBkColor",
    "TXISetTextBkMode",
    "TXIGetTextMetrics",
    "TXIMultiByteToWideChar",
    "TXIWideCharToMultiByte",
    "TXIGetTextFont",
    "TXISetWinDC",
    "TXIGetWinDC",
};

}  // namespace vxtex_test
