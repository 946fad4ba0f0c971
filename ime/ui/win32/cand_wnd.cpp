// The candidate window: creation, layout (metrics, fonts and size), the window procedure, mouse
// handling, paging through the scroll bar, the magnification and the menus. It never changes
// the list itself: clicks, menu choices and buttons become notifications and private escapes on
// the context, and the engine's answer comes back as IMN_CHANGECANDIDATE.
#include "ime/ui/win32/cand_wnd.h"

#include <algorithm>
#include <cstddef>
#include <memory>

#include "common/imeesc.h"
#include "common/win32/monitor_win32.h"
#include "ime/ui/cand_menu.h"
#include "ime/ui/win32/ime_popup_menu.h"
#include "ime/ui/win32/scroll_wnd.h"
#include "ime/ui/win32/ui_draw.h"
#include "ime/ui/win32/ui_menus.h"
#include "ime/ui/win32/ui_parts.h"
#include "ime/ui/win32/ui_state.h"
#include "ime/ui/win32/ui_tips.h"
#include "ime/ui/win32/ui_wnd_util.h"

namespace ovra::ui {

// Sizes the candidate window to its list, paints it, and turns mouse and scroll input into
// requests to the input context. CreateCandWnd runs CandLayout, which picks a layout, lets
// CandSetMetrics choose the fonts and g_metrics, and then lets CandResize measure the lines with
// them; CandMove places the window last because it needs the final size. Mouse input goes through
// HitAtCursor, and the press, hover and drag states live in window words between messages. Menus
// are posted to the window first and opened when the message is handled. The metrics, tip, drag
// and menu request variables are shared by the whole process, not kept per window.
const wchar_t kCandClass[] = L"OVRA13Cand";

namespace {

// Process-wide state of the candidate windows.
CandMetrics g_metrics;
// False while the last scroll code was SB_THUMBTRACK; CandOnScroll hands it to the scroll bar
// along with the new position.
bool g_notTracking = true;
// Created on first use by CandTip and deleted on WM_DESTROY, after which the next hover creates a
// new one.
CBarTip* g_tip = nullptr;
// Id of the tip on show, -1 for none; it keeps repeated mouse moves over one button from showing
// the tip again.
int g_lastTipId = -1;
// Stays kUnplaced until the first move is seen, so a window that appears under a resting pointer
// does not count as a hover.
POINT g_lastPointer{kUnplaced, kUnplaced};
// Window rectangle in screen coordinates at the moment of the press; together with g_pressCursor
// it is the fixed base for each dragged position.
RECT g_dragRect{};
POINT g_pressCursor{};
// A menu request the window recorded for itself before posting 1245 or 1246 with wParam 1, and
// the key 1247 may press: forged messages find nothing recorded.
CandMenuRequest g_request;
// Set by PostRequest and cleared when OnMenuMessage takes the request, so one recorded request
// opens at most one menu.
bool g_requestPending = false;
UINT g_pendingKey = 0;

// An empty string or a null device context measures as 0 by 0 without a call to the text layer.
SIZE CandTextExtent(TEXTDC dc, const std::u16string& s) {
  SIZE size{0, 0};
  if (dc && !s.empty()) TextGetExtentW(dc, s.data(), int(s.size()), &size);
  return size;
}

// A height of -1 means keep the height and width in lf; another value replaces the height and sets
// the width to 0, so that the font mapper picks a matching width. Outside the column layout the
// rotation and the vertical face prefix are removed, since a vertical composition font would
// otherwise turn the characters of a horizontal list.
TEXTFONT CandCreateTextFont(LOGFONTA lf, int height, int layout) {
  if (height != -1) {
    lf.lfHeight = height;
    lf.lfWidth = 0;
  }
  if (layout != kCandLayoutColumns) {
    lf.lfEscapement = lf.lfOrientation = 0;
    StripVerticalPrefix(&lf);
  }
  if (lf.lfQuality == PROOF_QUALITY) lf.lfQuality = DRAFT_QUALITY;
  return CreateUiTextFont(&lf);
}

HFONT CandCreateLabelFont(int height) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfCharSet = SHIFTJIS_CHARSET;
  lf.lfPitchAndFamily = FIXED_PITCH;
  lstrcpyW(lf.lfFaceName, kCandMincho);
  return CreateFontIndirectW(&lf);
}

// Without a font this measures the one a fresh text context starts with. The previous font is
// selected back before the context goes, so the caller may delete its font afterwards.
int TextFontHeight(TEXTFONT font) {
  HDC screen = GetDC(nullptr);
  TEXTDC dc = TextCreateDC(screen);
  TEXTFONT old = font ? TextSelectFont(dc, font) : nullptr;
  TEXTMETRICA tm{};
  TextGetMetrics(dc, &tm);
  if (old) TextSelectFont(dc, old);
  TextDeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return tm.tmHeight;
}

// The slots are cleared after the deletion, so later readers find null instead of a handle to a
// deleted font.
void CandFreeFonts(HWND w) {
  DeleteUiTextFont(GetLong<TEXTFONT>(w, kCandLongFont));
  if (HFONT label = GetLong<HFONT>(w, kCandLongLabelFont)) DeleteObject(label);
  SetLong<TEXTFONT>(w, kCandLongFont, nullptr);
  SetLong<HFONT>(w, kCandLongLabelFont, nullptr);
}

// The system's message font (all zeros when the system does not tell it).
LOGFONTA MessageFontA() {
  NONCLIENTMETRICSA m{};
  // The size ends right after lfMessageFont and so leaves out the padded border member that newer
  // headers append; systems older than that member refuse the larger size.
  m.cbSize = offsetof(NONCLIENTMETRICSA, lfMessageFont) + sizeof(LOGFONTA);
  if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, m.cbSize, &m, 0)) return m.lfMessageFont;
  return LOGFONTA{};
}

