// Text drawing: TXIDrawText and TXIDrawTextPlain. Around the system's text output they place
// the line by the font's own vertical alignment and per-character anchoring, rotate it by the
// line angle, convert the text where the font needs bytes, split mixed text into runs, map
// positions through the coordinate layout and draw exact colours through masks.
#include <cstring>
#include <string>

#include "lib/text/txi_charclass.h"
#include "lib/text/txi_codepage.h"
#include "lib/text/txi_placement.h"
#include "lib/text/txi_vertical.h"
#include "lib/text/win32/txi_win32.h"

namespace ovra::text {

namespace {

struct DrawRecords {
  TXIFONTSPEC spec;
  TXIFONTLAYOUT layout;
  TXIFONTSCALE scale;
};

int CharWidthW(HDC dc, char16_t u) {
  INT w = 0;
  if (!GetCharWidth32W(dc, u, u, &w)) return 0;
  return w;
}

int CharWidthA(HDC dc, const uint8_t* bytes, int n) {
  UINT code = n == 2 ? (UINT(bytes[0]) << 8) | bytes[1] : bytes[0];
  INT w = 0;
  if (!GetCharWidth32A(dc, code, code, &w)) return 0;
  return w;
}

// Exact colours the device cannot show: black text on white as a mask, white text on black
// combined with the text colour, both copied onto the target. Returns false when the plain
// output must be used.
bool MaskedOutput(TXIDC* ctx, int32_t x, int32_t y, UINT options, const RECT* clip,
                  const void* text, int count, const INT* dx, bool wide, uint32_t charSet) {
  HDC dc = DcOf(ctx);
  TEXTMETRICA tm = MetricsOf(dc);
  LOGFONTA lf{};
  HGDIOBJ font = GetCurrentObject(dc, OBJ_FONT);
  if (!font || GetObjectA(font, sizeof lf, &lf) != sizeof lf) return false;
  if (lf.lfHeight > -32 || lf.lfHeight < -1000) return false;
  SIZE size{};
  if (wide) {
    GetTextExtentPoint32W(dc, static_cast<const wchar_t*>(text), count, &size);
  } else {
    GetTextExtentPoint32A(dc, static_cast<const char*>(text), count, &size);
  }
  if (dx) {
    int32_t sum = 0;
    for (int i = 0; i < count; ++i) sum += dx[i];
    size.cx = sum;
  }
  int32_t sx = 0, sy = 0;
  if (!IsEastAsian(charSet)) {
    ABC first{}, last{};
    bool ok = wide ? GetCharABCWidthsW(dc, static_cast<const wchar_t*>(text)[0],
                                       static_cast<const wchar_t*>(text)[0], &first)
                   : GetCharABCWidthsA(dc, static_cast<const uint8_t*>(text)[0],
                                       static_cast<const uint8_t*>(text)[0], &first);
    if (ok && first.abcA < 0) {
      sx = first.abcA;
      size.cx -= first.abcA;
    }
    ok = wide ? GetCharABCWidthsW(dc, static_cast<const wchar_t*>(text)[count - 1],
                                  static_cast<const wchar_t*>(text)[count - 1], &last)
              : GetCharABCWidthsA(dc, static_cast<const uint8_t*>(text)[count - 1],
                                  static_cast<const uint8_t*>(text)[count - 1], &last);
    if (ok && last.abcC < 0) size.cx -= last.abcC;
  }
  if (tm.tmItalic) size.cx += tm.tmMaxCharWidth / 2;
  if (lf.lfEscapement == 2700) {
    std::swap(size.cx, size.cy);
    sy = sx;
    sx = -size.cx;
  }
  if (size.cx <= 0 || size.cy <= 0) return false;

  HBITMAP maskBmp = CreateCompatibleBitmap(dc, size.cx, size.cy);
  HBITMAP colourBmp = CreateCompatibleBitmap(dc, size.cx, size.cy);
  HDC mem = CreateCompatibleDC(dc);
  if (!maskBmp || !colourBmp || !mem) {
    if (maskBmp) DeleteObject(maskBmp);
    if (colourBmp) DeleteObject(colourBmp);
    if (mem) DeleteDC(mem);
    return false;
  }
  HGDIOBJ oldBmp = SelectObject(mem, maskBmp);
  HGDIOBJ oldFont = SelectObject(mem, font);
  SetBkMode(mem, TRANSPARENT);
  SetTextAlign(mem, TA_TOP | TA_LEFT);
  RECT all{0, 0, size.cx, size.cy};
  auto draw = [&]() {
    if (wide) {
      ExtTextOutW(mem, -sx, -sy, 0, nullptr, static_cast<const wchar_t*>(text), count, dx);
    } else {
      ExtTextOutA(mem, -sx, -sy, 0, nullptr, static_cast<const char*>(text), count, dx);
    }
  };
  FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetTextColor(mem, RGB(0, 0, 0));
  draw();
  BitBlt(dc, x + sx, y + sy, size.cx, size.cy, mem, 0, 0, SRCAND);

  SelectObject(mem, colourBmp);
  FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  SetTextColor(mem, RGB(255, 255, 255));
  draw();
  HBRUSH brush = CreateSolidBrush(ctx->info.textColor & 0xFFFFFF);
  int oldRop = SetROP2(mem, R2_MASKPEN);
  HGDIOBJ oldBrush = SelectObject(mem, brush);
  HGDIOBJ oldPen = SelectObject(mem, GetStockObject(NULL_PEN));
  Rectangle(mem, 0, 0, size.cx + 1, size.cy + 1);
  SelectObject(mem, oldPen);
  SelectObject(mem, oldBrush);
  SetROP2(mem, oldRop);
  DeleteObject(brush);
  BitBlt(dc, x + sx, y + sy, size.cx, size.cy, mem, 0, 0, SRCPAINT);

  SelectObject(mem, oldFont);
  SelectObject(mem, oldBmp);
  DeleteDC(mem);
  DeleteObject(maskBmp);
  DeleteObject(colourBmp);
  (void)options;
  (void)clip;
  return true;
}

// Glyph fitting in vertical writing: characters whose ink would stand out of their advance
// take room from the previous advance. The advances (and the origin y for the first) change.
void FitGlyphs(HDC dc, const char16_t* text, int count, int32_t* dx, int32_t* originY) {
  MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
  ScratchArray<GlyphBox> boxes(count);
  if (!boxes.ok()) return;
  for (int i = 0; i < count; ++i) {
    GLYPHMETRICS gm{};
    boxes[i].ok = GetGlyphOutlineW(dc, text[i], GGO_METRICS, &gm, 0, nullptr, &identity) != GDI_ERROR;
    boxes[i].blackBoxHeight = static_cast<int32_t>(gm.gmBlackBoxY);
    boxes[i].originY = gm.gmptGlyphOrigin.y;
  }
  FitGlyphAdvances(boxes.get(), count, dx, originY);
}

WORD GlyphIndexOf(HDC dc, char16_t u) {
  WORD index = 0xFFFF;
  const wchar_t c = u;
  if (GetGlyphIndicesW(dc, &c, 1, &index, GGI_MARK_NONEXISTING_GLYPHS) != 1) return 0xFFFF;
  return index;
}

// The face name without a leading "@".
std::wstring PlainFaceOf(HDC dc) {
  wchar_t face[LF_FACESIZE] = {};
  GetTextFaceW(dc, LF_FACESIZE, face);
  return face[0] == L'@' ? std::wstring(face + 1) : std::wstring(face);
}

// Characters of a vertical line that take another shape or place: brackets, dashes, colons,
// stops and small kana. The system draws them inconsistently with vertical faces (under Wine
// a vertical form appears in some lines and the horizontal shape in others), so the line is
// drawn with an ideographic space in their places and each is then drawn on its own, upright
// in the same face without "@" (which every system draws the same way), in the first of these
// that the font has: the face's own vertical glyph (the glyph the vertical face maps the
// character to), the vertical presentation form, or the character itself turned a quarter to
// lie along the line, or moved to the upper right of its cell.
class VerticalForms {
 public:
  enum class Kind : uint8_t { kNone, kGlyph, kPresentation, kTurned, kShifted };

