// Inside "UCSEDIT3": drawing through the text library, the caret and scrolling, editing with its
// one-level undo, the clipboard, keys and the context menu. Word stops, the hit test and the
// scrolling rule are the line model both edit controls share (common/ucs_edit_model.h).
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "common/ucs_edit_model.h"
#include "common/win32/ucs_edit_impl.h"
#include "common/win32/ut_text_lib.h"

namespace ovra::dicutil {

namespace {

// Storage is reserved in blocks of this many units, so typing does not reallocate text and widths
// at each key.
constexpr int kGrowUnits = 80;
constexpr COLORREF kDisabledBack = RGB(192, 192, 192);

// BeginDraw copies a whole LOGFONTA over the start of the library's spec. The two asserts stop the
// build if the size or the face name's position no longer fits that copy.
static_assert(sizeof(LOGFONTA) == 60, "LOGFONTA is the head of the library's font spec");
static_assert(offsetof(text::TXIFONTSPEC, face) == offsetof(LOGFONTA, lfFaceName),
              "face fields line up");

}  // namespace

// --- Drawing through the text library -----------------------------------------------------------

bool CUcsEdit::State::BeginDraw(HDC dc) {
  // Scopes nest: the outermost call creates the context and inner calls just count up and share
  // it, so the dc given to an inner call is ignored. This lets InsertChar open its own scope
  // inside the one InsertString holds.
  if (drawDepth++ > 0) return tctx != nullptr;
  if (!UtTextLibBound()) return false;
  ownDc = dc == nullptr;
  drawDc = ownDc ? GetDC(hwnd) : dc;
  if (drawDc == nullptr) return false;
  const UtTextLibEntries& t = UtTextLib();
  LOGFONTA lf = {};
  HFONT f = font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  GetObjectA(f, sizeof lf, &lf);
  // The library's spec begins with the LOGFONTA; form 0x3C makes the library read it so.
  text::TXIFONTSPEC spec{};
  std::memcpy(&spec, &lf, sizeof lf);
  text::TXIDCINFO info{};
  t.getSystemDC(&info);
  // These fields are set after getSystemDC has received the structure, so that call cannot
  // overwrite them.
  info.dc = drawDc;
  info.codeMode = 0;
  info.bkMode = OPAQUE;
  tctx = t.createDC(&info);
  if (tctx == nullptr) return false;
  tfont = t.newTextFont(tctx, 0x3C0000, &spec, nullptr, nullptr, 0, 0, 0);
  // The font that was selected before is kept, because EndDraw has to select it back before it
  // deletes this one.
  tprevFont = tfont ? t.selectTextFont(tctx, tfont) : nullptr;
  t.setTextBkMode(tctx, OPAQUE);
  return true;
}

void CUcsEdit::State::EndDraw() {
  // Only the call that brings the depth to 0 tears down. The order is the reverse of BeginDraw:
  // font deselected, font deleted, context deleted, then the window DC under it released. A DC
  // passed in by the caller is left to the caller.
  if (drawDepth == 0 || --drawDepth > 0) return;
  const UtTextLibEntries& t = UtTextLib();
  if (tctx != nullptr) {
    if (tfont != nullptr) {
      t.selectTextFont(tctx, tprevFont);
      t.deleteTextFont(tctx, tfont);
    }
    t.deleteDC(tctx);
  }
  if (ownDc && drawDc) ReleaseDC(hwnd, drawDc);
  tctx = nullptr;
  tfont = tprevFont = nullptr;
  drawDc = nullptr;
  ownDc = false;
}

// Width of one unit measured alone, 0 outside a drawing scope. The clamp to 0x7FFF keeps the
// result within the int16_t entries of widths.
int CUcsEdit::State::MeasureUnit(char16_t u) {
  if (tctx == nullptr) return 0;
  SIZE size = {0, 0};
  UtTextLib().getTextBBoxPlain2(tctx, nullptr, 0, &u, 1, 0, nullptr, nullptr, &size, 0);
  return static_cast<int>(std::clamp<LONG>(size.cx, 0, 0x7FFF));
}

void CUcsEdit::State::UpdateLineHeight() {
  HDC dc = GetDC(hwnd);
  if (dc == nullptr) return;
  HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICA tm = {};
  // If the metrics cannot be read, the previous lineHeight stays in force.
  if (GetTextMetricsA(dc, &tm) && tm.tmHeight > 0) lineHeight = tm.tmHeight;
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
}

// Distance from the start of the text to the left edge of unit count, before origin is added.
// Widths of 8, 8 and 16 give 16 for count 2; a count past the end gives the full 32.
int CUcsEdit::State::SumWidths(int count) const {
  int x = 0;
  for (int i = 0; i < count && i < static_cast<int>(widths.size()); ++i) x += widths[i];
  return x;
}

void CUcsEdit::State::Notify(int code) {
  HWND parent = GetParent(hwnd);
  if (parent == nullptr) return;
  const int id = GetDlgCtrlID(hwnd);
  // The message is sent, not posted: the parent's handler runs before this returns and may read
  // the text back, so text, widths and caret must agree with each other before Notify is called.
  SendMessageA(parent, WM_COMMAND, MAKEWPARAM(id & 0xFFFF, code), reinterpret_cast<LPARAM>(hwnd));
}

// The whole line, off screen first so that typing does not flicker.
void CUcsEdit::State::PaintLine(HDC target) {
  RECT client;
  GetClientRect(hwnd, &client);
  const int w = client.right - client.left;
  const int h = client.bottom - client.top;
  if (w <= 0 || h <= 0) return;
  HDC dc = CreateCompatibleDC(target);
  HBITMAP bmp = CreateCompatibleBitmap(target, w, h);
  HGDIOBJ oldBmp = SelectObject(dc, bmp);
  const COLORREF back = enabled ? GetSysColor(COLOR_WINDOW) : kDisabledBack;
  HBRUSH brush = CreateSolidBrush(back);
  FillRect(dc, &client, brush);
  DeleteObject(brush);

  // With empty text or no drawing context, the background alone is painted.
  if (!text.empty() && BeginDraw(dc)) {
    const UtTextLibEntries& t = UtTextLib();
    // The selection is shown only while the control has the focus; without it the range stays
    // stored and is drawn as normal text.
    const bool highlight = HasSelection() && GetFocus() == hwnd;
    int x = leftMargin + origin;
    const int y = lineTop + 1;
    // Draws units from..to-1 and moves x past them, so runs must be called from left to right
    // without gaps. A disabled control uses grey for a selected run as well.
    auto run = [&](int from, int to, bool selected) {
      if (to <= from) return;
      COLORREF fore, bk;
      if (!enabled) {
        fore = GetSysColor(COLOR_GRAYTEXT);
        bk = kDisabledBack;
      } else if (selected) {
        fore = GetSysColor(COLOR_HIGHLIGHTTEXT);
        bk = GetSysColor(COLOR_HIGHLIGHT);
      } else {
        fore = GetSysColor(COLOR_WINDOWTEXT);
        bk = GetSysColor(COLOR_WINDOW);
      }
      t.setTextColor(tctx, fore);
      t.setTextBkColor(tctx, bk);
      // The clip is relative to the drawing position.
      const RECT clip = {area.left - x, area.top - y, area.right - x, area.bottom - y};
      t.drawTextPlain2(tctx, x, y, ETO_CLIPPED, &clip, text.data() + from, to - from, nullptr,
                       nullptr, 0);
      // The next run starts where the stored widths say, the same sums the caret and the hit test
      // use. Taking the position from anywhere else could let glyphs and caret drift apart.
      x += SumWidths(to) - SumWidths(from);
    };
    if (highlight) {
      run(0, selStart, false);
      run(selStart, selEnd, true);
      run(selEnd, Length(), false);
    } else {
      run(0, Length(), false);
    }
    EndDraw();
  }
  BitBlt(target, 0, 0, w, h, dc, 0, 0, SRCCOPY);
  // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
  SelectObject(dc, oldBmp);
  DeleteObject(bmp);
  DeleteDC(dc);
}

// Paints at once instead of invalidating. The caret is hidden meanwhile because the blit would
// otherwise leave traces of it. HideCaret counts its calls, so each one needs its ShowCaret.
void CUcsEdit::State::Redraw() {
  if (!IsWindowVisible(hwnd)) return;
  HDC dc = GetDC(hwnd);
  if (dc == nullptr) return;
  const bool focused = GetFocus() == hwnd;
  if (focused) HideCaret(hwnd);
  PaintLine(dc);
  if (focused) ShowCaret(hwnd);
  ReleaseDC(hwnd, dc);
}

void CUcsEdit::State::ShowCaretAt() {
  // The caret belongs to the window with the focus; moving it from here without the focus would
  // disturb another control's caret.
  if (GetFocus() != hwnd) return;
  const int x = CaretX();
  SetCaretPos(x, lineTop + 1);
  FollowCaret(x, lineTop + 1);
}

void CUcsEdit::State::ScrollToCaret() {
  // The shared rule gets the caret's place in the text, the current origin and the visible edges,
  // and returns the origin to use. A repaint happens here only if that differs, so callers that
  // changed text or selection call Redraw themselves.
  const int next = ucsedit::ScrollForCaret(SumWidths(caret) + 1, origin, area.left, area.right);
  if (next != origin) {
    origin = next;
    Redraw();
  }
}

void CUcsEdit::State::AfterCaretMove() {
  // Scrolling comes first: it can change origin, and with it the place where the caret and the
  // composition window belong.
  ScrollToCaret();
  ShowCaretAt();
}

int CUcsEdit::State::HitTest(int x) const {
  return ucsedit::HitTest(widths.data(), std::min(Length(), static_cast<int>(widths.size())),
                          x - origin);
}

int CUcsEdit::State::WordLeft(int pos) const { return ucsedit::WordLeft(text.data(), Length(), pos); }

int CUcsEdit::State::WordRight(int pos) const {
  return ucsedit::WordRight(text.data(), Length(), pos);
}

// --- Editing ----------------------------------------------------------------------------------

void CUcsEdit::State::BeforeEdit() {
  // undoPos is where the last edit left the caret. If the caret is elsewhere now, the new edit
  // does not adjoin the old one and a fresh undo text begins.
  if (caret != undoPos) undoText.clear();
}

// Call this after the caret has its final position. Kind 1 is insertion, 2 removal at or after the
// caret, 3 removal before it. Kinds 2 and 3 may combine into one record: in "abcd" with the caret
// at 2, Backspace stores "b" and leaves the caret at 1, then Delete appends "c", and undo puts
// "bc" back at 1. A switch to or from insertion starts over.
void CUcsEdit::State::RecordEdit(int kind, const std::u16string& s) {
  if (kind != undoKind && (kind <= 1 || undoKind <= 1)) undoText.clear();
  undoKind = kind;
  undoPos = caret;
  if (kind == 3) {
    // Backspace removes units from right to left, so each goes in front: "b", then "a", gives
    // "ab".
    undoText.insert(0, s);
  } else {
    undoText += s;
  }
}

bool CUcsEdit::State::InsertChar(char16_t u, bool redraw) {
  if (u < 0x20) return false;
  // The selection goes before the limit is tested, so the units it frees count as room. The
  // one-level undo then covers the typed unit, not the selection it replaced.
  if (HasSelection()) DeleteSelection();
  if (Length() + 1 > limit) {
    if (redraw) {
      // A selection may have been removed although the unit is refused, so the line is drawn anew
      // here too.
      Redraw();
      AfterCaretMove();
    }
    return false;
  }
  if (capacity == 0) lineBottom += lineHeight;
  if (Length() + 1 >= capacity) {
    // Grows before the block is quite full: the first unit gives 80, and inserting at length 79
    // gives (80 / 80 + 1) * 80 = 160.
    capacity = ((Length() + 1) / kGrowUnits + 1) * kGrowUnits;
    text.reserve(capacity);
    widths.reserve(capacity);
  }
  BeforeEdit();
  int w = 0;
  if (BeginDraw(nullptr)) {
    w = MeasureUnit(u);
    EndDraw();
  }
  // text and widths are parallel arrays: each insertion or removal in one must be made at the same
  // index in the other, or caret, drawing and hit test go wrong.
  text.insert(text.begin() + caret, u);
  widths.insert(widths.begin() + caret, static_cast<int16_t>(w));
  ++caret;
  RecordEdit(1, std::u16string(1, u));
  if (redraw) {
    Redraw();
    AfterCaretMove();
  }
  return true;
}

bool CUcsEdit::State::InsertString(const std::u16string& s) {
  bool any = false;
  // One drawing scope measures every unit of the string.
  const bool open = BeginDraw(nullptr);
  // Refused units are skipped one by one, so pasting "a", CR, LF, "b" inserts "ab", and a string
  // that is too long is cut at the limit. The result tells whether at least one unit went in.
  // EN_CHANGE is left to the callers.
  for (char16_t u : s) any |= InsertChar(u, false);
  if (open) EndDraw();
  Redraw();
  AfterCaretMove();
  return any;
}

std::u16string CUcsEdit::State::SjisToUnits(const char* bytes, size_t n) {
  // Each one- or two-byte code becomes one unit in the current input code page.
  std::u16string units;
  const UtTextLibEntries& t = UtTextLib();
  for (size_t i = 0; i < n && bytes[i] != 0;) {
    const uint8_t b = static_cast<uint8_t>(bytes[i]);
    uint32_t code = b;
    // A lead byte with no partner, at the end or before a zero, is converted as a single byte.
    // With Japanese as the system code page, 0x82 0xA0 is joined to 0x82A0.
    if (IsDBCSLeadByte(b) && i + 1 < n && bytes[i + 1] != 0) {
      code = (uint32_t(b) << 8) | static_cast<uint8_t>(bytes[i + 1]);
      i += 2;
    } else {
      ++i;
    }
    const uint32_t u = t.charToWideChar ? t.charToWideChar(0, code) : code;
    units.push_back(static_cast<char16_t>(u));
  }
  return units;
}

// Changes the data only; repainting and EN_CHANGE are the caller's part. The caret ends at the
// start of the removed range.
bool CUcsEdit::State::DeleteSelection() {
  if (!HasSelection()) return false;
  const int from = selStart;
  const int to = std::min(selEnd, Length());
  selStart = selEnd = -1;
  caret = from;
  // Bookkeeping sees the caret where the deletion leaves it.
  BeforeEdit();
  const std::u16string gone = text.substr(from, to - from);
  text.erase(from, to - from);
  widths.erase(widths.begin() + from, widths.begin() + to);
  RecordEdit(2, gone);
  return true;
}

bool CUcsEdit::State::DeleteBackward() {
  if (text.empty()) return false;
  if (HasSelection()) return DeleteSelection();
  if (caret == 0) return false;
  // The undo position is compared before the caret moves, and the removal is recorded after it has
  // moved. Swapping either step would break the joining of successive Backspaces.
  BeforeEdit();
  const std::u16string gone(1, text[caret - 1]);
  text.erase(caret - 1, 1);
  widths.erase(widths.begin() + (caret - 1));
  --caret;
  RecordEdit(3, gone);
  return true;
}

bool CUcsEdit::State::DeleteForward() {
  if (text.empty()) return false;
  if (HasSelection()) return DeleteSelection();
  if (caret >= Length()) return false;
  BeforeEdit();
  const std::u16string gone(1, text[caret]);
  text.erase(caret, 1);
  widths.erase(widths.begin() + caret);
  RecordEdit(2, gone);
  return true;
}

void CUcsEdit::State::ReplaceText(const std::u16string& s) {
  if (!text.empty()) {
    text.clear();
    widths.clear();
    caret = 0;
    selStart = selEnd = -1;
    origin = 1;
    // The stored reconversion record describes the old text.
    std::memset(reconv, 0, sizeof reconv);
  }
  InsertString(s);
  // Inserting has just recorded an undo step, so undo is emptied afterwards; the former text
  // cannot be brought back. EN_CHANGE follows even when nothing was inserted.
  undoKind = 0;
  undoText.clear();
  undoPos = -1;
  Notify(EN_CHANGE);
}

void CUcsEdit::State::ClearSelection() {
  if (selStart < 0 && selEnd < 0) return;
  selStart = selEnd = -1;
}

// Accepts ends in either order and out of range: (5, 2) on a text of 4 units selects 2 to 4. An
// empty range is stored as -1, -1. The caret is not moved.
void CUcsEdit::State::SelectRange(int from, int to) {
  from = std::clamp(from, 0, Length());
  to = std::clamp(to, 0, Length());
  if (from > to) std::swap(from, to);
  if (from == to) {
    selStart = selEnd = -1;
  } else {
    selStart = from;
    selEnd = to;
  }
}

// The units between the old and the new caret change their selected state.
void CUcsEdit::State::ShiftSelect(int oldCaret, int newCaret) {
  // With 2..5 selected and the caret at 5, moving to 3 switches units 3 and 4 off and leaves 2..3.
  // Moving to 0 instead switches 2 to 4 off and 0 and 1 on, leaving 0..2, so the far end acts as
  // the anchor.
  const int lo = std::min(oldCaret, newCaret);
  const int hi = std::max(oldCaret, newCaret);
  if (!HasSelection()) {
    SelectRange(lo, hi);
    return;
  }
  std::vector<char> on(Length(), 0);
  for (int i = selStart; i < selEnd && i < Length(); ++i) on[i] = 1;
  for (int i = lo; i < hi && i < Length(); ++i) on[i] ^= 1;
  // Only one range can be stored, so gaps are filled: with 0..6 selected and the caret moving from
  // 2 to 4, the outcome is still 0..6.
  int first = -1, last = -1;
  for (int i = 0; i < Length(); ++i) {
    if (on[i]) {
      if (first < 0) first = i;
      last = i;
    }
  }
  if (first < 0) {
    selStart = selEnd = -1;
  } else {
    selStart = first;
    selEnd = last + 1;
  }
}

void CUcsEdit::State::Undo() {
  if (undoKind == 0 || undoPos < 0 || undoText.empty()) return;
  const int n = std::min(undoPos, Length());
  ClearSelection();
  caret = n;
  if (undoKind == 1) {
    // After an insertion undoPos is its right end, so the inserted units lie just before it: "abc"
    // typed at 2 has undoPos 5 and 2..5 is removed. That removal is recorded in turn, so a second
    // undo brings the text back.
    SelectRange(n - static_cast<int>(undoText.size()), n);
    DeleteSelection();
    Redraw();
    AfterCaretMove();
    return;
  }
  // A copy is needed because InsertString clears and refills undoText while it reads its argument.
  const std::u16string again = undoText;
  InsertString(again);
  SelectRange(n, caret);
  Redraw();
  AfterCaretMove();
}

void CUcsEdit::State::Copy() {
  if (!HasSelection()) return;
  if (!OpenClipboard(hwnd)) return;
  const size_t n = static_cast<size_t>(selEnd - selStart);
  // The two extra bytes are the terminator, already zero from GMEM_ZEROINIT.
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, n * 2 + 2);
  if (mem != nullptr) {
    if (void* p = GlobalLock(mem)) {
      std::memcpy(p, text.data() + selStart, n * 2);
      GlobalUnlock(mem);
      // The old clipboard content is dropped only once the new block is filled. After
      // SetClipboardData succeeds the block belongs to the system; it is freed here only on
      // failure.
      EmptyClipboard();
      if (SetClipboardData(CF_UNICODETEXT, mem) == nullptr) GlobalFree(mem);
    } else {
      GlobalFree(mem);
    }
  }
  CloseClipboard();
}