// Where the ink of a vertical line falls across the reference x of its output: the text layer's
// paths do not agree (plain GDI hangs the em box left of the point, the library's vertical faces
// stand further right), so a character is drawn once and its ink measured. The result is the
// reference x from a column's left that centres the ink in a column of lh + 2 (starting one pixel
// in); without any ink, the plain rule lh + 2.
int VerticalReference(TEXTFONT font, int lh) {
  // Four line heights, at least 32 pixels, leave room around the character on both sides whichever
  // way the face hangs from the reference point.
  const int size = 4 * std::max(lh, 8);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = size;
  // A negative height makes the bitmap top-down. With 32 bits per pixel the rows have no padding
  // either, so y * size + x addresses a pixel directly.
  bi.bmiHeader.biHeight = -size;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  // Start values that describe no ink: right stays below left unless a dark pixel is found, which
  // the test after the loop relies on.
  int left = size, right = -1;
  if (bmp && bits) {
    HGDIOBJ oldBmp = SelectObject(mem, bmp);
    RECT all{0, 0, size, size};
    FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    TEXTDC dc = TextCreateDC(mem);
    TEXTFONT old = font ? TextSelectFont(dc, font) : nullptr;
    TextSetBkMode(dc, TRANSPARENT);
    TextSetColor(dc, RGB(0, 0, 0));
    TextDrawW(dc, size / 2, size / 4, u"国", 1);
    if (old) TextSelectFont(dc, old);
    TextDeleteDC(dc);
    // GDI may batch its drawing; the bits of a DIB section may be read directly only after a
    // flush.
    GdiFlush();
    // The comparison masks off the top byte, which holds no colour, so each pixel that is not pure
    // white counts as ink, antialiased edges included.
    const uint32_t* px = static_cast<const uint32_t*>(bits);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
        if ((px[size_t(y) * size_t(size) + size_t(x)] & 0xFFFFFF) != 0xFFFFFF)
          left = std::min(left, x), right = std::max(right, x);
    SelectObject(mem, oldBmp);
    DeleteObject(bmp);
  }
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  if (right < left) return lh + 2;
  // Ink centre (doubled) relative to the reference; the column's centre (doubled) is lh + 4.
  int inkCentre2 = left + right + 1 - size;
  // With lh 16 the bitmap is 64 wide and the character is drawn at x 32. Ink from 20 to 35 gives
  // 20 + 35 + 1 - 64 = -8, and (20 + 8) / 2 = 14. Drawn at 14 the ink covers 2 to 17, whose centre
  // 10 is also that of the column from 1 to 19.
  return (lh + 4 - inkCentre2) / 2;
}

// The client origin picks the monitor, so a window that spans two monitors is sized for the one
// holding its top left corner.
RECT WorkAreaOfClient(HWND w) {
  POINT origin{0, 0};
  ClientToScreen(w, &origin);
  return WorkAreaAtPoint(origin);
}

// Builds the new metrics in a local copy: requests a text height, measures the font that results,
// corrects it once against the work area, then fits the label font to the final line height. The
// window's fonts and g_metrics are replaced at the end, and CandResize must run after this because
// it measures with both.
void CandSetMetrics(HWND w, UIPRIVATE* uip, LPINPUTCONTEXT imc, CandList& list, int layout) {
  UiModuleState& st = UiState();
  CandMetrics m;
  m.cap = CandCaptionHeight(GetSystemMetrics(SM_CYCAPTION), layout, list.Kind(), st.pixels9pt);
  SETTINGSBLOCK& sb = Sb();
  CandFontRequest req;
  req.zoomed = CandGetZoom(ContextOfUi(OwnerUi(w)));
  req.tempZoomPercent = sb.opt.candTempZoom;
  // Before the first unzoomed layout no line height is stored, and the 12 point pixel size stands
  // in for it.
  req.lastLineHeight = uip->candLineHeight > 0 ? uip->candLineHeight : st.pixels12pt;
  req.variableSize = sb.opt.candSizeFixed != 0;
  // True when the application placed the candidate list but left its composition form at the
  // default style.
  req.onlyCandidatePos = imc->cfCandForm[0].dwStyle == CFS_CANDIDATEPOS && imc->cfCompForm.dwStyle == CFS_DEFAULT;
  req.sizeChoice = sb.opt.candSize;
  req.zoomPercent = sb.opt.candZoom;
  req.p12 = st.pixels12pt;
  // The list reads like the text it belongs to: the size and quality of the composition font the
  // application set, else of the system's message font.
  const bool contextSet = (imc->fdwInit & INIT_LOGFONT) != 0;
  LOGFONTA message = MessageFontA();
  LOGFONTA base = contextSet ? ContextFontA(imc) : message;
  CandFace face = CandBaseFace(contextSet, {int(base.lfHeight), base.lfQuality},
                               {int(message.lfHeight), message.lfQuality});
  // Face and charset stay those of the base font; height and quality come from CandBaseFace, which
  // weighs the context's font against the message font.
  base.lfHeight = face.height;
  base.lfQuality = BYTE(face.quality);
  req.baseHeight = face.height;
  TEXTFONT font = CandCreateTextFont(base, CandHeightRequest(req), layout);
  int tm = TextFontHeight(font);
  RECT work = WorkAreaOfClient(w);
  int bound = CandLineBound(req.zoomed, layout, work.right - work.left, work.bottom - work.top, m.cap);
  // Zero means the measured height may stay. Otherwise the first font is deleted and one of the
  // corrected size takes its place; the minus sign asks GDI for character height rather than cell
  // height, so the result is measured again.
  if (int corrected = CandCorrectedHeight(tm, bound, st.pixels12pt)) {
    DeleteUiTextFont(font);
    font = CandCreateTextFont(base, -corrected, layout);
    tm = TextFontHeight(font);
  }
  // A failed measurement would give 0; the line height is kept at 1 or more for the calculations
  // built on it.
  m.lh = std::max(tm, 1);
  // A zoomed height is not remembered, or it would come back as lastLineHeight and the list would
  // stay large after the zoom ends.
  if (!req.zoomed) uip->candLineHeight = m.lh;
  m.vref = layout == kCandLayoutColumns ? VerticalReference(font, m.lh) : m.lh + 2;
  HFONT label = CandCreateLabelFont(CandLabelFontHeight(m.lh, st.pixels9pt, st.pixels12pt, layout));
  HDC screen = GetDC(nullptr);
  // If the label font could not be created, the system font is measured so that the label metrics
  // still hold usable values.
  HGDIOBJ old = SelectObject(screen, label ? static_cast<HGDIOBJ>(label) : GetStockObject(SYSTEM_FONT));
  TEXTMETRICW ltm{};
  GetTextMetricsW(screen, &ltm);
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  // Half the widest character, rounded up: a maximum of 15 gives 8, and 0 still gives 1.
  m.lw = std::max<int>((ltm.tmMaxCharWidth + 1) / 2, 1);
  m.lbh = ltm.tmHeight;
  CandDeriveMetrics(&m);
  // The old pair is freed only now, when its replacements exist, and must go before the new
  // handles overwrite the slots that hold it.
  CandFreeFonts(w);
  SetLong(w, kCandLongFont, font);
  SetLong(w, kCandLongLabelFont, label);
  g_metrics = m;
}