  VerticalForms(HDC dc, const char16_t* text, int count)
      : dc_(dc), text_(text), count_(count), shown_(count), kinds_(count), glyphs_(count) {}
  ~VerticalForms() {
    if (turnedFont_) DeleteObject(turnedFont_);
    if (uprightFont_) DeleteObject(uprightFont_);
  }
  VerticalForms(const VerticalForms&) = delete;
  VerticalForms& operator=(const VerticalForms&) = delete;

  // Fills the text the line is drawn with; false when no character is drawn on its own.
  bool Prepare() {
    if (!shown_.ok() || !kinds_.ok() || !glyphs_.ok() || !MakeFonts()) return false;
    HDC dc = dc_;
    // The vertical face's glyphs count only when it is the same font as the upright face.
    HGDIOBJ vertical = GetCurrentObject(dc, OBJ_FONT);
    std::wstring verticalFace = PlainFaceOf(dc);
    HGDIOBJ previous = SelectObject(dc, uprightFont_);
    bool sameFont = PlainFaceOf(dc) == verticalFace;
    SelectObject(dc, previous);
    bool any = false;
    for (int i = 0; i < count_; ++i) {
      char16_t u = text_[i];
      shown_[i] = u;
      kinds_[i] = Kind::kNone;
      VerticalForm f = VerticalFormOf(u);
      if (!f.presentation && f.fallback == VerticalFallback::kUpright) continue;
      WORD own = sameFont ? GlyphIndexOf(dc, u) : 0xFFFF;
      SelectObject(dc, uprightFont_);
      WORD horizontal = GlyphIndexOf(dc, u);
      bool hasPresentation = f.presentation && GlyphIndexOf(dc, f.presentation) != 0xFFFF;
      SelectObject(dc, vertical);
      if (own != 0xFFFF && own != 0 && own != horizontal) {
        kinds_[i] = Kind::kGlyph;
        glyphs_[i] = own;
      } else if (hasPresentation) {
        kinds_[i] = Kind::kPresentation;
      } else if (f.fallback == VerticalFallback::kTurned) {
        kinds_[i] = Kind::kTurned;
      } else if (f.fallback == VerticalFallback::kShifted) {
        kinds_[i] = Kind::kShifted;
      } else {
        continue;
      }
      shown_[i] = 0x3000;
      any = true;
    }
    return any;
  }
  const char16_t* shown() { return shown_.get(); }

