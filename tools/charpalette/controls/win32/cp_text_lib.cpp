// The palette's binding of VXTEX and the operations every page draws, measures and converts
// through; the program-wide font list; the font-name combo painter.
#include "tools/charpalette/controls/win32/cp_text_lib.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/win32/monitor_win32.h"
#include "tools/charpalette/controls/win32/char_grid.h"

namespace ovra::charpalette {

namespace {

// Binds the text library at run time and routes drawing, measuring and conversion through one
// table of its entry points. CpBindTextLib has to succeed first; until then the wrappers answer
// null, zero or false. A caller takes a context with CpGetTextDC, makes and selects a font from a
// CpFontRecord, draws, selects the old font back, deletes its own and releases the context.
// CpCellPainter spreads that cycle over many cells and makes a new font only when the face or
// character set changes. The shared font list is filled by enumeration and searched by
// CpRecordOfFace, while the combo painter draws with plain GDI.
struct Entries {
  decltype(&::TXICreateDC) createDC;
  decltype(&::TXIDeleteDC) deleteDC;
  decltype(&::TXIGetSystemDC) getSystemDC;
  decltype(&::TXIGetWinDC) getWinDC;
  decltype(&::TXINewTextFont) newTextFont;
  decltype(&::TXIDeleteTextFont) deleteTextFont;
  decltype(&::TXISelectTextFont) selectTextFont;
  decltype(&::TXIGetTextFont) getTextFont;
  decltype(&::TXIGetTextMetrics) getTextMetrics;
  decltype(&::TXISetTextColor) setTextColor;
  decltype(&::TXISetTextBkColor) setTextBkColor;
  decltype(&::TXISetTextBkMode) setTextBkMode;
  decltype(&::TXIDrawText) drawText;
  decltype(&::TXIGetTextBBox) getTextBBox;
  decltype(&::TXIMultiByteToWideChar) mbToWide;
  decltype(&::TXIWideCharToMultiByte) wideToMb;
  decltype(&::TXIGetKelvFont) getKelvFont;
  decltype(&::TXIFindFonts) findFonts;
};
// Table order: the walk stops at the first name that is missing.
constexpr const char* kNames[] = {
    "TXICreateDC",        "TXIDeleteDC",         "TXIGetSystemDC",         "TXIGetWinDC",
    "TXINewTextFont",     "TXIDeleteTextFont",   "TXISelectTextFont",      "TXIGetTextFont",
    "TXIGetTextMetrics",  "TXISetTextColor",     "TXISetTextBkColor",      "TXISetTextBkMode",
    "TXIDrawText",        "TXIGetTextBBox",      "TXIMultiByteToWideChar", "TXIWideCharToMultiByte",
    "TXIGetKelvFont",     "TXIFindFonts"};
// This checks the number of entries, not their order. Slots are filled by index, so a new function
// needs its field and its name at the same position in both lists.
static_assert(sizeof(Entries) == sizeof(kNames) / sizeof(kNames[0]) * sizeof(void*),
              "one entry per name");

// Remembers that loading was attempted, so a failure is answered again without another LoadLibrary
// until CpUnbindTextLib clears it.
bool g_tried = false;
bool g_bound = false;
HMODULE g_lib = nullptr;
Entries g_e = {};
const wchar_t* g_name = L"VXTEX.DLL";
CFontList g_fonts;

const TXIFONTSPEC* Spec(const CpFontRecord* r) {
  return r ? reinterpret_cast<const TXIFONTSPEC*>(r->bytes) : nullptr;
}

}  // namespace

bool CpBindTextLib() {
  if (g_tried) return g_bound;
  g_tried = true;
  g_lib = LoadLibraryW(g_name);
  if (g_lib == nullptr) return false;
  // The struct is walked as an array of pointers, which holds as long as it contains nothing but
  // function pointers.
  void** slots = reinterpret_cast<void**>(&g_e);
  for (size_t i = 0; i < sizeof(kNames) / sizeof(kNames[0]); ++i) {
    FARPROC p = GetProcAddress(g_lib, kNames[i]);
    if (p == nullptr) {
      FreeLibrary(g_lib);
      g_lib = nullptr;
      // Binding is all or nothing: if the fifth name is missing, the four pointers already stored
      // are wiped, because they point into the library just freed.
      g_e = {};
      return false;
    }
    slots[i] = reinterpret_cast<void*>(p);
  }
  g_bound = true;
  return true;
}

// Contexts and fonts must be released before this call; afterwards CpReleaseTextDC and
// CpDeleteFont do nothing.
void CpUnbindTextLib() {
  if (g_lib != nullptr) FreeLibrary(g_lib);
  g_lib = nullptr;
  g_bound = false;
  // The library is gone: a later bind loads it again instead of answering the first result.
  g_tried = false;
  g_e = {};
}

bool CpTextLibBound() { return g_bound; }

void CpSetTextLibNameForTesting(const wchar_t* name) {
  CpUnbindTextLib();
  g_tried = false;
  // Only the pointer is kept, so the string must stay alive until the last bind that uses it.
  g_name = name ? name : L"VXTEX.DLL";
}

CpTextDC* CpGetTextDC(HDC dc) { return CpGetTextDC(dc, 0); }

CpTextDC* CpGetTextDC(HDC dc, int32_t mode) {
  if (!g_bound) return nullptr;
  TXIDCINFO info = {};
  if (!g_e.getSystemDC(&info)) return nullptr;
  // These two fields are set after getSystemDC, which fills the structure and could overwrite
  // them.
  info.dc = dc;
  info.codeMode = mode;
  return g_e.createDC(&info);
}

void CpReleaseTextDC(CpTextDC* ctx) {
  if (g_bound && ctx != nullptr) g_e.deleteDC(ctx);
}

// The caller owns the returned font and hands it to CpDeleteFont with the same context, after
// selecting the previous font back.
CpTextFont* CpCreateFontForRecord(CpTextDC* ctx, const CpFontRecord& record, int size) {
  if (!g_bound || ctx == nullptr) return nullptr;
  TXIFONTSPEC spec;
  std::memcpy(&spec, record.bytes, sizeof spec);
  TXIFONTLAYOUT layout = {};
  layout.size = 32;
  layout.align = 96;  // sixth field
  TXIFONTSCALE scale = {};
  scale.size = 56;
  // The sign of the size is dropped, so -24 and 24 both ask for a height of 24.
  scale.height = size < 0 ? -size : size;
  scale.hScale = 1024;
  scale.vScale = 1024;
  return g_e.newTextFont(ctx, 0, &spec, &layout, &scale, 0, 0, 0);
}

CpTextFont* CpSelectFont(CpTextDC* ctx, CpTextFont* font) {
  return g_bound && ctx ? g_e.selectTextFont(ctx, font) : nullptr;
}

void CpDeleteFont(CpTextDC* ctx, CpTextFont* font) {
  if (g_bound && ctx && font) g_e.deleteTextFont(ctx, font);
}

// When unbound or without a context, out is left untouched, so callers here zero their structure
// first.
bool CpGetTextMetrics(CpTextDC* ctx, TEXTMETRICA* out) {
  return g_bound && ctx && g_e.getTextMetrics(ctx, nullptr, 0, out) != 0;
}

COLORREF CpSetTextColor(CpTextDC* ctx, COLORREF color) {
  return g_bound && ctx ? static_cast<COLORREF>(g_e.setTextColor(ctx, color)) : 0;
}

COLORREF CpSetTextBkColor(CpTextDC* ctx, COLORREF color) {
  return g_bound && ctx ? static_cast<COLORREF>(g_e.setTextBkColor(ctx, color)) : 0;
}

int CpSetTextBkMode(CpTextDC* ctx, int mode) {
  return g_bound && ctx ? static_cast<int>(g_e.setTextBkMode(ctx, mode)) : 0;
}

int CpDrawTextW(CpTextDC* ctx, int x, int y, int options, const RECT* rect, const char16_t* text,
                int count, const int* advances) {
  if (!g_bound || ctx == nullptr) return 0;
  return g_e.drawText(ctx, x, y, options, rect, text, count,
                      reinterpret_cast<const int32_t*>(advances), nullptr, 0);
}

int CpDrawTextA(CpTextDC* ctx, int x, int y, int options, const RECT* rect, const char* text,
                int count, const int* advances) {
  if (!g_bound || ctx == nullptr) return 0;
  // ANSI text bypasses the library's own drawing: it goes to GDI on the window DC behind the
  // context.
  HDC dc = g_e.getWinDC(ctx);
  return dc ? ExtTextOutA(dc, x, y, static_cast<UINT>(options), rect, text,
                          static_cast<UINT>(count), advances)
            : 0;
}

bool CpGetTextExtentW(CpTextDC* ctx, const char16_t* text, int count, SIZE* out) {
  if (!g_bound || ctx == nullptr || out == nullptr) return false;
  *out = {0, 0};
  if (!g_e.getTextBBox(ctx, nullptr, 0, text, count, 0, nullptr, nullptr, out, 0)) return false;
  text::TXIFONTSPEC spec = {};
  TXIFONTLAYOUT layout = {};
  layout.size = 32;
  TXIFONTSCALE scale = {};
  scale.size = 56;
  uint32_t number = 0;
  // When bit 0 of dirFlags is set the two extents are swapped, so a box of 20 by 100 is reported
  // as 100 by 20. If the font cannot be queried, the extent stays as measured and the call still
  // succeeds.
  if (g_e.getTextFont(ctx, &number, &spec, &layout, &scale, 0, 0, 0) && (layout.dirFlags & 1))
    std::swap(out->cx, out->cy);
  return true;
}

int CpMbToWide(const CpFontRecord* record, const char* mb, int bytes, char16_t* out, int units) {
  if (!g_bound) return 0;
  return g_e.mbToWide(0, 0, reinterpret_cast<const uint8_t*>(mb), bytes, out, units, Spec(record));
}

int CpMbToWideSupplementary(const char* mb, int bytes, char16_t* out, int units) {
  if (!g_bound) return 0;
  return g_e.mbToWide(1083, 0, reinterpret_cast<const uint8_t*>(mb), bytes, out, units, nullptr);
}

int CpWideToMb(const CpFontRecord* record, const char16_t* text, int units, char* out,
               int bytes) {
  if (!g_bound || text == nullptr) return 0;
  // The library may rewrite the head of its input (surrogate and variant handling): the
  // caller's first two units come back as they were.
  char16_t keep[2] = {units > 0 ? text[0] : char16_t(0), units > 1 ? text[1] : char16_t(0)};
  const int n = g_e.wideToMb(0, 0, text, units, reinterpret_cast<uint8_t*>(out), bytes, nullptr,
                             nullptr, Spec(record));
  // The write-back goes through the const pointer, so text must lie in writable memory; a string
  // literal will not do. CpWideCharToFontBytes passes a local copy for this reason.
  char16_t* w = const_cast<char16_t*>(text);
  if (units > 0) w[0] = keep[0];
  if (units > 1) w[1] = keep[1];
  return n;
}

// Gives one or two bytes plus a terminator, which is why out holds three. A result outside 0 to 2
// is turned into an empty string and 0.
int CpWideCharToFontBytes(const CpFontRecord* record, char16_t c, char out[3]) {
  out[0] = out[1] = out[2] = 0;
  char16_t unit[2] = {c, 0};
  const int n = CpWideToMb(record, unit, 1, out, 2);
  if (n < 0 || n > 2) {
    out[0] = out[1] = 0;
    return 0;
  }
  out[n] = 0;
  return n;
}

// A capacity of 0 with a null out asks for the count alone. The records are filled in place as
// TXIFONTINFO, so both types must keep the same layout.
int CpEnumFonts(uint32_t filter, int capacity, CpFontRecord* out) {
  if (!g_bound) return 0;
  // Faces in the ANSI form (name form 1): the records' face names are Shift-JIS bytes.
  return g_e.findFonts(0, 0, 0, 1, nullptr, nullptr, filter, 0, 0, 0, capacity,
                       reinterpret_cast<TXIFONTINFO*>(out));
}

bool CpBuildFontList(uint32_t filter, CFontList* out) {
  const int n = CpEnumFonts(filter, 0, nullptr);
  if (n <= 0) {
    out->Assign({});
    // No fonts at all is still a success when the library is bound; an unbound library or a
    // negative count is a failure. The list is emptied in both cases.
    return n == 0 && g_bound;
  }
  std::vector<CpFontRecord> records(static_cast<size_t>(n));
  const int got = CpEnumFonts(filter, n, records.data());
  // The second pass may find a different number than the first. With n = 10, a result of 12 keeps
  // 10 records, 7 keeps 7 and -1 keeps none.
  records.resize(static_cast<size_t>(got < 0 ? 0 : (got < n ? got : n)));
  out->Assign(std::move(records));
  return true;
}

// The reference stays valid across a rebuild, but the contents are replaced.
CFontList& CpProgramFonts() { return g_fonts; }
bool CpBuildProgramFonts() { return CpBuildFontList(0, &g_fonts); }
void CpFreeProgramFonts() { g_fonts.Assign({}); }

void CpDrawFontComboItem(const DRAWITEMSTRUCT* item, int u, HINSTANCE instance) {
  // An item id of -1 is what Windows sends for an empty combo box, so there is no text to fetch.
  if (item == nullptr || item->itemID == static_cast<UINT>(-1)) return;
  HWND combo = item->hwndItem;
  const int w = item->rcItem.right - item->rcItem.left;
  const int h = item->rcItem.bottom - item->rcItem.top;
  if (w <= 0 || h <= 0) return;
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  const bool focused = GetFocus() == combo;
  // The edit part of the box, or an item of its list.
  bool inEdit = (item->itemState & ODS_COMBOBOXEDIT) != 0;
  wchar_t cls[16] = {};
  // The class of the window behind the DC tells the box itself from its drop-down list. A DC
  // without a window leaves cls empty and counts as the list, which is why the handle is tested
  // again at the end.
  GetClassNameW(WindowFromDC(item->hDC), cls, 16);
  const bool listDc = lstrcmpiW(cls, L"ComboBox") != 0;
  // In the box's own DC, a rectangle starting slightly below the top is taken as the edit part:
  // with u = 16, a top of 3 qualifies, while 0 and 16 do not.
  if (!listDc && !inEdit && item->rcItem.top > 0 && item->rcItem.top < u) inEdit = true;

  HDC mem = CreateCompatibleDC(item->hDC);
  HBITMAP bmp = CreateCompatibleBitmap(item->hDC, w, h);
  HGDIOBJ oldBmp = SelectObject(mem, bmp);
  RECT r = {0, 0, w, h};
  COLORREF textColor = GetSysColor(COLOR_WINDOWTEXT);
  if (selected && focused) {
    FillRect(mem, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    textColor = GetSysColor(COLOR_WINDOW);
  } else {
    FillRect(mem, &r, GetSysColorBrush(COLOR_WINDOW));
    if (selected) {
      // The null brush keeps the background just filled, so a selected item without the focus
      // shows only an outline.
      HGDIOBJ oldBrush = SelectObject(mem, GetStockObject(NULL_BRUSH));
      Rectangle(mem, 0, 0, w, h);
      SelectObject(mem, oldBrush);
    }
  }
  // Corrects the height of a list row that differs from u. The current row is still painted with
  // its old height h.
  if (h != u && !inEdit) SendMessageW(combo, CB_SETITEMHEIGHT, item->itemID, u);

  char face[64] = {};
  const LRESULT len = SendMessageA(combo, CB_GETLBTEXTLEN, item->itemID, 0);
  // The strict comparison leaves room for the terminator: 63 bytes fit, while a longer name leaves
  // face empty and no text is drawn.
  if (len > 0 && len < static_cast<LRESULT>(sizeof face))
    SendMessageA(combo, CB_GETLBTEXT, item->itemID, reinterpret_cast<LPARAM>(face));
  HFONT font = CreateFontW(-u, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0,
                           L"\xFF2D\xFF33 \xFF30\x30B4\x30B7\x30C3\x30AF");  // ＭＳ Ｐゴシック
  HGDIOBJ oldFont = SelectObject(mem, font);
  SetBkMode(mem, TRANSPARENT);
  SetTextColor(mem, textColor);
  // List rows keep a column free for the TrueType mark: with u = 16 the text starts at 20, past a
  // mark at most 16 wide.
  const int x = inEdit ? 0 : u * 5 / 4;
  TextOutA(mem, x, (h - u) / 2, face, static_cast<int>(strnlen(face, sizeof face)));
  SelectObject(mem, oldFont);
  DeleteObject(font);
  BitBlt(item->hDC, item->rcItem.left, item->rcItem.top, w, h, mem, 0, 0, SRCCOPY);
  // The bitmap has to be deselected before it is deleted, since GDI does not delete one still
  // selected into a DC.
  SelectObject(mem, oldBmp);
  DeleteObject(bmp);
  DeleteDC(mem);

  if (!inEdit && (item->itemData & 0x10000) != 0) {
    HBITMAP mark = LoadBitmapW(instance, MAKEINTRESOURCEW(IDB_CP_TRUETYPE));
    if (mark != nullptr) {
      const MarkSquare sq = TrueTypeMarkSquare(u);
      HDC mdc = CreateCompatibleDC(item->hDC);
      HGDIOBJ o = SelectObject(mdc, mark);
      const int side = std::min(u, h);
      // Combined with AND after the row has been copied out, so white parts of the mark leave the
      // row's background visible.
      StretchBlt(item->hDC, item->rcItem.left, item->rcItem.top + (h - side) / 2, side, side, mdc,
                 sq.x, sq.y, sq.size, sq.size, SRCAND);
      SelectObject(mdc, o);
      DeleteDC(mdc);
      DeleteObject(mark);
    }
  }
  if (listDc) {
    // The drop-down list stays inside the work area of its monitor.
    HWND list = WindowFromDC(item->hDC);
    RECT lr;
    if (list != nullptr && GetWindowRect(list, &lr)) {
      RECT moved = lr;
      FitRectToMonitor(&moved);
      // The list is moved only when the fitted rectangle differs, so painting further rows does
      // not reposition it each time.
      if (moved.left != lr.left || moved.top != lr.top)
        SetWindowPos(list, nullptr, moved.left, moved.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
}

bool CpDrawCharInCell(HDC dc, const CpFontRecord& record, int size, int x, int y,
                      const RECT* clip, const char16_t* text, int count) {
  CpTextDC* ctx = CpGetTextDC(dc);
  if (ctx == nullptr) return false;
  CpTextFont* font = CpCreateFontForRecord(ctx, record, size);
  CpTextFont* old = font ? CpSelectFont(ctx, font) : nullptr;
  TEXTMETRICA tm = {};
  CpGetTextMetrics(ctx, &tm);
  // The library puts the top of the ascent the internal leading above the point it is given.
  y += tm.tmInternalLeading;
  // The library's clip rectangle is relative to the drawing point.
  RECT rel = {};
  // Computed after y has been shifted. With y = 10 and a leading of 3 the point is 13, so a clip
  // top of 10 becomes -3.
  if (clip != nullptr) rel = {clip->left - x, clip->top - y, clip->right - x, clip->bottom - y};
  const int drawn =
      CpDrawTextW(ctx, x, y, clip ? ETO_CLIPPED : 0, clip ? &rel : nullptr, text, count, nullptr);
  if (font != nullptr) {
    CpSelectFont(ctx, old);
    CpDeleteFont(ctx, font);
  }
  CpReleaseTextDC(ctx);
  return drawn != 0;
}

CpCellPainter::CpCellPainter(HDC dc, int fit) : CpCellPainter(dc, fit, fit) {}

// The DC is borrowed: the destructor releases only the text context, so dc must outlive the
// painter.
CpCellPainter::CpCellPainter(HDC dc, int fitW, int fitH)
    : ctx_(CpGetTextDC(dc)), fitW_(fitW), fitH_(fitH) {}

CpCellPainter::~CpCellPainter() {
  // The font goes first, because deselecting and deleting it both need the context.
  DropFont();
  CpReleaseTextDC(ctx_);
}

void CpCellPainter::SetTextColor(COLORREF color) { CpSetTextColor(ctx_, color); }
void CpCellPainter::SetBkMode(int mode) { CpSetTextBkMode(ctx_, mode); }

void CpCellPainter::DropFont() {
  if (font_ == nullptr) return;
  CpSelectFont(ctx_, previous_);
  CpDeleteFont(ctx_, font_);
  font_ = previous_ = nullptr;
}

bool CpCellPainter::UseFace(const CpFontRecord& record) {
  if (ctx_ == nullptr) return false;
  // A failed face is remembered too: asking again for the same face and character set returns
  // false at once instead of repeating the search.
  if (haveFace_ && record.Face() == face_.Face() && record.CharSet() == face_.CharSet()) {
    return font_ != nullptr;
  }
  DropFont();
  face_ = record;
  haveFace_ = true;
  size_ = 0;
  const std::string face = record.Face();
  // The largest size whose font fits the area: made again one pixel smaller while too large.
  for (int s = fitH_; s > 0; --s) {
    CpTextFont* font = CpCreateFontForRecord(ctx_, record, s);
    if (font == nullptr) return false;
    CpTextFont* before = CpSelectFont(ctx_, font);
    TEXTMETRICA tm = {};
    CpGetTextMetrics(ctx_, &tm);
    if (!CpFontTooLargeForCell(face, fitW_, fitH_, tm.tmAveCharWidth, tm.tmMaxCharWidth,
                               tm.tmHeight) ||
        s == 1) {
      // The font stays selected in ctx_ until DropFont, and tm_ describes it for the placement in
      // DrawText.
      font_ = font;
      previous_ = before;
      tm_ = tm;
      size_ = s;
      ++facesMade_;
      return true;
    }
    CpSelectFont(ctx_, before);
    CpDeleteFont(ctx_, font);
  }
  return false;
}

bool CpCellPainter::Draw(const CpFontRecord& record, const RECT& cell, char16_t c) {
  return DrawText(record, cell, &c, 1);
}

bool CpCellPainter::DrawText(const CpFontRecord& record, const RECT& cell, const char16_t* text,
                             int units) {
  if (text == nullptr || units <= 0 || !UseFace(record)) return false;
  const int x = (cell.left + cell.right) / 2;
  // The character box centred in the cell; the library anchors the font below its internal
  // leading, so the point lies that much lower than the box's top.
  const int y = cell.top + (cell.bottom - cell.top - tm_.tmHeight) / 2 + tm_.tmInternalLeading;
  const RECT rel = {cell.left - x, cell.top - y, cell.right - x, cell.bottom - y};
  return CpDrawTextW(ctx_, x, y, ETO_CLIPPED, &rel, text, units, nullptr) != 0;
}

bool CpCellPainter::DrawBytes(const CpFontRecord& record, const RECT& cell, const char* bytes,
                              int count) {
  // Takes a single character code of one or two bytes; longer input is refused, not cut.
  if (bytes == nullptr || count <= 0 || count > 2) return false;
  char16_t text[2] = {};
  const int units = CpMbToWide(&record, bytes, count, text, 2);
  return units > 0 && DrawText(record, cell, text, units);
}

CpFontRecord CpRecordOfFace(const std::string& face) {
  CpFontRecord record = {};
  const CFontList& fonts = CpProgramFonts();
  // A face found in the program list keeps its enumerated record. Otherwise, as before
  // CpBuildProgramFonts has run, a plain Shift-JIS outline description is made up below.
  if (fonts.Get(fonts.Find(face.c_str()), &record)) return record;
  text::TXIFONTSPEC spec = {};
  spec.nameEncoding = 1;  // the face as Shift-JIS bytes
  spec.weight = FW_NORMAL;
  spec.charSet = SHIFTJIS_CHARSET;
  spec.flags = text::kFfOutline | text::kFfStyleRegular;
  static_assert(sizeof spec == kCpFontSpecBytes, "font description of the text library");
  std::memset(&record, 0, sizeof record);
  // The copy comes before SetFace because it overwrites record.bytes from the start.
  std::memcpy(record.bytes, &spec, sizeof spec);
  record.SetFace(face.c_str());
  return record;
}

}  // namespace ovra::charpalette
