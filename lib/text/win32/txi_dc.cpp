// Text contexts: creation and deletion, binding of device contexts, and the small exports that
// set and read the DC attributes of a context.
#include <cstring>

#include "lib/text/txi_codepage.h"
#include "lib/text/txi_color.h"
#include "lib/text/win32/txi_win32.h"

namespace ovra::text {

// Declared ahead of the unnamed namespace because InitContext calls it there, before the
// definition further down.
int32_t SetTextColorImpl(TXIDC* ctx, uint32_t colour);

namespace {

// The composition of a context's layout may switch its DC's mapping.
class DcMappingSink : public MappingSink {
 public:
  explicit DcMappingSink(HDC dc) : dc_(dc) {}
  // The mode is set before the extents because GDI ignores extent calls while a DC is in MM_TEXT.
  // The result is false without a DC or when one of the calls fails.
  bool SetAnisotropic(int32_t vx, int32_t vy, int32_t wx, int32_t wy) override {
    if (!dc_ || !SetMapMode(dc_, MM_ANISOTROPIC)) return false;
    return SetViewportExtEx(dc_, vx, vy, nullptr) && SetWindowExtEx(dc_, wx, wy, nullptr);
  }
  void SetTextMapping() override {
    if (dc_) SetMapMode(dc_, MM_TEXT);
  }