  // Draws the characters left out of the line. (x, y) is where the line's output started (the
  // top of its first cell, at the cell's upper side), advances the distances between the
  // characters down the page.
  bool DrawLeftOut(int32_t x, int32_t y, UINT options, const RECT* clip, const INT* advances) {
    TEXTMETRICA tm = MetricsOf(dc_);
    int32_t em = tm.tmHeight - tm.tmInternalLeading;
    int oldMode = SetBkMode(dc_, TRANSPARENT);
    HGDIOBJ previous = SelectObject(dc_, uprightFont_);
    UINT opts = options & ETO_CLIPPED;
    bool ok = true;
    int32_t along = 0;
    for (int i = 0; i < count_; ++i) {
      // Upright output has its em box where the cell's is: left of x by the cell's height,
      // down from the internal leading.
      int32_t ux = x - tm.tmHeight, uy = y + along - tm.tmInternalLeading;
      switch (kinds_[i]) {
        case Kind::kNone: break;
        case Kind::kGlyph: {
          const WORD g = glyphs_[i];
          SelectObject(dc_, uprightFont_);
          ok &= ExtTextOutW(dc_, ux, uy, opts | ETO_GLYPH_INDEX, clip,
                            reinterpret_cast<const wchar_t*>(&g), 1, nullptr) != 0;
          break;
        }
        case Kind::kPresentation: {
          const wchar_t c = VerticalFormOf(text_[i]).presentation;
          SelectObject(dc_, uprightFont_);
          ok &= ExtTextOutW(dc_, ux, uy, opts, clip, &c, 1, nullptr) != 0;
          break;
        }
        case Kind::kTurned: {
          // The same cell as the line's: the turned face has the line's size and escapement.
          const wchar_t c = text_[i];
          SelectObject(dc_, turnedFont_);
          ok &= ExtTextOutW(dc_, x, y + along, opts, clip, &c, 1, nullptr) != 0;
          break;
        }
        case Kind::kShifted: {
          const wchar_t c = text_[i];
          int32_t right = 0, up = 0;
          VerticalShift(text_[i], em, &right, &up);
          SelectObject(dc_, uprightFont_);
          ok &= ExtTextOutW(dc_, ux + right, uy - up, opts, clip, &c, 1, nullptr) != 0;
          break;
        }
      }
      along += advances[i];
    }
    SelectObject(dc_, previous);
    SetBkMode(dc_, oldMode);
    return ok;
  }

 private:
  // The DC's font in the face the system delivered for it, without the "@": turned (the
  // line's escapement, its glyphs lying along the line) and upright (no escapement). The
  // delivered face, not the one asked for: where the system finds no vertical form of a face
  // it substitutes another family, and the characters drawn apart must match the line.
  bool MakeFonts() {
    LOGFONTW lf{};
    HGDIOBJ font = GetCurrentObject(dc_, OBJ_FONT);
    if (!font || GetObjectW(font, sizeof lf, &lf) != sizeof lf) return false;
    std::wstring delivered = PlainFaceOf(dc_);
    if (!delivered.empty() && delivered.size() < LF_FACESIZE) {
      std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
      std::memcpy(lf.lfFaceName, delivered.c_str(), delivered.size() * sizeof(wchar_t));
    } else if (lf.lfFaceName[0] == L'@') {
      std::memmove(lf.lfFaceName, lf.lfFaceName + 1, sizeof lf.lfFaceName - sizeof(wchar_t));
      lf.lfFaceName[LF_FACESIZE - 1] = 0;
    }
    turnedFont_ = CreateFontIndirectW(&lf);
    lf.lfEscapement = lf.lfOrientation = 0;
    uprightFont_ = CreateFontIndirectW(&lf);
    return turnedFont_ && uprightFont_;
  }

