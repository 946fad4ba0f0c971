// The exports over the library's portable parts: code-page conversion, character classes,
// font numbers and control tables, and the font registry keys.
#include <cstring>

#include "lib/text/txi_charclass.h"
#include "lib/text/txi_codepage.h"
#include "lib/text/txi_fontnum.h"
#include "lib/text/txi_fontrec.h"
#include "lib/text/txi_registry.h"
#include "lib/text/win32/txi_win32.h"

using namespace ovra::text;

extern "C" {

// Every export in this group passes its arguments on unchanged, so null handling, count rules and
// return values are those of the portable function it calls.
int TXIAPI TXIMultiByteToWideChar(uint32_t cp, uint32_t flags, const uint8_t* text, int32_t count,
                                  char16_t* dst, int32_t size, const TXIFONTSPEC* desc) {
  return TxiMultiByteToWideChar(cp, flags, text, count, dst, size, desc);
}

int TXIAPI TXIWideCharToMultiByte(uint32_t cp, uint32_t flags, const char16_t* text,
                                  int32_t count, uint8_t* dst, int32_t size,
                                  const char* defaultChar, int32_t* usedDefault,
                                  const TXIFONTSPEC* desc) {
  return TxiWideCharToMultiByte(cp, flags, text, count, dst, size, defaultChar, usedDefault, desc);
}

int TXIAPI TXIMultiByteToWideCharEx(uint32_t cp, uint32_t flags, const uint8_t* text,
                                    int32_t count, char16_t* dst, int32_t size, TXIFONTSPEC* desc,
                                    uint8_t* attributes) {
  return TxiMultiByteToWideCharEx(cp, flags, text, count, dst, size, desc, attributes);
}

int TXIAPI TXIWideCharToMultiByteEx(uint32_t cp, uint32_t flags, const char16_t* text,
                                    int32_t count, uint8_t* dst, int32_t size,
                                    const char* defaultChar, int32_t* usedDefault,
                                    TXIFONTSPEC* descs, const uint8_t* attributes) {
  return TxiWideCharToMultiByteEx(cp, flags, text, count, dst, size, defaultChar, usedDefault,
                                  descs, attributes);
}

uint32_t TXIAPI TXICharToWideChar(uint32_t cp, uint32_t code) { return TxiCharToWideChar(cp, code); }

uint32_t TXIAPI TXISetLayoutCharSet(uint32_t charSet, HKL layout) {
  // An HKL is pointer-sized, so on a 64-bit build just its low 32 bits reach the portable
  // function.
  return TxiSetLayoutCharSet(charSet, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(layout)));
}

uint32_t TXIAPI TXISyncLayoutCodePage() { return TxiSyncLayoutCodePage(); }

int TXIAPI TXIGetCharKind(uint32_t u, const TXIFONTSPEC* spec) {
  // The character arrives as 32 bits and is cut to one UTF-16 unit: 0x10041 would be classified as
  // 0x0041. The other character class exports below narrow it the same way.
  return TxiGetCharKind(static_cast<char16_t>(u), spec);
}

int TXIAPI TXIIsFullWidthChar(uint32_t u, const TXIFONTSPEC* spec) {
  return TxiIsFullWidthChar(static_cast<char16_t>(u), spec);
}

int TXIAPI TXIGetCharKindEx(uint32_t u, const TXIFONTSPEC* spec) {
  return TxiGetCharKindEx(static_cast<char16_t>(u), spec);
}

int TXIAPI TXIIsCharOfCharSet(uint32_t u, const TXIFONTSPEC* spec) {
  return TxiIsCharOfCharSet(static_cast<char16_t>(u), spec);
}

uint32_t TXIAPI TXIGetCharKindPair(uint32_t u, const TXIFONTSPEC* spec, const TXIFONTINFO* four) {
  return TxiGetCharKindPair(static_cast<char16_t>(u), spec, four);
}

int TXIAPI TXINumInfoToFontInfo(const TXIFONTNUMINFO* info, TXIFONTINFO* rec, int32_t encoding) {
  return TxiNumInfoToFontInfo(info, rec, encoding);
}

int TXIAPI TXIFontInfoToNumInfo(const TXIFONTINFO* rec, TXIFONTNUMINFO* info) {
  return TxiFontInfoToNumInfo(rec, info);
}

int TXIAPI TXIGetFontInfoByNumber(uint32_t number, TXIFONTINFO* rec, int32_t encoding) {
  // Font numbers are 16 bits wide here, so 0x10005 is looked up as 5.
  return TxiGetFontInfoByNumber(static_cast<uint16_t>(number), rec, encoding);
}