 private:
  HDC dc_;
};

// Gives 0 for a code it does not know. Drawing modes start at 1, so callers take 0 as "leave the
// DC's mode alone".
int RopToDrawMode(int32_t rop) {
  switch (rop) {
    case 102: return R2_XORPEN;
    case 136: return R2_MASKPEN;
    case 204: return R2_COPYPEN;
    case 238: return R2_MERGEPEN;
    default: return 0;
  }
}

// The way back from RopToDrawMode. R2_COPYPEN and every mode without a code of its own read as
// 204.
int32_t DrawModeToRop(int mode) {
  switch (mode) {
    case R2_XORPEN: return 102;
    case R2_MASKPEN: return 136;
    case R2_MERGEPEN: return 238;
    default: return 204;
  }
}

const TXILAYOUTDESC* LayoutDesc(const TXIDC* ctx) {
  return static_cast<const TXILAYOUTDESC*>(ctx->info.layout);
}

// Pushes the stored mapping to the DC. A mode other than the three handled here, such as the 0 of
// a description that asks for none, leaves the DC as it is.
void ApplyMapping(TXIDC* ctx) {
  HDC dc = DcOf(ctx);
  int32_t mode = ctx->info.mapMode;
  if (!dc || (mode != MM_TEXT && mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC)) return;
  SetMapMode(dc, mode);
  if (mode != MM_TEXT) {
    // The window extent goes first: in MM_ISOTROPIC, GDI adjusts the viewport extent to the window
    // extent already set.
    SetWindowExtEx(dc, ctx->info.windowExtX, ctx->info.windowExtY, nullptr);
    SetViewportExtEx(dc, ctx->info.viewportExtX, ctx->info.viewportExtY, nullptr);
  }
}

// The DC value of a description or of TXISetWinDC bound to the context.
void BindDc(TXIDC* ctx, void* value) {
  // Besides choosing the DC, each branch sets deviceKind, which later decides whether
  // DeleteContext deletes the DC and how SetTextColorImpl treats colours.
  HDC dc;
  if (value == nullptr) {
    dc = CreateDisplayIc();
    ctx->deviceKind = kDeviceOwned;
  } else if (IsPrinterDcValue(value)) {
    dc = DefaultPrinterIc();
    ctx->deviceKind = kDeviceOwned;
  } else {
    dc = static_cast<HDC>(value);
    ctx->deviceKind = GetDeviceCaps(dc, TECHNOLOGY) == DT_RASPRINTER ? kDeviceCallerPrinter
                                                                       : kDeviceCaller;
  }
  // Replaces the raw value from the description, which may be null or only a printer marker. The
  // result can still be null when no default printer is found, so users of the DC test it.
  ctx->info.dc = dc;
}

void InitContext(TXIDC* ctx, const TXIDCINFO* info) {
  // A flat copy: pointers inside, such as layout, still refer to the caller's data, which must
  // live as long as the context uses them.
  std::memcpy(&ctx->info, info, sizeof ctx->info);
  InitLayoutBlock(&ctx->layoutBlock);
  ctx->glyphFit = 0;
  BindDc(ctx, info->dc);
  if (ctx->info.mapMode != 0) ApplyMapping(ctx);
  HDC dc = DcOf(ctx);
  SetTextColorImpl(ctx, ctx->info.textColor);
  // 0xFFFFFFFF stands for "no colour given" and leaves the DC's own. The bit 0x02000000 makes the
  // value a palette-relative colour (PALETTERGB).
  if (dc && ctx->info.bkColor != 0xFFFFFFFFu) SetBkColor(dc, ctx->info.bkColor | 0x02000000);
  // Background mode and ROP start from fixed values whatever the description says. They are stored
  // too, so that ApplyDcAttributes repeats them on a later DC.
  ctx->info.bkMode = TRANSPARENT;
  ctx->info.rop = 204;
  if (dc) {
    SetBkMode(dc, TRANSPARENT);
    // The mask keeps TA_UPDATECP and the horizontal alignment and drops the vertical bits:
    // TA_CENTER with TA_BASELINE is 30, and 30 & 7 leaves 6, TA_CENTER. The full value stays in
    // info.align.
    SetTextAlign(dc, ctx->info.align & 7);
    SetTextCharacterExtra(dc, ctx->info.charExtra);
    SetROP2(dc, R2_COPYPEN);
  }
  // The default text font: made now, selected only when the caller selects fonts.
  const TxiLibState& lib = Lib();
  auto* font = static_cast<TXITEXTFONT*>(HeapAllocZero(sizeof(TXITEXTFONT)));
  // Without memory for the font the context is still usable by its creator; DeleteContext
  // therefore tests textFont.
  if (!font) return;
  TxiLogFont lf;
  std::memcpy(&lf, &lib.defaultSpec, sizeof lf);
  // base and current start as one handle, so it must be deleted only once.
  font->base = font->current = CreateFontIndirectA(reinterpret_cast<LOGFONTA*>(&lf));
  font->spec = lib.defaultSpec;
  font->layout = lib.defaultLayout;
  font->scale = lib.defaultScale;
  font->align = lib.defaultLayout.align;
  font->charExtra = lib.defaultLayout.charExtra;
  ctx->textFont = font;
}

// The order matters: the DC gets back the font it had at first, so that the context's font is no
// longer selected when it is freed; then an owned DC goes, and the context's memory last. A
// caller's DC is left alive.
void DeleteContext(TXIDC* ctx) {
  HDC dc = DcOf(ctx);
  if (dc && ctx->firstFont) SelectObject(dc, ctx->firstFont);
  if (ctx->textFont) FreeTextFont(ctx->textFont);
  if (dc && ctx->deviceKind == kDeviceOwned) DeleteDC(dc);
  if (ctx->tmLibrary) FreeLibrary(ctx->tmLibrary);
  HeapFreeBlock(ctx);
}

}  // namespace

HDC CreateDisplayIc() { return CreateICW(L"DISPLAY", nullptr, nullptr, nullptr); }

// Asks the printer library first, then falls back to the "device" entry of the Windows profile,
// which has the form name,driver,port. "Office,winspool,Ne00:" is cut in place into three strings,
// and CreateICA receives winspool, Office and Ne00: in that order.
HDC DefaultPrinterIc() {
  if (BindPrinterLibrary()) {
    using CreateDcFn = HDC(WINAPI*)();
    if (HDC dc = ProcAs<CreateDcFn>(W32().prnCreateDc)()) return dc;
  }
  char device[81] = {};
  GetProfileStringA("windows", "Device", "", device, sizeof device);
  if (!device[0]) return nullptr;
  char* parts[3] = {device, nullptr, nullptr};
  char* p = device;
  for (int i = 1; i < 3; ++i) {
    p = std::strchr(p, ',');
    // A missing field ends the search and leaves its pointer and the later ones null.
    if (!p) break;
    *p++ = 0;
    while (*p == ' ') ++p;
    parts[i] = p;
  }
  return CreateICA(parts[1], parts[0], parts[2], nullptr);
}

// Runs the extra as the vector (extra, 0) through the layout's size matrix and keeps the x part;
// without a layout it is returned unchanged.
int32_t ScaleCharExtra(const TXIDC* ctx, int32_t extra) {
  if (!HasLayout(ctx)) return extra;
  int32_t x = extra, y = 0;
  TransformPoint(ctx->layoutBlock.size, &x, &y);
  return x;
}

// Brings a newly bound DC in line with the values stored in the context. Sentinels are skipped:
// 0xFFFFFFFF for the background colour, -1 for its mode, and an unknown ROP.
void ApplyDcAttributes(TXIDC* ctx) {
  HDC dc = DcOf(ctx);
  if (!dc) return;
  SetTextColorImpl(ctx, ctx->info.textColor);
  if (ctx->info.bkColor != 0xFFFFFFFFu) SetBkColor(dc, ctx->info.bkColor | 0x02000000);
  if (ctx->info.bkMode != -1) SetBkMode(dc, ctx->info.bkMode);
  if (int mode = RopToDrawMode(ctx->info.rop)) SetROP2(dc, mode);
  ApplyMapping(ctx);
}

// Stores the colour even when there is no DC to receive it, and returns the colour passed in, not
// the previous one.
int32_t SetTextColorImpl(TXIDC* ctx, uint32_t colour) {
  ctx->info.textColor = colour;
  HDC dc = DcOf(ctx);
  const TXILAYOUTDESC* desc = LayoutDesc(ctx);
  // A layout with the palette flag sends a palette-relative colour and leaves the choice between
  // plain and masked drawing as it was.
  if (desc && desc->paletteFlag == 1) {
    if (dc) SetTextColor(dc, colour | 0x02000000);
    return static_cast<int32_t>(colour);
  }
  if (colour == 0xFFFFFFFFu || !dc) return static_cast<int32_t>(colour);
  // A caller's printer gets the exact colour with no nearest-colour test, and masked drawing is
  // switched off.
  if (ctx->deviceKind == kDeviceCallerPrinter) {
    ctx->layout.drawFlags &= ~kDrawMasked;
    SetTextColor(dc, colour);
    return static_cast<int32_t>(colour);
  }
  SetTextColor(dc, colour);
  // GetDeviceCaps reports -1 colours for devices deeper than 8 bits per pixel; for those the exact
  // colour just set stays.
  if (ctx->numColors != -1) {
    if (GetNearestColor(dc, colour) == colour) {
      ctx->layout.drawFlags &= ~kDrawMasked;
    } else {
      // The device cannot show the colour: the nearest pure colour goes to the DC, and an
      // outline font draws the true colour through masks.
      SetTextColor(dc, NearestPureColor(16, colour));
      // DrawUnits tries MaskedOutput only when kDrawMasked is set. That routine paints with
      // info.textColor, which is why the true colour is kept there although the DC now holds a
      // substitute.
      if (ctx->spec.flags & kFfOutline) {
        ctx->layout.drawFlags |= kDrawMasked;
      } else {
        ctx->layout.drawFlags &= ~kDrawMasked;
      }
    }
  }
  return static_cast<int32_t>(colour);
}

// Must run while the old DC is still bound and alive, since it selects the original font back into
// that DC before forgetting it.
void ResetFontsOfContext(TXIDC* ctx) {
  HDC dc = DcOf(ctx);
  if (dc && ctx->firstFont) SelectObject(dc, ctx->firstFont);
  ctx->firstFont = nullptr;
}

}  // namespace ovra::text