// Measures the parts of a candidate's line with the window's fonts.
class WindowMeasure : public CandLineMeasure {
 public:
  // Selects the window's current text font into a context that lives as long as the object.
  // CandSetMetrics must have stored that font before, and neither the font nor the list may go
  // away while the object exists.
  WindowMeasure(HWND w, CandList& list, int layout, LPINPUTCONTEXT imc)
      : list_(list), layout_(layout), imc_(imc) {
    screen_ = GetDC(nullptr);
    dc_ = TextCreateDC(screen_);
    TEXTFONT font = GetLong<TEXTFONT>(w, kCandLongFont);
    old_ = font ? TextSelectFont(dc_, font) : nullptr;
  }
  ~WindowMeasure() override {
    // Undoes the constructor in reverse: the font leaves the text context, then the context goes,
    // then the screen device context it was created on.
    if (old_) TextSelectFont(dc_, old_);
    TextDeleteDC(dc_);
    ReleaseDC(nullptr, screen_);
  }
  // In columns the arrow is measured with a temporary vertical font through plain GDI, turned by
  // 2700 tenths of a degree (270 degrees) and sized to the line height; the other layouts measure
  // it with the text font.
  int Arrow() override {
    if (layout_ != kCandLayoutColumns) return int(CandTextExtent(dc_, u"→").cx);
    LOGFONTW lf{};
    lf.lfHeight = -g_metrics.lh;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    lf.lfEscapement = lf.lfOrientation = 2700;
    lstrcpyW(lf.lfFaceName, L"@ＭＳ 明朝");
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(screen_, font);
    SIZE s{0, 0};
    GetTextExtentPoint32W(screen_, L"→", 1, &s);
    SelectObject(screen_, old);
    DeleteObject(font);
    return s.cx;
  }
  int Text(int i, int n) override { return Part(list_.Text(i), n); }
  int Reading(int i, int n) override { return Part(CandReadingText(list_.ReadingPart(i)), n); }
  // Measures the comment with line feeds turned into middle dots and full-width brackets around
  // it. The brackets count towards n, which is why PartsOf adds 2 to the comment's length: 5
  // characters are reported as 7.
  int Comment(int i, int n) override {
    (void)imc_;
    std::u16string text = list_.Comment(i);
    for (char16_t& c : text)
      if (c == 10) c = u'・';
    return Part(u"（" + text + u"）", n);
  }
  int Ellipsis() { return int(CandTextExtent(dc_, kCandEllipsis).cx); }

 private:
  // Width of the first n UTF-16 units. A negative n counts as 0 and gives width 0, and an n past
  // the end takes the whole string.
  int Part(const std::u16string& s, int n) {
    return int(CandTextExtent(dc_, s.substr(0, size_t(std::max(n, 0)))).cx);
  }
  CandList& list_;
  int layout_;
  LPINPUTCONTEXT imc_;
  HDC screen_;
  TEXTDC dc_;
  TEXTFONT old_;
};

// Collects the lengths CandLineWidth needs; they count UTF-16 units of the same strings
// WindowMeasure cuts, so the two must change together. An empty text has 0 as its first character.
CandLineParts PartsOf(CandList& list, int i) {
  CandLineParts p;
  p.arrow = list.HasArrow(i);
  std::u16string text = list.Text(i);
  p.textLength = int(text.size());
  p.longText = list.LongText(i);
  p.firstChar = text.empty() ? 0 : text[0];
  p.readingLength = int(CandReadingText(list.ReadingPart(i)).size());
  p.readingGap = CandReadingGap(g_metrics.lh);
  if (list.HasComment(i)) p.commentLength = int(list.Comment(i).size()) + 2;
  return p;
}

// Takes the widest line of the whole list, not just of the current page, then lets the layout's
// own size function turn it into a window size. The results that hit testing and painting need
// later are kept in window words.
void CandResize(HWND w, UIPRIVATE* uip, LPINPUTCONTEXT imc, CandList& list, int layout) {
  RECT wr{}, cr{};
  GetWindowRect(w, &wr);
  GetClientRect(w, &cr);
  RECT work = WorkAreaOfClient(w);
  WindowMeasure measure(w, list, layout, imc);
  SETTINGSBLOCK& sb = Sb();
  const int32_t limits[3] = {sb.opt.convCandMaxChars, sb.opt.complCandMaxChars, sb.opt.histCandMaxChars};
  int limit = CandGetCharLimit(layout, list.Kind(), limits);
  int widest = 0;
  for (int i = 0; i < list.Count(); ++i) widest = std::max(widest, CandLineWidth(i, PartsOf(list, i), limit, measure));
  CandSizeInput in;
  in.layout = layout;
  in.kind = list.Kind();
  in.count = list.Count();
  in.pageSize = list.PageSize();
  in.selection = list.Selection();
  // Frame thickness is the window size less the client size, both sides together: 210 outside and
  // 200 inside give 10.
  in.frameWidth = (wr.right - wr.left) - cr.right;
  in.frameHeight = (wr.bottom - wr.top) - cr.bottom;
  in.workWidth = work.right - work.left;
  in.workHeight = work.bottom - work.top;
  in.ellipsis = measure.Ellipsis();
  in.vScroll = GetSystemMetrics(SM_CXVSCROLL);
  in.hScroll = GetSystemMetrics(SM_CXHSCROLL);
  in.maxTextWidth = widest;
  in.readingLine = list.HasReadingLine();
  in.readingBytes = int(list.Reading().size());
  in.switchRow = list.HasSwitchRow();
  std::string title = UiPort().CandidateTitle();
  // -1 stands for no title at all, and a longer title counts as 16 bytes: one of 20 is passed as
  // 16.
  in.titleBytes = title.empty() ? -1 : int(std::min<size_t>(title.size(), 16));
  in.hasExamples = list.Examples() != 0;
  CandSize size;
  if (layout == kCandLayoutGrid) {
    // The number of columns decides how many candidates a page holds, so the grid writes columns,
    // page size and page start back to the list. Cell width and columns also go into the window
    // words, where HitAtCursor reads them.
    size = CandSizeGrid(in, &g_metrics);
    SetCandWord(w, kCandWordCell, size.cellWidth);
    SetCandWord(w, kCandWordColumns, size.gridColumns);
    list.SetColumns(size.gridColumns);
    list.SetPageSize(size.pageSize);
    list.SetPageStart(size.pageStart);
  } else if (layout == kCandLayoutColumns) {
    size = CandSizeColumns(in, &g_metrics);
  } else {
    size = CandSizeRows(in, &g_metrics);
  }
  // CandGeometryOf reads this line count back, so the parts are found where this sizing put them.
  SetCandWord(w, kCandWordLines, size.lines);
  // Only the size changes here; the corner stays until CandMove places the window with its new
  // size.
  MoveWindow(w, wr.left, wr.top, size.width, size.height, TRUE);
  (void)uip;
}

