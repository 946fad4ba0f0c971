/*
 * Fills and converts font records: style numbers to flags and names, faces between code page 932
 * and UTF-16, character sets to coverage bits, and ready-made records for the Kelv and mark fonts.
 * Styles are numbered 1 regular, 2 italic, 4 bold and 6 bold italic. The field nameEncoding
 * describes face and style name together (1 for code-page bytes, 0 for UTF-16), so both must
 * change form at once. NormaliseRecordNames does this, taking the wanted form from the shared
 * callerNameForm, which TxiGetKelvFont sets and leaves set.
 */
#include "lib/text/txi_fontrec.h"

#include <cstring>

#include "lib/text/txi_codepage.h"
#include "lib/text/txi_faces.h"
#include "lib/text/txi_state.h"

namespace ovra::text {

namespace {

// Indexed by font number. From 10 on TxiGetKelvFont chooses the face itself, and the empty entries
// merely keep the index within the array.
const char* const kKelvFaces[18] = {
    kFaceCenturyOldst, "KelvEditMark", "KelvUnitMark", "KelvUnitMarkG", "KelvWabunMark",
    "KelvWabunMarkG", "KelvKanaMark", "KelvKanaMarkG", "KelvHalfMark", "KelvHalfMarkG",
    "KelvOubunMark", "KelvOubunMarkG", "", "", "", "", "", ""};

size_t Utf16Length(const char16_t* s, size_t max) {
  size_t n = 0;
  while (n < max && s[n]) ++n;
  return n;
}

// Clears the whole field and leaves its last unit zero, so 32 units hold at most 31 characters.
// The units are copied bytewise because the byte field need not be aligned.
void WriteUtf16(uint8_t* bytes, const char16_t* text, int maxUnits) {
  std::memset(bytes, 0, maxUnits * 2);
  for (int i = 0; i < maxUnits - 1 && text[i]; ++i) std::memcpy(bytes + 2 * i, &text[i], 2);
}

}  // namespace

int StyleNumberOfFlags(uint32_t flags) {
  switch (flags & kFfStyleMask) {
    case kFfStyleItalic: return 2;
    case kFfStyleBold: return 4;
    case kFfStyleBoldItalic: return 6;
    default: return 1;
  }
}

uint32_t StyleFlagsOfNumber(int style) {
  switch (style) {
    case 2: return kFfStyleItalic;
    case 4: return kFfStyleBold;
    case 6: return kFfStyleBoldItalic;
    default: return kFfStyleRegular;
  }
}

// Returns the bytes written, terminator included, and does not clear the rest of the buffer. An
// unknown style number gets the regular name.
int StyleName(int encoding, int style, uint8_t* out) {
  if (encoding == 1) {
    const char* name = style == 2 ? kStyleItalic : style == 4 ? kStyleBold
                     : style == 6 ? kStyleBoldItalic : kStyleRegular;
    size_t n = std::strlen(name) + 1;
    std::memcpy(out, name, n);
    return static_cast<int>(n);
  }
  const char16_t* name = style == 2 ? kStyleItalicW : style == 4 ? kStyleBoldW
                       : style == 6 ? kStyleBoldItalicW : kStyleRegularW;
  size_t units = Utf16Length(name, 32) + 1;
  std::memcpy(out, name, units * 2);
  return static_cast<int>(units * 2);
}

int StyleOfName(const uint8_t* name, int encoding) {
  for (int style : {1, 2, 4, 6}) {
    // The longest name, bold italic in UTF-16, takes 6 units with its terminator, which is 12
    // bytes.
    uint8_t buf[24];
    int n = StyleName(encoding, style, buf);
    // The terminator is compared as well; otherwise the bold name would match the start of the
    // bold italic one.
    if (std::memcmp(buf, name, n) == 0) return style;
  }
  return 0;
}

void MakeStyleVariant(TXIFONTINFO* rec, int style) {
  rec->spec.weight = (style == 4 || style == 6) ? 700 : 400;
  rec->spec.italic = (style == 2 || style == 6) ? 255 : 0;
  // Flags outside the style mask are kept, and kFfMadeUpStyle is added to mark the variant.
  rec->spec.flags = (rec->spec.flags & ~kFfStyleMask) | StyleFlagsOfNumber(style) | kFfMadeUpStyle;
  std::memset(rec->styleName, 0, sizeof rec->styleName);
  StyleName(rec->spec.nameEncoding == 1 ? 1 : 0, style, rec->styleName);
}

void SpecFaceAnsi(const TXIFONTSPEC* spec, char out[33]) {
  FaceToAnsi(spec->face, spec->nameEncoding, out, 33);
}

// The field is cleared before the copy, so ansiFace must not point into the same record. Code-page
// names are cut to 31 bytes.
void SetSpecFace(TXIFONTSPEC* spec, const char* ansiFace, int encoding) {
  std::memset(spec->face, 0, sizeof spec->face);
  if (encoding == 1) {
    size_t n = strnlen(ansiFace, 31);
    std::memcpy(spec->face, ansiFace, n);
    spec->nameEncoding = 1;
    return;
  }
  char16_t wide[32];
  AnsiToUtf16Face(ansiFace, wide, 32);
  WriteUtf16(spec->face, wide, 32);
  spec->nameEncoding = 0;
}

// Brings both names into the form the caller wants and resets size, angle and line attributes. The
// resets happen even when the names are already in the right form.
void NormaliseRecordNames(TXIFONTINFO* rec) {
  int want = Lib().callerNameForm == 1 ? 1 : 0;
  int have = rec->spec.nameEncoding == 1 ? 1 : 0;
  if (want != have) {
    char face[33];
    // Face and style are first taken out as code-page text, because the fields they come from are
    // about to be overwritten.
    SpecFaceAnsi(&rec->spec, face);
    char style[33];
    if (have == 1) {
      size_t n = strnlen(reinterpret_cast<const char*>(rec->styleName), 32);
      std::memcpy(style, rec->styleName, n);
      style[n] = 0;
    } else {
      FaceToAnsi(rec->styleName, 0, style, sizeof style);
    }
    SetSpecFace(&rec->spec, face, want);
    std::memset(rec->styleName, 0, sizeof rec->styleName);
    if (want == 1) {
      std::memcpy(rec->styleName, style, std::strlen(style));
    } else {
      char16_t wide[32];
      AnsiToUtf16Face(style, wide, 32);
      WriteUtf16(rec->styleName, wide, 32);
    }
  }
  rec->spec.nameEncoding = want;
  rec->spec.height = 0;
  rec->spec.width = 0;
  rec->spec.escapement = 0;
  rec->spec.underline = 0;
  rec->spec.strikeOut = 0;
}

uint32_t CoverageOfCharSet(uint32_t charSet) {
  // The system's own low code-page bits are added for Western text and are the whole answer for
  // unlisted character sets.
  uint32_t low = Lib().codePageSet & 0xFF;
  switch (charSet) {
    case 0: case 255: return low | 1;
    case 2: return 0x80000000u;
    case 128: return 0x820001;
    case 129: return 0x80001;
    case 130: return 0x200001;
    case 134: return 0x40001;
    case 136: return 0x100001;
    case 161: return 8;
    case 162: return 16;
    case 204: return 4;
    case 238: return 2;
    default: return low;
  }
}

bool Os2DeclaresCharSet(const uint8_t* os2, size_t size, uint32_t charSet) {
  // The range read below occupies bytes 78 to 81, so a shorter table cannot answer.
  if (!os2 || size < 82) return false;
  // The code-page range exists from version 1 of the table on; versions 1 to 5 are known.
  unsigned version = (os2[0] << 8) | os2[1];
  if (version < 1 || version > 5) return false;
  // Font files store numbers with the high byte first.
  uint32_t range = (uint32_t(os2[78]) << 24) | (uint32_t(os2[79]) << 16) |
                   (uint32_t(os2[80]) << 8) | os2[81];
  // The run's own code page must be declared: a Latin 1 font does not serve Greek, Cyrillic
  // or Central European text.
  uint32_t bit;
  switch (charSet) {
    case 0: bit = 0x1; break;
    case 238: bit = 0x2; break;
    case 204: bit = 0x4; break;
    case 161: bit = 0x8; break;
    case 162: bit = 0x10; break;
    case 177: bit = 0x20; break;
    case 178: bit = 0x40; break;
    case 186: bit = 0x80; break;
    case 222: bit = 0x10000; break;
    case 128: bit = 0x20000; break;
    case 134: bit = 0x40000; break;
    case 129: bit = 0x80000; break;
    case 136: bit = 0x100000; break;
    case 130: bit = 0x200000; break;
    default: return false;
  }
  return (range & bit) != 0;
}

// The low 16 bits choose a font from 0 to 17, and bit 0x10000 asks for code-page names instead of
// UTF-16. The name form is stored even if the call then fails.
int TxiGetKelvFont(uint32_t number, TXIFONTINFO* out) {
  LibLock lock;
  Lib().callerNameForm = (number & 0x10000) ? 1 : 0;
  uint32_t n = number & 0xFFFF;
  if (!out || n >= 18) return 0;
  std::memset(out, 0, sizeof *out);
  TXIFONTSPEC& s = out->spec;
  s.nameEncoding = 1;
  s.weight = 400;
  s.outPrecision = 3;
  s.clipPrecision = 2;
  s.quality = 1;
  s.pitchAndFamily = 0x12;
  s.flags = kFfStyleRegular | kFfOutline;
  if (n == 0) {
    s.charSet = 0;
    s.coverage = 1;
  } else {
    s.charSet = 2;
    s.coverage = 0x80000000u;
  }
  const char* face = kKelvFaces[n];
  if (n >= 10) {
    face = n < 14 ? "KelvOubunMark" : "KelvOubunMarkG";
    // The two lowest bits give the style. Number 15 gives 5, so the face is KelvOubunMarkG, italic
    // and of normal weight; number 12 gives 2, which is bold.
    uint32_t style = n - 10;
    if (style & 1) s.italic = 255;
    if ((style & 3) >= 2) s.weight = 700;
  }
  std::memcpy(s.face, face, std::strlen(face));
  StyleName(1, 1, out->styleName);
  NormaliseRecordNames(out);
  return 1;
}

int TxiMakeMarkFontSpec(uint32_t mode, const void* name, TXIFONTSPEC* spec) {
  // The conversion below reads the shared name-encoding switch: hold the lock like every
  // other user of the library state.
  LibLock lock;
  if (!spec || !name) return 0;
  bool ansi = (mode & 0x10000) != 0;
  char ansiName[64];
  if (ansi) {
    const char* s = static_cast<const char*>(name);
    size_t len = strnlen(s, 27);
    // With the 6-byte prefix added below, 25 bytes make 31, exactly what SetSpecFace keeps of a
    // code-page name.
    if (len > 25) return 0;
    std::memcpy(ansiName, s, len);
    ansiName[len] = 0;
  } else {
    const char16_t* w = static_cast<const char16_t*>(name);
    size_t len = Utf16Length(w, 27);
    if (len > 25) return 0;
    char16_t copy[26];
    std::memcpy(copy, w, len * 2);
    copy[len] = 0;
    // Cut at the last "." in UTF-16 first, so a dot never lands inside a converted character.
    for (size_t i = len; i-- > 0;) {
      if (copy[i] == u'.') {
        copy[i] = 0;
        break;
      }
    }
    TXIFONTSPEC tmp{};
    WriteUtf16(tmp.face, copy, 32);
    FaceToAnsi(tmp.face, 0, ansiName, sizeof ansiName);
  }
  if (ansi) {
    // Searching bytes works here because the second byte of a Shift-JIS character is at least
    // 0x40, while the dot is 0x2E.
    if (char* dot = std::strrchr(ansiName, '.')) *dot = 0;
  }
  std::memset(spec, 0, sizeof *spec);
  spec->nameEncoding = 1;
  spec->weight = 400;
  spec->outPrecision = 3;
  spec->clipPrecision = 2;
  spec->quality = 1;
  spec->flags = kFfStyleRegular | kFfOutline;
  char face[64];
  // A nonzero low word uses the name as it stands, as a symbol font. Zero puts the glyph-face
  // prefix in front and makes it a Japanese font.
  if (mode & 0xFFFF) {
    std::strcpy(face, ansiName);
    spec->charSet = 2;
    spec->pitchAndFamily = 2;
    spec->coverage = 0x80000000u;
  } else {
    std::strcpy(face, kPrefixVxg);
    std::strcat(face, ansiName);
    spec->charSet = 128;
    spec->pitchAndFamily = 17;
    spec->coverage = 0x820001;
  }
  SetSpecFace(spec, face, ansi ? 1 : 0);
  return 1;
}

int TxiSpecToLogFont(const TXIFONTSPEC* spec, const TXIFONTLAYOUT* layout,
                     const TXIFONTSCALE* scale, TxiLogFont* out) {
  LibLock lock;
  if (!spec || !out) return 0;
  // Relies on the spec beginning with the same field layout as the LOGFONT.
  std::memcpy(out, spec, sizeof *out);
  // A UTF-16 face is converted into the whole face field of the LOGFONT.
  std::memset(out->lfFaceName, 0, sizeof out->lfFaceName);
  char face[33];
  SpecFaceAnsi(spec, face);
  std::memcpy(out->lfFaceName, face, strnlen(face, 31));
  // Without a scale the height is 16. Width 0 lets Windows choose the width that suits the height.
  out->lfHeight = scale ? scale->height : 16;
  out->lfWidth = 0;
  out->lfEscapement = out->lfOrientation = layout ? layout->angle : 0;
  return 1;
}

}  // namespace ovra::text
