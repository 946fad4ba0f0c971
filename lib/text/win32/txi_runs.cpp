// Character runs: the fonts that runs of each class are set in, run-wise output and
// measurement, and the per-character output of rotated lines.
#include <cstring>

#include "lib/text/txi_charclass.h"
#include "lib/text/txi_codepage.h"
#include "lib/text/txi_fontrec.h"
#include "lib/text/txi_registry.h"
#include "lib/text/win32/txi_win32.h"

namespace ovra::text {

namespace {

// What one run is set in and handed to the system as.
struct RunText {
  // Each caller of PrepareRun owns this font: it selects the previous font back into the DC and
  // then deletes this one, in that order, because a font still selected cannot be deleted
  // properly.
  HFONT font = nullptr;  // a font made for the run, or 0 for the DC's font
  bool bytes = false;    // converted bytes (else UTF-16)
  uint8_t buf[1024];
  // Set only together with bytes. For a UTF-16 run it stays 0, so callers have to use their own
  // character count there.
  int length = 0;        // bytes or units
  uint32_t charSet = 0;  // for the lead-byte test of converted text
};

// Reads the ANSI form of the font, so the face name holds ANSI bytes and the record can go
// straight back to CreateFontIndirectA. Without a current font the result is all zero.
LOGFONTA DcLogFont(HDC dc) {
  LOGFONTA lf{};
  HGDIOBJ font = GetCurrentObject(dc, OBJ_FONT);
  if (font) GetObjectA(font, sizeof lf, &lf);
  return lf;
}

// Looks each unit up in two steps: the high byte picks a page, then 256 * page + low byte picks
// the code. With page 5 for 0x30, U+3042 reads entry 256 * 5 + 0x42 = 1346. Page 0, an index past
// the table, a zero code or no table at all gives the default character. Two-byte codes are stored
// low byte first, so 0xA082 is written as 82 A0, and one that no longer fits ends the output
// instead of being split.
int WideToTableCodes(const char16_t* text, int count, uint8_t* out, int cap, uint32_t table) {
  int n = 0;
  char def = static_cast<char>(W32().textMetricsCache.tmDefaultChar);
  const CodePageTable* t = table ? LoadCodePageTable(table, 0) : nullptr;
  for (int i = 0; i < count; ++i) {
    uint16_t v = 0;
    if (t) {
      char16_t u = text[i];
      uint16_t page = (u >> 8) < t->count ? t->entries[u >> 8] : 0;
      uint32_t k = 256u * page + (u & 0xFF);
      v = page && k < t->count ? t->entries[k] : 0;
    }
    if (v == 0) v = static_cast<uint8_t>(def);
    int need = v > 0xFF ? 2 : 1;
    if (n + need > cap) break;
    out[n++] = static_cast<uint8_t>(v & 0xFF);
    if (v > 0xFF) out[n++] = static_cast<uint8_t>(v >> 8);
  }
  return n;
}

// Moves every unit through EudcToBaseArea into a scratch copy and converts that copy to the ANSI
// code page. A failed allocation returns 0, which PrepareRun treats as a failed run. A zero
// default character is passed as null, not as a pointer to a zero byte.
int EudcAreaToMultiByte(const char16_t* text, int count, uint8_t* out, int cap) {
  ScratchArray<char16_t> base(count);
  if (!base.ok()) return 0;
  for (int i = 0; i < count; ++i) base[i] = EudcToBaseArea(text[i]);
  char def = static_cast<char>(W32().textMetricsCache.tmDefaultChar);
  int limit = cap < 2 * count ? cap : 2 * count;
  return TxiWideCharToMultiByte(kCpAnsi, 0, base.get(), count, out, limit, def ? &def : nullptr,
                                nullptr, nullptr);
}

bool IsBoldStyle(const TXIDC* ctx) { return (ctx->spec.flags & kFfStyleMask) == kFfStyleBold ||
                                            (ctx->spec.flags & kFfStyleMask) == kFfStyleBoldItalic; }

// The run font and text of one run, by its class. Returns false when a conversion yields
// nothing.
bool PrepareRun(TXIDC* ctx, uint8_t cls, const char16_t* text, int count, const char* baseFace,
                RunText* run) {
  HDC dc = DcOf(ctx);
  const TxiLibState& lib = Lib();
  // Starting from the DC's own font carries height, escapement and other fields that a branch
  // leaves alone over into the run font.
  LOGFONTA lf = DcLogFont(dc);
  bool makeFont = false;
  run->charSet = lf.lfCharSet;
  if (cls == kClassExtended) {
    std::string companion = CompanionFaceOf(kCompanionKanji, baseFace);
    if (!companion.empty()) {
      uint32_t table = 0;
      LOGFONTA member{};
      FaceCharSet(companion.c_str(), &table, &member);
      SetFace(&lf, companion.c_str());
      lf.lfCharSet = member.lfCharSet;
      if (IsBoldStyle(ctx)) lf.lfWeight += 300;
      makeFont = true;
      run->charSet = member.lfCharSet;
      // Only a companion face that reports a table gets converted bytes; otherwise the run stays
      // UTF-16 and just the font changes.
      if (table) {
        run->bytes = true;
        run->length = WideToTableCodes(text, count, run->buf, sizeof run->buf, table);
      }
    }
  } else if (cls >= kClassEudc1 && cls <= kClassEudc3) {
    // The offset turns kClassEudc1 into companion 1, the next class into 2, and so on.
    std::string companion = CompanionFaceOf(cls - kClassEudc1 + 1, baseFace);
    if (!companion.empty()) {
      SetFace(&lf, companion.c_str());
      lf.lfCharSet = 128;
      lf.lfWeight = IsBoldStyle(ctx) ? 700 : 400;
      makeFont = true;
    }
    // Conversion happens with or without a companion face; without one the bytes are drawn in the
    // DC's own font.
    run->bytes = true;
    run->charSet = 128;
    run->length = EudcAreaToMultiByte(text, count, run->buf, sizeof run->buf);
  } else if (cls == kClassMakerSymbol) {
    TXIFONTINFO mark{};
    TxiGetKelvFont(0x10001, &mark);
    SetFace(&lf, reinterpret_cast<const char*>(mark.spec.face));
    lf.lfCharSet = 2;
    lf.lfWeight = IsBoldStyle(ctx) ? 700 : 400;
    makeFont = true;
    run->bytes = true;
    run->charSet = 2;
    // This call is given no buffer size, so the count itself is capped at 1024, the size of buf.
    run->length = ToSymbolFontBytes(text, count < 1024 ? count : 1024, run->buf);
  } else if (cls == 128 || cls == lf.lfCharSet) {
    // The DC's font already serves this class, so no font is made, and only the Windows 9x
    // platform needs the text as bytes.
    if (lib.win9xPlatform) {
      run->bytes = true;
      run->length = ToFontCodePage(lf.lfCharSet, text, count, run->buf, sizeof run->buf);
    }
  } else {
    if (ChooseRunFont(&lf, cls, ctx)) makeFont = true;
    // Read back after ChooseRunFont, which may settle on a character set other than the class
    // asked for.
    run->charSet = lf.lfCharSet;
    if (lib.win9xPlatform) {
      run->bytes = true;
      run->length = ToFontCodePage(cls, text, count, run->buf, sizeof run->buf);
    }
  }
  // Leaves before any font is created, so a caller that gets false has nothing to restore or
  // delete.
  if (run->bytes && run->length <= 0) return false;
  // If creation fails, the handle stays null and callers draw the run in the font already
  // selected.
  if (makeFont) run->font = CreateFontIndirectA(&lf);
  return true;
}

// Widths of the characters of a run in the font selected (one entry per UTF-16 unit, or per
// converted character).
int RunWidths(HDC dc, const RunText& run, const char16_t* text, int count, int32_t* widths) {
  if (!run.bytes) {
    for (int i = 0; i < count; ++i) {
      INT w = 0;
      GetCharWidth32W(dc, text[i], text[i], &w);
      widths[i] = w;
    }
    return count;
  }
  int n = 0;
  // Steps by converted character, not by byte. Bytes 82 A0 41 in character set 128 give code
  // 0x82A0 as entry 0 and 0x41 as entry 1.
  for (int i = 0; i < run.length && n < count; ++n) {
    UINT code = run.buf[i];
    int used = 1;
    if (i + 1 < run.length && IsLeadByteOfCharSet(run.charSet, run.buf[i])) {
      code = (code << 8) | run.buf[i + 1];
      used = 2;
    }
    INT w = 0;
    GetCharWidth32A(dc, code, code, &w);
    widths[n] = w;
    i += used;
  }
  // Callers read up to count entries, so those without a converted character are set to 0 instead
  // of being left undefined.
  for (int k = n; k < count; ++k) widths[k] = 0;
  return n;
}

// Draws one run at (x, y); returns its width.
int32_t OutputOneRun(TXIDC* ctx, uint8_t cls, int32_t x, int32_t y, UINT options,
                     const RECT* clip, const char16_t* text, int count, const int32_t* dx,
                     const char* baseFace, bool* failed) {
  HDC dc = DcOf(ctx);
  RunText run;
  if (!PrepareRun(ctx, cls, text, count, baseFace, &run)) {
    *failed = true;
    return 0;
  }
  HGDIOBJ previous = run.font ? SelectObject(dc, run.font) : nullptr;
  TXIFONTLAYOUT layout;
  CurrentRecords(ctx, nullptr, &layout, nullptr);
  uint32_t align = layout.align;
  // Right (2) or centred (6) alignment overrides the 0x60 anchor bits; PlaceChars applies the same
  // rule.
  if (align & 6) align &= ~0x60u;
  int anchor = align & 0x60;
  int units = run.bytes ? run.length : count;
  ScratchArray<int32_t> widths(count + 1);
  ScratchArray<INT> adv(run.bytes ? run.length : count);
  if (!widths.ok() || !adv.ok()) {
    *failed = true;
    if (run.font) {
      SelectObject(dc, previous);
      DeleteObject(run.font);
    }
    return 0;
  }
  RunWidths(dc, run, text, count, widths.get());
  int32_t ox = 0;
  // Shifts the run so that x marks the right edge (0x20) or the middle (0x60) of its first
  // character: with a width of 20 it moves left by 20 or 10.
  if (anchor == 0x20) ox = -widths[0];
  if (anchor == 0x60) ox = -widths[0] / 2;
  TEXTMETRICA tm = MetricsOf(dc);
  int32_t oy = VerticalOffset(tm, align);
  const INT* advPtr = nullptr;
  if (dx) {
    // One advance per byte of converted text: a lead byte takes it, its trail byte 0.
    if (run.bytes) {
      int unit = 0;
      for (int i = 0; i < run.length; ++i) {
        // Converted text that splits into more characters than count gets advance 0 for the
        // surplus, so dx is not read past its end.
        adv[i] = unit < count ? dx[unit] : 0;
        if (i + 1 < run.length && IsLeadByteOfCharSet(run.charSet, run.buf[i])) adv[++i] = 0;
        ++unit;
      }
    } else {
      for (int i = 0; i < count; ++i) adv[i] = dx[i];
    }
    // Here dx gives distances between anchor points, while the system wants distances between left
    // edges. For anchor 0x20, widths 20 and 12 and dx 30, the advance becomes 30 + 20 - 12 = 38:
    // the first character starts at x - 20, the second at x + 18, and its right edge lands on x +
    // 30. The last advance has no successor and stays as given.
    if (anchor == 0x20 || anchor == 0x60) {
      int pos = 0;
      for (int c = 0; c + 1 < count && pos < units; ++c) {
        adv[pos] += anchor == 0x20 ? widths[c] - widths[c + 1] : widths[c] / 2 - widths[c + 1] / 2;
        pos += (run.bytes && pos + 1 < run.length && IsLeadByteOfCharSet(run.charSet, run.buf[pos])) ? 2 : 1;
      }
    }
    advPtr = adv.get();
  }
  // Explicit advances carry the whole spacing, so the DC's extra is zeroed for the output and put
  // back afterwards. The extent below is then measured without the extra too, which does not
  // matter because OutputRunsByClass sums dx instead of using the returned width.
  int oldExtra = advPtr ? SetTextCharacterExtra(dc, 0) : 0;
  SIZE size{};
  if (run.bytes) {
    ExtTextOutA(dc, x + ox, y + oy, options, clip, reinterpret_cast<const char*>(run.buf),
                static_cast<UINT>(run.length), advPtr);
    GetTextExtentPoint32A(dc, reinterpret_cast<const char*>(run.buf), run.length, &size);
  } else {
    ExtTextOutW(dc, x + ox, y + oy, options, clip, reinterpret_cast<const wchar_t*>(text),
                static_cast<UINT>(count), advPtr);
    GetTextExtentPoint32W(dc, reinterpret_cast<const wchar_t*>(text), count, &size);
  }
  if (advPtr) SetTextCharacterExtra(dc, oldExtra);
  if (run.font) {
    SelectObject(dc, previous);
    DeleteObject(run.font);
  }
  return size.cx;
}

}  // namespace

// Judges the font currently selected in the DC. The 86 bytes reach just to the end of the code
// page range fields of the OS/2 table, and the length actually read is passed on for shorter
// tables. A font with no such table gives false.
bool FontHasCodePage(TXIDC* ctx, uint32_t charSet) {
  uint8_t os2[86] = {};
  const DWORD tag = 0x322F534F;  // "OS/2"
  DWORD got = GetFontData(DcOf(ctx), tag, 0, os2, sizeof os2);
  if (got == GDI_ERROR) return false;
  return Os2DeclaresCharSet(os2, got, charSet);
}

// Returns true when lf was changed and a font must be made from it, false when the DC's own font
// can show the class and lf is untouched.
bool ChooseRunFont(LOGFONTA* lf, uint8_t c, TXIDC* ctx) {
  const TxiLibState& lib = Lib();
  bool dEastAsian = IsEastAsian(lf->lfCharSet);
  bool cEastAsian = IsEastAsian(c);
  if (lib.win9xPlatform) {
    if (dEastAsian && !cEastAsian) lf->lfPitchAndFamily = (lf->lfPitchAndFamily & 0xF0) | VARIABLE_PITCH;
    if (dEastAsian && c == 134) SetFace(lf, "\x82\x75\x82\x77\x95\xbd\x90\xac\x96\xbe\x92\xa9\x91\xcc\x57\x33");
    // The mask 0xB0 also drops bit 0x40 of the family, so 0x42 (script, variable pitch) becomes
    // 0x01 (no family, fixed pitch).
    if (!dEastAsian && cEastAsian) lf->lfPitchAndFamily = (lf->lfPitchAndFamily & 0xB0) | FIXED_PITCH;
    lf->lfCharSet = c;
    return true;
  }
  if (!cEastAsian) {
    // The DC's font is kept only if neither side is East Asian and the font itself declares the
    // character set.
    if (!dEastAsian && FontHasCodePage(ctx, c)) return false;
    // An empty face name leaves the choice to the system's font mapper, guided by the remaining
    // fields.
    lf->lfCharSet = 0;
    lf->lfFaceName[0] = 0;
    return true;
  }
  lf->lfCharSet = c;
  FindFallbackFaces(c);
  const Win32State& w = W32();
  switch (c) {
    case 129: SetFace(lf, w.fallbackFaces[0]); break;
    case 134: {
      const char* vx = "\x82\x75\x82\x77\x95\xbd\x90\xac\x96\xbe\x92\xa9\x91\xcc\x57\x33";
      SetFace(lf, FaceCharSet(vx, nullptr, nullptr) ? vx : w.fallbackFaces[1]);
      break;
    }
    case 136: SetFace(lf, w.fallbackFaces[2]); break;
    default:
      // Any other East Asian set ends up as 128, whatever class was asked for.
      lf->lfCharSet = 128;
      SetFace(lf, "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e");
      break;
  }
  return true;
}

// Splits the text into stretches of equal class and draws them one after another. The straight
// path reads classes without a null check, whereas the rotated path accepts null. Returns 0 at the
// first run that fails, leaving the earlier runs drawn.
int OutputRunsByClass(TXIDC* ctx, int32_t x, int32_t y, uint32_t options, const RECT* clip,
                      const char16_t* text, int count, const int32_t* dx, const int32_t* dy,
                      const uint8_t* classes) {
  HDC dc = DcOf(ctx);
  TXIFONTLAYOUT layout;
  TXIFONTSCALE scale;
  CurrentRecords(ctx, nullptr, &layout, &scale);
  LoadLineAngle(layout.angle);
  if (layout.angle != 0 || (scale.realFlags & 0xFF000000u) || dy) {
    // A line sent this way only because of its dy offsets keeps its characters unturned; otherwise
    // the angle comes from the scale record.
    LoadCharAngle(dy && layout.angle == 0 && !(scale.realFlags & 0xFF000000u)
                      ? 0
                      : EscapementOf(scale.rotation));
    return OutputCharsRotated(ctx, x, y, options, clip, text, count, dx, dy, classes);
  }
  LoadCharAngle(0);
  char baseFace[LF_FACESIZE] = {};
  // Taken before any run font is selected, since the companion faces are looked up by the DC's own
  // face.
  GetTextFaceA(dc, sizeof baseFace, baseFace);
  bool vertical = (layout.dirFlags & 1) != 0;
  int32_t offset = 0;
  // Keeps the opaque and clipping flags and drops higher ones such as ETO_GLYPH_INDEX, which would
  // make the system read the text as glyph numbers.
  UINT opts = options & 0xF;
  for (int start = 0; start < count;) {
    int end = start + 1;
    while (end < count && classes[end] == classes[start]) ++end;
    bool failed = false;
    int32_t runX = vertical ? x : x + offset;
    int32_t runY = vertical ? y + offset : y;
    int32_t width = OutputOneRun(ctx, classes[start], runX, runY, opts, clip, text + start,
                                 end - start, dx ? dx + start : nullptr, baseFace, &failed);
    if (failed) return 0;
    // With dx given, the next run starts where the advances say, not where the drawn text ends.
    if (dx) {
      width = 0;
      for (int k = start; k < end; ++k) width += dx[k];
    }
    offset += width;
    // Only the first run may fill the background rectangle; a later fill would wipe out the runs
    // already drawn.
    opts &= ~static_cast<UINT>(ETO_OPAQUE);
    start = end;
  }
  return 1;
}

namespace {

// The placement of rotated characters: one output per character, each at the point
// its centre would have on the rotated line.
template <typename WidthFn, typename DrawFn>
int PlaceChars(TXIDC* ctx, int32_t x, int32_t y, uint32_t options, int count, const int32_t* dx,
               const int32_t* dy, WidthFn widthOf, DrawFn drawAt, int32_t lineWidth) {
  HDC dc = DcOf(ctx);
  TXIFONTSPEC spec;
  TXIFONTLAYOUT layout;
  TXIFONTSCALE scale;
  CurrentRecords(ctx, &spec, &layout, &scale);
  uint32_t align = layout.align;
  int horizontal = align & 6;
  if (horizontal) align &= ~0x60u;
  int anchor = align & 0x60;
  TEXTMETRICA tm = MetricsOf(dc);
  int32_t A = tm.tmAscent, D = tm.tmDescent, L = tm.tmInternalLeading;
  bool eastAsian = IsEastAsian(tm.tmCharSet);
  int32_t e = dx ? 0 : ScaleCharExtra(ctx, ctx->info.charExtra);
  bool upright = (scale.realFlags & kRealNearVertical) != 0;
  const Win32State& w = W32();
  // The sines and cosines come from shared state, not from the records read above, so they must
  // already belong to this line. OutputRunsByClass calls LoadLineAngle and LoadCharAngle
  // beforehand; OutputCharsRotated and OutputBytesPerChar load nothing themselves.
  double c0 = w.lineCos, s0 = w.lineSin, rc = w.charCos, rs = w.charSin;

  if (horizontal) {
    int32_t W = lineWidth;
    if (upright) {
      int32_t k = layout.charExtra;
      int n = 0;
      if (count > 0) n = count;  // one cell per character along an upright line
      // Upright lines advance by body height, not width: 5 characters with A 16, D 4, L 4 and no
      // extra take 5 * 16 = 80.
      W = n * (k + A + D - L);
    }
    // Moves the start back along the line by its full length, or by half when centred. With length
    // 100 at 90 degrees the line runs upwards, so y grows by 100 and the line ends at the original
    // point.
    int32_t sx = RoundHalfAway(W * c0), sy = RoundHalfAway(W * s0);
    if (horizontal == TA_CENTER) {
      sx /= 2;
      sy /= 2;
    }
    x -= sx;
    y += sy;
  }
  int32_t f = 0, g = 0;
  int32_t c = (A + L + D + 1) / 2;
  if (upright) {
    g = anchor == 0x20 ? (L - A - D) / 2 : anchor == 0x60 ? 0 : (A - L + D) / 2;
    if ((align & 0x80) && !eastAsian) c = c - D + ((A - D + L) * 124 + 512) / 1024;
  } else if (align & 0x80) {
    f = 0;
    // Raises the centre line for fonts that are not East Asian: with A 16, D 4 and L 4, c goes
    // from 12 to 12 - 4 + 2 = 10.
    if (!eastAsian) c = c - D + ((A - D + L) * 124 + 512) / 1024;
  } else {
    // f is the distance across the line from y to the character's centre. With A 16, D 4 and L 4
    // it is -8 for bottom, -4 for baseline and 8 for top alignment; less c = 12, an unrotated cell
    // starts at y - 20, y - 16 or y - 4, the last leaving the internal leading above y.
    switch (align & 0x18) {
      case 0x08: f = (L - A - D) / 2; break;
      case 0x18: f = (L - A + D) / 2; break;
      default: f = (A - L + D) / 2; break;
    }
  }
  // Per-character output ignores the DC's horizontal alignment (the line was moved above).
  UINT oldAlign = SetTextAlign(dc, GetTextAlign(dc) & ~static_cast<UINT>(TA_RIGHT | TA_CENTER));
  int32_t l = 0;
  UINT opts = options & 0xF;
  for (int i = 0; i < count; ++i) {
    int32_t wi = widthOf(i);
    int32_t wn = i + 1 < count ? widthOf(i + 1) : wi;
    int32_t v = dy ? dy[i] : 0;
    int32_t o = (wi + 1) / 2;
    if (!upright) {
      // On ordinary lines the width lies along the line, so g follows each character. On upright
      // lines g was fixed above from the body height, and it is the width that sets f.
      g = anchor == 0x20 ? -wi / 2 : anchor == 0x60 ? 0 : wi / 2;
    } else if (align & 0x80) {
      f = 0;
    } else {
      switch (align & 0x18) {
        case 0x18:
          f = (D - A - L) / 2;
          o = w.charAngle < 2251 ? (A + D - L + 1) / 2 : wi + (L - A - D) / 2;
          break;
        case 0x08: f = -wi / 2; break;
        default: f = wi / 2; break;
      }
    }
    int32_t px = RoundHalfAway(l * c0 + v * s0), py = RoundHalfAway(v * c0 - l * s0);
    // Adding l and v here and taking px and py off again leaves the vector from the character's
    // corner to its centre (o, c), turned by the line angle, apart from rounding.
    double cy = c + v, cx = l + o;
    int32_t Cy = RoundHalfAway(cy * c0 - cx * s0) - py;
    int32_t Cx = RoundHalfAway(cx * c0 + cy * s0) - px;
    int32_t K = RoundHalfAway(Cy * rc - Cx * rs);
    int32_t ox = l + g, oy = v + f;
    // Finds the centre's place on the turned line, then steps back by the centre vector turned by
    // the character angle as well. With both angles 0, no anchor and width 20, g and o are both
    // 10, so X is simply x + l.
    int32_t X = x + RoundHalfAway(ox * c0 + oy * s0) - RoundHalfAway(Cx * rc + Cy * rs);
    int32_t Y = y + RoundHalfAway(oy * c0 - ox * s0) - K;
    if (!drawAt(i, X, Y, opts)) {
      SetTextAlign(dc, oldAlign);
      return 0;
    }
    opts &= ~static_cast<UINT>(ETO_OPAQUE);
    if (dx) {
      l += dx[i];
    } else if (upright) {
      l += A + D - L;
    } else if (anchor == 0x20) {
      // The step must bring the next anchor point into place. Widths 20 and 12 step by 12 for
      // right edges and by (20 + 12) / 2 = 16 for middles; either way the second character begins
      // where the first ends.
      l += wn;
    } else if (anchor == 0x60) {
      l += (wi + wn) / 2;
    } else {
      l += wi;
    }
    l += e;
  }
  SetTextAlign(dc, oldAlign);
  return 1;
}

}  // namespace

int OutputCharsRotated(TXIDC* ctx, int32_t x, int32_t y, uint32_t options, const RECT* clip,
                       const char16_t* text, int count, const int32_t* dx, const int32_t* dy,
                       const uint8_t* classes) {
  HDC dc = DcOf(ctx);
  char baseFace[LF_FACESIZE] = {};
  GetTextFaceA(dc, sizeof baseFace, baseFace);
  int32_t lineWidth = 0;
  if (dx) {
    for (int i = 0; i < count; ++i) lineWidth += dx[i];
  } else {
    SIZE s{};
    GetTextExtentPoint32W(dc, reinterpret_cast<const wchar_t*>(text), count, &s);
    lineWidth = s.cx;
  }
  // Widths and output of one character, in its run font when classes are given.
  auto withRunFont = [&](int i, auto body) -> int {
    // Selects the run font for a single call of body and deletes it again. PlaceChars may
    // therefore cause the same character's font to be made three times: as the next width, as its
    // own width and for drawing.
    if (!classes) return body(RunText{}, false);
    RunText run;
    if (!PrepareRun(ctx, classes[i], text + i, 1, baseFace, &run)) return body(RunText{}, true);
    HGDIOBJ previous = run.font ? SelectObject(dc, run.font) : nullptr;
    int result = body(run, false);
    if (run.font) {
      SelectObject(dc, previous);
      DeleteObject(run.font);
    }
    return result;
  };
  auto widthOf = [&](int i) -> int32_t {
    return withRunFont(i, [&](const RunText& run, bool failed) -> int {
      // A width of 0 does not stop the line by itself; the drawing call for the same character
      // fails too and makes PlaceChars return 0.
      if (failed) return 0;
      int32_t w = 0;
      RunWidths(dc, run, text + i, 1, &w);
      return w;
    });
  };
  auto drawAt = [&](int i, int32_t X, int32_t Y, UINT opts) -> bool {
    return withRunFont(i, [&](const RunText& run, bool failed) -> int {
      if (failed) return 0;
      if (run.bytes) {
        return ExtTextOutA(dc, X, Y, opts, clip, reinterpret_cast<const char*>(run.buf),
                           static_cast<UINT>(run.length), nullptr);
      }
      return ExtTextOutW(dc, X, Y, opts, clip, reinterpret_cast<const wchar_t*>(text + i), 1,
                         nullptr);
    }) != 0;
  };
  return PlaceChars(ctx, x, y, options, count, dx, dy, widthOf, drawAt, lineWidth);
}

int OutputBytesPerChar(TXIDC* ctx, int32_t x, int32_t y, uint32_t options, const RECT* clip,
                       const uint8_t* bytes, int count, const int32_t* dx, const int32_t* dy) {
  HDC dc = DcOf(ctx);
  TXIFONTSPEC spec;
  CurrentRecords(ctx, &spec, nullptr, nullptr);
  // Characters: a lead byte and its trail form one character of two bytes.
  ScratchArray<int> starts(count + 1);
  ScratchArray<int32_t> cdx(count), cdy(count);
  if (!starts.ok() || !cdx.ok() || !cdy.ok()) return 0;
  int n = 0;
  // Bytes 82 A0 41 with dx 20, 0, 10 become two characters: starts 0 and 2, advances 20 and 10. A
  // lead byte at the very end counts as a character of one byte.
  for (int i = 0; i < count; ++n) {
    starts[n] = i;
    int len = (i + 1 < count && IsLeadByteOfCharSet(spec.charSet, bytes[i])) ? 2 : 1;
    cdx[n] = 0;
    cdy[n] = 0;
    for (int k = 0; k < len; ++k) {
      if (dx) cdx[n] += dx[i + k];
      if (dy) cdy[n] += dy[i + k];
    }
    i += len;
  }
  // The closing entry lets widthOf and drawAt take a length as starts[i + 1] - starts[i] for the
  // last character too.
  starts[n] = count;
  int32_t lineWidth = 0;
  if (dx) {
    for (int i = 0; i < n; ++i) lineWidth += cdx[i];
  } else {
    SIZE s{};
    GetTextExtentPoint32A(dc, reinterpret_cast<const char*>(bytes), count, &s);
    lineWidth = s.cx;
  }
  auto widthOf = [&](int i) -> int32_t {
    UINT code = bytes[starts[i]];
    if (starts[i + 1] - starts[i] == 2) code = (code << 8) | bytes[starts[i] + 1];
    INT w = 0;
    GetCharWidth32A(dc, code, code, &w);
    return w;
  };
  auto drawAt = [&](int i, int32_t X, int32_t Y, UINT opts) -> bool {
    return ExtTextOutA(dc, X, Y, opts, clip, reinterpret_cast<const char*>(bytes + starts[i]),
                       static_cast<UINT>(starts[i + 1] - starts[i]), nullptr) != 0;
  };
  return PlaceChars(ctx, x, y, options, n, dx ? cdx.get() : nullptr, dy ? cdy.get() : nullptr,
                    widthOf, drawAt, lineWidth);
}

int ExtentByRuns(TXIDC* ctx, const char16_t* text, int count, SIZE* size, const uint8_t* classes) {
  HDC dc = DcOf(ctx);
  size->cx = size->cy = 0;
  if (!classes) {
    GetTextExtentPoint32W(dc, reinterpret_cast<const wchar_t*>(text), count, size);
    // Only the path without classes swaps width and height, and only for a vertical font that is
    // not TrueType.
    if (IsVertical(ctx) && !(W32().textMetricsCache.tmPitchAndFamily & TMPF_TRUETYPE)) {
      std::swap(size->cx, size->cy);
    }
    return 1;
  }
  char baseFace[LF_FACESIZE] = {};
  GetTextFaceA(dc, sizeof baseFace, baseFace);
  for (int start = 0; start < count;) {
    int end = start + 1;
    while (end < count && classes[end] == classes[start]) ++end;
    RunText run;
    // On failure size keeps the total of the runs measured so far, so it is valid only when 1 is
    // returned.
    if (!PrepareRun(ctx, classes[start], text + start, end - start, baseFace, &run)) return 0;
    HGDIOBJ previous = run.font ? SelectObject(dc, run.font) : nullptr;
    SIZE s{};
    if (run.bytes) {
      GetTextExtentPoint32A(dc, reinterpret_cast<const char*>(run.buf), run.length, &s);
    } else {
      GetTextExtentPoint32W(dc, reinterpret_cast<const wchar_t*>(text + start), end - start, &s);
    }
    if (run.font) {
      SelectObject(dc, previous);
      DeleteObject(run.font);
    }
    // Runs lie side by side: extents of 30 x 16 and 20 x 18 combine to 50 x 18.
    size->cx += s.cx;
    if (s.cy > size->cy) size->cy = s.cy;
    start = end;
  }
  return 1;
}

// Fills one width per UTF-16 unit, run by run. Without classes the whole text is a single run in
// the DC's font. On a return of 0 the entries from the failed run onwards are not written.
int AdvancesByRuns(TXIDC* ctx, const char16_t* text, int count, int32_t* widths,
                   const uint8_t* classes) {
  HDC dc = DcOf(ctx);
  char baseFace[LF_FACESIZE] = {};
  GetTextFaceA(dc, sizeof baseFace, baseFace);
  for (int start = 0; start < count;) {
    int end = classes ? start + 1 : count;
    while (classes && end < count && classes[end] == classes[start]) ++end;
    RunText run;
    if (classes) {
      if (!PrepareRun(ctx, classes[start], text + start, end - start, baseFace, &run)) return 0;
    } else if (Lib().win9xPlatform) {
      run.bytes = true;
      run.charSet = DcLogFont(dc).lfCharSet;
      // Passing the whole text is right here because without classes the loop runs once, from 0 to
      // count.
      run.length = ToFontCodePage(run.charSet, text, count, run.buf, sizeof run.buf);
      if (run.length <= 0) return 0;
    }
    HGDIOBJ previous = run.font ? SelectObject(dc, run.font) : nullptr;
    RunWidths(dc, run, text + start, end - start, widths + start);
    if (run.font) {
      SelectObject(dc, previous);
      DeleteObject(run.font);
    }
    start = end;
  }
  return 1;
}

}  // namespace ovra::text