  HDC dc_;
  const char16_t* text_;
  int count_;
  ScratchArray<char16_t> shown_;
  ScratchArray<Kind> kinds_;
  ScratchArray<WORD> glyphs_;
  HFONT turnedFont_ = nullptr;
  HFONT uprightFont_ = nullptr;
};

// One call of the system's output with the offsets of the alignment and the line angle.
int DrawUnits(TXIDC* ctx, int32_t x, int32_t y, UINT options, const RECT* clip,
              const void* text, int count, const int32_t* dxIn, const DrawRecords& r,
              bool wide, int units) {
  HDC dc = DcOf(ctx);
  uint32_t align = r.layout.align;
  if (align & 6) align &= ~0x60u;
  LoadLineAngle(r.layout.angle);
  LoadCharAngle(0);
  TEXTMETRICA tm = MetricsOf(dc);
  const void* const callerText = text;
  auto widthOf = [&](int i) {
    if (wide) return CharWidthW(dc, static_cast<const char16_t*>(callerText)[i]);
    const uint8_t* b = static_cast<const uint8_t*>(text);
    int n = (i + 1 < count && IsLeadByteOfCharSet(r.spec.charSet, b[i])) ? 2 : 1;
    return CharWidthA(dc, b + i, n);
  };
  uint32_t anchor = align & 0x60;
  int32_t dx0 = AnchorStart(anchor, anchor ? widthOf(0) : 0);
  int32_t dy0 = VerticalOffset(tm, align);

  // A vertical line (line angle 270 degrees, the DC drawing from the top of the cell) of a
  // fixed-pitch face with characters of vertical shapes: those are drawn apart, and the
  // advances are spelt out so that they find their cells. (A proportional face's vertical
  // advances are its own; its line is left to the system whole.)
  const char16_t* utf16 = wide ? static_cast<const char16_t*>(text) : nullptr;
  bool vertical = wide && (r.layout.dirFlags & 1) && r.layout.angle == 2700 && !(align & 7) &&
                  !(tm.tmPitchAndFamily & TMPF_FIXED_PITCH) && NeedsVerticalForms(utf16, count);
  VerticalForms forms(dc, utf16, vertical ? count : 0);
  if (vertical && forms.Prepare()) {
    text = forms.shown();
  } else {
    vertical = false;
  }
  ScratchArray<int32_t> ownAdvances(vertical && !dxIn ? count : 1);
  if (!ownAdvances.ok()) return 0;
  if (vertical && !dxIn) {
    int32_t extra = GetTextCharacterExtra(dc);
    for (int i = 0; i < count; ++i) ownAdvances[i] = CharWidthW(dc, utf16[i]) + extra;
    dxIn = ownAdvances.get();
  }

  ScratchArray<INT> adv(dxIn ? count : 1);
  ScratchArray<int32_t> widths(dxIn && anchor ? count : 1);
  if (!adv.ok() || !widths.ok()) return 0;
  const INT* dx = nullptr;
  if (dxIn) {
    for (int i = 0; i < count; ++i) adv[i] = dxIn[i];
    if (anchor) {
      for (int i = 0; i < count; ++i) widths[i] = widthOf(i);
      AnchorAdvances(anchor, widths.get(), count, reinterpret_cast<int32_t*>(adv.get()));
    }
    dx = adv.get();
  }
  (void)units;
  int oldExtra = 0;
  if (dx) oldExtra = SetTextCharacterExtra(dc, 0);
  const Win32State& w = W32();
  int32_t ox = dx0, oy = dy0;
  if (r.layout.angle != 0) RotateOffset(w.lineCos, w.lineSin, &ox, &oy);
  BOOL ok;
  if ((r.layout.drawFlags & kDrawMasked) && w.charAngle == 0 &&
      MaskedOutput(ctx, x + ox, y + oy, options, clip, text, count, dx, wide, r.spec.charSet)) {
    ok = TRUE;
  } else if (wide) {
    ok = ExtTextOutW(dc, x + ox, y + oy, options, clip, static_cast<const wchar_t*>(text),
                     static_cast<UINT>(count), dx);
  } else {
    ok = ExtTextOutA(dc, x + ox, y + oy, options, clip, static_cast<const char*>(text),
                     static_cast<UINT>(count), dx);
  }
  if (ok && vertical) ok = forms.DrawLeftOut(x + ox, y + oy, options, clip, dx);
  if (dx) SetTextCharacterExtra(dc, oldExtra);
  return ok ? 1 : 0;
}

// Byte text with one advance per byte (trail bytes 0).
int DrawConvertedBytes(TXIDC* ctx, int32_t x, int32_t y, UINT options, const RECT* clip,
                       const char16_t* text, int count, const int32_t* dx, const int32_t* dy,
                       const DrawRecords& r, bool perChar) {
  uint8_t bytes[1024];
  int n;
  if (r.spec.flags & kFfExtJis) {
    n = TxiWideCharToMultiByte(1084, 0, text, count, bytes, sizeof bytes, nullptr, nullptr,
                               nullptr);
    perChar = true;
  } else {
    n = ToFontCodePage(r.spec.charSet, text, count, bytes, sizeof bytes);
  }
  if (n <= 0) return 0;
  ScratchArray<int32_t> ex(dx ? n : 1), ey(dy ? n : 1);
  if (!ex.ok() || !ey.ok()) return 0;
  int unit = 0;
  for (int i = 0; i < n; ++i) {
    bool lead = i + 1 < n && IsLeadByteOfCharSet(r.spec.charSet, bytes[i]);
    if (dx) ex[i] = unit < count ? dx[unit] : 0;
    if (dy) ey[i] = unit < count ? dy[unit] : 0;
    if (lead) {
      ++i;
      if (dx) ex[i] = 0;
      if (dy) ey[i] = 0;
    }
    ++unit;
  }
  if (perChar || dy) {
    return OutputBytesPerChar(ctx, x, y, options, clip, bytes, n, dx ? ex.get() : nullptr,
                              dy ? ey.get() : nullptr);
  }
  return DrawUnits(ctx, x, y, options, clip, bytes, n, dx ? ex.get() : nullptr, r, false, n);
}

int DrawUtf16(TXIDC* ctx, int32_t x, int32_t y, UINT options, const RECT* clip,
              const char16_t* text, int count, const int32_t* dx, const int32_t* dy,
              const DrawRecords& r, bool perChar) {
  if (perChar || dy) {
    LoadCharAngle(perChar ? EscapementOf(r.scale.rotation) : 0);
    return OutputCharsRotated(ctx, x, y, options, clip, text, count, dx, dy, nullptr);
  }
  return DrawUnits(ctx, x, y, options, clip, text, count, dx, r, true, count);
}

int DrawBytes(TXIDC* ctx, int32_t x, int32_t y, UINT options, const RECT* clip,
              const uint8_t* bytes, int count, const int32_t* dx, const int32_t* dy,
              const DrawRecords& r, bool perChar) {
  if (perChar || dy) return OutputBytesPerChar(ctx, x, y, options, clip, bytes, count, dx, dy);
  return DrawUnits(ctx, x, y, options, clip, bytes, count, dx, r, false, count);
}

// The positions and advances a coordinate layout gives. x and y are replaced by the device
// origin; xs/ys receive the device advances and cross offsets.
bool MapThroughLayout(TXIDC* ctx, int32_t* x, int32_t* y, bool negative, const int32_t* dx,
                      const int32_t* dy, int count, int32_t* xs, int32_t* ys, bool plain) {
  const LayoutBlock& b = ctx->layoutBlock;
  int32_t ox = *x, oy = *y;
  TransformPoint(b.position, &ox, &oy);
  if (!dx && !dy) {
    *x = ox;
    *y = oy;
    return true;
  }
  if (plain) {
    // Through the size matrix: running sums, transformed, differences again.
    int32_t sum = 0;
    int32_t prevX = 0;
    for (int k = 0; k < count; ++k) {
      int32_t px, py = dy ? dy[k] : 0;
      if (negative) {
        px = dx ? dx[k] : 0;
      } else {
        sum += dx ? dx[k] : 0;
        px = sum;
      }
      TransformPoint(b.size, &px, &py);
      if (xs) xs[k] = px - prevX;
      if (ys) ys[k] = py;
      prevX = px;
    }
    if (negative && xs && count > 0) {
      ox += xs[0];
      for (int k = 0; k + 1 < count; ++k) xs[k] = xs[k + 1];
      xs[count - 1] = 0;
    }
    *x = ox;
    *y = oy;
    return true;
  }
  int rotation = (b.flags & kLfRotation) ? b.rotation : 0;
  ScratchArray<int32_t> X(count + 1), Y(count + 1);
  if (!X.ok() || !Y.ok()) return false;
  int32_t sum = 0;
  // Positions (negative options) bound every character on both sides: count + 1 of them, the
  // last one where the line ends, so the last character gets its advance too. Only an x
  // array is a position array; y advances stay one per character.
  int points = negative && dx ? count + 1 : count;
  for (int k = 0; k < points; ++k) {
    sum = negative ? (dx ? dx[k] : 0) : sum + (dx ? dx[k] : 0);
    X[k] = *x + sum;
    Y[k] = *y + (dy && k < count ? dy[k] : 0);
    TransformPoint(b.position, &X[k], &Y[k]);
    if (rotation == 90 || rotation == 270) std::swap(X[k], Y[k]);
  }
  if (xs) {
    if (negative) {
      ox = X[0];
      for (int k = 0; k < count; ++k) xs[k] = X[k + 1] - X[k];
    } else {
      for (int k = 0; k < count; ++k) {
        int32_t prev = k == 0 ? (rotation == 90 || rotation == 270 ? oy : ox) : X[k - 1];
        xs[k] = (rotation == 180 || rotation == 270) ? prev - X[k] : X[k] - prev;
      }
    }
  }
  if (ys) {
    bool mirrored = b.angle2 == 270;
    for (int k = 0; k < count; ++k) {
      int32_t v;
      switch (negative ? 0 : rotation) {
        case 90: v = mirrored ? Y[k] - ox : ox - Y[k]; break;
        case 180: v = mirrored ? Y[k] - oy : oy - Y[k]; break;
        case 270: v = mirrored ? ox - Y[k] : Y[k] - ox; break;
        default: v = mirrored ? oy - Y[k] : Y[k] - oy; break;
      }
      ys[k] = v;
    }
  }
  *x = ox;
  *y = oy;
  return true;
}

}  // namespace

int32_t VerticalOffset(const TEXTMETRICA& tm, uint32_t align) {
  return VerticalOffset(LineMetrics{tm.tmAscent, tm.tmDescent, tm.tmInternalLeading, tm.tmCharSet},
                        align);
}

int ToFontCodePage(uint32_t charSet, const char16_t* text, int count, uint8_t* out, int cap) {
  if (cap > 1024) cap = 1024;
  char def = static_cast<char>(W32().textMetricsCache.tmDefaultChar);
  return TxiWideCharToMultiByte(CharSetToCodePage(charSet), 0, text, count, out, cap,
                                def ? &def : nullptr, nullptr, nullptr);
}

int DrawTextImpl(TXIDC* ctx, int32_t x, int32_t y, int32_t options, const RECT* clipRel,
                 const char16_t* textIn, int count, const int32_t* dxIn, const int32_t* dyIn,
                 uint32_t passOn, bool plain) {
  if (!ctx || !textIn || count <= 0) return 0;
  LibLock lock;
  TxiLibState& lib = Lib();
  HDC dc = DcOf(ctx);
  if (!dc) return 0;
  bool codeMode = ctx->info.codeMode != 0;
  bool negative = options < 0;

  // Drawing works on its own copy of the text: the caller's text is never rewritten. A byte
  // text is count bytes long.
  ScratchArray<char16_t> copy(codeMode ? (count + 1) / 2 + 1 : count);
  if (!copy.ok()) return 0;
  std::memcpy(copy.get(), textIn, codeMode ? static_cast<size_t>(count) : count * sizeof(char16_t));
  char16_t* text = copy.get();
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text);