int TXIAPI TXIGetFontNumber(const TXIFONTINFO* rec, uint16_t* number) {
  return TxiGetFontNumber(rec, number);
}

int TXIAPI TXIFontNumberNoOp(uint32_t) { return 0; }

uint32_t TXIAPI TXISelectCharFont(TXICHARFONTREQ* req) { return TxiSelectCharFont(req); }

int TXIAPI TXIResetFontNumber(void* record) { return TxiResetFontNumber(record); }

int TXIAPI TXIGetFontNames(uint32_t number, void* face, void* style, int32_t encoding) {
  return TxiGetFontNames(static_cast<uint16_t>(number), face, style, encoding);
}

int TXIAPI TXICharFitsFont(const TXICHARFITREQ* req) { return TxiCharFitsFont(req); }

uint32_t TXIAPI TXIMapFontNumber(uint32_t number) { return number; }

int TXIAPI TXISpecToLogFont(const TXIFONTSPEC* spec, const TXIFONTLAYOUT* layout,
                            const TXIFONTSCALE* scale, LOGFONTA* out) {
  // The cast relies on TxiLogFont having the same layout as LOGFONTA. A change to one must be
  // matched in the other.
  return TxiSpecToLogFont(spec, layout, scale, reinterpret_cast<TxiLogFont*>(out));
}

int TXIAPI TXILogFontToSpec(LOGFONTA* in, TXIFONTSPEC* spec, TXIFONTLAYOUT* layout,
                            TXIFONTSCALE* scale) {
  LibLock lock;
  if (!in || !spec) return 0;
  // Clearing first leaves the fields behind the LOGFONTA part at zero. The copy then relies on
  // TXIFONTSPEC starting with the same 60-byte layout.
  std::memset(spec, 0, sizeof *spec);
  std::memcpy(spec, in, sizeof(LOGFONTA));
  switch (in->lfCharSet) {
    case 0:
    case 255:
      spec->coverage = 1;
      break;
    // Character set 1 is the system's "default" and names no real set, so the face name decides.
    // The low byte of the lookup result is the set: 0x186 would store 0x86, which is 134. A result
    // of zero, or a low byte of 1, falls back to 128 with the coverage used for 128.
    case 1: {
      int cs = FaceCharSet(in->lfFaceName, nullptr, nullptr);
      if (cs && (cs & 0xFF) != 1) {
        spec->charSet = static_cast<uint8_t>(cs & 0xFF);
      } else {
        spec->charSet = 128;
        spec->coverage = 0x820001;
      }
      break;
    }
    case 128:
      spec->coverage = 0x820001;
      break;
    case 2:
      spec->coverage = 0x80000000u;
      break;
    // Any other character set is resolved by asking the display which font it delivers for the
    // request, then looking that face up in the library's own list.
    default: {
      // The request is a copy with size and escapement cleared, so the caller's record stays as it
      // was and its size plays no part in the match.
      LOGFONTA request = *in;
      request.lfOrientation = 1;
      request.lfHeight = request.lfWidth = request.lfEscapement = 0;
      HDC dc = CreateDisplayIc();
      TXIFONTINFO found{};
      bool ok = false;
      if (dc) {
        char face[LF_FACESIZE] = {};
        TEXTMETRICA tm{};
        DeliveredFont(dc, request, face, &tm);
        DeleteDC(dc);
        ok = FindFontByName(1, face, &found, nullptr) != 0;
        if (ok) {
          // This replaces everything copied from the caller's record, which is why weight and
          // italic are taken from it again below. The character set comes from the delivered
          // font's metrics.
          std::memcpy(spec, &found.spec, sizeof *spec);
          spec->charSet = tm.tmCharSet;
        }
      }
      // Without a device context or a listed face, the spec keeps the plain copy of the caller's
      // record and just the coverage is filled in.
      if (!ok) spec->coverage = 0x820001;
      spec->weight = in->lfWeight;
      spec->italic = in->lfItalic;
      break;
    }
  }
  if (layout) {
    std::memset(layout, 0, sizeof *layout);
    layout->angle = in->lfEscapement;
  }
  if (scale) {
    std::memset(scale, 0, sizeof *scale);
    scale->height = in->lfHeight;
  }
  // Height and escapement travel in the scale and layout records, so they are cleared here. A
  // caller that passes null for those records loses the two values.
  spec->width = spec->escapement = spec->height = 0;
  spec->nameEncoding = 1;
  spec->flags = kFfOutline;
  return 1;
}