bool CUcsEdit::State::Cut() {
  if (!HasSelection()) return false;
  Copy();
  DeleteSelection();
  Redraw();
  AfterCaretMove();
  return true;
}

bool CUcsEdit::State::Paste() {
  if (!OpenClipboard(hwnd)) return false;
  std::u16string wide;
  std::string sjis;
  bool isWide = false;
  // Clipboard data is read no further than its memory block, terminated or not.
  if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
    isWide = true;
    if (const auto* p = static_cast<const char16_t*>(GlobalLock(h))) {
      const size_t max = GlobalSize(h) / 2;
      size_t n = 0;
      while (n < max && p[n] != 0) ++n;
      wide.assign(p, n);
      GlobalUnlock(h);
    }
  } else if (HANDLE h = GetClipboardData(CF_TEXT)) {
    if (const auto* p = static_cast<const char*>(GlobalLock(h))) {
      const size_t max = GlobalSize(h);
      size_t n = 0;
      while (n < max && p[n] != 0) ++n;
      sjis.assign(p, n);
      GlobalUnlock(h);
    }
  }
  CloseClipboard();
  // With nothing to insert, the selection is kept.
  if (wide.empty() && sjis.empty()) {
    Redraw();
    return false;
  }
  return InsertString(isWide ? wide : SjisToUnits(sjis.data(), sjis.size()));
}