  if (ctx->engineFont) {
    if (codeMode || !BindGlyphEngine()) return 0;
    using DrawFn = int(WINAPI*)(TXIDC*, int32_t, int32_t, uint32_t, const RECT*, const void*,
                                int32_t, const int32_t*, const int32_t*, uint32_t);
    RECT clip;
    if (clipRel) clip = {clipRel->left + x, clipRel->top + y, clipRel->right + x, clipRel->bottom + y};
    return ProcAs<DrawFn>(W32().gyDrawText)(ctx, x, y, (options & 0xF) | 0x40000000,
                                                     clipRel ? &clip : nullptr, text, count,
                                                     dxIn, dyIn, 0);
  }

  RECT clip{};
  if (clipRel) {
    clip = {clipRel->left + x, clipRel->top + y, clipRel->right + x, clipRel->bottom + y};
  }
  ScratchArray<int32_t> dxArr(dxIn ? count : 1), dyArr(dyIn ? count : 1);
  if (!dxArr.ok() || !dyArr.ok()) return 0;
  const int32_t* dx = dxIn;
  const int32_t* dy = dyIn;
  bool negativeAdvance = false;
  if (!HasLayout(ctx)) {
    if (negative && dxIn) {
      x += dxIn[0];
      for (int k = 0; k + 1 < count; ++k) dxArr[k] = dxIn[k + 1] - dxIn[k];
      dxArr[count - 1] = 0;
      dx = dxArr.get();
    }
  } else {
    if (ctx->state & kStateRealise) {
      ctx->state &= ~0xFu;
      SelectTextFont(ctx, nullptr);
    }
    if (!MapThroughLayout(ctx, &x, &y, negative, dxIn, dyIn, count, dxIn ? dxArr.get() : nullptr,
                          dyIn ? dyArr.get() : nullptr, plain)) {
      return 0;
    }
    if (dxIn) dx = dxArr.get();
    if (dyIn) dy = dyArr.get();
    if (dx) {
      for (int k = 0; k < count; ++k) negativeAdvance |= dx[k] < 0;
    }
    if (clipRel) {
      int32_t l = clip.left, t = clip.top, r = clip.right, b = clip.bottom;
      TransformPoint(ctx->layoutBlock.position, &l, &t);
      TransformPoint(ctx->layoutBlock.position, &r, &b);
      clip = {l, t, r, b};
    }
  }
  if (ctx->state & kStateMoveToOrigin) {
    ctx->state &= ~0xF0u;
    MoveToEx(dc, x, y, nullptr);
  }
  UINT opts = static_cast<UINT>(options) & 0xF;
  const RECT* clipPtr = clipRel ? &clip : nullptr;
  (void)passOn;