CBarTip* CandTip() {
  if (!g_tip) g_tip = new CBarTip();
  return g_tip;
}

// Forgetting the id as well lets the same button show its tip again on the next hover.
void CandHideTip() {
  if (g_tip) g_tip->Hide();
  g_lastTipId = -1;
}

// Parts without a tip, among them rows, the close button and the reading box, give -1, on which
// CandOnHover hides a tip still showing.
int TipIdOf(int hit, bool predictive) {
  switch (hit) {
    case kCandHitSwitch: return predictive ? 263 : 262;
    case kCandHitPin: return 257;
    case kCandHitZoom: return 258;
    case kCandHitMenu: return 86;
    case kCandHitSortFirst: return 142;
    case kCandHitSortLast: return 143;
    default: return -1;
  }
}

// Rows and the caption have no entry here and yield an empty rectangle.
CandRect ItemRect(const CandGeometry& g, int hit) {
  switch (hit) {
    case kCandHitSwitch: return g.switchRow;
    case kCandHitPin: return g.pin;
    case kCandHitZoom: return g.zoom;
    case kCandHitClose: return g.close;
    case kCandHitMenu: return g.menu;
    case kCandHitSortFirst: return g.sort[0];
    case kCandHitSortLast: return g.sort[1];
    case kCandHitReading: return g.readingBox;
    default: return {};
  }
}

// A row hit is the 1-based row on the current page, not an index into the list.
bool IsRow(int hit) { return hit >= 1 && hit <= 49; }

struct HitInfo {
  int hit = 0;
  CandGeometry g;
  bool predictive = false;
  int layout = 0;
};

// Works from the cursor's position now, not the one in the message, and returns 0 when the list
// cannot be read. A row with no candidate becomes 0 too: with a page start of 18 and 20
// candidates, hit 3 means index 20 and is dropped. The locks end on return, so callers can notify
// the context with the copied result.
HitInfo HitAtCursor(HWND w) {
  HitInfo info;
  POINT pt{};
  GetCursorPos(&pt);
  ScreenToClient(w, &pt);
  CandContext c(w);
  if (!c.ok() || !c.list().Present()) return info;
  info.g = CandGeometryOf(w, c.list());
  info.layout = CandLayoutOf(w);
  info.predictive = c.list().Kind() == kCandPredictive;
  info.hit = CandHitTest(info.g, info.layout, pt.x, pt.y, g_metrics, CandWord(w, kCandWordCell),
                         CandWord(w, kCandWordColumns));
  // Rows past the list are nothing.
  if (IsRow(info.hit) && c.list().PageStart() + info.hit - 1 >= c.list().Count()) info.hit = 0;
  return info;
}

// Only the hot state falls back to idle, so a press or drag in progress keeps its state. The hot
// item is read before its word is cleared, because it still has to be repainted plain.
void CandClearHover(HWND w) {
  int hot = CandWord(w, kCandWordHot);
  if (CandWord(w, kCandWordMouse) == kCandHot) SetCandWord(w, kCandWordMouse, kCandIdle);
  SetCandWord(w, kCandWordHot, 0);
  if (hot) CandPaintItem(w, hot, false, false);
}

// Tip and highlight are handled apart: several buttons have a tip, while the reading box and the
// switch row are the parts that light up. Each is touched only when the part under the pointer
// changes, which avoids repainting on each move.
void CandOnHover(HWND w) {
  HitInfo info = HitAtCursor(w);
  int id = TipIdOf(info.hit, info.predictive);
  if (id >= 0) {
    if (id != g_lastTipId) {
      CBarTip* tip = CandTip();
      tip->SetId(id);
      CandRect r = ItemRect(info.g, info.hit);
      RECT item{r.left, r.top, r.right, r.bottom};
      tip->ShowBarTip(UiState().instance, w, &item, true);
      g_lastTipId = id;
    }
  } else {
    CandHideTip();
  }
  if (info.hit == kCandHitReading || info.hit == kCandHitSwitch) {
    if (CandWord(w, kCandWordHot) != info.hit) {
      CandClearHover(w);
      SetCandWord(w, kCandWordMouse, kCandHot);
      SetCandWord(w, kCandWordHot, info.hit);
      CandPaintItem(w, info.hit, false, true);
    }
  } else if (CandWord(w, kCandWordHot)) {
    CandClearHover(w);
  }
}

// Selection moves and choices of rows go to the context outside every lock of its blocks.
void SelectRow(HWND w, int row) {
  int start;
  {
    CandContext c(w);
    if (!c.ok()) return;
    start = c.list().PageStart();
  }
  // Row 3 on a page starting at 10 is candidate 12.
  UiNotify(OwnerUi(w), NI_SELECTCANDIDATESTR, CPS_COMPLETE, DWORD(start + row - 1));
}

void RunKey(HWND w, int kf) { UiEscape(OwnerUi(w), IMEESC_EXECFUNCTION, kf); }

// Capturing the mouse brings the moves and the release here even outside the window. The rectangle
// and cursor are recorded for any press, though only a caption press starts a drag. A row is
// selected at once and chosen on release; other parts are just painted pressed and act on release.
void CandOnPress(HWND w) {
  HitInfo info = HitAtCursor(w);
  SetCapture(w);
  GetWindowRect(w, &g_dragRect);
  GetCursorPos(&g_pressCursor);
  SetCandWord(w, kCandWordMouse, kCandHeld);
  CandHideTip();
  SetCandWord(w, kCandWordPressed, info.hit);
  if (IsRow(info.hit)) {
    SelectRow(w, info.hit);
  } else if (info.hit == kCandHitCaption) {
    // Replaces the held state set above, so that moves and the release take the drag path.
    SetCandWord(w, kCandWordMouse, kCandDragging);
    DrawMovingFrame(g_dragRect);
  } else if (info.hit) {
    CandPaintItem(w, info.hit, true, false);
  }
}