void CUcsEdit::State::SelectAll() {
  SelectRange(0, Length());
  caret = Length();
  Redraw();
  AfterCaretMove();
}

std::string CUcsEdit::State::Sjis() const {
  if (text.empty() || !UtTextLibBound()) return std::string();
  const UtTextLibEntries& t = UtTextLib();
  // The first call, without a buffer, asks for the byte count; the second converts into a string
  // of that size.
  const int n = t.wideCharToMultiByte(0, 0, text.data(), Length(), nullptr, 0, nullptr, nullptr,
                                      nullptr);
  if (n <= 0) return std::string();
  std::string out(static_cast<size_t>(n), '\0');
  const int m = t.wideCharToMultiByte(0, 0, text.data(), Length(),
                                      reinterpret_cast<uint8_t*>(&out[0]), n, nullptr, nullptr,
                                      nullptr);
  out.resize(m > 0 ? static_cast<size_t>(m) : 0);
  return out;
}

// The text in Shift-JIS, cut before the last whole character that leaves room for the
// terminator: nothing is written past size bytes.
int CUcsEdit::State::GetSjis(char* buffer, size_t size) const {
  if (buffer == nullptr || size == 0) return 0;
  std::memset(buffer, 0, size);
  const std::string all = Sjis();
  if (all.empty()) return 0;
  size_t n = 0;
  while (n < all.size()) {
    const size_t step = IsDBCSLeadByte(static_cast<BYTE>(all[n])) && n + 1 < all.size() ? 2 : 1;
    // One byte is held back for the terminator. Two double-byte characters with size 4: the first
    // fits, the second would need 4 of 3 bytes, so 2 bytes are copied.
    if (n + step > size - 1) break;
    n += step;
  }
  std::memcpy(buffer, all.data(), n);
  buffer[n] = 0;
  return static_cast<int>(n);
}

