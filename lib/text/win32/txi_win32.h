// Internals of VXTEX.DLL shared by its Windows files: the text context and text font objects,
// the library state that only the Windows side has (scratch areas, metrics and trigonometry
// caches, fallback faces), and the routines one file of the library calls in another.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "lib/text/txi_layout.h"
#include "lib/text/txi_records.h"
#include "lib/text/txi_state.h"
#include "lib/text/win32/vxtex_api.h"

namespace ovra::text {

struct TXIDC;

// A text font (in-process; the engine font objects of the glyph engine share the word at +8).
struct TXITEXTFONT {
  uint32_t tag;          // +0
  uint32_t reserved;     // +4
  uint32_t engineFont;   // +8: 0 for the library's own fonts
  HFONT current;         // +12
  TXIDC* owner;          // +16
  TXIFONTSPEC spec;      // as passed in (face converted to ANSI)
  TXIFONTLAYOUT layout;
  TXIFONTSCALE scale;
  uint32_t align;        // from the layout record at realisation
  int32_t charExtra;
  bool hasSubstitute;
  TXIFONTSPEC substitute;  // the face the device delivers (flag 0x2)
  HFONT base;              // built at creation; 0 when the fast build refused
  bool stale;              // records changed since the base was built
};

// The engine font object of the glyph engine, as the library reads it.
struct EngineFontView {
  uint32_t head[2];
  uint32_t engineFont;
  HFONT handle;
  TXIDC* owner;
  uint32_t coverage;
  uint32_t word100;
  uint8_t spec92[92];
  uint8_t pad[8];
  TXIFONTLAYOUT layout;
};
// The engine-font flag, handle and owner sit where the glyph engine's objects have them, so a
// font of either kind is told apart and used through one pointer. The engine is a 32-bit
// library, whose byte offsets are pinned where pointers are four bytes.
static_assert(offsetof(TXITEXTFONT, engineFont) == offsetof(EngineFontView, engineFont) &&
              offsetof(TXITEXTFONT, current) == offsetof(EngineFontView, handle) &&
              offsetof(TXITEXTFONT, owner) == offsetof(EngineFontView, owner));
static_assert(sizeof(void*) != 4 ||
                  (offsetof(TXITEXTFONT, engineFont) == 8 && offsetof(TXITEXTFONT, current) == 12 &&
                   offsetof(TXITEXTFONT, owner) == 16),
              "engine-font flag, handle and owner");
static_assert(sizeof(void*) != 4 ||
                  (offsetof(EngineFontView, coverage) == 20 && offsetof(EngineFontView, spec92) == 28 &&
                   offsetof(EngineFontView, layout) == 128),
              "engine font layout");

// Device kinds of a context.
constexpr int32_t kDeviceOwned = -1;
constexpr int32_t kDeviceCallerPrinter = -2;
constexpr int32_t kDeviceCaller = 0;

// Context state flags.
constexpr uint32_t kStateRealise = 0x1;
constexpr uint32_t kStateMoveToOrigin = 0x10;

struct TXIDC {
  TXIDCINFO info;  // live copy of the description; info.dc is the DC in use
  TXITEXTFONT* previousFont;
  TXITEXTFONT* textFont;
  TXITEXTFONT* engineFont;
  uint32_t fontNumber;
  TXIFONTSPEC spec;
  TXIFONTLAYOUT layout;
  TXIFONTSCALE scale;
  HFONT firstFont;  // the DC's font before the library's first selection
  uint32_t alignBefore;
  int32_t extraBefore;
  int32_t numColors;
  TXITEXTFONT* ownedFont;
  LayoutBlock layoutBlock;
  int32_t deviceKind;
  uint32_t state;
  HMODULE tmLibrary;
  void* tmHandle;
  FARPROC tmEntries[3];
  int tmSlots[3];  // 0 not looked up, 1 found, 2 missing
  int32_t glyphFit;
};

inline HDC DcOf(const TXIDC* ctx) { return static_cast<HDC>(ctx->info.dc); }
inline bool HasLayout(const TXIDC* ctx) { return ctx->info.layout != nullptr; }
inline bool IsVertical(const TXIDC* ctx) { return (ctx->layout.dirFlags & 1) != 0; }
inline bool IsEastAsian(uint32_t charSet) { return charSet >= 128 && charSet <= 143; }

// Windows-side library state.
struct Win32State {
  HMODULE module = nullptr;
  HANDLE heap = nullptr;
  uint8_t* workArea = nullptr;       // 8,192 bytes
  uint8_t* smallWorkArea = nullptr;  // 400 bytes
  TEXTMETRICA textMetricsCache{};
  // Trigonometry caches: line angle and character rotation.
  int32_t lineAngle = 0;
  double lineCos = 1, lineSin = 0;
  int32_t charAngle = 0;
  double charCos = 1, charSin = 0;
  // Enumeration.
  uint32_t enumFilter = 0;
  uint32_t extListState = 0;
  char fallbackFaces[3][32] = {};  // 129, 134, 136
  uint32_t fontStateFlags = 0;
  // Outside libraries.
  HMODULE glyphEngine = nullptr;
  FARPROC gyNewTextFont = nullptr, gyDeleteTextFont = nullptr, gyDrawText = nullptr,
          gyGetGlyphOutline = nullptr;
  HMODULE printerLibrary = nullptr;
  FARPROC prnCreateDc = nullptr, prnDeleteDc = nullptr;
  std::wstring typeManagerDefault;
};
Win32State& W32();

// The escapement of an angle of the records (counter-clockwise tenths of a degree in the
// layout and scale records, the other way round in the system's font): 0 stays 0.
inline int32_t EscapementOf(int32_t angle) {
  int32_t m = angle % 3600;
  if (m < 0) m += 3600;
  return m == 0 ? 0 : 3600 - m;
}

// Trigonometry caches (angles in tenths of a degree, as the system's escapement counts them).
void LoadLineAngle(int32_t angle);
void LoadCharAngle(int32_t angle);

// Metrics of the DC's current font into textMetricsCache and the wide facts of the library
// state (last, default character and character set), read as GetWideTextMetrics reads them.
void RefreshMetrics(HDC dc);
// The wide metrics of the DC's current font (refreshing textMetricsCache on the way): on the
// 9x platform made from the ANSI metrics, whose characters are converted in the code page of
// the font's character set; the overhang is the library's own (WideMetricsOverhang).
void GetWideTextMetrics(HDC dc, TEXTMETRICW* tm);
// TEXTMETRIC of the DC's current font.
TEXTMETRICA MetricsOf(HDC dc);

// Contexts (txi_dc.cpp).
HDC CreateDisplayIc();
HDC DefaultPrinterIc();
void ApplyDcAttributes(TXIDC* ctx);
int32_t ScaleCharExtra(const TXIDC* ctx, int32_t extra);
void ResetFontsOfContext(TXIDC* ctx);

// Fonts (txi_font.cpp).
TXITEXTFONT* NewSystemFont(TXIDC* ctx, const TXIFONTSPEC* spec, const TXIFONTLAYOUT* layout,
                           const TXIFONTSCALE* scale, bool changeCallerSpec,
                           TXIFONTSPEC* callerSpec);
void FreeTextFont(TXITEXTFONT* font);
TXITEXTFONT* SelectTextFont(TXIDC* ctx, TXITEXTFONT* font);
// The records the context reports (TXIGetTextFont).
void CurrentRecords(TXIDC* ctx, TXIFONTSPEC* spec, TXIFONTLAYOUT* layout, TXIFONTSCALE* scale);
uint32_t ExtendedCharFlags(const char* face);
// Builds the spec of the face the device delivers for a spec (the substitute spec).
void MakeSubstituteSpec(HDC dc, const TXIFONTSPEC* source, TXIFONTSPEC* out);
// The face and metrics the device delivers for a LOGFONT.
void DeliveredFont(HDC dc, const LOGFONTA& lf, char face[LF_FACESIZE], TEXTMETRICA* tm);

// Drawing (txi_draw.cpp, txi_runs.cpp).
int DrawTextImpl(TXIDC* ctx, int32_t x, int32_t y, int32_t options, const RECT* clip,
                 const char16_t* text, int count, const int32_t* dx, const int32_t* dy,
                 uint32_t passOn, bool plain);
// The vertical offset of the line for the alignment bits of the font.
int32_t VerticalOffset(const TEXTMETRICA& tm, uint32_t align);

// Runs (txi_runs.cpp).
int OutputRunsByClass(TXIDC* ctx, int32_t x, int32_t y, uint32_t options, const RECT* clip,
                      const char16_t* text, int count, const int32_t* dx, const int32_t* dy,
                      const uint8_t* classes);
int OutputCharsRotated(TXIDC* ctx, int32_t x, int32_t y, uint32_t options, const RECT* clip,
                       const char16_t* text, int count, const int32_t* dx, const int32_t* dy,
                       const uint8_t* classes);
int OutputBytesPerChar(TXIDC* ctx, int32_t x, int32_t y, uint32_t options, const RECT* clip,
                       const uint8_t* bytes, int count, const int32_t* dx, const int32_t* dy);
bool ChooseRunFont(LOGFONTA* lf, uint8_t runClass, TXIDC* ctx);
bool FontHasCodePage(TXIDC* ctx, uint32_t charSet);
int ExtentByRuns(TXIDC* ctx, const char16_t* text, int count, SIZE* size, const uint8_t* classes);
int AdvancesByRuns(TXIDC* ctx, const char16_t* text, int count, int32_t* widths,
                   const uint8_t* classes);
// Converts a UTF-16 text for a character set's code page (default character of the cache);
// returns the bytes written (0 = failure).
int ToFontCodePage(uint32_t charSet, const char16_t* text, int count, uint8_t* out, int cap);

// Enumeration (txi_enum.cpp).
int FaceCharSet(const char* face, uint32_t* table, LOGFONTA* lf);
int FaceCompanionClass(const char* face, uint32_t* coverage);
void FindFallbackFaces(uint32_t charSet);
bool FaceInstalled(const char* face);
// Whether a face (a leading "@" ignored) is listed under the CJK key.
bool FaceIsCjkListed(const char* face);
int FindFontByName(uint32_t mode, const char* name, TXIFONTINFO* out, const TXIFONTINFO* tmpl);

// Measuring (txi_measure.cpp).
int GetTextBBoxImpl(TXIDC* ctx, const TXIFONTSPEC* spec, int32_t height, const void* text,
                    int count, int32_t maxExtent, int32_t* fit, int32_t* advances, SIZE* size,
                    bool plain);

// Outside libraries (txi_outside.cpp).
bool BindGlyphEngine();
bool BindPrinterLibrary();
void UnbindOutsideLibraries();

// An entry point resolved at run time, as the function type it has.
template <typename F>
F ProcAs(FARPROC proc) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(proc));
}

