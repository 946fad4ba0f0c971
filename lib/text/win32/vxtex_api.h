// The exports of VXTEX.DLL (ordinal in front; "named" marks the 21 exported by name). Callers
// bind them at run time; these declarations give their types (decltype) and let the library's
// own files call one another.
#pragma once

#include <windows.h>

#include <cstdint>

#include "lib/text/txi_records.h"

#define TXIAPI __stdcall

namespace ovra::text {
struct TXIDC;
struct TXITEXTFONT;
}  // namespace ovra::text

extern "C" {

using ovra::text::TXICHARFITREQ;
using ovra::text::TXICHARFONTREQ;
using ovra::text::TXICHARWIDTHREQ;
using ovra::text::TXIDC;
using ovra::text::TXIDCINFO;
using ovra::text::TXIFONTINFO;
using ovra::text::TXIFONTLAYOUT;
using ovra::text::TXIFONTNUMINFO;
using ovra::text::TXIFONTSCALE;
using ovra::text::TXIFONTSPEC;
using ovra::text::TXILAYOUTDESC;
using ovra::text::TXITEXTFONT;

// Contexts.
/* 2 named */ TXIDC* TXIAPI TXICreateDC(const TXIDCINFO* info);
/* 3 named */ int TXIAPI TXIDeleteDC(TXIDC* ctx);
/* 89 */ int TXIAPI TXIDestroyDC(TXIDC* ctx);
/* 88 */ TXIDC* TXIAPI TXICreateTypeManagerDC(int32_t kind, const TXIDCINFO* info, const char* path);
/* 6 */ int32_t TXIAPI TXIGetLastError(int32_t flag);
/* 10 named */ int TXIAPI TXIGetSystemDC(TXIDCINFO* info);
/* 9 */ int TXIAPI TXISetSystemDC(const TXIDCINFO* info);
/* 85 named */ int TXIAPI TXISetWinDC(TXIDC* ctx, HDC dc);
/* 87 named */ HDC TXIAPI TXIGetWinDC(TXIDC* ctx);
/* 40 */ HDC TXIAPI TXIGetDC(TXIDC* ctx);
/* 23 */ HDC TXIAPI TXIReplaceDC(TXIDC* ctx, HDC dc);
/* 86 */ int TXIAPI TXIResetDC(TXIDC* ctx);
/* 4 */ int TXIAPI TXISaveDC(TXIDC* ctx);
/* 5 */ int TXIAPI TXIRestoreDC(TXIDC* ctx, int32_t level);
/* 24 named */ int32_t TXIAPI TXISetTextColor(TXIDC* ctx, uint32_t colour);
/* 37 named */ int32_t TXIAPI TXISetTextBkColor(TXIDC* ctx, uint32_t colour);
/* 38 named */ int32_t TXIAPI TXISetTextBkMode(TXIDC* ctx, int32_t mode);
/* 26 named */ int32_t TXIAPI TXISetTextAlign(TXIDC* ctx, uint32_t flags);
/* 27 */ int32_t TXIAPI TXISetTextCharExtra(TXIDC* ctx, int32_t extra);
/* 36 */ int32_t TXIAPI TXISetROP(TXIDC* ctx, int32_t rop);
/* 25 */ int TXIAPI TXISetMapMode(TXIDC* ctx, int32_t mode, int32_t wx, int32_t wy, int32_t vx,
                                  int32_t vy);
/* 41 */ int32_t TXIAPI TXIGetTextColor(TXIDC* ctx);
/* 34 */ int32_t TXIAPI TXIGetTextBkColor(TXIDC* ctx);
/* 35 */ int32_t TXIAPI TXIGetTextBkMode(TXIDC* ctx);
/* 33 */ int32_t TXIAPI TXIGetROP(TXIDC* ctx);
/* 43 */ int32_t TXIAPI TXIGetTextAlign(TXIDC* ctx);
/* 44 */ int32_t TXIAPI TXIGetTextCharExtra(TXIDC* ctx);
/* 42 */ int TXIAPI TXIGetMapMode(TXIDC* ctx, int32_t* out);
/* 84 */ void* TXIAPI TXIGetLayout(TXIDC* ctx);
/* 121 */ int32_t TXIAPI TXISetGlyphFit(TXIDC* ctx, int32_t value);
/* 115 */ int TXIAPI TXIIsLeadByte(uint32_t charSet, uint32_t byte);

// Fonts.
/* 20 named */ TXITEXTFONT* TXIAPI TXINewTextFont(TXIDC* ctx, uint32_t kind, TXIFONTSPEC* spec,
                                                  const TXIFONTLAYOUT* layout,
                                                  const TXIFONTSCALE* scale, uint32_t v1,
                                                  uint32_t v2, uint32_t v3);
/* 22 named */ TXITEXTFONT* TXIAPI TXISelectTextFont(TXIDC* ctx, TXITEXTFONT* font);
/* 21 named */ int TXIAPI TXIDeleteTextFont(TXIDC* ctx, TXITEXTFONT* font);
/* 71 named */ int TXIAPI TXIGetTextFont(TXIDC* ctx, uint32_t* number, TXIFONTSPEC* spec,
                                         TXIFONTLAYOUT* layout, TXIFONTSCALE* scale, uint32_t,
                                         uint32_t, uint32_t);
/* 7 */ int TXIAPI TXISetSystemFont(const TXIFONTSPEC* spec, const TXIFONTLAYOUT* layout,
                                    const TXIFONTSCALE* scale);
/* 8 named */ int TXIAPI TXIGetSystemFont(TXIFONTSPEC* spec, TXIFONTLAYOUT* layout,
                                          TXIFONTSCALE* scale);
/* 60 */ int TXIAPI TXISetFontSpec(TXITEXTFONT* f, const TXIFONTSPEC* spec);
/* 61 */ int TXIAPI TXISetFontLayout(TXITEXTFONT* f, const TXIFONTLAYOUT* layout);
/* 62 */ int TXIAPI TXISetFontDirFlags(TXITEXTFONT* f, uint32_t value);
/* 63 */ int TXIAPI TXISetFontDrawFlags(TXITEXTFONT* f, uint32_t value);
/* 64 */ int TXIAPI TXISetFontAngle(TXITEXTFONT* f, int32_t value);
/* 65 */ int TXIAPI TXISetFontScale(TXITEXTFONT* f, uint32_t, const TXIFONTSCALE* scale);
/* 72 */ TXITEXTFONT* TXIAPI TXIGetCurTextFont(TXIDC* ctx);
/* 73 */ TXITEXTFONT* TXIAPI TXIGetCurEngineFont(TXIDC* ctx);
/* 74 */ int32_t TXIAPI TXIIsEngineFont(TXITEXTFONT* f);
/* 75 */ int TXIAPI TXIGetFontSpec(TXITEXTFONT* f, TXIFONTSPEC* out);
/* 76 */ int TXIAPI TXIGetFontLayout(TXITEXTFONT* f, TXIFONTLAYOUT* out);
/* 77 */ int32_t TXIAPI TXIGetFontDirFlags(TXITEXTFONT* f);
/* 78 */ int32_t TXIAPI TXIGetFontDrawFlags(TXITEXTFONT* f);
/* 79 */ int32_t TXIAPI TXIGetFontAngle(TXITEXTFONT* f);
/* 80 */ int TXIAPI TXIGetFontScale(TXITEXTFONT* f, uint32_t, TXIFONTSCALE* out);

// Drawing (clip rectangles relative to the origin; negative options: positions in dx).
/* 30 named */ int TXIAPI TXIDrawText(TXIDC* ctx, int32_t x, int32_t y, int32_t options,
                                      const RECT* clip, const char16_t* text, int32_t count,
                                      const int32_t* dx, const int32_t* dy, uint32_t passOn);
/* 105 */ int TXIAPI TXIDrawTextPlain(TXIDC* ctx, int32_t x, int32_t y, int32_t options,
                                      const RECT* clip, const char16_t* text, int32_t count,
                                      const int32_t* dx, const int32_t* dy, uint32_t passOn);

// Coordinate layout (the matrix is a pointer to six fixed-point values).
/* 28 */ void* TXIAPI TXISetLayout(TXIDC* ctx, const TXILAYOUTDESC* desc);
/* 90 */ int TXIAPI TXISetLayoutUnits(TXIDC* ctx, const int32_t* units);
/* 91 */ int TXIAPI TXISetDeviceUnits(TXIDC* ctx, const int32_t* units);
/* 92 */ int TXIAPI TXISetLayoutFrame(TXIDC* ctx, int32_t a, int32_t b, int32_t c, int32_t d, int32_t);
/* 93 */ int TXIAPI TXISetDeviceFrame(TXIDC* ctx, int32_t a, int32_t b, int32_t c, int32_t d, int32_t);
/* 94 */ int TXIAPI TXISetLayoutMatrix(TXIDC* ctx, const uint32_t* matrix, int32_t);
/* 95 */ int TXIAPI TXISetLayoutScale(TXIDC* ctx, int32_t xn, int32_t xd, int32_t yn, int32_t yd,
                                      int32_t);
/* 96 */ int TXIAPI TXISetLayoutRotation(TXIDC* ctx, int32_t angle, int32_t angle2,
                                         int32_t* previous, int32_t);
/* 97 */ int TXIAPI TXISetLayoutOffset(TXIDC* ctx, int32_t x, int32_t y, int32_t* previous, int32_t);
/* 98 */ int TXIAPI TXITransformPoints(TXIDC* ctx, POINT* points, int32_t count);

// Font specs from names and lists.
/* 29 */ int TXIAPI TXIMakeMarkFontSpec(uint32_t mode, const void* name, TXIFONTSPEC* spec);
/* 13 */ int TXIAPI TXIFontSpecsFromList(uint32_t count, const TXIFONTINFO* found, TXIFONTINFO* specs);
/* 104 */ int TXIAPI TXIListFonts(uint32_t, uint32_t, uint32_t, uint32_t nameForm, HDC dc,
                                  const uint8_t* filter, uint32_t classWord, uint32_t, uint32_t,
                                  int32_t capacity, uint8_t* out);

// Code pages.
/* 50 named */ int TXIAPI TXIMultiByteToWideChar(uint32_t cp, uint32_t flags, const uint8_t* text,
                                                 int32_t count, char16_t* dst, int32_t size,
                                                 const TXIFONTSPEC* desc);
/* 51 named */ int TXIAPI TXIWideCharToMultiByte(uint32_t cp, uint32_t flags, const char16_t* text,
                                                 int32_t count, uint8_t* dst, int32_t size,
                                                 const char* defaultChar, int32_t* usedDefault,
                                                 const TXIFONTSPEC* desc);
/* 69 */ int TXIAPI TXIMultiByteToWideCharEx(uint32_t cp, uint32_t flags, const uint8_t* text,
                                             int32_t count, char16_t* dst, int32_t size,
                                             TXIFONTSPEC* desc, uint8_t* attributes);
/* 70 */ int TXIAPI TXIWideCharToMultiByteEx(uint32_t cp, uint32_t flags, const char16_t* text,
                                             int32_t count, uint8_t* dst, int32_t size,
                                             const char* defaultChar, int32_t* usedDefault,
                                             TXIFONTSPEC* descs, const uint8_t* attributes);
/* 110 */ uint32_t TXIAPI TXICharToWideChar(uint32_t cp, uint32_t code);
/* 111 */ uint32_t TXIAPI TXISetLayoutCharSet(uint32_t charSet, HKL layout);
/* 112 */ uint32_t TXIAPI TXISyncLayoutCodePage();

// Enumeration.
/* 11 named */ int TXIAPI TXIFindFonts(uint32_t, uint32_t, uint32_t, uint32_t nameForm, HDC dc,
                                       const TXIFONTSPEC* filter, uint32_t mode, uint32_t,
                                       uint32_t, int32_t firstIndex, int32_t capacity,
                                       TXIFONTINFO* out);
/* 12 */ int TXIAPI TXIFindFontByName(uint32_t mode, const void* name, TXIFONTINFO* out);
/* 14 */ int TXIAPI TXIReserved14(uint32_t, uint32_t, uint32_t);
/* 15 */ int TXIAPI TXIReserved15(uint32_t, uint32_t);
/* 16 */ int TXIAPI TXIReserved16(uint32_t, uint32_t);
/* 17 named */ int TXIAPI TXIGetKelvFont(uint32_t number, TXIFONTINFO* out);

// Character classes.
/* 18 */ int TXIAPI TXIGetCharKind(uint32_t u, const TXIFONTSPEC* spec);
/* 19 */ int TXIAPI TXIIsFullWidthChar(uint32_t u, const TXIFONTSPEC* spec);
/* 39 */ int TXIAPI TXIGetCharKindEx(uint32_t u, const TXIFONTSPEC* spec);
/* 107 */ int TXIAPI TXIIsCharOfCharSet(uint32_t u, const TXIFONTSPEC* spec);
/* 109 */ uint32_t TXIAPI TXIGetCharKindPair(uint32_t u, const TXIFONTSPEC* spec,
                                             const TXIFONTINFO* four);

// Measurement.
/* 31 named */ int TXIAPI TXIGetTextBBox(TXIDC* ctx, const TXIFONTSPEC* spec, int32_t height,
                                         const void* text, int32_t count, int32_t maxExtent,
                                         int32_t* fit, int32_t* advances, SIZE* size, uint32_t);
/* 106 */ int TXIAPI TXIGetTextBBoxPlain(TXIDC* ctx, const TXIFONTSPEC* spec, int32_t height,
                                         const void* text, int32_t count, int32_t maxExtent,
                                         int32_t* fit, int32_t* advances, SIZE* size, uint32_t);
/* 32 */ int TXIAPI TXIGetCharWidth(TXIDC* ctx, const TXIFONTSPEC* spec, int32_t height,
                                    uint32_t first, uint32_t last, int32_t* widths);
/* 49 */ int TXIAPI TXIGetCharABCWidths(TXIDC* ctx, const TXIFONTSPEC* spec, int32_t height,
                                        uint32_t first, uint32_t last, ABC* out);
/* 47 named */ int TXIAPI TXIGetTextMetrics(TXIDC* ctx, const TXIFONTSPEC* spec, int32_t height,
                                            TEXTMETRICA* tm);
/* 45 */ int32_t TXIAPI TXIGetGlyphOutline(TXIDC* ctx, const TXIFONTSPEC* spec, int32_t height,
                                           uint32_t ch, uint32_t format, uint32_t, uint32_t,
                                           uint32_t, uint32_t);
/* 46 */ int32_t TXIAPI TXIGetGlyphOutlinePlain(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                                                uint32_t, uint32_t, uint32_t, uint32_t);

// Font registry keys.
/* 102 */ int32_t TXIAPI TXIGetCompanionFace(int32_t kind, const char* face, char* buffer,
                                             int32_t* length, int32_t* flag);
/* 103 */ int32_t TXIAPI TXISetCompanionFace(int32_t kind, const char* face, const char* value);
/* 100 */ int32_t TXIAPI TXIGetEudcFont(const char* face, char* buffer, int32_t* length,
                                        int32_t* flag);
/* 101 */ int32_t TXIAPI TXISetEudcFont(const char* face, const char* value);

// Font numbers.
/* 52 */ int TXIAPI TXINumInfoToFontInfo(const TXIFONTNUMINFO* info, TXIFONTINFO* rec, int32_t encoding);
/* 53 */ int TXIAPI TXIFontInfoToNumInfo(const TXIFONTINFO* rec, TXIFONTNUMINFO* info);
/* 54 */ int TXIAPI TXIGetFontInfoByNumber(uint32_t number, TXIFONTINFO* rec, int32_t encoding);
/* 55 */ int TXIAPI TXIGetFontNumber(const TXIFONTINFO* rec, uint16_t* number);
/* 56 */ int TXIAPI TXIFontNumberNoOp(uint32_t);
/* 57 */ uint32_t TXIAPI TXISelectCharFont(TXICHARFONTREQ* req);
/* 58 */ int TXIAPI TXIResetFontNumber(void* record);
/* 59 */ int TXIAPI TXIGetCharEmWidth(TXICHARWIDTHREQ* req);
/* 108 */ int TXIAPI TXIGetFontNames(uint32_t number, void* face, void* style, int32_t encoding);
/* 113 */ int TXIAPI TXICharFitsFont(const TXICHARFITREQ* req);
/* 114 */ uint32_t TXIAPI TXIMapFontNumber(uint32_t number);
/* 116 */ int TXIAPI TXISpecToLogFont(const TXIFONTSPEC* spec, const TXIFONTLAYOUT* layout,
                                      const TXIFONTSCALE* scale, LOGFONTA* out);
/* 117 */ int TXIAPI TXILogFontToSpec(LOGFONTA* in, TXIFONTSPEC* spec, TXIFONTLAYOUT* layout,
                                      TXIFONTSCALE* scale);
/* 118 */ int TXIAPI TXIGetNumInfo(TXIFONTNUMINFO* info);
/* 119 */ uint32_t TXIAPI TXIGetUsableFontNumber(TXIFONTNUMINFO* info);
/* 120 */ int32_t TXIAPI TXIIsFontNumberAvailable(uint32_t number);

}  // extern "C"
