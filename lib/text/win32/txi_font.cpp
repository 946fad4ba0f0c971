// Text fonts: font objects built from spec, layout and scale records, realised as system fonts
// for a context's device (vertical faces, line angle, character rotation, scaling), and the
// small exports that read and change their records.
#include <cstdlib>
#include <cstring>

#include "lib/text/txi_codepage.h"
#include "lib/text/txi_faces.h"
#include "lib/text/txi_fontrec.h"
#include "lib/text/txi_registry.h"
#include "lib/text/win32/txi_win32.h"

namespace ovra::text {

namespace {

bool StartsWith(const char* s, const char* prefix) {
  return std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}


// The first 60 bytes of a spec as a LOGFONTA with an ANSI face.
LOGFONTA LogFontOf(const TXIFONTSPEC& spec) {
  LOGFONTA lf;
  // The raw copy brings over the face bytes in the spec's own encoding, so the name is converted
  // to ANSI and written again below.
  std::memcpy(&lf, &spec, sizeof lf);
  char face[33];
  FaceToAnsi(spec.face, spec.nameEncoding, face, sizeof face);
  std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
  // At most 31 bytes are copied into the cleared field, which leaves its last byte as the
  // terminator.
  std::memcpy(lf.lfFaceName, face, strnlen(face, 31));
  return lf;
}

void PrefixAt(LOGFONTA* lf) {
  // A face that already has the prefix is left alone, so applying this twice does no harm.
  if (lf->lfFaceName[0] == '@') return;
  char face[32];
  std::memcpy(face, lf->lfFaceName, sizeof face);
  lf->lfFaceName[0] = '@';
  // Bytes 1 to 30 take the old name and byte 31 the terminator, so a name of 31 characters loses
  // its last one. The copy in face avoids an overlapping move.
  std::memcpy(lf->lfFaceName + 1, face, 30);
  lf->lfFaceName[31] = 0;
}

bool UsesSubstitute(const TXITEXTFONT* f, const TXIDC* ctx) {
  // A device font outside character set 128 is replaced by what the caller's device really
  // delivers. That takes a scaled height and a live DC, so a font built without a context keeps
  // its own face.
  return (f->spec.flags & kFfDevice) && f->spec.charSet != 128 && f->scale.height != 0 && ctx &&
         ctx->deviceKind == kDeviceCaller && DcOf(ctx);
}

// Vertical writing of the face: the "@" form of an East Asian face (on the Windows 95/98
// family some listed families become a standard face first), the vertical edit mark, or a
// refusal for the other mark faces. Returns false when the fast build must refuse.
bool VerticalFace(const TXIFONTSPEC& spec, LOGFONTA* lf, int32_t* extraRotation) {
  const TxiLibState& lib = Lib();
  uint32_t cs = lf->lfCharSet;
  if (IsEastAsian(cs)) {
    if (lib.win9xPlatform && (spec.flags & kFfVerticalReplace) && lf->lfItalic &&
        (StartsWith(lf->lfFaceName, kPrefixVx) || StartsWith(lf->lfFaceName, kPrefixHg) ||
         StartsWith(lf->lfFaceName, kPrefixDfg))) {
      // Bit 0x20 of the pitch and family byte picks the replacement: 0x31 gives the Gothic face,
      // 0x11 the Mincho face. This has to come before the prefix is added, because it overwrites
      // the name.
      SetFace(lf, (lf->lfPitchAndFamily & 0x20) ? kFaceMsGothic : kFaceMsMincho);
    }
    PrefixAt(lf);
  } else if (cs == 2) {
    int m = MarkIndexOfFace(reinterpret_cast<const uint8_t*>(lf->lfFaceName), 1);
    if (m == 1) {
      SetFace(lf, "@KelvEditMark");
    } else if (m >= 2 && m <= 5) {
      // These marks need their characters turned a further 90 degrees (900 tenths). The fast build
      // passes null because it cannot apply such a turn, and so gets the refusal. RealiseFull
      // passes a pointer and adds the value to the character rotation.
      if (!extraRotation) return false;
      *extraRotation += 900;
    }
  }
  // Other faces pass unchanged: vertical writing then comes from the turned line alone.
  return true;
}

// The fast build: a plain font straight from the records, or 0 when the records need the
// full realisation. *escapement receives the escapement used.
HFONT FastBuild(TXITEXTFONT* f, TXIDC* ctx, int32_t* escapement) {
  const TXIFONTSPEC& spec = f->spec;
  const TXIFONTSCALE& scale = f->scale;
  // Fonts with a companion of either class are left to RealiseFull, which can swap in the
  // companion face.
  if ((spec.flags & kFfHasCompanion) && (spec.flags & (kFfCompanion20 | kFfCompanion80))) {
    return nullptr;
  }
  // 1024 is the neutral scale, so any other value, a width or height factor, or a rotation needs
  // the full realisation.
  if (scale.widthNum || scale.heightNum || scale.realFlags || scale.rotation ||
      scale.hScale != 1024 || scale.vScale != 1024) {
    return nullptr;
  }
  LOGFONTA lf = LogFontOf(spec);
  if (UsesSubstitute(f, ctx)) {
    // The substitute is kept in the font as well as used here, and it replaces the whole LOGFONTA,
    // including the face and weight taken from the spec.
    MakeSubstituteSpec(DcOf(ctx), &spec, &f->substitute);
    f->hasSubstitute = true;
    lf = LogFontOf(f->substitute);
  }
  lf.lfWidth = lf.lfEscapement = lf.lfOrientation = 0;
  int32_t a = f->layout.angle;
  if (f->layout.dirFlags & 1) {
    if (!VerticalFace(spec, &lf, nullptr)) return nullptr;
    // A vertical line runs 90 degrees off the horizontal one, and angles are in tenths of a
    // degree. An angle of 0 becomes 900.
    a += 900;
  }
  int32_t esc = EscapementOf(a);
  lf.lfEscapement = lf.lfOrientation = esc;
  // A negative lfHeight asks Windows for a character height rather than a cell height, so a scale
  // height of 24 becomes -24. With no scale height, the spec's own height is used with its sign as
  // stored.
  int32_t height = scale.height != 0 ? (scale.height > 0 ? -scale.height : scale.height)
                                     : spec.height;
  if (ctx && HasLayout(ctx)) {
    int32_t w = 0, h = height;
    TransformPoint(ctx->layoutBlock.size, &w, &h);
    lf.lfWidth = w;
    height = h;
  }
  // Windows reads a height of 0 as "use a default size", so a size that came out as 0 is turned
  // into the smallest one instead.
  lf.lfHeight = height == 0 ? -1 : height;
  if (escapement) *escapement = esc;
  return CreateFontIndirectA(&lf);
}

void RememberFirstFont(TXIDC* ctx, HGDIOBJ displaced) {
  // Later selections leave this field alone once it is set, so it keeps the first handle displaced
  // from the DC. Without a DC the displaced handle is null and the field stays open.
  if (!ctx->firstFont) ctx->firstFont = static_cast<HFONT>(displaced);
}

void ApplyFontAttributes(TXIDC* ctx, TXITEXTFONT* f) {
  HDC dc = DcOf(ctx);
  ctx->info.align = f->align;
  ctx->info.charExtra = f->charExtra;
  // Without a DC the context's own align and spacing values are still updated. The DC state and
  // metrics are left out.
  if (!dc) return;
  // The mask keeps the update-position bit and the horizontal alignment. The vertical alignment
  // bits (0x18) go no further than the context's own copy.
  UINT before = SetTextAlign(dc, f->align & 7);
  ctx->alignBefore = before;
  // The move is requested just when the update-position mode is newly turned on. If the DC already
  // had it, its current position is left as it is.
  if ((f->align & TA_UPDATECP) && !(before & TA_UPDATECP)) ctx->state |= kStateMoveToOrigin;
  ctx->extraBefore = SetTextCharacterExtra(dc, ScaleCharExtra(ctx, f->charExtra));
  RefreshMetrics(dc);
}

void CopyRecordsToContext(TXIDC* ctx, const TXITEXTFONT* f) {
  ctx->spec = f->spec;
  ctx->layout = f->layout;
  ctx->scale = f->scale;
}

// Full realisation of a font for the context's device.
HFONT RealiseFull(TXIDC* ctx, TXITEXTFONT* f, int32_t* finalAngle) {
  HDC dc = DcOf(ctx);
  int32_t a = f->layout.angle;
  int32_t r = EscapementOf(f->scale.rotation);
  LOGFONTA lf = LogFontOf(f->spec);
  // In code mode 1 the companion face takes over, but size, angle, italic and weight still come
  // from the font's own spec.
  if (ctx->info.codeMode == 1 && (f->spec.flags & kFfHasCompanion) &&
      (f->spec.flags & (kFfCompanion20 | kFfCompanion80))) {
    std::string companion = CompanionFaceOf(kCompanionKanji, lf.lfFaceName);
    LOGFONTA member{};
    if (!companion.empty() && FaceCharSet(companion.c_str(), nullptr, &member)) {
      member.lfHeight = lf.lfHeight;
      member.lfWidth = lf.lfWidth;
      member.lfEscapement = lf.lfEscapement;
      member.lfOrientation = lf.lfOrientation;
      member.lfItalic = lf.lfItalic;
      // The bold style flag is turned into weight: 400 becomes 700.
      member.lfWeight = lf.lfWeight + ((f->spec.flags & kFfStyleBold) ? 300 : 0);
      lf = member;
    }
  }
  // This rebuilds the LOGFONTA from the substitute, so it overrides a companion chosen above.
  if (UsesSubstitute(f, ctx)) {
    MakeSubstituteSpec(dc, &f->spec, &f->substitute);
    f->hasSubstitute = true;
    lf = LogFontOf(f->substitute);
  }
  int32_t extraRotation = 0;
  if (f->layout.dirFlags & 1) {
    // The result can be ignored: with a non-null rotation pointer VerticalFace has no path that
    // returns false.
    VerticalFace(f->spec, &lf, &extraRotation);
    a += 900;
  }
  r = (r + extraRotation) % 3600;
  // The layout block holds its rotation in whole degrees, hence the factor 10: 90 adds 900.
  if (ctx->layoutBlock.flags & kLfRotation) a += 10 * ctx->layoutBlock.rotation;
  a = EscapementOf(a);
  // Windows gets the line angle plus the character rotation, while the caller receives the line
  // angle alone. A line at 2700 with characters turned 1800 gives 4500, wrapped to 900, and
  // reports 2700.
  int32_t esc = a + r;
  if (esc != 0) esc %= 3600;
  lf.lfEscapement = lf.lfOrientation = esc;
  *finalAngle = a;

  const TXIFONTSCALE& scale = f->scale;
  int32_t h = scale.height;
  int32_t widthNum = scale.widthNum;
  // A scale height takes precedence over the size in the spec. It is always made negative, so it
  // counts as a character height.
  if (h != 0) {
    if (HasLayout(ctx)) {
      int32_t x = h, y = h;
      TransformPoint(ctx->layoutBlock.size, &x, &y);
      lf.lfHeight = y == 0 ? -1 : -std::abs(y);
      // The width factor follows the horizontal stretch of the layout: a factor of 512 with height
      // 100 mapped to x = 200 becomes 1024. The 64-bit product keeps large values from
      // overflowing.
      if (widthNum) widthNum = static_cast<int32_t>(int64_t(widthNum) * x / h);
    } else {
      lf.lfWidth = 0;
      lf.lfHeight = -std::abs(h);
    }
  } else if (HasLayout(ctx)) {
    int32_t x = lf.lfWidth, y = lf.lfHeight;
    TransformPoint(ctx->layoutBlock.size, &x, &y);
    lf.lfWidth = x;
    lf.lfHeight = y;
  }
  if (lf.lfHeight == 0) lf.lfHeight = -1;

  HFONT font = nullptr;
  bool plainScale = scale.hScale == 1024 && scale.vScale == 1024;
  if (scale.realFlags == 0 && !(plainScale && !scale.widthNum && !scale.heightNum)) {
    // Equal factors keep the proportions, so scaling the height is enough and no DC is needed: -48
    // with a factor of 1536 becomes -72.
    if (plainScale && scale.widthNum == scale.heightNum) {
      lf.lfHeight = static_cast<int32_t>(int64_t(lf.lfHeight) * scale.heightNum / 1024);
      if (lf.lfHeight == 0) lf.lfHeight = -1;
    } else if (dc) {
      // Unequal scaling needs an absolute lfWidth, and that is an average character width. A trial
      // font is therefore selected to learn its natural width and height.
      HFONT trial = CreateFontIndirectA(&lf);
      HGDIOBJ old = SelectObject(dc, trial);
      TEXTMETRICA tm = MetricsOf(dc);
      // The trial font must leave the DC before it is deleted, because Windows does not delete a
      // font that is still selected.
      SelectObject(dc, old);
      DeleteObject(trial);
      if (widthNum || scale.heightNum) {
        // The products run in 64 bits and divide after each multiplication. A factor of 512 on an
        // average width of 20 with a neutral hScale gives 10. If just the height factor is set,
        // the width becomes 0 and Windows chooses it.
        lf.lfWidth = static_cast<int32_t>(int64_t(widthNum) * tm.tmAveCharWidth / 1024 *
                                          scale.hScale / 1024);
        lf.lfHeight = static_cast<int32_t>(int64_t(scale.heightNum) * tm.tmHeight / 1024 *
                                           scale.vScale / 1024);
      } else {
        lf.lfWidth = static_cast<int32_t>(int64_t(scale.hScale) * tm.tmAveCharWidth / 1024);
        lf.lfHeight = static_cast<int32_t>(int64_t(scale.vScale) * tm.tmHeight / 1024);
      }
      if (lf.lfHeight == 0) lf.lfHeight = -1;
    }
  }
  font = CreateFontIndirectA(&lf);
  // The flags set here end up in the font's scale record, which SelectTextFont copies to the
  // context afterwards.
  if (r != 0) {
    f->scale.realFlags |= kRealRotated;
    // Rotations less than 45 degrees away from 90 or 270 degrees count as near vertical. 900 and
    // 2700 qualify, while exactly 450 or 1350 does not.
    if ((r > 450 && r < 1350) || (r > 2250 && r < 3150)) {
      f->scale.realFlags |= kRealRotated | kRealNearVertical;
      int m = lf.lfCharSet == 2 ? MarkIndexOfFace(reinterpret_cast<const uint8_t*>(lf.lfFaceName), 1)
                                : -1;
      bool upright = IsEastAsian(lf.lfCharSet) || (m >= 1 && m <= 5);
      // For faces that do not stand upright in vertical text, baseline alignment (0x18) becomes
      // bottom alignment (8), so 0x19 turns into 0x09. The layout record must change too, because
      // SelectTextFont reloads align from it.
      if (!upright && (f->layout.align & 0x18) == 0x18) {
        f->layout.align = (f->layout.align & ~0x18u) | 8;
        f->align = f->layout.align;
      }
    }
  }
  return font;
}

}  // namespace

uint32_t ExtendedCharFlags(const char* faceIn) {
  const TxiLibState& lib = Lib();
  // Registry entries are looked up by the plain face name, so the vertical prefix is dropped
  // first.
  const char* face = faceIn[0] == '@' ? faceIn + 1 : faceIn;
  uint32_t flags = 0;
  int need = lib.win9xPlatform ? 2 : 3;
  std::u16string eudc = std::u16string(kFontKeyRoot) + u"EXTEUDC\\";
  // A long enough value under the System key sets the flag whatever the face is. The entry for the
  // face itself is the second way to get it.
  if (LongestValueBytes(eudc + u"System") >= need) flags |= kFfExtEudc;
  if (LongestValueBytes(eudc + AnsiToU16(face)) >= need) flags |= kFfExtEudc;
  std::string companion = CompanionFaceOf(kCompanionKanji, face);
  if (companion.size() > 1) {
    flags |= kFfExtEudc;
    int cls = FaceCompanionClass(companion.c_str(), nullptr);
    // The companion's class is recorded because FastBuild and RealiseFull both test these two
    // flags.
    if (cls == 32) flags |= kFfCompanion20;
    if (cls == 128) flags |= kFfCompanion80;
  }
  if (FaceIsListed(std::u16string(kFontKeyRoot) + u"EXTJIS", face, lib.win9xPlatform ? 2 : 2)) {
    flags |= kFfExtJis;
  }
  return flags;
}

void DeliveredFont(HDC dc, const LOGFONTA& lf, char face[LF_FACESIZE], TEXTMETRICA* tm) {
  // Windows may map a request to a different font. The name and metrics are read back from the DC
  // after selection, so they describe the font delivered and not the one asked for.
  HFONT font = CreateFontIndirectA(&lf);
  HGDIOBJ old = SelectObject(dc, font);
  // The name starts empty, so a failed query leaves an empty string.
  face[0] = 0;
  GetTextFaceA(dc, LF_FACESIZE, face);
  *tm = MetricsOf(dc);
  SelectObject(dc, old);
  DeleteObject(font);
}

void MakeSubstituteSpec(HDC dc, const TXIFONTSPEC* source, TXIFONTSPEC* out) {
  // The family flags may override the character set and pitch of the request. That happens on this
  // copy, and the source stays unchanged.
  TXIFONTSPEC src = *source;
  switch (src.flags & kFfFamilyMask) {
    case kFfFamilyMincho: src.charSet = 128; src.pitchAndFamily = 0x11; break;
    case kFfFamilyGothic: src.charSet = 128; src.pitchAndFamily = 0x31; break;
    case kFfFamilyWestern: src.charSet = 0; src.pitchAndFamily = 0x12; break;
    default: break;
  }
  LOGFONTA lf = LogFontOf(src);
  // The probe uses a fixed size and no angle, so the substitute's description does not depend on
  // the size in use.
  lf.lfHeight = -1024;
  lf.lfWidth = lf.lfEscapement = lf.lfOrientation = 0;
  char face[LF_FACESIZE] = {};
  TEXTMETRICA tm{};
  DeliveredFont(dc, lf, face, &tm);

  // The two records must be different objects: source->nameEncoding is read again at the end,
  // after this clears out.
  std::memset(out, 0, sizeof *out);
  out->nameEncoding = 1;
  out->weight = tm.tmWeight;
  out->italic = tm.tmItalic;
  out->charSet = tm.tmCharSet;
  // TMPF_FIXED_PITCH is set for variable-pitch fonts despite its name, so a set bit gives 2
  // (variable) and a clear one gives 1 (fixed).
  out->pitchAndFamily = static_cast<uint8_t>((tm.tmPitchAndFamily & 0xF0) |
                                             ((tm.tmPitchAndFamily & TMPF_FIXED_PITCH) ? 2 : 1));
  out->flags = (tm.tmPitchAndFamily & TMPF_TRUETYPE) ? kFfOutline : 0;
  if (out->charSet == 128) {
    out->flags |= kFfStyleRegular;
    out->coverage = 0x820001;
  } else {
    // Weight 400 gives style 1, or 2 when italic. Weight 700 gives 4, or 6 when italic.
    int style = (tm.tmWeight > 400 ? 4 : 1) + (tm.tmItalic ? (tm.tmWeight > 400 ? 2 : 1) : 0);
    out->flags |= StyleFlagsOfNumber(style == 5 ? 2 : style);
    out->coverage = (Lib().codePageSet & 0xFF) | 1;
  }
  SetSpecFace(out, face, source->nameEncoding == 1 ? 1 : 0);
}

TXITEXTFONT* NewSystemFont(TXIDC* ctx, const TXIFONTSPEC* spec, const TXIFONTLAYOUT* layout,
                           const TXIFONTSCALE* scale, bool changeCallerSpec,
                           TXIFONTSPEC* callerSpec) {
  auto* f = static_cast<TXITEXTFONT*>(HeapAllocZero(sizeof(TXITEXTFONT)));
  if (!f) return nullptr;
  f->spec = *spec;
  f->layout = *layout;
  f->scale = *scale;
  uint8_t cs = f->spec.charSet;
  // Any of coverage bits 1 to 7 forces character set 0: coverage 3 with set 128 ends up as 0.
  // Coverage 0x820001 has none of them and keeps its set. The default set 1 becomes 128.
  if ((f->spec.coverage & 0xFE) && cs != 0) {
    cs = 0;
  } else if (cs == 1) {
    cs = 128;
  }
  f->spec.charSet = cs;
  // The settled character set is also written to the caller's record, so the caller sees which set
  // was chosen.
  if (changeCallerSpec && callerSpec) callerSpec->charSet = cs;
  if (f->spec.nameEncoding != 1) {
    char face[33];
    FaceToAnsi(f->spec.face, f->spec.nameEncoding, face, sizeof face);
    SetSpecFace(&f->spec, face, 1);
  }
  int32_t esc = 0;
  // A null base is not an error here: it means the fast build refused, and SelectTextFont then
  // realises the font in full.
  f->base = FastBuild(f, ctx, &esc);
  f->current = f->base;
  f->align = f->layout.align;
  f->charExtra = f->layout.charExtra;
  return f;
}

void FreeTextFont(TXITEXTFONT* f) {
  if (!f) return;
  // The owner's back pointer is cleared first so that it does not point at freed memory.
  if (f->owner && f->owner->ownedFont == f) f->owner->ownedFont = nullptr;
  if (f->current) DeleteObject(f->current);
  // Base and current are often the same handle, and it must be deleted just once.
  if (f->base && f->base != f->current) DeleteObject(f->base);
  HeapFreeBlock(f);
}

TXITEXTFONT* SelectTextFont(TXIDC* ctx, TXITEXTFONT* font) {
  HDC dc = DcOf(ctx);
  // A font of the glyph engine has its own memory layout, so past this test it is read through
  // EngineFontView and none of the handle rebuilding below applies.
  if (font && font->engineFont) {
    auto* e = reinterpret_cast<EngineFontView*>(font);
    HGDIOBJ displaced = dc ? SelectObject(dc, e->handle) : nullptr;
    RememberFirstFont(ctx, displaced);
    TXITEXTFONT* previous = ctx->engineFont ? ctx->engineFont : ctx->textFont;
    ctx->previousFont = previous;
    if (dc) RefreshMetrics(dc);
    e->owner = ctx;
    ctx->ownedFont = font;
    ctx->engineFont = font;
    ctx->textFont = nullptr;
    std::memset(&ctx->spec, 0, sizeof ctx->spec);
    // The engine's font holds its records in another arrangement: 92 bytes of spec, with coverage
    // and the reserved word stored apart. They are put together into the context's spec here.
    std::memcpy(&ctx->spec, e->spec92, sizeof e->spec92);
    ctx->spec.coverage = e->coverage;
    ctx->spec.reserved = e->word100;
    ctx->layout = e->layout;
    if (ctx->spec.charSet == 128 && !(ctx->spec.flags & kFfHasCompanion)) {
      char face[33];
      FaceToAnsi(ctx->spec.face, ctx->spec.nameEncoding, face, sizeof face);
      ctx->spec.flags |= ExtendedCharFlags(face);
    }
    return previous;
  }

  if (font && font->base && font->stale) {
    // The records changed after the font was built: build it again from them.
    // The old handle goes only once the new one is selected; a font that now needs the full
    // realisation keeps it as its current handle until that replaces it.
    int32_t esc = 0;
    HFONT rebuilt = FastBuild(font, ctx, &esc);
    HFONT old = font->base;
    font->base = rebuilt;
    if (rebuilt) {
      if (dc) SelectObject(dc, rebuilt);
      if (font->current == old) font->current = rebuilt;
      if (old && old != font->current) DeleteObject(old);
    }
    font->align = font->layout.align;
    font->charExtra = font->layout.charExtra;
    font->stale = false;
  }
  // The quick path: a font with a base handle needs no device-dependent work beyond selecting it.
  if (font && font->base) {
    HGDIOBJ displaced = dc ? SelectObject(dc, font->base) : nullptr;
    RememberFirstFont(ctx, displaced);
    TXITEXTFONT* previous = ctx->engineFont ? ctx->engineFont : ctx->textFont;
    ctx->previousFont = previous;
    ctx->textFont = font;
    ctx->engineFont = nullptr;
    CopyRecordsToContext(ctx, font);
    // The spec copy reports the font the DC really holds (read back by TXIGetTextFont).
    ctx->spec.face[0] = 0;
    ApplyFontAttributes(ctx, font);
    // The context keeps the angle the line really runs at, so vertical writing is added to the
    // copied layout. For a sum of 0 the copied angle stands.
    int32_t a = font->layout.angle + ((font->layout.dirFlags & 1) ? 900 : 0);
    if (a != 0) ctx->layout.angle = EscapementOf(a);
    return previous;
  }

  TXITEXTFONT* target = font;
  // A null font means "realise the current one again", for example after the context's layout
  // changed. For an engine font there is nothing to rebuild here.
  if (!target) {
    if (ctx->engineFont) return ctx->previousFont;
    target = ctx->textFont;
    if (!target) return ctx->previousFont;
    if (target->base) {
      int32_t esc = 0;
      if (HFONT rebuilt = FastBuild(target, ctx, &esc)) {
        // The new handle is selected before the old base is deleted, because Windows does not
        // delete a font still selected in a DC.
        if (dc) SelectObject(dc, rebuilt);
        if (target->current == target->base) target->current = rebuilt;
        DeleteObject(target->base);
        target->base = rebuilt;
        if (dc) {
          SetTextCharacterExtra(dc, ScaleCharExtra(ctx, target->charExtra));
          RefreshMetrics(dc);
        }
        return ctx->previousFont;
      }
    }
  }

  int32_t finalAngle = 0;
  HFONT realised = RealiseFull(ctx, target, &finalAngle);
  // On failure the handles stay as they were. A newly requested font reports null, a refresh the
  // context's remembered previous font.
  if (!realised) return font ? nullptr : ctx->previousFont;
  HGDIOBJ displaced = dc ? SelectObject(dc, realised) : nullptr;
  HFONT old = target->current;
  target->current = realised;
  if (old && old != target->base) DeleteObject(old);
  // Once realised in full, the font gives up its base. Later selections then skip the quick path
  // and realise it again for the context at hand.
  if (old == target->base && old) {
    DeleteObject(old);
    target->base = nullptr;
  }
  target->align = target->layout.align;
  target->charExtra = target->layout.charExtra;
  // A refresh keeps the previous font and the spec and layout copies. The scale is copied because
  // the realisation may have added flags to it.
  if (!font) {
    ctx->scale = target->scale;
    ApplyFontAttributes(ctx, target);
    return ctx->previousFont;
  }
  RememberFirstFont(ctx, displaced);
  TXITEXTFONT* previous = ctx->engineFont ? ctx->engineFont : ctx->textFont;
  ctx->previousFont = previous;
  ctx->textFont = font;
  ctx->engineFont = nullptr;
  ctx->fontNumber = 0;
  CopyRecordsToContext(ctx, font);
  // This must follow the copy of the records, which would otherwise put the unadjusted layout
  // angle back.
  ctx->layout.angle = finalAngle;
  ApplyFontAttributes(ctx, font);
  // The font and context now point at each other, so freeing the font can clear the context's
  // side.
  font->owner = ctx;
  ctx->ownedFont = font;
  return previous;
}

void CurrentRecords(TXIDC* ctx, TXIFONTSPEC* spec, TXIFONTLAYOUT* layout, TXIFONTSCALE* scale) {
  // An empty face name marks a font selected through the quick path of SelectTextFont. Its
  // description is read from the handle the DC holds.
  bool readBack = ctx->spec.face[0] == 0;
  HDC dc = DcOf(ctx);
  LOGFONTA lf{};
  bool haveLf = false;
  if (readBack && dc) {
    HGDIOBJ font = GetCurrentObject(dc, OBJ_FONT);
    haveLf = font && GetObjectA(font, sizeof lf, &lf) == sizeof lf;
  }
  if (spec) {
    if (!readBack) {
      *spec = ctx->spec;
    } else {
      std::memset(spec, 0, sizeof *spec);
      if (haveLf) std::memcpy(spec, &lf, sizeof lf);
      // Size and escapement are reported through the scale and layout records, so the values from
      // the handle are dropped.
      spec->height = spec->width = spec->escapement = 0;
      spec->nameEncoding = 1;
      spec->flags = ctx->spec.flags;
      spec->coverage = ctx->spec.coverage;
      spec->reserved = ctx->spec.reserved;
      // Reading also updates the context: its spec takes over the character set of the selected
      // handle.
      if (haveLf) ctx->spec.charSet = lf.lfCharSet;
    }
  }
  if (layout) {
    *layout = ctx->layout;
    if (readBack && haveLf) {
      // The "@" prefix of the real face decides the vertical bit, whatever the stored layout says.
      if (lf.lfFaceName[0] == '@') {
        layout->dirFlags |= 1;
      } else {
        layout->dirFlags &= ~1u;
      }
    }
  }
  if (scale) *scale = ctx->scale;
}

}  // namespace ovra::text

