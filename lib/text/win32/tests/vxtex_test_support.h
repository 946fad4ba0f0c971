// Helpers of the VXTEX tests under Wine: the bound library, memory bitmaps to draw into and
// compare, text contexts that delete themselves, and font records of the installed faces.
#pragma once

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib/text/win32/tests/vxtex_binding.h"

namespace vxtex_test {

// The Japanese system faces (code page 932 bytes); the prefix maps them onto the IPA fonts.
inline constexpr char kMsGothic[] = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";
inline constexpr char kMsMincho[] = "\x82\x6c\x82\x72\x20\x96\xbe\x92\xa9";
inline constexpr char kMsPGothic[] = "\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e";

inline const Api& TheApi() {
  static Api api;
  static bool bound = Bind(&api);
  (void)bound;
  return api;
}

// A DIB section of the depth given (4 bits: the sixteen VGA colours) in a memory DC.
class MemoryBitmap {
 public:
  MemoryBitmap(int width, int height, int bits) : width_(width), height_(height) {
    struct {
      BITMAPINFOHEADER h;
      RGBQUAD colours[16];
    } info{};
    info.h.biSize = sizeof info.h;
    info.h.biWidth = width;
    info.h.biHeight = -height;
    info.h.biPlanes = 1;
    info.h.biBitCount = static_cast<WORD>(bits);
    info.h.biCompression = BI_RGB;
    if (bits == 4) {
      static const COLORREF vga[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                       0x808000, 0xC0C0C0, 0x808080, 0x0000FF, 0x00FF00, 0x00FFFF,
                                       0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
      for (int i = 0; i < 16; ++i) {
        info.colours[i] = {GetBValue(vga[i]), GetGValue(vga[i]), GetRValue(vga[i]), 0};
      }
      info.h.biClrUsed = 16;
    }
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits_,
                               nullptr, 0);
    old_ = SelectObject(dc_, bitmap_);
  }
  ~MemoryBitmap() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  MemoryBitmap(const MemoryBitmap&) = delete;
  MemoryBitmap& operator=(const MemoryBitmap&) = delete;

  HDC dc() const { return dc_; }
  void Fill(COLORREF colour) {
    RECT r{0, 0, width_, height_};
    HBRUSH b = CreateSolidBrush(colour);
    FillRect(dc_, &r, b);
    DeleteObject(b);
  }
  // Every pixel as COLORREF, row by row.
  std::vector<COLORREF> Pixels() const {
    GdiFlush();
    std::vector<COLORREF> out;
    out.reserve(size_t(width_) * height_);
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) out.push_back(GetPixel(dc_, x, y));
    }
    return out;
  }
  // The smallest rectangle holding every pixel other than white (right and bottom exclusive).
  RECT InkBounds() const {
    GdiFlush();
    RECT r{width_, height_, 0, 0};
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        if ((GetPixel(dc_, x, y) & 0xFFFFFF) == 0xFFFFFF) continue;
        if (x < r.left) r.left = x;
        if (y < r.top) r.top = y;
        if (x + 1 > r.right) r.right = x + 1;
        if (y + 1 > r.bottom) r.bottom = y + 1;
      }
    }
    return r;
  }
  // The first row holding a pixel other than white, or -1.
  int FirstInkRow() const {
    GdiFlush();
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        if ((GetPixel(dc_, x, y) & 0xFFFFFF) != 0xFFFFFF) return y;
      }
    }
    return -1;
  }

 private:
  int width_, height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  void* bits_ = nullptr;
};

// A text context on a DC (0: the display information context), deleted at the end; a code
// mode of 1 takes byte texts.
class Context {
 public:
  explicit Context(HDC dc, int32_t codeMode = 0) {
    TXIDCINFO info;
    TheApi().TXIGetSystemDC(&info);
    info.dc = dc;
    info.codeMode = codeMode;
    ctx_ = TheApi().TXICreateDC(&info);
  }
  ~Context() {
    if (ctx_) TheApi().TXIDeleteDC(ctx_);
  }
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
  TXIDC* get() const { return ctx_; }

