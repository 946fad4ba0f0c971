// Text measurement: extents with fit counts and advances, character widths, ABC widths, text
// metrics and glyph outlines, measured the way the drawing draws (runs in other fonts, the em
// rule of the maker's faces, vertical writing), in pieces for long texts.
#include <cstring>

#include "lib/text/txi_charclass.h"
#include "lib/text/txi_codepage.h"
#include "lib/text/txi_metrics.h"
#include "lib/text/win32/txi_win32.h"

namespace ovra::text {

namespace {

// Stack buffers here are sized to this: extents[kPiece] and copy[kPiece] hold one piece, and the
// 1024-byte conversion buffers leave two bytes for each of 512 UTF-16 units. Raising it means
// raising them as well.
constexpr int kPiece = 512;

// Serves both as the extent limit when the caller gives none and as the dividend for piece
// lengths; on the Win9x platform GDI works with 16-bit coordinates, hence 32767.
int32_t Limit() { return Lib().win9xPlatform ? 0x7FFF : 0x7FFFFFFF; }

// Windows defines this bit the wrong way round for its name: TMPF_FIXED_PITCH set means the pitch
// is variable. Both tests read the shared metrics cache, so RefreshMetrics must have run for the
// selected font.
bool VariablePitch() { return (W32().textMetricsCache.tmPitchAndFamily & TMPF_FIXED_PITCH) != 0; }
bool TrueType() { return (W32().textMetricsCache.tmPitchAndFamily & TMPF_TRUETYPE) != 0; }

// The font state of a context, kept while a temporary font is measured.
class TemporaryFont {
 public:
  TemporaryFont(TXIDC* ctx) : ctx_(ctx) {}
  ~TemporaryFont() { Restore(); }
  TemporaryFont(const TemporaryFont&) = delete;
  TemporaryFont& operator=(const TemporaryFont&) = delete;

  // Takes the snapshot before the new font is built and selected, since Restore writes the whole
  // context back from it. Use it once per object: a second call would overwrite the snapshot and
  // the font still to be freed. On failure font_ stays null and the destructor does nothing.
  bool Use(const TXIFONTSPEC& spec, const TXIFONTLAYOUT& layout, const TXIFONTSCALE& scale) {
    HDC dc = DcOf(ctx_);
    saved_ = *ctx_;
    savedFont_ = static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT));
    font_ = NewSystemFont(ctx_, &spec, &layout, &scale, false, nullptr);
    if (!font_) return false;
    SelectTextFont(ctx_, font_);
    return true;
  }

 private:
  // The old font is selected before the temporary one is freed, because GDI cannot delete a font
  // that is still selected into a DC.
  void Restore() {
    if (!font_) return;
    HDC dc = DcOf(ctx_);
    SelectObject(dc, savedFont_);
    // Everything the selection changed goes back as it was; the DC's attributes too.
    LayoutBlock block = ctx_->layoutBlock;
    *ctx_ = saved_;
    // The layout block is the one part not rolled back: its present value is carried over the
    // assignment of the snapshot.
    ctx_->layoutBlock = block;
    SetTextAlign(dc, ctx_->info.align & 7);
    SetTextCharacterExtra(dc, ScaleCharExtra(ctx_, ctx_->info.charExtra));
    // The cache is shared by the whole library and would otherwise go on describing the temporary
    // font.
    RefreshMetrics(dc);
    FreeTextFont(font_);
    font_ = nullptr;
  }

  TXIDC* ctx_;
  TXIDC saved_{};
  HFONT savedFont_ = nullptr;
  TXITEXTFONT* font_ = nullptr;
};

struct Measured {
  SIZE size{};
};

// Cumulative extents to one advance per character (a double-byte character one entry).
int ExtentsToAdvances(const INT* extents, const uint8_t* bytes, int n, uint32_t charSet,
                      int32_t* adv) {
  // With extents 10, 20, 26 and a lead byte first, the first character ends at extents[1], giving
  // advances 20 and 6 and a return of 2. A lead byte in the last place counts as a character of
  // its own, so extents[n] is not read. With null bytes each entry is one character.
  int chars = 0;
  INT prev = 0;
  for (int i = 0; i < n;) {
    int len = (bytes && i + 1 < n && IsLeadByteOfCharSet(charSet, bytes[i])) ? 2 : 1;
    INT end = extents[i + len - 1];
    adv[chars++] = end - prev;
    prev = end;
    i += len;
  }
  return chars;
}

