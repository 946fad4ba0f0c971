// The records of the text display library VXTEX that cross its boundary: context description,
// font spec, layout and scale records, enumerated font records, font-number records, the layout
// description and the small request blocks of the font-number exports. All little-endian,
// 32-bit layouts; the handles and pointers inside them are 4 bytes wide in both builds.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ovra::text {

// LOGFONTA as GDI reads it (60 bytes): the head of every TXIFONTSPEC.
struct TxiLogFont {
  int32_t lfHeight;
  int32_t lfWidth;
  int32_t lfEscapement;
  int32_t lfOrientation;
  int32_t lfWeight;
  uint8_t lfItalic;
  uint8_t lfUnderline;
  uint8_t lfStrikeOut;
  uint8_t lfCharSet;
  uint8_t lfOutPrecision;
  uint8_t lfClipPrecision;
  uint8_t lfQuality;
  uint8_t lfPitchAndFamily;
  char lfFaceName[32];
};

// TXIDCINFO (68 bytes): what a text context is made from.
//   0 DC (0 = display information context, 0xFFFFFFFF = default printer, else the caller's)
//   4 layout description   8 reserved (12)   20 text code mode (0 = UTF-16 text)
//  24 mapping mode  28..40 window x, y, viewport x, y extents  44 text colour  48 background
//  52 background mode  56 raster code  60 alignment  64 character extra
struct TXIDCINFO {
  void* dc;
  void* layout;
  uint8_t reserved[12];
  int32_t codeMode;
  int32_t mapMode;
  int32_t windowExtX;
  int32_t windowExtY;
  int32_t viewportExtX;
  int32_t viewportExtY;
  uint32_t textColor;
  uint32_t bkColor;
  int32_t bkMode;
  int32_t rop;
  uint32_t align;
  int32_t charExtra;
};

// TXIFONTSPEC (104 bytes). The first 60 bytes are a LOGFONTA, except that offset 12 says how
// the face is written (1 ANSI in the first 32 bytes, 0 UTF-16 of up to 31 units).
struct TXIFONTSPEC {
  int32_t height;
  int32_t width;
  int32_t escapement;
  int32_t nameEncoding;
  int32_t weight;
  uint8_t italic;
  uint8_t underline;
  uint8_t strikeOut;
  uint8_t charSet;
  uint8_t outPrecision;
  uint8_t clipPrecision;
  uint8_t quality;
  uint8_t pitchAndFamily;
  uint8_t face[64];
  uint32_t flags;
  uint32_t coverage;
  uint32_t reserved;
};

// Font flags (TXIFONTSPEC +92).
constexpr uint32_t kFfRaster = 0x1;
constexpr uint32_t kFfDevice = 0x2;
constexpr uint32_t kFfOutline = 0x4;
constexpr uint32_t kFfVerticalReplace = 0x8;
// The same bit in measuring: Shift-JIS text of the listed Japanese families is set on a fixed em.
constexpr uint32_t kFfEmRule = kFfVerticalReplace;
constexpr uint32_t kFfTypeZero = 0x10;
constexpr uint32_t kFfCompanion20 = 0x20;
constexpr uint32_t kFfExtJis = 0x40;
constexpr uint32_t kFfCompanion80 = 0x80;
constexpr uint32_t kFfFamilyMincho = 0x100000;
constexpr uint32_t kFfFamilyGothic = 0x200000;
constexpr uint32_t kFfFamilyWestern = 0x400000;
constexpr uint32_t kFfFamilyMask = 0xF00000;
constexpr uint32_t kFfStyleRegular = 0x1000000;
constexpr uint32_t kFfStyleItalic = 0x2000000;
constexpr uint32_t kFfStyleBold = 0x4000000;
constexpr uint32_t kFfStyleBoldItalic = 0x6000000;
constexpr uint32_t kFfStyleMask = 0xF000000;
constexpr uint32_t kFfExtEudc = 0x10000000;
constexpr uint32_t kFfHasCompanion = 0x20000000;
constexpr uint32_t kFfMadeUpStyle = 0x80000000;

// TXIFONTLAYOUT (32 bytes).
struct TXIFONTLAYOUT {
  int32_t size;  // 32
  int32_t reserved0;
  uint32_t dirFlags;   // bit 0 vertical writing
  uint32_t drawFlags;  // 0x800 draw through masks
  int32_t angle;       // tenths of a degree
  uint32_t align;      // TA_* low bits, 0x18 vertical placement, 0x60 anchoring, 0x80 centring
  int32_t charExtra;
  int32_t reserved1;
};
constexpr uint32_t kDrawMasked = 0x800;

// TXIFONTSCALE (56 bytes).
struct TXIFONTSCALE {
  int32_t size;  // 56
  uint32_t realFlags;  // 0x4000000 rotated, 0x8000000 near vertical
  int32_t height;
  int32_t hScale;  // 1024 = 100 %
  int32_t vScale;
  int32_t reserved0[2];
  int32_t rotation;  // tenths of a degree
  int32_t reserved1[2];
  int32_t widthNum;
  int32_t heightNum;
  int32_t reserved2[2];
};
constexpr uint32_t kRealRotated = 0x4000000;
constexpr uint32_t kRealNearVertical = 0x8000000;