using namespace ovra::text;

extern "C" {

TXITEXTFONT* TXIAPI TXINewTextFont(TXIDC* ctx, uint32_t kind, TXIFONTSPEC* spec,
                                   const TXIFONTLAYOUT* layout, const TXIFONTSCALE* scale,
                                   uint32_t v1, uint32_t v2, uint32_t v3) {
  LibLock lock;
  if (!ctx) return nullptr;
  // The pointer value 1 asks for a font without any context, whereas null is refused above.
  TXIDC* context = reinterpret_cast<uintptr_t>(ctx) == 1 ? nullptr : ctx;
  TxiLibState& lib = Lib();
  TXIFONTSPEC s = spec ? *spec : lib.defaultSpec;
  TXIFONTLAYOUT l = layout ? *layout : lib.defaultLayout;
  TXIFONTSCALE c = scale ? *scale : lib.defaultScale;
  // Bits 16 to 27 of kind select the form of the spec: 0x003C0000 gives 60 and 0x005C0000 gives
  // 92. Zero means a full spec, and other values are refused.
  uint32_t form = (kind >> 16) & 0xFFF;
  if (form == 60 || form == 92) {
    s.escapement = 0;
    s.coverage = 0;
    s.flags = kFfOutline;
    if (form == 92) {
      char face[33];
      FaceToAnsi(s.face, 0, face, sizeof face);
      SetSpecFace(&s, face, 1);
    }
    s.nameEncoding = 1;
    // With the scale height cleared, FastBuild takes the size from the spec's height.
    c.height = 0;
    // In these short forms a leading "@" is the request for vertical writing. It becomes the
    // direction flag and is stripped from the name. FastBuild adds the prefix back where the face
    // needs it.
    if (s.face[0] == '@') {
      l.dirFlags |= 1;
      std::memmove(s.face, s.face + 1, sizeof s.face - 1);
      s.face[sizeof s.face - 1] = 0;
    }
  } else if (form != 0) {
    return nullptr;
  }
  if (s.charSet == 128 && !(s.flags & kFfHasCompanion)) {
    char face[33];
    FaceToAnsi(s.face, s.nameEncoding, face, sizeof face);
    s.flags |= ExtendedCharFlags(face);
  }
  if (form == 0 && kind != 0) {
    // A font of the glyph engine.
    if (W32().glyphEngine && s.charSet == 1) {
      s.charSet = 128;
      if (spec) spec->charSet = 128;
    }
    if (!BindGlyphEngine()) return nullptr;
    if (s.nameEncoding != 1) {
      char face[33];
      FaceToAnsi(s.face, s.nameEncoding, face, sizeof face);
      SetSpecFace(&s, face, 1);
    }
    if ((l.dirFlags & 1) && s.charSet == 2 &&
        MarkIndexOfFace(s.face, 1) == 1) {
      SetSpecFace(&s, "@KelvEditMark", 1);
    }
    // The same conditions as in UsesSubstitute. The engine receives a single spec, so the
    // substitute has to replace it before the call.
    if ((s.flags & kFfDevice) && s.charSet != 128 && c.height != 0 && context &&
        context->deviceKind == kDeviceCaller && DcOf(context)) {
      TXIFONTSPEC sub;
      MakeSubstituteSpec(DcOf(context), &s, &sub);
      s = sub;
    }
    using NewFn = TXITEXTFONT*(WINAPI*)(TXIDC*, uint32_t, TXIFONTSPEC*, TXIFONTLAYOUT*,
                                        TXIFONTSCALE*, uint32_t, uint32_t, uint32_t);
    return ProcAs<NewFn>(W32().gyNewTextFont)(context, kind, &s, &l, &c, v1, v2, v3);
  }
  // Just the full form reports the settled character set back. Without a caller spec, that write
  // goes to the library's default spec.
  return NewSystemFont(context, &s, &l, &c, form == 0, spec ? spec : &lib.defaultSpec);
}

TXITEXTFONT* TXIAPI TXISelectTextFont(TXIDC* ctx, TXITEXTFONT* font) {
  LibLock lock;
  if (!ctx) return nullptr;
  return SelectTextFont(ctx, font);
}

int TXIAPI TXIDeleteTextFont(TXIDC* ctx, TXITEXTFONT* font) {
  LibLock lock;
  if (!ctx || !font) return 0;
  if (font->engineFont) {
    // An engine font has to be released by the engine. If that cannot be bound, the font is kept
    // and 0 is returned.
    if (!BindGlyphEngine()) return 0;
    using DeleteFn = void(WINAPI*)(TXIDC*, TXITEXTFONT*);
    ProcAs<DeleteFn>(W32().gyDeleteTextFont)(ctx, font);
    return 1;
  }
  if (font->owner) {
    if (font->owner->ownedFont == font) font->owner->ownedFont = nullptr;
    font->owner = nullptr;
  }
  FreeTextFont(font);
  return 1;
}

int TXIAPI TXIGetTextFont(TXIDC* ctx, uint32_t* number, TXIFONTSPEC* spec,
                          TXIFONTLAYOUT* layout, TXIFONTSCALE* scale, uint32_t, uint32_t,
                          uint32_t) {
  if (!ctx) return 0;
  if (number) *number = ctx->fontNumber;
  CurrentRecords(ctx, spec, layout, scale);
  return 1;
}

int TXIAPI TXISetSystemFont(const TXIFONTSPEC* spec, const TXIFONTLAYOUT* layout,
                            const TXIFONTSCALE* scale) {
  LibLock lock;
  TxiLibState& lib = Lib();
  // A null record leaves that default as it is. These defaults stand in wherever TXINewTextFont or
  // a setter is given null.
  if (spec) lib.defaultSpec = *spec;
  if (layout) lib.defaultLayout = *layout;
  if (scale) lib.defaultScale = *scale;
  return 1;
}

int TXIAPI TXIGetSystemFont(TXIFONTSPEC* spec, TXIFONTLAYOUT* layout, TXIFONTSCALE* scale) {
  TxiLibState& lib = Lib();
  if (spec) {
    // The character set follows the system code page, 936 giving 134 for example, and replaces any
    // set stored through TXISetSystemFont. The change is made in the library's defaults, so later
    // fonts built from them see it too.
    switch (lib.acpCodePage) {
      case 936: lib.defaultSpec.charSet = 134; break;
      case 950: lib.defaultSpec.charSet = 136; break;
      case 1252: lib.defaultSpec.charSet = 0; break;
      default: lib.defaultSpec.charSet = 128; break;
    }
    *spec = lib.defaultSpec;
  }
  if (layout) *layout = lib.defaultLayout;
  if (scale) *scale = lib.defaultScale;
  return 1;
}

static bool SelectedInOwner(const TXITEXTFONT* f) {
  // The setters below refuse a font while it is its owner's current text font. A font without an
  // owner counts as not selected.
  return f->owner && f->owner->textFont == f;
}

int TXIAPI TXISetFontSpec(TXITEXTFONT* f, const TXIFONTSPEC* spec) {
  LibLock lock;
  if (!f || SelectedInOwner(f)) return 0;
  f->spec = spec ? *spec : Lib().defaultSpec;
  // No handle is touched here: the mark makes the next SelectTextFont rebuild the base handle from
  // the new records.
  f->stale = true;
  return 1;
}

int TXIAPI TXISetFontLayout(TXITEXTFONT* f, const TXIFONTLAYOUT* layout) {
  LibLock lock;
  if (!f || SelectedInOwner(f)) return 0;
  f->layout = layout ? *layout : Lib().defaultLayout;
  f->stale = true;
  return 1;
}

int TXIAPI TXISetFontDirFlags(TXITEXTFONT* f, uint32_t value) {
  LibLock lock;
  if (!f || SelectedInOwner(f)) return 0;
  // Bit 0 requests vertical writing, which the next build turns into a vertical face and a line
  // turned by 900.
  f->layout.dirFlags = value;
  f->stale = true;
  return 1;
}

int TXIAPI TXISetFontDrawFlags(TXITEXTFONT* f, uint32_t value) {
  LibLock lock;
  if (!f || SelectedInOwner(f)) return 0;
  f->layout.drawFlags = value;
  f->stale = true;
  return 1;
}

int TXIAPI TXISetFontAngle(TXITEXTFONT* f, int32_t value) {
  LibLock lock;
  if (!f || SelectedInOwner(f)) return 0;
  f->layout.angle = value;
  f->stale = true;
  return 1;
}

int TXIAPI TXISetFontScale(TXITEXTFONT* f, uint32_t, const TXIFONTSCALE* scale) {
  LibLock lock;
  // Unlike the other setters, this one accepts a selected font. It returns 1 even when a null
  // argument means nothing was changed.
  if (f && scale) {
    f->scale = *scale;
    f->stale = true;
  }
  return 1;
}

TXITEXTFONT* TXIAPI TXIGetCurTextFont(TXIDC* ctx) { return ctx ? ctx->textFont : nullptr; }
TXITEXTFONT* TXIAPI TXIGetCurEngineFont(TXIDC* ctx) { return ctx ? ctx->engineFont : nullptr; }
int32_t TXIAPI TXIIsEngineFont(TXITEXTFONT* f) { return f ? int32_t(f->engineFont) : -1; }

int TXIAPI TXIGetFontSpec(TXITEXTFONT* f, TXIFONTSPEC* out) {
  if (!f || !out) return 0;
  *out = f->spec;
  return 1;
}

int TXIAPI TXIGetFontLayout(TXITEXTFONT* f, TXIFONTLAYOUT* out) {
  if (!f) return 0;
  if (out) *out = f->layout;
  return 1;
}

int32_t TXIAPI TXIGetFontDirFlags(TXITEXTFONT* f) { return f ? int32_t(f->layout.dirFlags) : -1; }
int32_t TXIAPI TXIGetFontDrawFlags(TXITEXTFONT* f) { return f ? int32_t(f->layout.drawFlags) : -1; }
// -1 stands for a null font, but a stored angle of -1 reads the same, so a caller that must tell
// them apart should check the pointer itself.
int32_t TXIAPI TXIGetFontAngle(TXITEXTFONT* f) { return f ? f->layout.angle : -1; }

int TXIAPI TXIGetFontScale(TXITEXTFONT* f, uint32_t, TXIFONTSCALE* out) {
  if (!f) return 0;
  if (out) *out = f->scale;
  return 1;
}

}  // extern "C"