// Advances of a text measured as converted bytes in pieces the system's extent call can take
// (each converted by convert(start, length, out, capacity)); one advance per character.
template <typename Convert>
int AdvancesByPieces(HDC dc, int n, int32_t maxExtent, int32_t* adv, SIZE* size,
                     uint32_t leadCharSet, bool exchange, bool addHeights, Convert convert) {
  const TEXTMETRICA& tm = W32().textMetricsCache;
  // Keeps the widest possible piece within the limit: with 32767 and a maximum width of 100 the
  // piece is 327 - 1 = 326 units, so 512 units go as 326 and 186. A font without a maximum width
  // is measured in one go.
  int piece = tm.tmMaxCharWidth > 0 ? Limit() / tm.tmMaxCharWidth - 1 : n;
  // A very wide font could bring the quotient to zero or below, and the loop would then not move
  // on.
  if (piece < 1) piece = 1;
  size->cx = size->cy = 0;
  for (int start = 0; start < n;) {
    int len = n - start < piece ? n - start : piece;
    uint8_t bytes[1024];
    int m = convert(start, len, bytes, static_cast<int>(sizeof bytes));
    if (m <= 0) return 0;
    INT extents[1024];
    INT fit = 0;
    SIZE s{};
    GetTextExtentExPointA(dc, reinterpret_cast<const char*>(bytes), m, maxExtent, &fit, extents, &s);
    if (exchange) std::swap(s.cx, s.cy);
    // Advances are stored at the piece's own start, so entries line up with UTF-16 units and not
    // with converted bytes.
    int chars = ExtentsToAdvances(extents, leadCharSet ? bytes : nullptr, m, leadCharSet, adv + start);
    // Conversion may yield fewer characters than units; the unused entries become 0 so that later
    // sums over the piece do not read leftovers. Four units giving three characters leave
    // adv[start + 3] at 0.
    for (int k = chars; k < len; ++k) adv[start + k] = 0;
    // Pieces stacked downwards add their heights and keep the greatest width; pieces set side by
    // side do the reverse.
    if (addHeights) {
      size->cy += s.cy;
      if (s.cx > size->cx) size->cx = s.cx;
    } else {
      size->cx += s.cx;
      if (s.cy > size->cy) size->cy = s.cy;
    }
    start += len;
  }
  return 1;
}

// Converts to the symbol code first and then asks GDI for each byte's width by itself, so the
// total is exactly the sum of the advances.
int AdvancesSymbol(HDC dc, const char16_t* text, int n, int32_t* adv, SIZE* size) {
  uint8_t bytes[1024];
  int m = ToFontCodePage(2, text, n, bytes, sizeof bytes);
  if (m <= 0) return 0;
  int32_t sum = 0;
  for (int i = 0; i < m && i < n; ++i) {
    INT w = 0;
    GetCharWidth32A(dc, bytes[i], bytes[i], &w);
    adv[i] = w;
    sum += w;
  }
  *size = {sum, W32().textMetricsCache.tmHeight};
  return 1;
}

// The buffer is zeroed and one byte longer than the size given to GDI, so the name is terminated
// even if the call writes nothing.
bool EmRuleFace(HDC dc, bool vertical) {
  char face[33] = {};
  GetTextFaceA(dc, 32, face);
  return IsEmRuleFace(face, vertical);
}

// Text of a font flagged kFfExtJis goes through code page 1084 instead of the one belonging to its
// character set; the measuring and the em rule then both work on those bytes.
int ToFontCodePageEx(const TXIFONTSPEC& spec, const char16_t* text, int n, uint8_t* out, int cap) {
  if (spec.flags & kFfExtJis) {
    return TxiWideCharToMultiByte(1084, 0, text, n, out, cap < 1024 ? cap : 1024, nullptr,
                                  nullptr, nullptr);
  }
  return ToFontCodePage(spec.charSet, text, n, out, cap);
}