// --- Keys, mouse and menu ---------------------------------------------------------------------

void CUcsEdit::State::OnKeyDown(UINT vk) {
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  if (vk == VK_DELETE) {
    // Delete arrives as a key without a character message, so it notifies here, while Backspace is
    // handled in OnChar.
    if (DeleteForward()) {
      Redraw();
      AfterCaretMove();
      Notify(EN_CHANGE);
    }
    return;
  }
  if (vk != VK_LEFT && vk != VK_UP && vk != VK_RIGHT && vk != VK_DOWN && vk != VK_HOME &&
      vk != VK_END) {
    return;
  }
  if (text.empty()) return;
  // At the edge there is nothing to do, unless a selection has to be dropped or changed.
  if (vk == VK_HOME && caret == 0 && !HasSelection()) return;
  if (vk == VK_END && caret == Length() && !HasSelection()) return;
  int next = caret;
  switch (vk) {
    case VK_LEFT:
    case VK_UP:
      next = ctrl ? WordLeft(caret) : std::max(0, caret - 1);
      break;
    case VK_RIGHT:
    case VK_DOWN:
      next = ctrl ? WordRight(caret) : std::min(Length(), caret + 1);
      break;
    case VK_HOME:
      next = 0;
      break;
    case VK_END:
      next = Length();
      break;
  }
  if (shift) {
    // Needs the old caret as well as the new one, so it runs before caret is assigned.
    ShiftSelect(caret, next);
  } else {
    ClearSelection();
  }
  caret = next;
  Redraw();
  AfterCaretMove();
}