// TXIFONTINFO (168 bytes): a font spec followed by a style name in the face's encoding.
struct TXIFONTINFO {
  TXIFONTSPEC spec;
  uint8_t styleName[64];
};

// TXIFONTNUMINFO (64 bytes): what the font control tables say of one font number.
struct TXIFONTNUMINFO {
  uint16_t zero;
  uint16_t number;
  uint8_t byte4;
  uint8_t charSetClass;  // 0 Shift-JIS, 1 Western, 2 symbol
  uint16_t width;        // 1024 = a full em
  uint8_t familyKind;
  uint8_t weightClass;
  uint8_t byte10;
  uint8_t styleCode;
  uint16_t value12;
  uint16_t value14;
  uint16_t value16;
  uint16_t pad18;
  uint8_t pitchAndFamily;
  uint8_t charSet;
  uint8_t pad22[10];
  char face[32];
};

// TXILAYOUTDESC: the caller's coordinate layout description; only these fields are read.
struct TXILAYOUTDESC {
  uint8_t head[12];
  uint8_t flags;  // bit 3: the fixed-point matrix is valid
  uint8_t pad13[3];
  int32_t deviceUnits[8];
  int32_t layoutUnits[8];
  int32_t rotation;
  int32_t angle2;
  int32_t offsetX;
  int32_t offsetY;
  int32_t ratios[4];
  uint32_t matrix[12];  // six fixed-point values: fraction word, integer word
  uint8_t unread[760 - 160];
  int32_t paletteFlag;
};

// Request blocks of the font-number exports.
struct TXICHARFONTREQ {
  uint16_t ch;
  uint16_t pad;
  uint32_t mode;
  uint16_t baseFont;
  uint16_t kanaFont;
  uint16_t alnumFont;
  uint16_t figureFont;
  uint32_t result;
};

struct TXICHARFITREQ {
  uint16_t ch;
  uint16_t font;
  uint32_t mode;
};

struct TXICHARWIDTHREQ {
  uint16_t ch;
  uint16_t font;
  uint8_t reserved[8];
  uint32_t mode;
  uint16_t value16;
  uint16_t advance;
  uint16_t em;
  uint16_t field900;
};

static_assert(sizeof(TxiLogFont) == 60, "LOGFONTA");
static_assert(offsetof(TxiLogFont, lfFaceName) == 28, "LOGFONTA face");
static_assert(sizeof(TXIFONTSPEC) == 104, "TXIFONTSPEC");
static_assert(offsetof(TXIFONTSPEC, charSet) == 23 && offsetof(TXIFONTSPEC, face) == 28 &&
                  offsetof(TXIFONTSPEC, flags) == 92 && offsetof(TXIFONTSPEC, coverage) == 96,
              "TXIFONTSPEC offsets");
static_assert(sizeof(TXIFONTLAYOUT) == 32 && offsetof(TXIFONTLAYOUT, align) == 20, "layout");
static_assert(sizeof(TXIFONTSCALE) == 56 && offsetof(TXIFONTSCALE, rotation) == 28 &&
                  offsetof(TXIFONTSCALE, widthNum) == 40,
              "TXIFONTSCALE");
static_assert(sizeof(TXIFONTINFO) == 168, "TXIFONTINFO");
static_assert(sizeof(TXIFONTNUMINFO) == 64 && offsetof(TXIFONTNUMINFO, pitchAndFamily) == 20 &&
                  offsetof(TXIFONTNUMINFO, face) == 32,
              "TXIFONTNUMINFO");
static_assert(offsetof(TXILAYOUTDESC, deviceUnits) == 16 && offsetof(TXILAYOUTDESC, rotation) == 80 &&
                  offsetof(TXILAYOUTDESC, ratios) == 96 && offsetof(TXILAYOUTDESC, matrix) == 112 &&
                  offsetof(TXILAYOUTDESC, paletteFlag) == 760,
              "TXILAYOUTDESC");
static_assert(sizeof(TXICHARFONTREQ) == 20 && offsetof(TXICHARFONTREQ, result) == 16, "char font");
static_assert(sizeof(TXICHARFITREQ) == 8, "char fit");
static_assert(sizeof(TXICHARWIDTHREQ) == 24 && offsetof(TXICHARWIDTHREQ, mode) == 12 &&
                  offsetof(TXICHARWIDTHREQ, advance) == 18,
              "char width");
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(TXIDCINFO) == 68 && offsetof(TXIDCINFO, codeMode) == 20 &&
                  offsetof(TXIDCINFO, textColor) == 44 && offsetof(TXIDCINFO, charExtra) == 64,
              "TXIDCINFO");
#endif

// The DC value of a description that asks for the default printer's information context.
inline bool IsPrinterDcValue(const void* dc) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(dc)) == 0xFFFFFFFFu;
}

}  // namespace ovra::text