// Gets advances in one of two ways: by the em rule, computed from the cached height and internal
// leading with no extent call, or from GDI's extents of the converted bytes. Both need the cache
// that GetAdvances refreshes beforehand.
int AdvancesShiftJis(TXIDC* ctx, const TXIFONTSPEC& spec, const char16_t* text, int n,
                     int32_t maxExtent, int32_t* adv, SIZE* size) {
  HDC dc = DcOf(ctx);
  const TEXTMETRICA& tm = W32().textMetricsCache;
  bool vertical = IsVertical(ctx);
  bool variable = VariablePitch();
  // The face is asked for only where it can decide.
  bool em = TakesEmRule(variable, spec.flags,
                        variable && (spec.flags & kFfEmRule) && EmRuleFace(dc, vertical));
  if (em) {
    uint8_t bytes[1024];
    int m = ToFontCodePageEx(spec, text, n, bytes, sizeof bytes);
    if (m <= 0) return 0;
    int32_t sum = 0;
    int c = EmRuleAdvances(bytes, m, spec.charSet, EmOf(tm.tmHeight, tm.tmInternalLeading), adv,
                           n, &sum);
    // A double-byte character comes from one unit, but other units may yield no character; their
    // entries are cleared so that the whole array is defined.
    for (; c < n; ++c) adv[c] = 0;
    *size = {sum, tm.tmHeight};
    return 1;
  }
  // The pieces of a vertical em-rule font follow one another along cy, so AdvancesByPieces has to
  // add heights there instead of widths.
  bool addHeights = vertical && (spec.flags & kFfEmRule);
  return AdvancesByPieces(
      dc, n, maxExtent, adv, size, spec.charSet, Lib().win9xPlatform && !TrueType(), addHeights,
      [&](int start, int len, uint8_t* out, int cap) {
        return ToFontCodePageEx(spec, text + start, len, out, cap);
      });
}

int AdvancesSingleByte(HDC dc, uint32_t charSet, const char16_t* text, int n, int32_t maxExtent,
                       int32_t* adv, SIZE* size) {
  const TEXTMETRICA& tm = W32().textMetricsCache;
  // With a fixed pitch no text call is needed: five characters of average width 8 measure 40, each
  // advancing 8.
  if (!VariablePitch()) {
    for (int i = 0; i < n; ++i) adv[i] = tm.tmAveCharWidth;
    *size = {n * tm.tmAveCharWidth, tm.tmHeight};
    return 1;
  }
  // Character set 0 is passed as the lead-byte set, which turns off the double-byte test: each
  // byte becomes one advance.
  return AdvancesByPieces(dc, n, maxExtent, adv, size, 0, false, false,
                          [&](int start, int len, uint8_t* out, int cap) {
                            return ToFontCodePage(charSet, text + start, len, out, cap);
                          });
}

// Measures unit by unit with the selected font, so the halves of a surrogate pair are two separate
// entries.
int WidthsW(HDC dc, const char16_t* text, int n, int32_t* adv, SIZE* size) {
  int32_t sum = 0;
  for (int i = 0; i < n; ++i) {
    INT w = 0;
    GetCharWidth32W(dc, text[i], text[i], &w);
    adv[i] = w;
    sum += w;
  }
  *size = {sum, W32().textMetricsCache.tmHeight};
  return 1;
}

int AdvancesPerChar(TXIDC* ctx, const TXIFONTSPEC& spec, char16_t* text, int n, int32_t* adv,
                    SIZE* size) {
  ScratchArray<uint8_t, 1024> classes(n);
  if (!classes.ok()) return 0;
  int flags = ClassifyRuns(&spec, text, n, classes.get());
  // A result below kRunsExtended needs no measuring by runs; the selected font's own widths are
  // used for the whole text.
  if (flags < kRunsExtended) return WidthsW(DcOf(ctx), text, n, adv, size);
  if (!AdvancesByRuns(ctx, text, n, adv, classes.get())) return 0;
  int32_t sum = 0;
  for (int i = 0; i < n; ++i) sum += adv[i];
  *size = {sum, W32().textMetricsCache.tmHeight};
  return 1;
}

// For callers that have already classified the text. The width is summed from the advances, so the
// two cannot disagree.
int AdvancesRuns(TXIDC* ctx, char16_t* text, int n, int32_t* adv, SIZE* size,
                 const uint8_t* classes) {
  if (!AdvancesByRuns(ctx, text, n, adv, classes)) return 0;
  int32_t sum = 0;
  for (int i = 0; i < n; ++i) sum += adv[i];
  *size = {sum, W32().textMetricsCache.tmHeight};
  return 1;
}