// Shifts the rectangle of the press by the whole distance since then, so small steps cannot add up
// to an error: left 100, pressed at 150, cursor at 170 gives left 120.
RECT DraggedRect() {
  POINT cursor{};
  GetCursorPos(&cursor);
  RECT r = g_dragRect;
  OffsetRect(&r, cursor.x - g_pressCursor.x, cursor.y - g_pressCursor.y);
  return r;
}

// Where the drag frame was last drawn. Empty means it still stands at g_dragRect, so a finished
// drag has to empty it again.
RECT g_frameShown{};

// During a drag the window itself stays put and a frame follows the cursor: it is drawn once more
// at its old place and then at the new one, and skipped when nothing moved. For a normal press
// this follows the pointer from part to part.
void CandOnCapturedMove(HWND w) {
  if (CandWord(w, kCandWordMouse) == kCandDragging) {
    RECT r = DraggedRect();
    if (!EqualRect(&r, &g_frameShown)) {
      DrawMovingFrame(IsRectEmpty(&g_frameShown) ? g_dragRect : g_frameShown);
      DrawMovingFrame(r);
      g_frameShown = r;
    }
    return;
  }
  int pressed = CandWord(w, kCandWordPressed);
  if (!pressed) return;
  HitInfo info = HitAtCursor(w);
  if (info.hit == pressed) return;
  if (IsRow(pressed)) {
    // A pressed row stays pressed off the rows; another row takes the press and the selection.
    if (IsRow(info.hit)) {
      SetCandWord(w, kCandWordPressed, info.hit);
      SelectRow(w, info.hit);
    }
    return;
  }
  // Leaving a button ends its press for good: the word is 0 from here on, so coming back and
  // releasing over it does nothing.
  CandPaintItem(w, pressed, false, false);
  SetCandWord(w, kCandWordPressed, 0);
}

// There is one slot, so a newer request overwrites an older one. It is filled before the message
// is posted, and wParam 1 tells OnMenuMessage to look there.
void PostRequest(HWND w, UINT msg, const CandMenuRequest& request) {
  g_request = request;
  g_requestPending = true;
  PostMessageW(w, msg, 1, 0);
}

RECT CandScreenRect(HWND w, const CandRect& r) {
  RECT s{r.left, r.top, r.right, r.bottom};
  // A RECT is two consecutive points, so both corners are mapped to the screen in one call.
  MapWindowPoints(w, nullptr, reinterpret_cast<POINT*>(&s), 2);
  return s;
}

// The new state must reach the context before the layout, because CandSetMetrics asks for the zoom
// again through CandGetZoom. The window is hidden while it changes size, and CandMove then shows
// it at a place that fits.
void CandToggleZoom(HWND ui, UIPRIVATE* uip) {
  HIMC himc = ContextOfUi(ui);
  if (!himc) return;
  bool zoom = CandGetZoom(himc);
  UiPort().Escape(himc, IMEESC_SETCTRLSTATE, zoom ? 0 : 1);
  CImcLock imc(himc);
  if (!imc) return;
  CandHide(uip);
  CandLayout(ui, uip, imc.Get());
  CandMove(ui, uip, imc.Get(), true, false);
}

void CandOnRelease(HWND w) {
  int state = CandWord(w, kCandWordMouse);
  // State, capture and pressed part are reset before anything is carried out, so the actions
  // below, which may hide or rebuild the window, start from an idle window.
  SetCandWord(w, kCandWordMouse, kCandIdle);
  ReleaseCapture();
  int pressed = CandWord(w, kCandWordPressed);
  SetCandWord(w, kCandWordPressed, 0);
  if (state == kCandDragging) {
    // The frame is drawn a last time at its old place, and the window then moves to the rectangle
    // it stood for.
    RECT r = DraggedRect();
    DrawMovingFrame(IsRectEmpty(&g_frameShown) ? g_dragRect : g_frameShown);
    g_frameShown = RECT{};
    CandMoveTo(w, r);
    // CandMove leaves a dragged window where it is because of this word. The place is stored as
    // the layout's fixed position even when the window is not pinned.
    SetCandWord(w, kCandWordDragged, 1);
    CandSavePinnedPos(w, CandLayoutOf(w));
    return;
  }
  if (!pressed) return;
  HitInfo info = HitAtCursor(w);
  // A click counts only if it ends on the part where it began, or for rows on the row that took
  // over the press.
  if (info.hit != pressed) return;
  HWND ui = OwnerUi(w);
  if (IsRow(pressed)) {
    // The escape wants a zero-based row, so hit 3 is sent as 2.
    UiEscape(ui, IMEESC_SELECTCANDINPAGE, pressed - 1);
    return;
  }
  switch (pressed) {
    case kCandHitSwitch:
      CandPaintItem(w, pressed, false, false);
      RunKey(w, 230);
      break;
    case kCandHitPin:
      CandTogglePin(w);
      CandPaintItem(w, pressed, false, false);
      break;
    case kCandHitZoom: {
      CUiPrivateLock uip(ui);
      if (uip) {
        CandToggleZoom(ui, uip.Get());
        uip->examplesRequested = 0;
      }
      break;
    }
    case kCandHitClose:
      RunKey(w, 50);
      if (info.layout == kCandLayoutGrid) RunKey(w, 8);
      break;
    case kCandHitMenu: {
      CandMenuRequest request;
      RECT button = CandScreenRect(w, info.g.menu);
      // Opens one pixel below the button, starting at its left edge.
      request.pt = {button.left, button.bottom + 1};
      request.alignment = 1;
      request.exclude = button;
      CandPaintItem(w, pressed, false, false);
      PostRequest(w, kMsgCandMenu, request);
      break;
    }
    case kCandHitSortFirst:
    case kCandHitSortLast:
      CandPaintItem(w, pressed, false, false);
      RunKey(w, pressed == kCandHitSortFirst ? 142 : 143);
      break;
    case kCandHitReading: {
      CandPaintItem(w, pressed, false, false);
      RECT box = CandScreenRect(w, info.g.readingBox);
      CandMenuRequest request;
      request.pt = {box.right, box.top};
      PostRequest(w, kMsgCandReadingMenu, request);
      // The key is recorded before its message is posted, since the handler presses nothing that
      // does not match. Posted messages keep their order, so the menu request is handled ahead of
      // the key.
      g_pendingKey = VK_DOWN;
      PostMessageW(w, kMsgCandKey, 0, VK_DOWN);
      break;
    }
    default:
      break;
  }
}

