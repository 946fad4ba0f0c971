/*
 * Gives the input windows one set of text calls that run either on an optional text library or on
 * plain GDI. LoadTextLib fills a table of function pointers all or nothing, and g_bound then
 * decides, call by call, which side does the work. TEXTDC and TEXTFONT are opaque: they hold
 * library objects when bound and the bare HDC and HFONT when not, so a handle must be used in the
 * mode it was made in. TextCreateDC triggers the first load, as do the conversion and font listing
 * calls; the other drawing calls only read g_bound and so must come after it.
 */
#include "ime/ui/win32/text_layer.h"

#include <cstring>

#include "ime/ui/win32/companion_libs.h"
#include "lib/text/win32/vxtex_api.h"

namespace ovra::ui {
namespace {

using ovra::text::TXIDC;
using ovra::text::TXIDCINFO;
using ovra::text::TXIFONTINFO;
using ovra::text::TXIFONTLAYOUT;
using ovra::text::TXIFONTSCALE;
using ovra::text::TXIFONTSPEC;
using ovra::text::TXITEXTFONT;

// Each pointer takes its type from the library header's own declaration, so a changed signature
// there shows up as a compile error at the calls here.
struct Entries {
  decltype(&::TXICreateDC) CreateDC;
  decltype(&::TXIDeleteDC) DeleteDC;
  decltype(&::TXIGetSystemDC) GetSystemDC;
  decltype(&::TXIGetWinDC) GetWinDC;
  decltype(&::TXINewTextFont) NewTextFont;
  decltype(&::TXIDeleteTextFont) DeleteTextFont;
  decltype(&::TXISelectTextFont) SelectTextFont;
  decltype(&::TXIGetTextFont) GetTextFont;
  decltype(&::TXIGetTextMetrics) GetTextMetrics;
  decltype(&::TXISetTextColor) SetTextColor;
  decltype(&::TXISetTextBkColor) SetTextBkColor;
  decltype(&::TXISetTextBkMode) SetTextBkMode;
  decltype(&::TXIDrawText) DrawText;
  decltype(&::TXIGetTextBBox) GetTextBBox;
  decltype(&::TXIMultiByteToWideChar) MultiByteToWideChar;
  decltype(&::TXIWideCharToMultiByte) WideCharToMultiByte;
  decltype(&::TXIGetKelvFont) GetKelvFont;
  decltype(&::TXIFindFonts) FindFonts;
  decltype(&::TXISetTextAlign) SetTextAlign;
  decltype(&::TXISetWinDC) SetWinDC;
};

struct Binding {
  void** slot;
  const char* name;
};

// These pointers may be called only while g_bound is 1; a failed load can leave some of them
// filled.
Entries g_entries;
// Records that a load was attempted, not that it worked, so a missing library is looked for once
// and not on every call.
int g_tried = 0;
int g_bound = 0;
int g_forbidden = 0;
const char* g_libraryName = "VXTEX.DLL";

#define OVRA_SLOT(member) reinterpret_cast<void**>(&g_entries.member)
const Binding kBindings[] = {
    {OVRA_SLOT(CreateDC), "TXICreateDC"},
    {OVRA_SLOT(DeleteDC), "TXIDeleteDC"},
    {OVRA_SLOT(GetSystemDC), "TXIGetSystemDC"},
    {OVRA_SLOT(GetWinDC), "TXIGetWinDC"},
    {OVRA_SLOT(NewTextFont), "TXINewTextFont"},
    {OVRA_SLOT(DeleteTextFont), "TXIDeleteTextFont"},
    {OVRA_SLOT(SelectTextFont), "TXISelectTextFont"},
    {OVRA_SLOT(GetTextFont), "TXIGetTextFont"},
    {OVRA_SLOT(GetTextMetrics), "TXIGetTextMetrics"},
    {OVRA_SLOT(SetTextColor), "TXISetTextColor"},
    {OVRA_SLOT(SetTextBkColor), "TXISetTextBkColor"},
    {OVRA_SLOT(SetTextBkMode), "TXISetTextBkMode"},
    {OVRA_SLOT(DrawText), "TXIDrawText"},
    {OVRA_SLOT(GetTextBBox), "TXIGetTextBBox"},
    {OVRA_SLOT(MultiByteToWideChar), "TXIMultiByteToWideChar"},
    {OVRA_SLOT(WideCharToMultiByte), "TXIWideCharToMultiByte"},
    {OVRA_SLOT(GetKelvFont), "TXIGetKelvFont"},
    {OVRA_SLOT(FindFonts), "TXIFindFonts"},
    {OVRA_SLOT(SetTextAlign), "TXISetTextAlign"},
    {OVRA_SLOT(SetWinDC), "TXISetWinDC"},
};
#undef OVRA_SLOT
// Counts the rows only. A member of Entries with no row here would stay null while g_bound says
// everything is ready.
static_assert(sizeof(kBindings) / sizeof(kBindings[0]) == 20);

void Lazy() {
  if (!g_tried) LoadTextLib();
}

// Ctx is right only when bound and Hdc only when not; both merely reinterpret the handle and check
// nothing.
TXIDC* Ctx(TEXTDC dc) { return reinterpret_cast<TXIDC*>(dc); }
HDC Hdc(TEXTDC dc) { return reinterpret_cast<HDC>(dc); }

bool SystemLogFont(LOGFONTA* lf) {
  HGDIOBJ font = GetStockObject(SYSTEM_FONT);
  return font && GetObjectA(font, sizeof(LOGFONTA), lf) == sizeof(LOGFONTA);
}

struct EnumState {
  int charSet;
  uint8_t* cursor;
  int max;
  int count;
};

// Counts every match but stores only the first max, so with five matching faces and max 2 two
// records are written and the count is 5. Faces starting with '@' are the vertical twins of
// ordinary ones and are passed over. Returning 1 keeps GDI enumerating.
int CALLBACK EnumFace(const LOGFONTA* lf, const TEXTMETRICA*, DWORD type, LPARAM param) {
  auto* state = reinterpret_cast<EnumState*>(param);
  if (lf->lfCharSet != state->charSet || lf->lfFaceName[0] == '@') return 1;
  ++state->count;
  if (state->count <= state->max && state->cursor) {
    std::memcpy(state->cursor, lf, sizeof(LOGFONTA));
    std::memcpy(state->cursor + kFontRecordTypeAt, &type, sizeof(DWORD));
    state->cursor += kFontRecordSize;
  }
  return 1;
}

// Writes all 32 units of out, so the caller's buffer must hold that many; longer names are cut to
// 31 units and a terminator.
void CopyFace16(char16_t* out, const char16_t* face) {
  std::memset(out, 0, 32 * sizeof(char16_t));
  for (int i = 0; i < 32 && face[i]; ++i) out[i] = face[i];
  out[31] = 0;
}

}  // namespace

int LoadTextLib() {
  bool forbidden = g_forbidden != 0;
  // Set before the forbidden test, so a refused attempt counts too: allowing the library later has
  // no effect until LoadTextLib is called directly or the state is reset.
  g_tried = 1;
  if (forbidden) return 0;
  // From the install folder only (see LoadSuiteLibrary).
  HMODULE library = LoadSuiteLibrary(g_libraryName);
  if (!library) return 0;
  for (const Binding& b : kBindings) {
    *b.slot = reinterpret_cast<void*>(GetProcAddress(library, b.name));
    // One absent entry rejects the whole library. Pointers already stored now lead into a freed
    // module, but g_bound is still 0, so the callers take the GDI path.
    if (!*b.slot) {
      FreeLibrary(library);
      return 0;
    }
  }
  // The module is left loaded from here on, because the table points into its code.
  g_bound = 1;
  return 1;
}

void AllowTextLib(int allow) { g_forbidden = allow == 0; }
bool TextLibBound() { return g_bound != 0; }

// Forgets the binding but keeps the library name, so a test can reset and then load the same file
// again.
void TextLayerResetForTesting() {
  g_tried = 0;
  g_bound = 0;
  g_forbidden = 0;
  std::memset(&g_entries, 0, sizeof(g_entries));
}

// Keeps the pointer, not a copy, so the string must outlive its use. The name matters only at the
// next load, which after an earlier attempt needs a reset first.
void TextLayerSetLibraryForTesting(const char* fileName) {
  g_libraryName = fileName ? fileName : "VXTEX.DLL";
}

TEXTDC TextCreateDC(HDC dc) {
  Lazy();
  if (!g_bound) return reinterpret_cast<TEXTDC>(dc);
  TXIDCINFO info{};
  // Fills info with the library's defaults, so it has to run before the two fields below are
  // overridden.
  if (!g_entries.GetSystemDC(&info)) return nullptr;
  info.dc = dc;
  info.codeMode = 0;  // text is UTF-16
  return reinterpret_cast<TEXTDC>(g_entries.CreateDC(&info));
}

// Without the library the handle is the caller's own HDC, which is left alone and stays the
// caller's to release.
int TextDeleteDC(TEXTDC dc) { return g_bound ? g_entries.DeleteDC(Ctx(dc)) : 1; }

// When bound, the existing context is pointed at the new HDC and *dc keeps its value; otherwise
// *dc itself is replaced.
int TextSetWinDC(TEXTDC* dc, HDC hdc) {
  if (g_bound) return g_entries.SetWinDC(Ctx(*dc), hdc);
  *dc = reinterpret_cast<TEXTDC>(hdc);
  return 1;
}

// A null lfIn means the stock system font in both modes. The result belongs to the caller and goes
// back through TextDeleteFont.
TEXTFONT TextCreateFont(TEXTDC dc, const LOGFONTA* lfIn) {
  LOGFONTA system{};
  if (!g_bound) {
    if (!lfIn) {
      if (!SystemLogFont(&system)) return nullptr;
      lfIn = &system;
    }
    return reinterpret_cast<TEXTFONT>(CreateFontIndirectA(lfIn));
  }
  LOGFONTA lf{};
  // The system font is also read for a zero height, since the height chosen below then comes from
  // it.
  if (!lfIn || lfIn->lfHeight == 0) {
    if (!SystemLogFont(&system)) return nullptr;
  }
  if (!lfIn) {
    lf = system;
  } else {
    lf = *lfIn;
  }
  // Both signs are required: '@' without the 2700 escapement (270 degrees in tenths) stays part of
  // the face name and the layout remains horizontal.
  bool vertical = lf.lfEscapement == 2700 && lf.lfFaceName[0] == '@';
  int32_t height;
  // A negative lfHeight passes on its magnitude, so -18 gives 18.
  if (lf.lfHeight < 0) {
    height = -lf.lfHeight;
  } else if (lf.lfHeight == 0) {
    height = system.lfHeight;
  } else {
    height = lf.lfHeight;
    HDC screen = GetDC(nullptr);
    LOGFONTA probe = lf;
    probe.lfHeight = 1000;
    HFONT temp = CreateFontIndirectA(&probe);
    if (screen && temp) {
      HGDIOBJ old = SelectObject(screen, temp);
      TEXTMETRICA tm{};
      GetTextMetricsA(screen, &tm);
      // The old font goes back first, because a font must not be deleted while it is selected into
      // a DC.
      SelectObject(screen, old);
      if (tm.tmHeight != 0) height = lf.lfHeight * 1000 / tm.tmHeight;
    }
    if (temp) DeleteObject(temp);
    if (screen) ReleaseDC(nullptr, screen);
  }
  TXIFONTSPEC spec{};
  spec.nameEncoding = 1;
  spec.weight = lf.lfWeight;
  spec.italic = lf.lfItalic;
  spec.underline = lf.lfUnderline;
  spec.strikeOut = lf.lfStrikeOut;
  spec.charSet = lf.lfCharSet;
  spec.outPrecision = lf.lfOutPrecision;
  spec.clipPrecision = lf.lfClipPrecision;
  spec.quality = lf.lfQuality;
  spec.pitchAndFamily = lf.lfPitchAndFamily;
  const char* face = lf.lfFaceName + (vertical ? 1 : 0);
  // Skipping the '@' leaves one byte less in the array, so the limit shrinks with it. The name
  // need not be terminated in the source; the zeroed spec supplies the end.
  size_t n = strnlen(face, LF_FACESIZE - (vertical ? 1 : 0));
  if (n > 31) n = 31;
  std::memcpy(spec.face, face, n);
  TXIFONTLAYOUT layout{};
  layout.size = sizeof(TXIFONTLAYOUT);
  layout.dirFlags = vertical ? 1 : 0;
  TXIFONTSCALE scale{};
  scale.size = sizeof(TXIFONTSCALE);
  scale.height = height;
  scale.hScale = 1024;
  scale.vScale = 1024;
  return reinterpret_cast<TEXTFONT>(
      g_entries.NewTextFont(Ctx(dc), 0, &spec, &layout, &scale, 0, 0, 0));
}

void TextDeleteFont(TEXTDC dc, TEXTFONT font) {
  if (g_bound)
    g_entries.DeleteTextFont(Ctx(dc), reinterpret_cast<TXITEXTFONT*>(font));
  else if (font)
    DeleteObject(reinterpret_cast<HFONT>(font));
}

TEXTFONT TextSelectFont(TEXTDC dc, TEXTFONT font) {
  if (g_bound)
    return reinterpret_cast<TEXTFONT>(
        g_entries.SelectTextFont(Ctx(dc), reinterpret_cast<TXITEXTFONT*>(font)));
  return reinterpret_cast<TEXTFONT>(SelectObject(Hdc(dc), reinterpret_cast<HFONT>(font)));
}

BOOL TextGetMetrics(TEXTDC dc, TEXTMETRICA* tm) {
  if (g_bound) return g_entries.GetTextMetrics(Ctx(dc), nullptr, 0, tm);
  return GetTextMetricsA(Hdc(dc), tm);
}

COLORREF TextSetColor(TEXTDC dc, COLORREF colour) {
  return g_bound ? g_entries.SetTextColor(Ctx(dc), colour) : SetTextColor(Hdc(dc), colour);
}

COLORREF TextSetBkColor(TEXTDC dc, COLORREF colour) {
  return g_bound ? g_entries.SetTextBkColor(Ctx(dc), colour) : SetBkColor(Hdc(dc), colour);
}

int TextSetBkMode(TEXTDC dc, int mode) {
  return g_bound ? g_entries.SetTextBkMode(Ctx(dc), mode) : SetBkMode(Hdc(dc), mode);
}

UINT TextSetAlign(TEXTDC dc, UINT flags) {
  return g_bound ? g_entries.SetTextAlign(Ctx(dc), flags) : SetTextAlign(Hdc(dc), flags);
}

// For a vertical font the library's box is turned so that callers read it as they would a
// horizontal one: 18 by 54 comes back as cx 54, cy 18. The direction is taken from the font
// currently selected in the context.
int TextGetExtentW(TEXTDC dc, const char16_t* text, int count, SIZE* size) {
  if (!g_bound)
    return GetTextExtentPoint32W(Hdc(dc), reinterpret_cast<LPCWSTR>(text), count, size);
  int result = g_entries.GetTextBBox(Ctx(dc), nullptr, 0, text, count, 0, nullptr, nullptr, size, 0);
  TXIFONTLAYOUT layout{};
  layout.size = sizeof(layout);
  g_entries.GetTextFont(Ctx(dc), nullptr, nullptr, &layout, nullptr, 0, 0, 0);
  if (layout.dirFlags == 1 && size) {
    LONG cx = size->cx;
    size->cx = size->cy;
    size->cy = cx;
  }
  return result;
}

// Byte text is measured by GDI in both modes, as the library context was set up for UTF-16;
// TextDrawA does the same, so the two agree.
int TextGetExtentA(TEXTDC dc, const char* text, int count, SIZE* size) {
  HDC hdc = g_bound ? g_entries.GetWinDC(Ctx(dc)) : Hdc(dc);
  return GetTextExtentPoint32A(hdc, text, count, size);
}

int TextDrawW(TEXTDC dc, int x, int y, const char16_t* text, int count) {
  if (g_bound) return g_entries.DrawText(Ctx(dc), x, y, 0, nullptr, text, count, nullptr, nullptr, 0);
  return TextOutW(Hdc(dc), x, y, reinterpret_cast<LPCWSTR>(text), count);
}

int TextDrawA(TEXTDC dc, int x, int y, const char* text, int count) {
  HDC hdc = g_bound ? g_entries.GetWinDC(Ctx(dc)) : Hdc(dc);
  return TextOutA(hdc, x, y, text, count);
}

UINT CodePageOfCharSet(UINT charSet) {
  CHARSETINFO info{};
  // With TCI_SRCCHARSET the function takes the charset value itself in the pointer argument, not
  // an address. SHIFTJIS_CHARSET (128) gives 932; a charset it cannot translate falls back to
  // 1252.
  if (!TranslateCharsetInfo(reinterpret_cast<DWORD*>(static_cast<uintptr_t>(charSet & 0xFF)),
                            &info, TCI_SRCCHARSET))
    return 1252;
  return info.ciACP;
}

int TextMbToWide(const void* fontDesc, const char* text, int bytes, char16_t* buffer, int size) {
  Lazy();
  // Byte 23 is lfCharSet in a LOGFONTA: five 4-byte LONGs, then italic, underline and strikeout at
  // 20 to 22. A null description means the system's ANSI code page.
  UINT cp = fontDesc ? CodePageOfCharSet(static_cast<const uint8_t*>(fontDesc)[23]) : CP_ACP;
  if (g_bound)
    return g_entries.MultiByteToWideChar(cp, 0, reinterpret_cast<const uint8_t*>(text), bytes,
                                         buffer, size, static_cast<const TXIFONTSPEC*>(fontDesc));
  return MultiByteToWideChar(cp, 0, text, bytes, reinterpret_cast<LPWSTR>(buffer), size);
}

int TextWideToMb(const void* fontDesc, const char16_t* text, int count, char* buffer, int size) {
  Lazy();
  UINT cp = fontDesc ? CodePageOfCharSet(static_cast<const uint8_t*>(fontDesc)[23]) : CP_ACP;
  if (g_bound)
    return g_entries.WideCharToMultiByte(cp, 0, text, count, reinterpret_cast<uint8_t*>(buffer),
                                         size, nullptr, nullptr,
                                         static_cast<const TXIFONTSPEC*>(fontDesc));
  // The null defaults mean that characters the code page lacks become the system's default
  // character, without the caller being told.
  return WideCharToMultiByte(cp, 0, reinterpret_cast<LPCWSTR>(text), count, buffer, size, nullptr,
                             nullptr);
}

// On the GDI path a null records or a max of 0 just counts; otherwise the buffer needs max times
// kFontRecordSize bytes, and the result can exceed max.
int nEnumFontsByCharSet(int charSet, int max, uint8_t* records) {
  Lazy();
  if (max < 0) max = 0;
  if (g_bound) {
    uint32_t classBit;
    switch (charSet) {
      case ANSI_CHARSET: classBit = 0x400; break;
      case SHIFTJIS_CHARSET: classBit = 0x800; break;
      case SYMBOL_CHARSET: classBit = 0x1000; break;
      // When bound, only these three charsets can be listed and others yield 0, while the GDI path
      // compares against whatever charset is given.
      default: return 0;
    }
    return g_entries.FindFonts(5, 0, 0, 1, nullptr, nullptr, classBit, 0, 0, 0, max,
                               reinterpret_cast<TXIFONTINFO*>(records));
  }
  EnumState state{charSet, records, records ? max : 0, 0};
  HDC screen = GetDC(nullptr);
  if (!screen) return 0;
  EnumFontFamiliesA(screen, nullptr, reinterpret_cast<FONTENUMPROCA>(&EnumFace),
                    reinterpret_cast<LPARAM>(&state));
  ReleaseDC(nullptr, screen);
  return state.count;
}

// Each of the four buffers must hold 32 units. When bound, the names come from the library by
// number; otherwise fixed names are given without checking that such fonts are installed.
void GetMarkFontNames(char16_t* unit, char16_t* japanese, char16_t* western, char16_t* base) {
  Lazy();
  char16_t* out[4] = {unit, japanese, western, base};
  if (g_bound) {
    static const uint32_t kNumbers[4] = {2, 4, 10, 0};
    for (int i = 0; i < 4; ++i) {
      // Cleared on each turn, so a lookup that writes nothing yields an empty name and not the
      // previous font's.
      TXIFONTINFO rec{};
      g_entries.GetKelvFont(kNumbers[i], &rec);
      char16_t face[32];
      std::memcpy(face, rec.spec.face, sizeof(face));
      CopyFace16(out[i], face);
    }
    return;
  }
  static const char16_t* const kNames[4] = {u"KelvUnitMarkM", u"KelvWabunMarkM",
                                            u"KelvOubunMarkM", u"Times New Roman"};
  for (int i = 0; i < 4; ++i) CopyFace16(out[i], kNames[i]);
}

}  // namespace ovra::ui