// Chooses the measuring method from the character set, the platform and the plain flag. The text
// must be a writable copy, because the yen replacement below changes it in place.
int GetAdvances(TXIDC* ctx, const TXIFONTSPEC& spec, char16_t* text, int n, int32_t maxExtent,
                int32_t* adv, SIZE* size, bool plain) {
  HDC dc = DcOf(ctx);
  // Comes before everything else, since the pitch, TrueType and height tests of the methods called
  // below read the cache without refreshing it.
  RefreshMetrics(dc);
  const TxiLibState& lib = Lib();
  uint32_t cs = spec.charSet;
  if (cs == 2) return AdvancesSymbol(dc, text, n, adv, size);
  ScratchArray<uint8_t, 1024> classes(n);
  if (!classes.ok()) return 0;
  if (plain) {
    if (cs == 128) {
      if (!ClassifyRunsPlain(&spec, text, n, classes.get())) {
        return AdvancesShiftJis(ctx, spec, text, n, maxExtent, adv, size);
      }
      return AdvancesRuns(ctx, text, n, adv, size, classes.get());
    }
    if ((cs == 0 || cs == 255) && !ClassifyRunsPlain(&spec, text, n, classes.get())) {
      return AdvancesSingleByte(dc, cs, text, n, maxExtent, adv, size);
    }
    return AdvancesPerChar(ctx, spec, text, n, adv, size);
  }
  if (cs == 128) {
    if (spec.flags & kFfExtJis) {
      // Setting the bit makes VariablePitch() answer true, so AdvancesShiftJis can consider the em
      // rule even for a font GDI reports as fixed. The change stays in the shared cache until the
      // next refresh.
      W32().textMetricsCache.tmPitchAndFamily |= TMPF_FIXED_PITCH;
      return AdvancesShiftJis(ctx, spec, text, n, maxExtent, adv, size);
    }
    if ((spec.flags & kFfExtEudc) && ClassifyRuns(&spec, text, n, classes.get())) {
      return AdvancesRuns(ctx, text, n, adv, size, classes.get());
    }
    if (lib.win9xPlatform) return AdvancesShiftJis(ctx, spec, text, n, maxExtent, adv, size);
    if (lib.extCharFonts) return WidthsW(dc, text, n, adv, size);
    ScratchArray<INT> extents(n);
    if (!extents.ok()) return 0;
    INT fit = 0;
    GetTextExtentExPointW(dc, reinterpret_cast<const wchar_t*>(text), n, maxExtent, &fit,
                          extents.get(), size);
    // The wide call gives one extent per UTF-16 unit, so no bytes are passed and no pairs are
    // joined.
    ExtentsToAdvances(extents.get(), nullptr, n, 0, adv);
    return 1;
  }
  if (cs == 0 || cs == 255) {
    if (!lib.win9xPlatform) {
      // Done before classifying and measuring, so that the widths are those of the characters left
      // after the replacement.
      YenForBackslash(&spec, text, n);
      return AdvancesPerChar(ctx, spec, text, n, adv, size);
    }
    if (!ClassifyRuns(&spec, text, n, classes.get())) {
      return AdvancesSingleByte(dc, cs, text, n, maxExtent, adv, size);
    }
  }
  return AdvancesPerChar(ctx, spec, text, n, adv, size);
}

int ExtentShiftJis(TXIDC* ctx, const TXIFONTSPEC& spec, const char16_t* text, int n, SIZE* size) {
  HDC dc = DcOf(ctx);
  const TEXTMETRICA& tm = W32().textMetricsCache;
  bool vertical = IsVertical(ctx);
  size->cx = size->cy = 0;
  // A fixed-pitch text is measured whole. Otherwise, with 32767 and a maximum width of 64, a piece
  // is 511 units, and 512 units take two rounds.
  int piece = VariablePitch() && tm.tmMaxCharWidth > 0 ? Limit() / tm.tmMaxCharWidth : n;
  if (piece < 1) piece = 1;
  for (int start = 0; start < n;) {
    int len = n - start < piece ? n - start : piece;
    uint8_t bytes[1024];
    int m = ToFontCodePage(spec.charSet, text + start, len, bytes, sizeof bytes);
    if (m <= 0) return 0;
    SIZE s{};
    GetTextExtentPoint32A(dc, reinterpret_cast<const char*>(bytes), m, &s);
    // For a vertical raster font the two dimensions are exchanged before the totals are formed, so
    // that the branches below can treat them alike.
    if (vertical && !TrueType()) std::swap(s.cx, s.cy);
    // Here the piece is the whole text, so the loop runs once; the height is raised to at least
    // the font's own.
    if (!VariablePitch()) {
      size->cx += s.cx;
      size->cy = s.cy > tm.tmHeight ? s.cy : tm.tmHeight;
    } else if ((spec.flags & kFfEmRule) && vertical) {
      size->cy += s.cy;
      if (s.cx > size->cx) size->cx = s.cx;
    } else {
      size->cx += s.cx;
      if (s.cy > size->cy) size->cy = s.cy;
    }
    start += len;
  }
  return 1;
}

int ExtentWide(TXIDC* ctx, const char16_t* text, int n, SIZE* size) {
  HDC dc = DcOf(ctx);
  GetTextExtentPoint32W(dc, reinterpret_cast<const wchar_t*>(text), n, size);
  // Reads the metrics straight from the DC: the wide path of MeasureTextCore arrives here without
  // having refreshed the cache.
  TEXTMETRICA tm = MetricsOf(dc);
  if (IsVertical(ctx) && !(tm.tmPitchAndFamily & TMPF_TRUETYPE)) std::swap(size->cx, size->cy);
  return 1;
}