// WM_SETCURSOR and the captured mouse messages.
void CandWndMsg(HWND w, UINT msg, LPARAM lp) {
  // The window is created disabled and gets no ordinary mouse messages; the system still sends
  // WM_SETCURSOR, with the mouse message in the high word of lp. Once a press has captured the
  // mouse, moves and the release arrive directly and are handled further down.
  if (msg == WM_SETCURSOR) {
    if (MouseHeldByMenu()) return;
    switch (HIWORD(lp)) {
      case WM_MOUSEMOVE:
        // With the capture held, the same move also comes as WM_MOUSEMOVE and is handled there.
        if (GetCapture() != w) CandOnHover(w);
        break;
      case WM_LBUTTONDOWN:
        CandOnPress(w);
        break;
      case WM_RBUTTONDOWN:
        CandClearHover(w);
        CandHideTip();
        // wParam 0 marks a menu without a recorded request; it opens at the cursor.
        PostMessageW(w, kMsgCandMenu, 0, 0);
        break;
      default:
        break;
    }
    return;
  }
  if (msg == WM_MOUSEMOVE) {
    CandOnCapturedMove(w);
  } else if (msg == WM_LBUTTONUP) {
    CandOnRelease(w);
  } else if (msg == WM_RBUTTONUP) {
    CandOnHover(w);
  }
}

// Computes the step under the locks, notifies the context after they are released, and then locks
// again to set the bar. The bar is fetched anew because the notifications may have changed the
// window's state in between.
void CandOnScroll(HWND w, int code, int thumb) {
  if (code == SB_THUMBTRACK) {
    g_notTracking = false;
  } else {
    g_notTracking = true;
    // Codes above SB_THUMBTRACK (top, bottom and end of scroll) just end the tracking and move
    // nothing.
    if (code > SB_THUMBTRACK) return;
  }
  HWND ui = OwnerUi(w);
  CandScrollStep step;
  {
    CandContext c(w);
    if (!c.ok() || !c.list().Present()) return;
    CScrollWnd* bar = c.uip()->candScroll;
    // The bar's own position comes first, since it can differ from the page start of the list;
    // without a bar the page start is used.
    int shown = bar ? bar->GetPos() : c.list().PageStart();
    step = CandScroll(code, thumb, shown, c.list().PageStart(), c.list().PageSize(), c.list().Count());
  }
  if (!step.act) return;
  // The page is moved before the selection, so the selected candidate is the first one of the page
  // now showing.
  UiNotify(ui, NI_SETCANDIDATE_PAGESTART, CPS_COMPLETE, DWORD(step.start));
  if (step.select) UiNotify(ui, NI_SELECTCANDIDATESTR, CPS_COMPLETE, DWORD(step.start));
  CUiPrivateLock uip(ui);
  if (uip && uip->candScroll) uip->candScroll->SetPos(step.start, g_notTracking);
}

// Serves WM_PAINT and WM_NCPAINT alike; the latter has no paint cycle to begin and uses a plain
// device context. BeginPaint and EndPaint run even when there is no list, or the region would stay
// invalid and WM_PAINT would keep coming. A list no longer meant to be shown hides the window
// instead.
void OnPaintMessage(HWND w, UINT msg) {
  PAINTSTRUCT ps{};
  HDC target = msg == WM_PAINT ? BeginPaint(w, &ps) : GetDC(w);
  {
    CandContext c(w);
    if (c.ok() && c.list().Present()) {
      if (!c.list().Shown()) {
        ShowWindow(w, SW_HIDE);
      } else {
        RECT client{};
        GetClientRect(w, &client);
        HDC mem = CreateCompatibleDC(target);
        // Everything is painted into a bitmap and copied in one step, which avoids flicker; an
        // empty client area still gets a bitmap of 1 by 1.
        HBITMAP bmp = CreateCompatibleBitmap(target, std::max<int>(client.right, 1), std::max<int>(client.bottom, 1));
        HGDIOBJ old = SelectObject(mem, bmp);
        CandPaint(w, mem, c.list(), c.imc());
        BitBlt(target, 0, 0, client.right, client.bottom, mem, 0, 0, SRCCOPY);
        SelectObject(mem, old);
        DeleteObject(bmp);
        DeleteDC(mem);
      }
    }
  }
  if (msg == WM_PAINT)
    EndPaint(w, &ps);
  else
    ReleaseDC(w, target);
}

// --- Menus ------------------------------------------------------------------------------------

void CandShowMenu(HWND w, POINT pt) {
  HWND ui = OwnerUi(w);
  HIMC himc = ContextOfUi(ui);
  // One popup at a time: a request that arrives while a menu is open is dropped.
  if (!himc || CImePopupMenu::Current()) return;
  // Declared outside the block below so that the menu is built under the locks but tracked after
  // they are released; tracking lasts as long as the user takes.
  auto popup = std::make_unique<CImePopupMenu>();
  {
    CImcLock imc(himc);
    CImcPrivateLock priv(imc.Get());
    if (!priv) return;
    CandMenuState s;
    int layout = CandLayoutOf(w);
    {
      // The candidate block is locked just long enough to copy the flags the menu depends on.
      CImccLock block(imc->hCandInfo);
      CandList list(block.Get(), block.Size());
      s.switchRow = list.HasSwitchRow();
      s.predictive = list.Kind() == kCandPredictive;
      s.readingLine = list.HasReadingLine();
      s.hasExamples = list.Examples() != 0;
    }
    s.pinned = CandIsPinned(w);
    s.zoomed = CandGetZoom(himc);
    {
      CUiPrivateLock uip(ui);
      if (uip) CandYoureiMenuState(uip.Get(), &s.exampleShown, &s.exampleWraps);
    }
    if (layout == kCandLayoutGrid)
      CandPrepareGridMenu(s);
    else
      CandPrepareListMenu(s);
    MenuEnvironment env = MenuEnvironmentOf(himc, imc.Get(), priv.Get());
    // Cleared before Build, so the menu gets no pointer into the private block, whose lock ends
    // before Track.
    env.priv = nullptr;
    popup->Build(ui, MenuTable(layout == kCandLayoutGrid ? kMenuCandMulti : kMenuCandSingle), false, env);
  }
  popup->Track(&pt, false, nullptr);
}