// Ctrl+C, Backspace, Ctrl+V, Ctrl+X and Ctrl+Z arrive as characters 3, 8, 22, 24 and 26. Other
// control characters reach InsertChar and are refused there. EN_CHANGE goes out in each case, even
// after a copy, so to the parent it means that the text may have changed.
void CUcsEdit::State::OnChar(char16_t u) {
  switch (u) {
    case 3:
      Copy();
      break;
    case 8:
      if (DeleteBackward()) {
        Redraw();
        AfterCaretMove();
      }
      break;
    case 22:
      Paste();
      break;
    case 24:
      Cut();
      break;
    case 26:
      Undo();
      break;
    default:
      InsertChar(u, true);
      break;
  }
  Notify(EN_CHANGE);
}

HMENU CUcsEdit::State::BuildMenu() {
  HMENU menu = CreatePopupMenu();
  if (menu == nullptr) return nullptr;
  const bool sel = HasSelection();
  // The same test Undo makes, so the item is enabled only when the command would act.
  const bool undo = undoKind != 0 && undoPos >= 0 && !undoText.empty();
  const bool paste = IsClipboardFormatAvailable(CF_UNICODETEXT) || IsClipboardFormatAvailable(CF_TEXT);
  const bool all = !text.empty() && !(selStart == 0 && selEnd == Length());
  auto item = [&](int id, const wchar_t* label, bool on) {
    AppendMenuW(menu, MF_STRING | (on ? MF_ENABLED : MF_GRAYED), id, label);
  };
  item(kUcsMenuUndo, L"元に戻す(&U)", undo);
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  item(kUcsMenuCut, L"切り取り(&T)", sel);
  item(kUcsMenuCopy, L"ｺﾋﾟｰ(&C)", sel);
  item(kUcsMenuPaste, L"貼り付け(&P)", paste);
  item(kUcsMenuDelete, L"削除(&D)", sel);
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  item(kUcsMenuSelectAll, L"すべて選択(&A)", all);
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  bool open = false;
  // Without an input context the on/off item is left out altogether.
  if (ImeIsOpenItem(&open)) {
    item(kUcsMenuImeOnOff, open ? L"日本語入力 - オフ(&L)" : L"日本語入力 - オン(&O)", true);
  }
  item(kUcsMenuReconvert, L"再変換(&V)", sel);
  return menu;
}