int TXIAPI TXIGetNumInfo(TXIFONTNUMINFO* info) { return TxiGetNumInfo(info); }

uint32_t TXIAPI TXIGetUsableFontNumber(TXIFONTNUMINFO* info) { return TxiGetUsableFontNumber(info); }

int32_t TXIAPI TXIIsFontNumberAvailable(uint32_t number) {
  return TxiIsFontNumberAvailable(static_cast<uint16_t>(number));
}

int TXIAPI TXIGetCharEmWidth(TXICHARWIDTHREQ* req) {
  LibLock lock;
  // The return value is 0 both here and after a measurement, so a caller has to read the outcome
  // from the record's fields.
  if (!req) return 0;
  req->field900 = 900;
  uint16_t number = req->font;
  uint32_t mode = req->mode & 3;
  int32_t advance = 0;
  // Measures one character at size 1024 in a temporary context that has no DC. If the context
  // cannot be created, advance keeps its initial 0. Code mode 1 goes with byte text and 0 with a
  // UTF-16 unit.
  auto measure = [&](const TXIFONTSPEC& spec, int codeMode, const void* text, int count) {
    // A copy is changed, so the library's default context settings stay intact.
    TXIDCINFO info = Lib().defaultDcInfo;
    info.dc = nullptr;
    info.codeMode = codeMode;
    TXIDC* ctx = TXICreateDC(&info);
    if (!ctx) return;
    SIZE size{};
    int32_t adv[2] = {};
    GetTextBBoxImpl(ctx, &spec, 1024, text, count, 0, nullptr, adv, &size, false);
    advance = adv[0];
    TXIDeleteDC(ctx);
  };
  // The test ignores the top four bits of the number: 0x1320 gives 0x320, which is 800, and takes
  // this branch. Just the low byte of the character is measured.
  if ((number & 0xFFF) >= 800) {
    TXIFONTINFO rec;
    TxiGetFontInfoByNumber(number, &rec, 1);
    TXIFONTINFO spec;
    TXIFontSpecsFromList(1, &rec, &spec);
    uint8_t byte = static_cast<uint8_t>(req->ch & 0xFF);
    measure(spec.spec, 1, &byte, 1);
  } else if (mode != 0) {
    TXIFONTINFO rec;
    TxiGetFontInfoByNumber(number, &rec, 1);
    // The two bytes of the code follow a 0x1C byte, high byte first: 0x3021 becomes 1C 30 21.
    uint8_t esc[3] = {0x1C, static_cast<uint8_t>(req->ch >> 8), static_cast<uint8_t>(req->ch & 0xFF)};
    char16_t unit = 0;
    uint8_t attr = 0;
    // The conversion gets its own copy of the spec, so whatever it writes there cannot alter the
    // record measured below.
    TXIFONTSPEC desc = rec.spec;
    // One converted unit with an attribute of 2 or more means another font has to be measured, so
    // the record is replaced. Attribute 2 asks for 0x10002.
    if (TxiMultiByteToWideCharEx(3, 0, esc, 3, &unit, 1, &desc, &attr) == 1 && attr >= 2) {
      TxiGetKelvFont(0x10000 | attr, &rec);
    }
    measure(rec.spec, 0, &unit, 1);
  } else {
    // Mode 0 measures no font: a code whose high byte is a lead byte of character set 128 gets the
    // full em of 1024, any other gets half. 0x8260 gives 1024, 0x0041 gives 512.
    advance = IsLeadByteOfCharSet(128, static_cast<uint8_t>(req->ch >> 8)) ? 1024 : 512;
  }
  // The advance is expressed in units of the em stored beside it, so 512 with an em of 1024 is
  // half an em.
  req->advance = static_cast<uint16_t>(advance);
  req->em = 1024;
  return 0;
}

int32_t TXIAPI TXIGetCompanionFace(int32_t kind, const char* face, char* buffer, int32_t* length,
                                   int32_t* flag) {
  return TxiGetCompanionFace(kind, face, buffer, length, flag);
}

int32_t TXIAPI TXISetCompanionFace(int32_t kind, const char* face, const char* value) {
  return TxiSetCompanionFace(kind, face, value);
}

int32_t TXIAPI TXIGetEudcFont(const char* face, char* buffer, int32_t* length, int32_t* flag) {
  return TxiGetEudcFont(face, buffer, length, flag);
}

int32_t TXIAPI TXISetEudcFont(const char* face, const char* value) {
  return TxiSetEudcFont(face, value);
}

}  // extern "C"