int ExtentNarrow(TXIDC* ctx, const TXIFONTSPEC& spec, char16_t* text, int n, SIZE* size,
                 bool plain) {
  HDC dc = DcOf(ctx);
  RefreshMetrics(dc);
  uint32_t cs = spec.charSet;
  ScratchArray<uint8_t, 1024> classes(n);
  if (!classes.ok()) return 0;
  if (cs == 2) {
    uint8_t bytes[1024];
    int m = ToFontCodePage(2, text, n, bytes, sizeof bytes);
    if (m <= 0) return 0;
    GetTextExtentPoint32A(dc, reinterpret_cast<const char*>(bytes), m, size);
    return 1;
  }
  if (cs == 128) {
    if (!plain && (spec.flags & kFfExtJis)) {
      uint8_t bytes[1024];
      int m = TxiWideCharToMultiByte(1084, 0, text, n, bytes, sizeof bytes, nullptr, nullptr, nullptr);
      if (m <= 0) return 0;
      GetTextExtentPoint32A(dc, reinterpret_cast<const char*>(bytes), m, size);
      return 1;
    }
    // A plain call classifies in each case, any other only when the font has kFfExtEudc; with no
    // runs found the text is measured whole in the font's code page.
    int flags = (plain || (spec.flags & kFfExtEudc))
                    ? (plain ? ClassifyRunsPlain : ClassifyRuns)(&spec, text, n, classes.get())
                    : 0;
    if (!flags) return ExtentShiftJis(ctx, spec, text, n, size);
    return ExtentByRuns(ctx, text, n, size, classes.get());
  }
  int flags = (plain ? ClassifyRunsPlain : ClassifyRuns)(&spec, text, n, classes.get());
  if (cs == 0 && !flags) {
    const TEXTMETRICA& tm = W32().textMetricsCache;
    if (!VariablePitch()) {
      *size = {n * tm.tmAveCharWidth, tm.tmHeight};
      return 1;
    }
    uint8_t bytes[1024];
    int m = ToFontCodePage(0, text, n, bytes, sizeof bytes);
    if (m <= 0) return 0;
    GetTextExtentPoint32A(dc, reinterpret_cast<const char*>(bytes), m, size);
    return 1;
  }
  // Also reached with no runs found, for character sets other than 0, 2 and 128; the null then
  // stands in for the class array.
  return ExtentByRuns(ctx, text, n, size, flags ? classes.get() : nullptr);
}

// One piece (at most 512 units, or bytes of a byte text).
int MeasureTextCore(TXIDC* ctx, const void* text, int n, int32_t maxExtent, int32_t* adv,
                    SIZE* size, bool plain) {
  HDC dc = DcOf(ctx);
  TXIFONTSPEC spec;
  TXIFONTLAYOUT layout;
  CurrentRecords(ctx, &spec, &layout, nullptr);
  // Sizes are gathered below as if the line ran horizontally and are exchanged at the end for
  // vertical writing: 120 by 16 is returned as cx 16, cy 120, which is the form GetTextBBoxImpl
  // adds up.
  bool vertical = (layout.dirFlags & 1) != 0;
  SIZE s{};
  // The plain wide branch below calls TrueType() without a refresh of its own.
  if (plain) RefreshMetrics(dc);
  if (ctx->info.codeMode != 0) {
    const uint8_t* bytes = static_cast<const uint8_t*>(text);
    RefreshMetrics(dc);
    if (adv) {
      INT extents[kPiece];
      INT fit = 0;
      GetTextExtentExPointA(dc, reinterpret_cast<const char*>(bytes), n, maxExtent, &fit, extents, &s);
      if (Lib().win9xPlatform && vertical && !TrueType()) std::swap(s.cx, s.cy);
      ExtentsToAdvances(extents, bytes, n, spec.charSet, adv);
    } else {
      GetTextExtentPoint32A(dc, reinterpret_cast<const char*>(bytes), n, &s);
      if (vertical && !TrueType()) std::swap(s.cx, s.cy);
    }
  } else {
    // The library measures its own copy: the caller's text stays as it was.
    char16_t copy[kPiece];
    // n must not exceed kPiece, the size of the copy; GetTextBBoxImpl cuts the text accordingly.
    std::memcpy(copy, text, n * sizeof(char16_t));
    if (adv) {
      if (!GetAdvances(ctx, spec, copy, n, maxExtent, adv, &s, plain)) return 0;
    } else if (spec.charSet == 2) {
      RefreshMetrics(dc);
      uint8_t bytes[1024];
      int m = ToFontCodePage(2, copy, n, bytes, sizeof bytes);
      if (m <= 0) return 0;
      GetTextExtentPoint32A(dc, reinterpret_cast<const char*>(bytes), m, &s);
      if (vertical && !TrueType()) std::swap(s.cx, s.cy);
    } else if (Lib().win9xPlatform) {
      if (!ExtentNarrow(ctx, spec, copy, n, &s, plain)) return 0;
    } else if (plain) {
      ScratchArray<uint8_t, 1024> classes(n);
      if (!classes.ok()) return 0;
      if (ClassifyRunsPlain(&spec, copy, n, classes.get())) {
        if (!ExtentByRuns(ctx, copy, n, &s, classes.get())) return 0;
      } else {
        GetTextExtentPoint32W(dc, reinterpret_cast<const wchar_t*>(copy), n, &s);
        if (vertical && !TrueType()) std::swap(s.cx, s.cy);
      }
    } else {
      ExtentWide(ctx, copy, n, &s);
    }
  }
  *size = vertical ? SIZE{s.cy, s.cx} : s;
  return 1;
}

}  // namespace