  DrawRecords r;
  CurrentRecords(ctx, &r.spec, &r.layout, &r.scale);
  uint32_t cs = r.spec.charSet;
  bool perChar = (r.scale.realFlags & kRealRotated) || (lib.win9xPlatform && negativeAdvance);
  ScratchArray<uint8_t, 1024> classBuf(count);
  if (!classBuf.ok()) return 0;

  if (codeMode) {
    if (plain) return DrawBytes(ctx, x, y, opts, clipPtr, bytes, count, dx, dy, r, perChar);
    bool companion = (r.spec.flags & kFfHasCompanion) != 0;
    uint32_t table = 0;
    bool toWide = false;
    if (lib.win9xPlatform) {
      if (r.spec.flags & kFfCompanion80) {
        table = 1095;
      } else if (r.spec.flags & kFfCompanion20) {
        table = 1093;
      } else if (cs == 134 && !companion) {
        table = 1081;
      }
    } else if (!companion) {
      if (cs == 134 || cs == 136) {
        table = 1082;
        toWide = true;
      }
    } else if (r.spec.flags & kFfCompanion20) {
      char face[LF_FACESIZE] = {};
      GetTextFaceA(dc, sizeof face, face);
      if (FaceIsCjkListed(face)) {
        table = 1096;
        toWide = true;
      } else {
        table = 1093;
      }
    } else if (r.spec.flags & kFfCompanion80) {
      table = 1097;
      toWide = true;
    }
    if (!table) return DrawBytes(ctx, x, y, opts, clipPtr, bytes, count, dx, dy, r, perChar);
    if (toWide) {
      ScratchArray<char16_t> wide(count);
      int n = TableMultiByteToWide(table, bytes, count, wide.get(), count, &r.spec);
      if (n <= 0) return 0;
      return DrawUtf16(ctx, x, y, opts, clipPtr, wide.get(), n, nullptr, nullptr, r, perChar);
    }
    // Byte to byte through a table (the companion font's own code).
    ScratchArray<char16_t> codes(count);
    int n = TableMultiByteToWide(table, bytes, count, codes.get(), count, &r.spec);
    if (n <= 0) return 0;
    uint8_t out[1024];
    int m = 0;
    for (int i = 0; i < n && m + 2 <= static_cast<int>(sizeof out); ++i) {
      uint16_t v = codes[i];
      out[m++] = static_cast<uint8_t>(v & 0xFF);
      if (v > 0xFF) out[m++] = static_cast<uint8_t>(v >> 8);
    }
    return DrawBytes(ctx, x, y, opts, clipPtr, out, m, nullptr, nullptr, r, perChar);
  }