using namespace ovra::text;

extern "C" {

TXIDC* TXIAPI TXICreateDC(const TXIDCINFO* info) {
  LibLock lock;
  if (!info) return nullptr;
  auto* ctx = static_cast<TXIDC*>(HeapAllocZero(sizeof(TXIDC)));
  if (!ctx) return nullptr;
  InitContext(ctx, info);
  return ctx;
}

int TXIAPI TXIDeleteDC(TXIDC* ctx) {
  LibLock lock;
  if (!ctx) return 0;
  DeleteContext(ctx);
  return 1;
}

int TXIAPI TXIDestroyDC(TXIDC* ctx) {
  LibLock lock;
  if (!ctx) return 0;
  DeleteContext(ctx);
  return 1;
}

// Each failure leaves a code in lastError: 4 for no memory, 5 when the library at path does not
// load, 2 for a kind not accepted without a path, 1 for a missing entry point. Everything made so
// far is released through DeleteContext.
TXIDC* TXIAPI TXICreateTypeManagerDC(int32_t kind, const TXIDCINFO* info, const char* path) {
  LibLock lock;
  TxiLibState& lib = Lib();
  auto* ctx = static_cast<TXIDC*>(HeapAllocZero(sizeof(TXIDC)));
  if (!ctx) {
    lib.lastError = 4;
    return nullptr;
  }
  TXIDCINFO blank = lib.defaultDcInfo;
  InitContext(ctx, info ? info : &blank);
  HMODULE library = nullptr;
  if (path) {
    // Keeps the system from showing a message box for a file it cannot open; the previous mode is
    // put back right after the load.
    UINT previous = SetErrorMode(SEM_NOOPENFILEERRORBOX);
    library = LoadLibraryA(path);
    SetErrorMode(previous);
    if (!library) {
      lib.lastError = 5;
      DeleteContext(ctx);
      return nullptr;
    }
  } else if (kind != 0 && kind != 3) {
    lib.lastError = 2;
    DeleteContext(ctx);
    return nullptr;
  } else if (!W32().typeManagerDefault.empty()) {
    UINT previous = SetErrorMode(SEM_NOOPENFILEERRORBOX);
    // Unlike a library named by path, the default one may fail to load without an error: the
    // caller then gets an ordinary context.
    library = LoadLibraryW(W32().typeManagerDefault.c_str());
    SetErrorMode(previous);
  }
  if (!library) return ctx;

  // Stored before the entry points are looked up, so that DeleteContext unloads the library on the
  // failures below.
  ctx->tmLibrary = library;
  using CreateFn = void*(WINAPI*)(HMODULE, const TXIDCINFO*);
  using ErrorFn = int32_t(WINAPI*)(void*);
  FARPROC create = GetProcAddress(library, "ATMCreateHandle");
  // A slot holds 1 when its entry point was found and 2 when the library lacks it.
  ctx->tmSlots[0] = create ? 1 : 2;
  ctx->tmEntries[0] = create;
  if (!create) {
    lib.lastError = 1;
    DeleteContext(ctx);
    return nullptr;
  }
  ctx->tmHandle = ProcAs<CreateFn>(create)(W32().module, info);
  if (!ctx->tmHandle) {
    FARPROC error = GetProcAddress(library, "ATMGetError");
    ctx->tmSlots[2] = error ? 1 : 2;
    ctx->tmEntries[2] = error;
    // The error is asked for with a null handle, as creation gave none, and before DeleteContext
    // unloads the library that answers.
    lib.lastError = error ? static_cast<uint32_t>(ProcAs<ErrorFn>(error)(nullptr)) : 1;
    DeleteContext(ctx);
    return nullptr;
  }
  return ctx;
}

// A zero flag gives -1 instead of the code. Reading does not clear the code.
int32_t TXIAPI TXIGetLastError(int32_t flag) {
  LibLock lock;
  return flag ? static_cast<int32_t>(Lib().lastError) : -1;
}

int TXIAPI TXIGetSystemDC(TXIDCINFO* info) {
  if (info) *info = Lib().defaultDcInfo;
  return 1;
}

// These defaults describe the context that TXICreateTypeManagerDC makes when it is given no info.
int TXIAPI TXISetSystemDC(const TXIDCINFO* info) {
  LibLock lock;
  if (info) Lib().defaultDcInfo = *info;
  return 1;
}

int TXIAPI TXISetWinDC(TXIDC* ctx, HDC dc) {
  LibLock lock;
  if (!ctx) return 0;
  HDC old = DcOf(ctx);
  if (old && ctx->deviceKind != kDeviceCaller) {
    // The original font goes back before the DC is deleted, and all this happens before BindDc,
    // which overwrites both the DC and its kind.
    ResetFontsOfContext(ctx);
    DeleteDC(old);
  }
  BindDc(ctx, dc);
  // Must precede ApplyDcAttributes, whose text colour step reads numColors to decide on the
  // nearest-colour test.
  if (dc) ctx->numColors = DcOf(ctx) ? GetDeviceCaps(DcOf(ctx), NUMCOLORS) : 0;
  ApplyDcAttributes(ctx);
  return 1;
}

// Gives null for a DC the library made itself, so only a DC supplied by the caller comes out here.
// TXIGetDC returns whichever is bound.
HDC TXIAPI TXIGetWinDC(TXIDC* ctx) {
  if (!ctx || ctx->deviceKind == kDeviceOwned) return nullptr;
  return DcOf(ctx);
}

HDC TXIAPI TXIGetDC(TXIDC* ctx) { return ctx ? DcOf(ctx) : nullptr; }

// Swaps the handle only: the previous DC is returned, not deleted, and deviceKind and numColors
// keep their values, so the new DC is treated like the old one.
HDC TXIAPI TXIReplaceDC(TXIDC* ctx, HDC dc) {
  LibLock lock;
  if (!ctx) return nullptr;
  HDC previous = DcOf(ctx);
  ctx->info.dc = dc;
  ApplyDcAttributes(ctx);
  return previous;
}

int TXIAPI TXIResetDC(TXIDC* ctx) {
  LibLock lock;
  if (!ctx) return 0;
  // Comes before info.dc is overwritten, because it needs the DC in which the font is selected.
  ResetFontsOfContext(ctx);
  ctx->info.dc = CreateDisplayIc();
  ctx->deviceKind = kDeviceOwned;
  ApplyDcAttributes(ctx);
  return 1;
}

int TXIAPI TXISaveDC(TXIDC* ctx) {
  LibLock lock;
  return ctx && DcOf(ctx) ? SaveDC(DcOf(ctx)) : 0;
}

// The lock covers only the reading of the handle. Just the DC goes back to the saved level; the
// values stored in the context do not change.
int TXIAPI TXIRestoreDC(TXIDC* ctx, int32_t level) {
  HDC dc;
  {
    LibLock lock;
    if (!ctx) return 0;
    dc = DcOf(ctx);
  }
  return dc ? RestoreDC(dc, level) : 0;
}

int32_t TXIAPI TXISetTextColor(TXIDC* ctx, uint32_t colour) {
  LibLock lock;
  if (!ctx) return 0;
  return SetTextColorImpl(ctx, colour);
}

int32_t TXIAPI TXISetTextBkColor(TXIDC* ctx, uint32_t colour) {
  LibLock lock;
  if (!ctx) return 0;
  ctx->info.bkColor = colour;
  if (colour != 0xFFFFFFFFu && DcOf(ctx)) SetBkColor(DcOf(ctx), colour | 0x02000000);
  return static_cast<int32_t>(colour);
}

// Returns the DC's previous mode, or 0 when the DC was not touched. A stored -1 also makes
// ApplyDcAttributes leave the mode alone.
int32_t TXIAPI TXISetTextBkMode(TXIDC* ctx, int32_t mode) {
  LibLock lock;
  if (!ctx) return 0;
  ctx->info.bkMode = mode;
  if (mode == -1 || !DcOf(ctx)) return 0;
  return SetBkMode(DcOf(ctx), mode);
}

int32_t TXIAPI TXISetTextAlign(TXIDC* ctx, uint32_t flags) {
  LibLock lock;
  if (!ctx) return 0;
  ctx->info.align = flags;
  if (!DcOf(ctx)) return 0;
  UINT previous = SetTextAlign(DcOf(ctx), flags & 7);
  // With TA_UPDATECP, GDI draws from the current position and ignores the coordinates passed. When
  // the flag is newly switched on, this makes the next DrawTextImpl move the position to its x and
  // y; if it was already on, the text simply continues.
  if ((flags & TA_UPDATECP) && !(previous & TA_UPDATECP)) ctx->state |= kStateMoveToOrigin;
  return static_cast<int32_t>(previous);
}

int32_t TXIAPI TXISetTextCharExtra(TXIDC* ctx, int32_t extra) {
  LibLock lock;
  if (!ctx) return 0;
  extra = ScaleCharExtra(ctx, extra);
  ctx->info.charExtra = extra;
  return DcOf(ctx) ? SetTextCharacterExtra(DcOf(ctx), extra) : 0;
}

// An unknown code is stored but not sent to the DC, and gives 0. Otherwise the DC's previous mode
// is returned as a code: setting 102 over R2_COPYPEN returns 204.
int32_t TXIAPI TXISetROP(TXIDC* ctx, int32_t rop) {
  LibLock lock;
  if (!ctx) return 0;
  ctx->info.rop = rop;
  int mode = RopToDrawMode(rop);
  if (!mode || !DcOf(ctx)) return 0;
  return DrawModeToRop(SetROP2(DcOf(ctx), mode));
}

int TXIAPI TXISetMapMode(TXIDC* ctx, int32_t mode, int32_t wx, int32_t wy, int32_t vx,
                         int32_t vy) {
  LibLock lock;
  // Rejected before anything is stored, so a bad mode leaves the earlier mapping intact.
  if (!ctx || (mode != MM_TEXT && mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC)) return 0;
  ctx->info.mapMode = mode;
  ctx->info.windowExtX = wx;
  ctx->info.windowExtY = wy;
  ctx->info.viewportExtX = vx;
  ctx->info.viewportExtY = vy;
  ApplyMapping(ctx);
  return 1;
}

int32_t TXIAPI TXIGetTextColor(TXIDC* ctx) { return ctx ? int32_t(ctx->info.textColor) : -1; }
// A stored 0xFFFFFFFF also reads as -1, the same value as for a null context.
int32_t TXIAPI TXIGetTextBkColor(TXIDC* ctx) { return ctx ? int32_t(ctx->info.bkColor) : -1; }
int32_t TXIAPI TXIGetTextBkMode(TXIDC* ctx) { return ctx ? ctx->info.bkMode : -1; }
int32_t TXIAPI TXIGetROP(TXIDC* ctx) { return ctx ? ctx->info.rop : -1; }
int32_t TXIAPI TXIGetTextAlign(TXIDC* ctx) { return ctx ? int32_t(ctx->info.align) : -1; }

int32_t TXIAPI TXIGetTextCharExtra(TXIDC* ctx) {
  if (!ctx) return -1;
  return ScaleCharExtra(ctx, ctx->info.charExtra);
}

// out must have room for five values.
int TXIAPI TXIGetMapMode(TXIDC* ctx, int32_t* out) {
  if (!ctx || !out) return 0;
  out[0] = ctx->info.mapMode;
  out[1] = ctx->info.windowExtX;
  out[2] = ctx->info.windowExtY;
  out[3] = ctx->info.viewportExtX;
  out[4] = ctx->info.viewportExtY;
  return 1;
}

void* TXIAPI TXIGetLayout(TXIDC* ctx) { return ctx ? ctx->info.layout : nullptr; }

// DrawTextImpl consults the value only for vertical lines of character set 128 with more than one
// character and with advances.
int32_t TXIAPI TXISetGlyphFit(TXIDC* ctx, int32_t value) {
  if (!ctx) return 0;
  int32_t previous = ctx->glyphFit;
  ctx->glyphFit = value;
  return previous;
}

int TXIAPI TXIIsLeadByte(uint32_t charSet, uint32_t byte) {
  LibLock lock;
  return IsLeadByteOfCharSet(charSet, static_cast<uint8_t>(byte)) ? 1 : 0;
}

// Coordinate layout (the setters #90-#97 take no lock: callers serialise them per context).
void* TXIAPI TXISetLayout(TXIDC* ctx, const TXILAYOUTDESC* desc) {
  LibLock lock;
  if (!ctx) return nullptr;
  void* previous = ctx->info.layout;
  // The pointer is kept, not copied: desc must outlive its use as the layout, since
  // SetTextColorImpl reads the palette flag through it later.
  ctx->info.layout = const_cast<TXILAYOUTDESC*>(desc);
  // Makes the next DrawTextImpl that goes through a layout select the text font again before it
  // maps positions.
  ctx->state |= kStateRealise;
  if (desc) {
    DcMappingSink sink(DcOf(ctx));
    ApplyLayoutDesc(&ctx->layoutBlock, desc, &sink);
  }
  return previous;
}

// Like the setters after it, this one does not test ctx, which must not be null. The sink lets the
// new composition change the DC's mapping during the call.
int TXIAPI TXISetLayoutUnits(TXIDC* ctx, const int32_t* units) {
  DcMappingSink sink(DcOf(ctx));
  SetLayoutUnits(&ctx->layoutBlock, units, &sink);
  return 1;
}

int TXIAPI TXISetDeviceUnits(TXIDC* ctx, const int32_t* units) {
  DcMappingSink sink(DcOf(ctx));
  SetDeviceUnits(&ctx->layoutBlock, units, &sink);
  return 1;
}

int TXIAPI TXISetLayoutFrame(TXIDC* ctx, int32_t a, int32_t b, int32_t c, int32_t d, int32_t) {
  DcMappingSink sink(DcOf(ctx));
  int32_t frame[4] = {a, b, c, d};
  SetLayoutFrame(&ctx->layoutBlock, frame, &sink);
  return 1;
}

int TXIAPI TXISetDeviceFrame(TXIDC* ctx, int32_t a, int32_t b, int32_t c, int32_t d, int32_t) {
  DcMappingSink sink(DcOf(ctx));
  int32_t frame[4] = {a, b, c, d};
  SetDeviceFrame(&ctx->layoutBlock, frame, &sink);
  return 1;
}

int TXIAPI TXISetLayoutMatrix(TXIDC* ctx, const uint32_t* matrix, int32_t) {
  DcMappingSink sink(DcOf(ctx));
  SetLayoutMatrix(&ctx->layoutBlock, matrix, &sink);
  return 1;
}

int TXIAPI TXISetLayoutScale(TXIDC* ctx, int32_t xn, int32_t xd, int32_t yn, int32_t yd,
                             int32_t) {
  DcMappingSink sink(DcOf(ctx));
  int32_t ratios[4] = {xn, xd, yn, yd};
  SetLayoutScale(&ctx->layoutBlock, ratios, &sink);
  return 1;
}

int TXIAPI TXISetLayoutRotation(TXIDC* ctx, int32_t angle, int32_t angle2, int32_t* previous,
                                int32_t) {
  DcMappingSink sink(DcOf(ctx));
  SetLayoutRotation(&ctx->layoutBlock, angle, angle2, previous, &sink);
  return 1;
}

int TXIAPI TXISetLayoutOffset(TXIDC* ctx, int32_t x, int32_t y, int32_t* previous, int32_t) {
  DcMappingSink sink(DcOf(ctx));
  SetLayoutOffset(&ctx->layoutBlock, x, y, previous, &sink);
  return 1;
}

int TXIAPI TXITransformPoints(TXIDC* ctx, POINT* points, int32_t count) {
  LibLock lock;
  if (!ctx || !points) return 0;
  // The points are handed on as pairs of 32-bit integers, which holds only while a POINT is
  // exactly two of them.
  static_assert(sizeof(POINT) == 8, "POINT");
  if (count > 0) TransformLayoutPoints(ctx->layoutBlock, reinterpret_cast<int32_t*>(points), count);
  return 1;
}

}  // extern "C"