void CandShowReadingMenu(HWND w, POINT pt) {
  HWND ui = OwnerUi(w);
  HIMC himc = ContextOfUi(ui);
  if (!himc || CImePopupMenu::Current()) return;
  std::vector<std::u16string> readings;
  auto popup = std::make_unique<CImePopupMenu>();
  // Lives until Track has returned, because the menu is built from its data.
  std::vector<IMEMENUDEF> table;
  {
    CImcLock imc(himc);
    if (!imc) return;
    {
      CImccLock block(imc->hCandInfo);
      CandList list(block.Get(), block.Size());
      for (const std::string& r : list.AltReadings()) readings.push_back(CandReadingText(r));
    }
    // Without alternative readings no menu opens.
    if (readings.empty()) return;
    table = CandBuildReadingMenu(readings);
    CImcPrivateLock priv(imc.Get());
    MenuEnvironment env = MenuEnvironmentOf(himc, imc.Get(), priv.Get());
    env.priv = nullptr;
    popup->Build(ui, table.data(), false, env);
  }
  popup->Track(&pt, false, nullptr);
}

void OnMenuMessage(HWND w, UINT msg, WPARAM wp) {
  CandHideTip();
  POINT pt{};
  if (wp == 1) {
    if (!g_requestPending) return;  // nothing this window asked for
    // Taken before the menu opens, so a second message with wParam 1 finds nothing unless another
    // request was recorded.
    g_requestPending = false;
    pt = g_request.pt;
  } else {
    GetCursorPos(&pt);
    // The candidate menu opens 4 pixels to the right of the pointer, the reading menu right at it.
    if (msg == kMsgCandMenu) pt.x += 4;
  }
  if (msg == kMsgCandMenu)
    CandShowMenu(w, pt);
  else
    CandShowReadingMenu(w, pt);
}

void MenuTogglePin(UIPRIVATE* uip) {
  if (!IsLive(uip->candWnd)) return;
  CandTogglePin(uip->candWnd);
  InvalidateRect(uip->candWnd, nullptr, FALSE);
}

// Works on the state the menu passes in, whereas the zoom button has to lock it first.
void MenuToggleZoom(UIPRIVATE* uip) {
  if (!IsLive(uip->candWnd)) return;
  CandToggleZoom(OwnerUi(uip->candWnd), uip);
  uip->examplesRequested = 0;
}

void MenuSwitchKind(UIPRIVATE* uip) {
  if (IsLive(uip->candWnd)) UiEscape(OwnerUi(uip->candWnd), IMEESC_EXECFUNCTION, 230);
}

void MenuSelectReading(UIPRIVATE* uip) {
  // Sends the index of the chosen entry, and the context switches to that reading.
  if (IsLive(uip->candWnd)) UiEscape(OwnerUi(uip->candWnd), IMEESC_RECONVTEXT, uip->chosenMenuItem);
}

}  // namespace

// Words are 16 bits and read back signed: -1 survives the round trip, but 40000 would return as
// -25536, so stored values must stay within -32768 to 32767. A window that is gone reads as 0.
int CandWord(HWND w, int at) { return IsLive(w) ? int(int16_t(GetWindowWord(w, at))) : 0; }
void SetCandWord(HWND w, int at, int value) {
  if (IsLive(w)) SetWindowWord(w, at, WORD(value));
}

CandMetrics& CandMetricsNow() { return g_metrics; }
bool CandNotTracking() { return g_notTracking; }

// Each member is built from the one before: window to UI window, to context, to candidate block,
// to list. C++ initialises in the order of declaration, so the class must declare them in this
// order; destruction runs backwards and releases the block before its context. A dead window leads
// to null handles, which is why callers test ok() first.
CandContext::CandContext(HWND cand)
    : cand_(cand),
      ui_(IsLive(cand) ? OwnerUi(cand) : nullptr),
      uip_(ui_),
      imc_(ContextOfUi(ui_)),
      block_(imc_ ? imc_->hCandInfo : nullptr),
      list_(block_.Get(), block_.Size()) {}

// Computes the parts from the current client size and the words CandResize stored, so painting and
// hit testing agree as long as both come here.
CandGeometry CandGeometryOf(HWND w, CandList& list) {
  RECT client{};
  GetClientRect(w, &client);
  CandGeometryInput in;
  in.layout = CandLayoutOf(w);
  in.width = client.right;
  in.height = client.bottom;
  in.lines = CandWord(w, kCandWordLines);
  // In the grid the reading line takes part for conversion lists only.
  in.readingLine = list.HasReadingLine() && (in.layout != kCandLayoutGrid || list.Kind() == kCandConversion);
  in.readingBytes = int(list.Reading().size());
  in.switchRow = list.HasSwitchRow();
  in.sortButtons = list.HasSortButtons();
  return CandGetGeometry(in, g_metrics);
}

bool CandGetZoom(HIMC himc) {
  if (!himc) return false;
  // Starts at 0, so a context that writes no answer counts as not zoomed.
  int32_t word = 0;
  UiPort().EscapeWithWord(himc, IMEESC_GETCTRLSTATE, &word);
  return word != 0;
}

// Brings layout, fonts and size up to date, in that order, and does nothing without a window or a
// list. The block stays locked through measuring, since the list reads from it, and is released
// before the hover check.
void CandLayout(HWND ui, UIPRIVATE* uip, LPINPUTCONTEXT imc) {
  HWND w = uip->candWnd;
  if (!IsLive(w)) return;
  int layout;
  {
    CImccLock block(imc->hCandInfo);
    CandList list(block.Get(), block.Size());
    if (!list.Present()) return;
    // Comes before uip->vertical is read just below, so the choice between columns and rows uses
    // the reported direction.
    ReportVertical(uip, imc);
    // A list whose own layout is 1 becomes a grid whatever the writing direction; otherwise
    // vertical text gets columns and horizontal text gets rows.
    layout = list.Layout() == 1 ? kCandLayoutGrid : (uip->vertical ? kCandLayoutColumns : kCandLayoutRows);
    SetCandWord(w, kCandWordLayout, layout);
    CandSetMetrics(w, uip, imc, list, layout);
    CandResize(w, uip, imc, list, layout);
  }
  uip->examplesRequested = 0;
  CandCheckYoureiHover(w, nullptr);
  (void)ui;
}