// The face name of a font record: at most 31 bytes of face, the rest of the field zeroed.
inline void SetFace(LOGFONTA* lf, const char* face) {
  std::memset(lf->lfFaceName, 0, sizeof lf->lfFaceName);
  std::memcpy(lf->lfFaceName, face, strnlen(face, 31));
}

// RAII for a font selected into a DC for one call.
class ScopedFont {
 public:
  ScopedFont(HDC dc, HFONT font) : dc_(dc), font_(font) {
    if (font_) previous_ = static_cast<HFONT>(SelectObject(dc_, font_));
  }
  ~ScopedFont() {
    if (font_) {
      SelectObject(dc_, previous_);
      DeleteObject(font_);
    }
  }
  ScopedFont(const ScopedFont&) = delete;
  ScopedFont& operator=(const ScopedFont&) = delete;

 private:
  HDC dc_;
  HFONT font_;
  HFONT previous_ = nullptr;
};

// A buffer of n elements: the stack for short texts, the private heap for long ones.
template <typename T, int kStack = 512>
class ScratchArray {
 public:
  explicit ScratchArray(int n) : n_(n) {
    if (n <= kStack) {
      ptr_ = stack_;
    } else {
      ptr_ = static_cast<T*>(HeapAllocZero(sizeof(T) * static_cast<size_t>(n)));
      heap_ = true;
    }
  }
  ~ScratchArray() {
    if (heap_) HeapFreeBlock(ptr_);
  }
  ScratchArray(const ScratchArray&) = delete;
  ScratchArray& operator=(const ScratchArray&) = delete;
  T* get() { return ptr_; }
  bool ok() const { return ptr_ != nullptr; }
  T& operator[](int i) { return ptr_[i]; }

 private:
  T stack_[kStack];
  T* ptr_ = nullptr;
  int n_;
  bool heap_ = false;
};

}  // namespace ovra::text