 private:
  TXIDC* ctx_ = nullptr;
};

inline TXIFONTSPEC SpecOf(const char* face, uint8_t charSet, uint8_t pitch) {
  TXIFONTSPEC s{};
  s.nameEncoding = 1;
  s.weight = 400;
  s.charSet = charSet;
  s.pitchAndFamily = pitch;
  std::memcpy(s.face, face, strnlen(face, 31));
  s.flags = 0x1000004;
  return s;
}
inline TXIFONTSPEC JapaneseSpec(const char* face) { return SpecOf(face, 128, 0x31); }
inline TXIFONTSPEC LatinSpec(const char* face) { return SpecOf(face, 0, 0x22); }

inline TXIFONTLAYOUT Layout(uint32_t dir, int32_t angle, uint32_t align) {
  TXIFONTLAYOUT l{};
  l.size = sizeof l;
  l.dirFlags = dir;
  l.angle = angle;
  l.align = align;
  return l;
}

inline TXIFONTSCALE Scale(int32_t height) {
  TXIFONTSCALE s{};
  s.size = sizeof s;
  s.height = height;
  s.hScale = s.vScale = 1024;
  return s;
}

// A font made from records and selected into a context; at the end the previous font goes
// back and the font is deleted.
class SelectedFont {
 public:
  SelectedFont(TXIDC* ctx, TXIFONTSPEC spec, TXIFONTLAYOUT layout, TXIFONTSCALE scale)
      : ctx_(ctx) {
    font_ = TheApi().TXINewTextFont(ctx, 0, &spec, &layout, &scale, 0, 0, 0);
    if (font_) previous_ = TheApi().TXISelectTextFont(ctx, font_);
  }
  ~SelectedFont() {
    if (!font_) return;
    TheApi().TXISelectTextFont(ctx_, previous_);
    TheApi().TXIDeleteTextFont(ctx_, font_);
  }
  SelectedFont(const SelectedFont&) = delete;
  SelectedFont& operator=(const SelectedFont&) = delete;
  TXITEXTFONT* get() const { return font_; }
  TXITEXTFONT* previous() const { return previous_; }

 private:
  TXIDC* ctx_;
  TXITEXTFONT* font_ = nullptr;
  TXITEXTFONT* previous_ = nullptr;
};

// The same face drawn by GDI itself into a reference bitmap (transparent, top-left alignment).
class ReferenceFont {
 public:
  ReferenceFont(HDC dc, int height, BYTE charSet, BYTE pitch, const std::string& face,
                int escapement = 0)
      : dc_(dc) {
    font_ = CreateFontA(-height, 0, escapement, escapement, 400, 0, 0, 0, charSet, 0, 0, 0, pitch,
                        face.c_str());
    old_ = SelectObject(dc, font_);
    GetTextMetricsA(dc, &tm_);
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_TOP | TA_LEFT);
  }
  ~ReferenceFont() {
    SelectObject(dc_, old_);
    DeleteObject(font_);
  }
  ReferenceFont(const ReferenceFont&) = delete;
  ReferenceFont& operator=(const ReferenceFont&) = delete;
  const TEXTMETRICA& tm() const { return tm_; }
  void Draw(int x, int y, const char16_t* text, int count) const {
    TextOutW(dc_, x, y, reinterpret_cast<const wchar_t*>(text), count);
  }
  int Width(char16_t c) const {
    INT w = 0;
    GetCharWidth32W(dc_, c, c, &w);
    return w;
  }

 private:
  HDC dc_;
  HFONT font_;
  HGDIOBJ old_;
  TEXTMETRICA tm_{};
};

inline LOGFONTA CurrentLogFont(HDC dc) {
  LOGFONTA lf{};
  GetObjectA(GetCurrentObject(dc, OBJ_FONT), sizeof lf, &lf);
  return lf;
}

}  // namespace vxtex_test