  if (plain) {
    if (lib.win9xPlatform) {
      if (cs == 128 || cs == 0) {
        if (ClassifyRunsPlain(&r.spec, text, count, classBuf.get())) {
          return OutputRunsByClass(ctx, x, y, opts, clipPtr, text, count, dx, dy, classBuf.get());
        }
        return DrawConvertedBytes(ctx, x, y, opts, clipPtr, text, count, dx, dy, r, perChar);
      }
      if (cs == 2) return DrawConvertedBytes(ctx, x, y, opts, clipPtr, text, count, dx, dy, r, perChar);
      if (cs != 255) {
        if (ClassifyRuns(&r.spec, text, count, classBuf.get())) {
          return OutputRunsByClass(ctx, x, y, opts, clipPtr, text, count, dx, dy, classBuf.get());
        }
      }
      return DrawUtf16(ctx, x, y, opts, clipPtr, text, count, dx, dy, r, perChar);
    }
    if (cs == 128 || cs == 0 || cs == 255) {
      if (ClassifyRunsPlain(&r.spec, text, count, classBuf.get())) {
        return OutputRunsByClass(ctx, x, y, opts, clipPtr, text, count, dx, dy, classBuf.get());
      }
      return DrawUtf16(ctx, x, y, opts, clipPtr, text, count, dx, dy, r, perChar);
    }
    if (cs == 2) {
      uint8_t probe[1024];
      if (ToFontCodePage(2, text, count, probe, sizeof probe) <= 0) return 0;
    }
    return DrawUtf16(ctx, x, y, opts, clipPtr, text, count, dx, dy, r, perChar);
  }