int GetTextBBoxImpl(TXIDC* ctx, const TXIFONTSPEC* spec, int32_t height, const void* text,
                    int count, int32_t maxExtent, int32_t* fit, int32_t* advances, SIZE* size,
                    bool plain) {
  if (!ctx || !DcOf(ctx)) return 0;
  LibLock lock;
  // Empty text is a success with zero size and zero fit; the advances are left untouched.
  if (!text || count <= 0) {
    if (size) *size = SIZE{0, 0};
    if (fit) *fit = 0;
    return 1;
  }
  // Declared after the lock, so it is destroyed first: the context gets its font back while the
  // lock is still held.
  TemporaryFont temporary(ctx);
  TXIFONTSPEC s;
  TXIFONTLAYOUT l;
  TXIFONTSCALE c;
  CurrentRecords(ctx, &s, &l, &c);
  // The context's layout copy carries the escapement in use; a font built again from the
  // records needs the line angle the font was made with.
  if (ctx->textFont) l.angle = ctx->textFont->layout.angle;
  if (spec || height) {
    if (spec) s = *spec;
    if (height) {
      c.height = height;
      c.hScale = c.vScale = 1024;
    }
    // Italic is dropped for vertical Shift-JIS fonts, and the weight goes back to normal (400)
    // where kFfMadeUpStyle is set, so the measuring font is built without them.
    if (!plain && s.charSet == 128) {
      if (l.dirFlags & 1) s.italic = 0;
      if (s.flags & kFfMadeUpStyle) s.weight = 400;
    }
    if (!temporary.Use(s, l, c)) return 0;
  } else if (!plain && !ctx->engineFont) {
    // The adjustments are made on copies, so that a temporary font is built only if they differ
    // from the records in use; otherwise the selected font does the measuring.
    TXIFONTSPEC m = s;
    TXIFONTLAYOUT ml = l;
    if (m.charSet == 128) {
      if ((ml.dirFlags & 1) && m.italic) m.italic = 0;
      if (m.flags & kFfMadeUpStyle) m.weight = 400;
    } else if (m.charSet == 255) {
      // A font of character set 255 is measured horizontally and unrotated even when the context
      // writes vertically.
      if (ml.dirFlags & 1) {
        ml.dirFlags = 0;
        ml.angle = 0;
      }
      m.italic = 0;
    }
    if (std::memcmp(&m, &s, sizeof m) != 0 || std::memcmp(&ml, &l, sizeof ml) != 0) {
      if (!temporary.Use(m, ml, c)) return 0;
    }
  }
  if (plain) RefreshMetrics(DcOf(ctx));

  int32_t limit = maxExtent > 0 ? maxExtent : Limit();
  bool bytesText = ctx->info.codeMode != 0;
  // Read again because a temporary font may have changed the character set or direction; cutting
  // and adding up must follow the font that really measures.
  TXIFONTSPEC now;
  TXIFONTLAYOUT nowLayout;
  CurrentRecords(ctx, &now, &nowLayout, nullptr);
  bool vertical = (nowLayout.dirFlags & 1) != 0;
  // Fit counts need the advances even when the caller does not ask for them.
  ScratchArray<int32_t> own(advances ? 1 : count);
  if (!own.ok()) return 0;
  // Stays null if neither advances nor a fit count is wanted, and MeasureTextCore then takes its
  // extent-only path.
  int32_t* adv = advances ? advances : (fit ? own.get() : nullptr);
  SIZE total{0, 0};
  int chars = 0;
  for (int start = 0; start < count;) {
    int len = count - start < kPiece ? count - start : kPiece;
    if (bytesText && start + len < count) {
      // A byte text is cut between characters, never inside one.
      const uint8_t* b = static_cast<const uint8_t*>(text);
      // The scan starts at a known character boundary, since a trail byte may have the value of a
      // lead byte. With one single byte followed by double-byte characters k reaches 513, steps
      // back to 511, and the next piece starts on a whole character.
      int k = start;
      while (k < start + len) k += (k + 1 < count && IsLeadByteOfCharSet(now.charSet, b[k])) ? 2 : 1;
      if (k > start + len) k -= 2;
      len = k - start;
    }
    const void* piece = bytesText ? static_cast<const void*>(static_cast<const uint8_t*>(text) + start)
                                  : static_cast<const void*>(static_cast<const char16_t*>(text) + start);
    SIZE ps{};
    // Each piece writes its advances right after those of the pieces before it. A failure in a
    // later piece leaves earlier advances written, but size and fit unset.
    if (!MeasureTextCore(ctx, piece, len, limit, adv ? adv + chars : nullptr, &ps, plain)) return 0;
    if (bytesText && adv) {
      const uint8_t* b = static_cast<const uint8_t*>(text) + start;
      // Byte texts have one advance per character, so chars moves on by characters here while
      // start moves on by bytes. Without advances the count is not used.
      for (int k = 0; k < len; k += (k + 1 < len && IsLeadByteOfCharSet(now.charSet, b[k])) ? 2 : 1) ++chars;
    } else {
      chars += len;
    }
    if (vertical) {
      total.cx = ps.cx;
      total.cy += ps.cy;
    } else {
      total.cx += ps.cx;
      total.cy = ps.cy;
    }
    start += len;
  }
  if (size) *size = total;
  // Advances 10, 12, 9 with a limit of 25 give a fit of 2, as 22 still fits and 31 does not. For
  // byte texts this counts characters, not bytes.
  if (fit) {
    int32_t sum = 0;
    int n = 0;
    while (n < chars && sum + adv[n] <= limit) sum += adv[n++];
    *fit = n;
  }
  return 1;
}

}  // namespace ovra::text