void CandRequestMenu(HWND w, const CandMenuRequest& request, bool readingMenu) {
  PostRequest(w, readingMenu ? kMsgCandReadingMenu : kMsgCandMenu, request);
}

void CandRegisterMenuRoutines() {
  SetMenuRoutine(kHCandPin, MenuTogglePin);
  SetMenuRoutine(kHCandZoom, MenuToggleZoom);
  SetMenuRoutine(kHCandSwitch, MenuSwitchKind);
  SetMenuRoutine(kHCandReading, MenuSelectReading);
}

// Sends painting, mouse, menu and scroll messages to their handlers and looks after the example
// timers: a button press, a menu or a key stops them, and a pointer that really moved checks them
// again.
LRESULT CALLBACK CandWndProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT:
      OnPaintMessage(w, msg);
      return 0;
    case WM_NCPAINT:
      // Paints the client content too before the default handler draws the frame.
      OnPaintMessage(w, msg);
      return DefWindowProcW(w, msg, wp, lp);
    case WM_SETCURSOR: {
      CandWndMsg(w, msg, lp);
      UINT mouse = HIWORD(lp);
      if (mouse == WM_MOUSEMOVE) {
        POINT pt{};
        GetCursorPos(&pt);
        // WM_SETCURSOR may come without any movement, so the position is compared with the last
        // one before it counts as a hover.
        if (g_lastPointer.x == kUnplaced && g_lastPointer.y == kUnplaced) {
          g_lastPointer = pt;  // the first position is only recorded
        } else if (pt.x != g_lastPointer.x || pt.y != g_lastPointer.y) {
          g_lastPointer = pt;
          CandCheckYoureiHover(w, &pt);
        }
      } else if (mouse == WM_LBUTTONDOWN || mouse == WM_RBUTTONDOWN) {
        CandStopYoureiTimers(w);
        return 0;
      }
      return DefWindowProcW(w, msg, wp, lp);
    }
    case WM_MOUSEMOVE:
    case WM_RBUTTONUP:
      // The release of the right button is handled without the capture, because a right press does
      // not take it.
      if (GetCapture() == w || msg == WM_RBUTTONUP) CandWndMsg(w, msg, lp);
      CandStopYoureiTimers(w);
      return 0;
    case WM_LBUTTONUP:
      if (GetCapture() == w) CandWndMsg(w, msg, lp);
      return 0;
    case WM_MOVE:
    // The background is not erased, since painting copies the whole client area anyway.
    case WM_ERASEBKGND:
      return 0;
    case WM_DESTROY:
      delete g_tip;
      g_tip = nullptr;
      g_lastTipId = -1;
      CandFreeFonts(w);
      return 0;
    case kMsgCandMenu:
    case kMsgCandReadingMenu:
      CandStopYoureiTimers(w);
      OnMenuMessage(w, msg, wp);
      return 0;
    case kMsgCandKey:
      CandStopYoureiTimers(w);
      // Only the key this window asked for, once.
      if (g_pendingKey && UINT(lp) == g_pendingKey) {
        // Press and release are both injected, so the key does not stay down.
        keybd_event(BYTE(g_pendingKey), 0, 0, 0);
        keybd_event(BYTE(g_pendingKey), 0, KEYEVENTF_KEYUP, 0);
      }
      // Cleared even when the key did not match, so a recorded key lasts for one message.
      g_pendingKey = 0;
      return 0;
    case kMsgScrollVertical:
    case kMsgScrollHorizontal:
      // The thumb position is signed: a high word of 0xFFFF arrives as -1.
      CandOnScroll(w, LOWORD(wp), short(HIWORD(wp)));
      return 0;
    default:
      // IME messages end here; DefWindowProcW would pass them on to the default IME window.
      if (IsImeMessage(msg)) return 0;
      return DefWindowProcW(w, msg, wp, lp);
  }
}

// Creates the window on first use and afterwards just lays out and moves the existing one. If no
// default position is found, creation starts at 0, 0 and CandMove decides the place.
void CreateCandWnd(HWND ui, UIPRIVATE* uip, LPINPUTCONTEXT imc) {
  CandRegisterMenuRoutines();
  if (!IsLive(uip->candWnd)) {
    POINT pt{0, 0};
    if (CandGetDefaultPos(ui, uip, &pt)) uip->candX = pt.x, uip->candY = pt.y;
    // The size of 10 by 10 is a placeholder that CandLayout replaces. WS_DISABLED keeps clicks
    // from taking the activation away from the application, at the price of getting the mouse
    // through WM_SETCURSOR.
    HWND w = CreateWindowExW(WS_EX_WINDOWEDGE, kCandClass, L"", WS_POPUP | WS_DISABLED | WS_DLGFRAME, pt.x,
                             pt.y, 10, 10, ui, nullptr, UiState().instance, nullptr);
    if (!w) return;
    // Owner and uip->candWnd must be set before CandLayout, which reaches the context through the
    // owner and gives up without a live window.
    SetLong(w, kChildLongOwner, ui);
    uip->candWnd = w;
    // A bar left from an earlier window is deleted before its pointer is overwritten.
    delete uip->candScroll;
    uip->candScroll = new CScrollWnd(UiState().instance);
  }
  CandLayout(ui, uip, imc);
  CandMove(ui, uip, imc, true, Sb().opt.candUpdate != 0);
}

// Does what a click on the reading box does: repaints the box, requests the menu at its top right
// corner, then posts the down key. The geometry is copied out under the lock and used after it is
// released.
void ShowAltReadingMenu(HWND, UIPRIVATE* uip) {
  HWND w = uip->candWnd;
  if (!IsLive(w) || !IsWindowVisible(w)) return;
  CandPaintItem(w, kCandHitReading, false, false);
  CandGeometry g;
  {
    CandContext c(w);
    if (!c.ok()) return;
    g = CandGeometryOf(w, c.list());
  }
  RECT box = CandScreenRect(w, g.readingBox);
  CandMenuRequest request;
  request.pt = {box.right, box.top};
  PostRequest(w, kMsgCandReadingMenu, request);
  g_pendingKey = VK_DOWN;
  PostMessageW(w, kMsgCandKey, 0, VK_DOWN);
}

}  // namespace ovra::ui