  if (lib.win9xPlatform) {
    if (IsEastAsian(cs) && lib.acpIsMultiByte) {
      return DrawConvertedBytes(ctx, x, y, opts, clipPtr, text, count, dx, dy, r, perChar);
    }
    if (cs == 2) return DrawConvertedBytes(ctx, x, y, opts, clipPtr, text, count, dx, dy, r, perChar);
    if (cs != 0 && cs != 255) {
      if (ClassifyRuns(&r.spec, text, count, classBuf.get())) {
        return OutputRunsByClass(ctx, x, y, opts, clipPtr, text, count, dx, dy, classBuf.get());
      }
      return DrawUtf16(ctx, x, y, opts, clipPtr, text, count, dx, dy, r, perChar);
    }
    if (ClassifyRuns(&r.spec, text, count, classBuf.get())) {
      return OutputRunsByClass(ctx, x, y, opts, clipPtr, text, count, dx, dy, classBuf.get());
    }
    return DrawConvertedBytes(ctx, x, y, opts, clipPtr, text, count, dx, dy, r,
                              perChar || lib.acpCodePage == 936);
  }

  if (cs == 128) {
    if ((r.spec.flags & (kFfExtEudc | kFfHasCompanion)) &&
        ClassifyRuns(&r.spec, text, count, classBuf.get())) {
      return OutputRunsByClass(ctx, x, y, opts, clipPtr, text, count, dx, dy, classBuf.get());
    }
    ScratchArray<int32_t> fitted(dx ? count : 1);
    if (ctx->glyphFit && count > 1 && dx && IsVertical(ctx) && fitted.ok()) {
      for (int k = 0; k < count; ++k) fitted[k] = dx[k];
      // The first character's room comes from the origin: it moves along the line.
      FitGlyphs(dc, text, count, fitted.get(), &y);
      return DrawUtf16(ctx, x, y, opts, clipPtr, text, count, fitted.get(), dy, r, perChar);
    }
    return DrawUtf16(ctx, x, y, opts, clipPtr, text, count, dx, dy, r, perChar);
  }
  if (cs == 2) {
    uint8_t probe[1024];
    if (ToFontCodePage(2, text, count, probe, sizeof probe) <= 0) return 0;
    if (lib.extCharFonts) {
      return DrawConvertedBytes(ctx, x, y, opts, clipPtr, text, count, dx, dy, r, perChar);
    }
    return DrawUtf16(ctx, x, y, opts, clipPtr, text, count, dx, dy, r, perChar);
  }
  if (NeedsExtFonts(&r.spec)) {
    return DrawConvertedBytes(ctx, x, y, opts, clipPtr, text, count, dx, dy, r, perChar);
  }
  YenForBackslash(&r.spec, text, count);
  return DrawUtf16(ctx, x, y, opts, clipPtr, text, count, dx, dy, r, perChar);
}

}  // namespace ovra::text

using namespace ovra::text;

extern "C" {

int TXIAPI TXIDrawText(TXIDC* ctx, int32_t x, int32_t y, int32_t options, const RECT* clip,
                       const char16_t* text, int32_t count, const int32_t* dx, const int32_t* dy,
                       uint32_t passOn) {
  return DrawTextImpl(ctx, x, y, options, clip, text, count, dx, dy, passOn, false);
}

int TXIAPI TXIDrawTextPlain(TXIDC* ctx, int32_t x, int32_t y, int32_t options,
                            const RECT* clip, const char16_t* text, int32_t count,
                            const int32_t* dx, const int32_t* dy, uint32_t passOn) {
  return DrawTextImpl(ctx, x, y, options, clip, text, count, dx, dy, passOn, true);
}

}  // extern "C"