using namespace ovra::text;

namespace {

// Measurement with a font of its own: horizontal and unrotated.
bool UseMeasureFont(TXIDC* ctx, const TXIFONTSPEC* spec, int32_t height, TemporaryFont* temp);

}  // namespace

extern "C" {

int TXIAPI TXIGetTextBBox(TXIDC* ctx, const TXIFONTSPEC* spec, int32_t height, const void* text,
                          int32_t count, int32_t maxExtent, int32_t* fit, int32_t* advances,
                          SIZE* size, uint32_t) {
  return GetTextBBoxImpl(ctx, spec, height, text, count, maxExtent, fit, advances, size, false);
}

// Unlike TXIGetTextBBox, this leaves italic, weight and direction of the font as they are and
// finds runs with ClassifyRunsPlain when it classifies the text for an extent.
int TXIAPI TXIGetTextBBoxPlain(TXIDC* ctx, const TXIFONTSPEC* spec, int32_t height,
                               const void* text, int32_t count, int32_t maxExtent, int32_t* fit,
                               int32_t* advances, SIZE* size, uint32_t) {
  return GetTextBBoxImpl(ctx, spec, height, text, count, maxExtent, fit, advances, size, true);
}

int TXIAPI TXIGetCharWidth(TXIDC* ctx, const TXIFONTSPEC* spec, int32_t height, uint32_t first,
                           uint32_t last, int32_t* widths) {
  if (!ctx || !DcOf(ctx) || !widths) return 0;
  LibLock lock;
  TemporaryFont temp(ctx);
  // With neither a font nor a height given, this selects nothing and the context's current font is
  // measured.
  UseMeasureFont(ctx, spec, height, &temp);
  HDC dc = DcOf(ctx);
  TXIFONTSPEC now;
  CurrentRecords(ctx, &now, nullptr, nullptr);
  if (last < first) return 1;
  if (ctx->info.codeMode != 0) {
    GetCharWidth32A(dc, first, last, reinterpret_cast<INT*>(widths));
  } else if (now.charSet == 2) {
    // Codes that are neighbours in UTF-16 need not be neighbours in the symbol code (U+0152 and
    // U+0153 are 0x8C and 0x9C): each code is converted and measured alone, one width per code
    // asked; a code beyond UTF-16 has width 0.
    for (uint64_t code = first; code <= last; ++code) {
      INT w = 0;
      if (code <= 0xFFFF) {
        const char16_t u = static_cast<char16_t>(code);
        uint8_t b[4] = {};
        // A character that does not convert to exactly one byte keeps width 0.
        if (ToFontCodePage(2, &u, 1, b, sizeof b) == 1) GetCharWidth32A(dc, b[0], b[0], &w);
      }
      widths[code - first] = w;
    }
  } else {
    GetCharWidth32W(dc, first, last, reinterpret_cast<INT*>(widths));
  }
  return 1;
}

int TXIAPI TXIGetCharABCWidths(TXIDC* ctx, const TXIFONTSPEC* spec, int32_t height,
                               uint32_t first, uint32_t last, ABC* out) {
  if (!ctx || !DcOf(ctx) || !out) return 0;
  LibLock lock;
  TemporaryFont temp(ctx);
  UseMeasureFont(ctx, spec, height, &temp);
  HDC dc = DcOf(ctx);
  if (ctx->info.codeMode != 0) {
    GetCharABCWidthsA(dc, first, last, out);
    return 1;
  }
  // Codes are taken as UTF-16 and converted to the ANSI code page one at a time, because
  // neighbours in one need not be neighbours in the other. Stopping at 0xFFFF also keeps the
  // counter from wrapping.
  for (uint32_t code = first; code <= last && code <= 0xFFFF; ++code) {
    char16_t u = static_cast<char16_t>(code);
    uint8_t b[4] = {};
    int n = TxiWideCharToMultiByte(kCpAnsi, 0, &u, 1, b, sizeof b, nullptr, nullptr, nullptr);
    // GDI takes a double-byte character as one number with the lead byte high: bytes 0x82 and 0xA0
    // become 0x82A0.
    UINT c = n == 2 ? (UINT(b[0]) << 8) | b[1] : b[0];
    ABC abc{};
    GetCharABCWidthsA(dc, c, c, &abc);
    out[code - first] = abc;
  }
  return 1;
}

int TXIAPI TXIGetTextMetrics(TXIDC* ctx, const TXIFONTSPEC* spec, int32_t height,
                             TEXTMETRICA* tm) {
  if (!ctx || !DcOf(ctx) || !tm) return 0;
  LibLock lock;
  TemporaryFont temp(ctx);
  UseMeasureFont(ctx, spec, height, &temp);
  // The values are copied out while the temporary font is still selected; it is removed on return.
  GetTextMetricsA(DcOf(ctx), tm);
  return 1;
}

int32_t TXIAPI TXIGetGlyphOutline(TXIDC* ctx, const TXIFONTSPEC* spec, int32_t height,
                                  uint32_t ch, uint32_t format, uint32_t, uint32_t a7,
                                  uint32_t a8, uint32_t a9) {
  LibLock lock;
  // The engine must be bound before its entry point is read from W32() below; if that fails the
  // result is 0.
  if (!BindGlyphEngine()) return 0;
  using OutlineFn = int32_t(WINAPI*)(TXIDC*, const TXIFONTSPEC*, int32_t, uint32_t, uint32_t,
                                     uint32_t, uint32_t, uint32_t, uint32_t, const uint8_t*);
  return ProcAs<OutlineFn>(W32().gyGetGlyphOutline)(ctx, spec, height, ch,
                                                             format | 0x40000000u, 0, a7, a8, a9,
                                                             nullptr);
}

int32_t TXIAPI TXIGetGlyphOutlinePlain(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                                       uint32_t, uint32_t, uint32_t, uint32_t) {
  return -1;
}

}  // extern "C"

namespace {

// Starts from the context's records and overrides only what the caller gave, so a height alone
// keeps the current face. Returns false without touching the context when neither is given.
bool UseMeasureFont(TXIDC* ctx, const TXIFONTSPEC* spec, int32_t height, TemporaryFont* temp) {
  if (!spec && !height) return false;
  TXIFONTSPEC s;
  TXIFONTSCALE c;
  CurrentRecords(ctx, &s, nullptr, &c);
  if (spec) s = *spec;
  if (height) {
    c.height = height;
    c.hScale = c.vScale = 1024;
  }
  // Rotation is cleared and the library's default layout replaces the context's, so a rotated or
  // vertical context does not affect the widths.
  c.rotation = 0;
  TXIFONTLAYOUT horizontal = Lib().defaultLayout;
  return temp->Use(s, horizontal, c);
}

}  // namespace