void CUcsEdit::State::OpenMenu(POINT client) {
  HMENU menu = BuildMenu();
  if (menu == nullptr) return;
  POINT screen = client;
  ClientToScreen(hwnd, &screen);
  // The chosen item reaches this window as a WM_COMMAND message, not as a return value, so the
  // menu can be destroyed right after.
  TrackPopupMenu(menu, TPM_RIGHTBUTTON, screen.x, screen.y, 0, hwnd, nullptr);
  DestroyMenu(menu);
}

void CUcsEdit::State::OnMenuCommand(int id) {
  bool changed = false;
  switch (id) {
    case kUcsMenuUndo: {
      // Undo reports nothing, so the text is compared before and after.
      const std::u16string before = text;
      Undo();
      changed = text != before;
      break;
    }
    case kUcsMenuCut:
      changed = Cut();
      break;
    case kUcsMenuCopy:
      Copy();
      break;
    case kUcsMenuPaste:
      changed = Paste();
      break;
    case kUcsMenuDelete:
      changed = DeleteSelection();
      Redraw();
      AfterCaretMove();
      break;
    case kUcsMenuSelectAll:
      SelectAll();
      break;
    case kUcsMenuReconvert:
      ReconvertSelection();
      break;
    case kUcsMenuImeOnOff:
      ToggleIme();
      break;
  }
  // Unlike typed characters, menu commands notify only if the text was changed.
  if (changed) Notify(EN_CHANGE);
}

}  // namespace ovra::dicutil
