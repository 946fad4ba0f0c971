// "UCSEDIT2": the window over the text model: text-library binding, drawing, caret, keys, mouse,
// clipboard, context menu and the input method's composition.
#include "tools/charpalette/controls/win32/ucs_edit2.h"

#include <imm.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "common/ovralib_defs.h"
#include "common/win32/ovralib_client.h"
#include "common/win32/wnd_long.h"
#include "lib/text/win32/vxtex_api.h"
#include "common/ucs_edit_model.h"

namespace ovra::charpalette {

namespace {

// Registration and FromHandle both use this name. FromHandle compares it before it reads the
// window's extra bytes, so the two must agree.
constexpr wchar_t kClass[] = L"UCSEDIT2";
// Result strings: a buffer of 201 units; its byte size goes to the library, so a result is cut
// at 200 units (and then at the limit), never written past the buffer.
constexpr int kResultUnits = 201;

// UcsBindTextLib fills this struct as a plain array of pointers, by position. The member order
// must therefore follow kBindings exactly, and a member of any other kind or size would shift the
// slots after it.
struct Lib {
  decltype(&::TXINewTextFont) newTextFont;
  decltype(&::TXISelectTextFont) selectTextFont;
  decltype(&::TXIGetSystemDC) getSystemDC;
  decltype(&::TXICreateDC) createDC;
  decltype(&::TXIDeleteDC) deleteDC;
  decltype(&::TXIDeleteTextFont) deleteTextFont;
  decltype(&::TXIMultiByteToWideChar) mbToWide;
  decltype(&::TXIWideCharToMultiByte) wideToMb;
  decltype(&::TXISetTextColor) setTextColor;
  decltype(&::TXISetTextBkColor) setTextBkColor;
  decltype(&::TXISetTextBkMode) setTextBkMode;
  decltype(&::TXISyncLayoutCodePage) syncLayoutCodePage;  // 112
  decltype(&::TXIGetTextBBoxPlain) getTextBBoxPlain;      // 106
  decltype(&::TXIDrawTextPlain) drawTextPlain;            // 105
  decltype(&::TXICharToWideChar) charToWideChar;          // 110
  decltype(&::TXISetLayoutCharSet) setLayoutCharSet;      // 111
};
// A null name means the entry is looked up by ordinal; with a name, the ordinal is ignored.
struct Binding {
  const char* name;
  int ordinal;
};
// Entry i fills member i of Lib. Index 11, for example, is {nullptr, 112} and lands in
// syncLayoutCodePage, the twelfth member. Add, remove or move entries in both places together.
constexpr Binding kBindings[] = {
    {"TXINewTextFont", 0},   {"TXISelectTextFont", 0},      {"TXIGetSystemDC", 0},
    {"TXICreateDC", 0},      {"TXIDeleteDC", 0},            {"TXIDeleteTextFont", 0},
    {"TXIMultiByteToWideChar", 0}, {"TXIWideCharToMultiByte", 0}, {"TXISetTextColor", 0},
    {"TXISetTextBkColor", 0}, {"TXISetTextBkMode", 0},      {nullptr, 112},
    {nullptr, 106},          {nullptr, 105},                {nullptr, 110},
    {nullptr, 111}};
// This compares only the counts. Two swapped entries would still compile, and calls would then go
// through a pointer with the wrong signature.
static_assert(sizeof(Lib) == sizeof(kBindings) / sizeof(kBindings[0]) * sizeof(void*),
              "one slot per entry");

HMODULE g_module = nullptr;
// Drawing, measuring and conversion test this flag before they call through g_ucsLib, whose slots
// are null while it is false.
bool g_ucsBound = false;
Lib g_ucsLib = {};
const wchar_t* g_libName = L"VXTEX.DLL";

// Binds all entries or none. Once it has succeeded, further calls return at once; after a failure
// the state is back to unloaded, so a later call starts again from LoadLibraryW.
bool UcsBindTextLib() {
  if (g_ucsBound) return true;
  if (g_module == nullptr) g_module = LoadLibraryW(g_libName);
  if (g_module == nullptr) return false;
  void** slots = reinterpret_cast<void**>(&g_ucsLib);
  for (size_t i = 0; i < sizeof(kBindings) / sizeof(kBindings[0]); ++i) {
    const Binding& b = kBindings[i];
    FARPROC p = GetProcAddress(g_module, b.name ? b.name : MAKEINTRESOURCEA(b.ordinal));
    if (p == nullptr) {
      // One missing entry rejects the whole library. The slots already filled point into the
      // module being freed, so they are cleared along with the handle.
      FreeLibrary(g_module);
      g_module = nullptr;
      g_ucsLib = {};
      return false;
    }
    slots[i] = reinterpret_cast<void*>(p);
  }
  g_ucsBound = true;
  return true;
}

// OVRALIB, loaded on first use by any "UCSEDIT2" of the process.
const ovl::COvraLib& Ovralib() {
  static ovl::COvraLib lib;
  static bool tried = false;
  if (!tried) {
    // Set before the load, so a failed load is not repeated on each call; callers then find
    // Loaded() false or a null entry.
    tried = true;
    lib.Load();
  }
  return lib;
}
// The caller supplies the signature and nothing checks it against the ordinal. A missing entry
// comes through as null, so the result is tested before each call.
template <class F>
F Ord(int ordinal) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(Ovralib().Entry(ordinal)));
}

// One object per window, created by the window procedure and kept in the window's extra bytes. The
// model holds the text and positions and calls back into Measure for character widths; that
// callback captures this, so the object must stay at one address.
class UcsEdit {
 public:
  explicit UcsEdit(HWND hwnd) : hwnd_(hwnd), model_([this](char16_t c) { return Measure(c); }) {}
  virtual ~UcsEdit() = default;

  LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp);
  CUcsEditModel& Model() { return model_; }
  HMENU BuildMenu();
  void InsertUnits(const char16_t* units, int count);

 private:
  // A drawing scope: a text context with the control's font on dc (or the window's DC).
  struct Scope {
    explicit Scope(UcsEdit* e, HDC dc = nullptr);
    ~Scope();
    UcsEdit* e;
    HDC dc;
    // True when no DC was passed in: the scope then takes the window's DC itself and has to
    // release it. A DC handed in stays with the caller.
    bool own;
    // Stays null when the library is unbound or the context cannot be made. Users of a scope test
    // it before they draw or measure.
    TXIDC* ctx = nullptr;
    TXITEXTFONT* font = nullptr;
    TXITEXTFONT* prev = nullptr;
  };

  int Measure(char16_t c);
  void Repaint() { InvalidateRect(hwnd_, nullptr, FALSE); }
  void Paint();
  void DrawRun(TXIDC* ctx, int from, int to, bool selected, const RECT& client);
  void PlaceCaret();
  void AfterChange();
  void Notify(int code);
  void OnSetFocus(HWND previous);
  void OnKillFocus();
  void OnKeyDown(UINT vk);
  void OnChar(UINT code);
  void OnResult();
  void Copy();
  void Cut();
  void Paste();
  void OpenMenu(int x, int y);
  void OnCommand(int id);
  void SetTextFromMb(const char* mb);
  int LineHeight();

  HWND hwnd_;
  CUcsEditModel model_;
  // Cached at WM_CREATE and WM_SIZE. ScrollToCaret works from its left and right edges, while
  // Paint asks for the client area afresh.
  RECT client_ = {0, 0, 0, 0};
  // Belongs to whoever sent WM_SETFONT and is not deleted here. Null stands for DEFAULT_GUI_FONT.
  HFONT font_ = nullptr;
  bool enabled_ = true;
  // Held only between gaining and losing the focus; null also when OVRALIB or its entry is
  // unavailable.
  HIMC himc_ = nullptr;
  COMPOSITIONFORM savedForm_ = {};
  // Keeps later caret moves from overwriting the saved form with the position this control has
  // itself set.
  bool formSaved_ = false;
  // Carries one fact from WM_LBUTTONDOWN to OnSetFocus: the focus came from a click, so the text
  // must not be selected as a whole. OnSetFocus clears it.
  bool focusByClick_ = false;
  bool mouseSelecting_ = false;
  Scope* scope_ = nullptr;  // the open drawing scope, for measuring inside it
};

// Each early return leaves the later members null, and the destructor undoes just what was
// reached. The scope is published in scope_ last, so Measure finds it only when the context is
// ready.
UcsEdit::Scope::Scope(UcsEdit* edit, HDC d) : e(edit), dc(d), own(d == nullptr) {
  if (!g_ucsBound) return;
  if (own) dc = GetDC(e->hwnd_);
  TXIDCINFO info = {};
  if (!g_ucsLib.getSystemDC(&info)) return;
  info.dc = dc;
  ctx = g_ucsLib.createDC(&info);
  if (ctx == nullptr) return;
  LOGFONTA lf = {};
  GetObjectA(e->font_ ? e->font_ : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)), sizeof lf,
             &lf);
  // The library's description begins with the LOGFONTA; form 0x3C makes it read it so (as
  // "UCSEDIT3" does).
  TXIFONTSPEC spec = {};
  std::memcpy(&spec, &lf, sizeof lf);
  font = g_ucsLib.newTextFont(ctx, 0x3C0000, &spec, nullptr, nullptr, 0, 0, 0);
  // If the font could not be made, the context keeps the font it has, and the destructor has
  // nothing to select back.
  if (font != nullptr) prev = g_ucsLib.selectTextFont(ctx, font);
  e->scope_ = this;
}

// Undoes the constructor in reverse: the previous font is selected back before ours is deleted,
// and the context goes before the DC it was made on.
UcsEdit::Scope::~Scope() {
  if (e->scope_ == this) e->scope_ = nullptr;
  if (ctx != nullptr) {
    if (font != nullptr) {
      g_ucsLib.selectTextFont(ctx, prev);
      g_ucsLib.deleteTextFont(ctx, font);
    }
    g_ucsLib.deleteDC(ctx);
  }
  if (own && dc != nullptr) ReleaseDC(e->hwnd_, dc);
}

// The model's width callback. Inside an open scope it reuses that context; otherwise it builds a
// temporary one on the window's DC, which costs a context and a font for each character. Without a
// context the width is 0.
int UcsEdit::Measure(char16_t c) {
  if (scope_ != nullptr && scope_->ctx != nullptr) {
    SIZE size = {0, 0};
    g_ucsLib.getTextBBoxPlain(scope_->ctx, nullptr, 0, &c, 1, 0, nullptr, nullptr, &size, 0);
    return static_cast<int>(size.cx);
  }
  Scope s(this);
  if (s.ctx == nullptr) return 0;
  SIZE size = {0, 0};
  g_ucsLib.getTextBBoxPlain(s.ctx, nullptr, 0, &c, 1, 0, nullptr, nullptr, &size, 0);
  return static_cast<int>(size.cx);
}

// Gives the caret height. It uses plain GDI metrics, so it works without the text library, and
// falls back to 12 when no height is returned.
int UcsEdit::LineHeight() {
  HDC dc = GetDC(hwnd_);
  HGDIOBJ old = SelectObject(dc, font_ ? font_ : GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICW tm = {};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(hwnd_, dc);
  return tm.tmHeight > 0 ? tm.tmHeight : 12;
}

void UcsEdit::Notify(int code) {
  HWND parent = GetParent(hwnd_);
  // SendMessageW returns only after the parent has handled the notification, so parent code runs
  // in the middle of OnSetFocus and OnKillFocus, before their remaining steps.
  if (parent != nullptr)
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd_), code),
                 reinterpret_cast<LPARAM>(hwnd_));
}

// Draws units from (inclusive) to to (exclusive); an empty range draws nothing, so Paint can pass
// the parts around a selection without testing them.
void UcsEdit::DrawRun(TXIDC* ctx, int from, int to, bool selected, const RECT& client) {
  if (to <= from) return;
  COLORREF text, back;
  if (selected) {
    text = GetSysColor(COLOR_HIGHLIGHTTEXT);
    back = GetSysColor(COLOR_HIGHLIGHT);
  } else if (!enabled_) {
    text = GetSysColor(COLOR_GRAYTEXT);
    back = RGB(192, 192, 192);
  } else {
    text = GetSysColor(COLOR_WINDOWTEXT);
    back = GetSysColor(COLOR_WINDOW);
  }
  const int x = model_.XOf(from) + model_.Scroll();
  // Clipped to the client area from the run's start; the library takes the rectangle relative
  // to the drawing point.
  const int y = 1 + 1;
  // With client 0..100 and x = -20, left is max(0, -20) + 20 = 20 and right is 120, so the first
  // 20 pixels of the run are hidden. With x = 30, left is 0 and right is 70.
  const RECT clip = {std::max<LONG>(client.left, x) - x, client.top - y, client.right - x,
                     client.bottom - y};
  // The three previous settings are kept and put back below, so one run's colours do not carry
  // over to the next user of the context.
  const int32_t oldMode = g_ucsLib.setTextBkMode(ctx, OPAQUE);
  const int32_t oldBk = g_ucsLib.setTextBkColor(ctx, back);
  const int32_t oldText = g_ucsLib.setTextColor(ctx, text);
  g_ucsLib.drawTextPlain(ctx, x, y, ETO_CLIPPED | ETO_OPAQUE, &clip,
                      model_.Text().c_str() + from, to - from, nullptr, nullptr, 0);
  g_ucsLib.setTextColor(ctx, static_cast<uint32_t>(oldText));
  g_ucsLib.setTextBkColor(ctx, static_cast<uint32_t>(oldBk));
  g_ucsLib.setTextBkMode(ctx, oldMode);
}

void UcsEdit::Paint() {
  PAINTSTRUCT ps;
  HDC wdc = BeginPaint(hwnd_, &ps);
  RECT client;
  GetClientRect(hwnd_, &client);
  // Drawn off screen and copied at once, so typing does not flicker.
  HDC dc = CreateCompatibleDC(wdc);
  // Made compatible with the window's DC, not the memory DC, which starts with a monochrome
  // bitmap. The lower bound of 1 keeps a zero-sized client area from asking for an empty bitmap.
  HBITMAP bmp = CreateCompatibleBitmap(wdc, std::max<LONG>(1, client.right),
                                       std::max<LONG>(1, client.bottom));
  HGDIOBJ oldBmp = SelectObject(dc, bmp);
  HBRUSH back = enabled_ ? GetSysColorBrush(COLOR_WINDOW) : nullptr;
  if (back != nullptr) {
    FillRect(dc, &client, back);
  } else {
    // This brush is created here and must be deleted; the one from GetSysColorBrush belongs to the
    // system and must not be.
    HBRUSH grey = CreateSolidBrush(RGB(192, 192, 192));
    FillRect(dc, &client, grey);
    DeleteObject(grey);
  }
  {
    // The enclosing block ends the scope before the copy and the clean-up, so the text context is
    // gone while its DC still exists.
    Scope s(this, dc);
    if (s.ctx != nullptr) {
      const int n = model_.Length();
      HWND focus = GetFocus();
      // Without the focus the selection stays in the model but is drawn as normal text, which is
      // why gaining and losing the focus both repaint.
      const bool showSel = model_.HasSelection() && focus == hwnd_;
      if (showSel) {
        // The runs go from left to right because each one's opaque rectangle reaches the client's
        // right edge, not the run's end. A later run covers what the earlier one filled beyond its
        // own text.
        DrawRun(s.ctx, 0, model_.SelStart(), false, client);
        DrawRun(s.ctx, model_.SelStart(), model_.SelEnd(), true, client);
        DrawRun(s.ctx, model_.SelEnd(), n, false, client);
      } else {
        DrawRun(s.ctx, 0, n, false, client);
      }
    }
  }
  BitBlt(wdc, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
  SelectObject(dc, oldBmp);
  DeleteObject(bmp);
  DeleteDC(dc);
  EndPaint(hwnd_, &ps);
}

void UcsEdit::PlaceCaret() {
  // The caret is shared by the windows of a message queue, so moving it without the focus would
  // shift another window's caret.
  if (GetFocus() != hwnd_) return;
  const int x = model_.XOf(model_.Caret()) + model_.Scroll();
  SetCaretPos(x, 1 + 1);
  if (himc_ != nullptr) {
    if (!formSaved_) {
      auto get = Ord<BOOL(WINAPI*)(HIMC, COMPOSITIONFORM*)>(ovl::kOrdGetCompositionWindow);
      // If the old form cannot be read, a zeroed one is kept; its style is CFS_DEFAULT, so
      // restoring it gives the input method its default placement.
      if (get == nullptr || !get(himc_, &savedForm_)) savedForm_ = {};
      formSaved_ = true;
    }
    COMPOSITIONFORM form = {};
    form.dwStyle = CFS_POINT;
    // The same point as the caret, so the composition window opens where the text will be
    // inserted.
    form.ptCurrentPos = {x, 1 + 1};
    if (auto set = Ord<BOOL(WINAPI*)(HIMC, COMPOSITIONFORM*)>(ovl::kOrdSetCompositionWindow))
      set(himc_, &form);
  }
}

// The common last step after an edit or a caret move. Scrolling comes first because both the
// drawing and the caret position add Scroll().
void UcsEdit::AfterChange() {
  model_.ScrollToCaret(client_.left, client_.right);
  Repaint();
  PlaceCaret();
}

// count must not be negative, since it is converted to size_t.
void UcsEdit::InsertUnits(const char16_t* units, int count) {
  model_.InsertString(units, static_cast<size_t>(count));
  AfterChange();
}

void UcsEdit::SetTextFromMb(const char* mb) {
  std::u16string text;
  if (mb != nullptr && g_ucsBound) {
    const int bytes = static_cast<int>(strlen(mb));
    // A character takes at least one byte, so there are never more units than bytes. Four bytes
    // holding two double-byte characters get room for 5 units and are cut to 2 afterwards.
    text.resize(static_cast<size_t>(bytes) + 1);
    const int n = g_ucsLib.mbToWide(0, 0, reinterpret_cast<const uint8_t*>(mb), bytes, text.data(),
                                 bytes + 1, nullptr);
    // A negative result counts as nothing converted, leaving the text empty, as for a null pointer
    // or an unbound library.
    text.resize(static_cast<size_t>(std::max(0, n)));
  }
  model_.SetText(text);
  model_.ScrollToCaret(client_.left, client_.right);
  Repaint();
  PlaceCaret();
}

void UcsEdit::OnSetFocus(HWND previous) {
  Notify(EN_SETFOCUS);
  if (g_ucsBound) g_ucsLib.syncLayoutCodePage();
  himc_ = Ovralib().Loaded()
              ? Ord<HIMC(WINAPI*)(HWND)>(ovl::kOrdGetContext)
                    ? Ord<HIMC(WINAPI*)(HWND)>(ovl::kOrdGetContext)(hwnd_)
                    : nullptr
              : nullptr;
  // The caret must exist before PlaceCaret positions it and ShowCaret makes it visible.
  CreateCaret(hwnd_, nullptr, 2, LineHeight());
  // Everything is selected when the focus moves here from a sibling control other than by a click,
  // as with Tab. Focus from elsewhere, or with no previous window, keeps the selection.
  if (!focusByClick_ && previous != nullptr && GetParent(previous) == GetParent(hwnd_) &&
      previous != hwnd_)
    model_.SelectAll();
  focusByClick_ = false;
  if (himc_ != nullptr && font_ != nullptr) {
    LOGFONTA lf = {};
    GetObjectA(font_, sizeof lf, &lf);
    LOGFONTW w = {};
    // LOGFONTA and LOGFONTW have the same layout up to the face name, so that part is copied as it
    // is and only the name is converted. The last unit is then zeroed, as a failed or cut
    // conversion may leave no terminator.
    std::memcpy(&w, &lf, offsetof(LOGFONTA, lfFaceName));
    MultiByteToWideChar(CP_ACP, 0, lf.lfFaceName, -1, w.lfFaceName, LF_FACESIZE);
    w.lfFaceName[LF_FACESIZE - 1] = 0;
    if (auto f = Ord<BOOL(WINAPI*)(HIMC, LOGFONTW*)>(ovl::kOrdSetCompositionFontW)) f(himc_, &w);
  }
  model_.ScrollToCaret(client_.left, client_.right);
  PlaceCaret();
  ShowCaret(hwnd_);
  Repaint();
}

void UcsEdit::OnKillFocus() {
  Notify(EN_KILLFOCUS);
  // The saved form is put back while the context is still held; after the release himc_ is null,
  // so PlaceCaret leaves the input method alone.
  if (himc_ != nullptr) {
    if (formSaved_)
      if (auto set = Ord<BOOL(WINAPI*)(HIMC, COMPOSITIONFORM*)>(ovl::kOrdSetCompositionWindow))
        set(himc_, &savedForm_);
    if (auto rel = Ord<BOOL(WINAPI*)(HWND, HIMC)>(ovl::kOrdReleaseContext)) rel(hwnd_, himc_);
    himc_ = nullptr;
  }
  mouseSelecting_ = false;
  Repaint();
  DestroyCaret();
}

// Uses the context held since the focus arrived, or borrows one for this call and releases it when
// the control has none.
void UcsEdit::OnResult() {
  HIMC h = himc_;
  bool own = false;
  if (h == nullptr) {
    auto get = Ord<HIMC(WINAPI*)(HWND)>(ovl::kOrdGetContext);
    h = get ? get(hwnd_) : nullptr;
    own = h != nullptr;
  }
  if (h == nullptr) return;
  char16_t buffer[kResultUnits] = {};
  if (auto f = Ord<LONG(WINAPI*)(HIMC, DWORD, void*, DWORD)>(ovl::kOrdGetResultString))
    f(h, GCS_RESULTSTR, buffer, (kResultUnits - 1) * sizeof(char16_t));
  buffer[kResultUnits - 1] = 0;
  if (own)
    if (auto rel = Ord<BOOL(WINAPI*)(HWND, HIMC)>(ovl::kOrdReleaseContext)) rel(hwnd_, h);
  // The returned length is not kept: all 200 units are passed on, with the unused ones as zeros
  // from the initialised buffer.
  InsertUnits(buffer, kResultUnits - 1);
  if (GetFocus() != hwnd_) Repaint();
}

void UcsEdit::Copy() {
  if (!model_.HasSelection()) return;
  const std::u16string s = model_.SelectedText();
  if (!OpenClipboard(hwnd_)) return;
  EmptyClipboard();
  HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, (s.size() + 1) * sizeof(char16_t));
  if (g != nullptr) {
    auto* p = static_cast<char16_t*>(GlobalLock(g));
    std::memcpy(p, s.c_str(), (s.size() + 1) * sizeof(char16_t));
    GlobalUnlock(g);
    // On success the clipboard owns the memory and it must not be freed here; only a refused block
    // is still ours.
    if (SetClipboardData(CF_UNICODETEXT, g) == nullptr) GlobalFree(g);
  }
  CloseClipboard();
}

void UcsEdit::Cut() {
  if (!model_.HasSelection()) return;
  Copy();
  // Nothing is deleted when the copy did not reach the clipboard.
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT)) return;
  model_.DeleteForward();
  AfterChange();
}

// Copies the units out first and edits the model only after the clipboard is closed. Unicode text
// is preferred; CF_TEXT is read only when there is none. The handles stay the clipboard's, so they
// are unlocked but not freed.
void UcsEdit::Paste() {
  if (!OpenClipboard(hwnd_)) return;
  std::u16string units;
  if (HANDLE g = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* p = static_cast<const char16_t*>(GlobalLock(g))) {
      // The scan stops at the block's end as well as at a zero, so data without a terminator is
      // not read past its memory.
      const size_t max = GlobalSize(g) / sizeof(char16_t);
      for (size_t i = 0; i < max && p[i] != 0; ++i) units.push_back(p[i]);
      GlobalUnlock(g);
    }
  } else if (HANDLE t = GetClipboardData(CF_TEXT)) {
    if (const auto* p = static_cast<const unsigned char*>(GlobalLock(t))) {
      const size_t max = GlobalSize(t);
      for (size_t i = 0; i < max && p[i] != 0; ++i) {
        uint32_t code = p[i];
        // On a system with code page 932, bytes 82 A0 become the code 0x82A0 and the second byte
        // is skipped. A lead byte with nothing after it is passed on alone.
        if (IsDBCSLeadByte(p[i]) && i + 1 < max && p[i + 1] != 0) code = (code << 8) | p[++i];
        units.push_back(
            static_cast<char16_t>(g_ucsBound ? g_ucsLib.charToWideChar(0, code) : code));
      }
      GlobalUnlock(t);
    }
  }
  CloseClipboard();
  // Units go in one at a time and a refusal does not stop the loop, so the remaining ones are
  // still offered to the model.
  for (char16_t c : units) model_.InsertChar(c);
  AfterChange();
}

// The caller owns the menu and must destroy it. The grey states are taken once, from the model and
// the clipboard at the time of the call.
HMENU UcsEdit::BuildMenu() {
  HMENU m = CreatePopupMenu();
  const bool sel = model_.HasSelection();
  const bool clip = IsClipboardFormatAvailable(CF_UNICODETEXT) || IsClipboardFormatAvailable(CF_TEXT);
  // Off when the text is empty or already wholly selected: with 5 units, a selection from 0 to 5
  // greys the item and one from 0 to 4 does not.
  const bool all = model_.Length() > 0 &&
                   !(sel && model_.SelStart() == 0 && model_.SelEnd() == model_.Length());
  auto add = [m](int id, const wchar_t* text, bool on) {
    AppendMenuW(m, MF_STRING | (on ? MF_ENABLED : MF_GRAYED), static_cast<UINT_PTR>(id), text);
  };
  add(kUcs2Undo, L"元に戻す(&U)", model_.UndoKindNow() != CUcsEditModel::kUndoNone);
  AppendMenuW(m, MF_SEPARATOR, 0, nullptr);
  add(kUcs2Cut, L"切り取り(&T)", sel);
  add(kUcs2Copy, L"コピー(&C)", sel);
  add(kUcs2Paste, L"貼り付け(&P)", clip);
  add(kUcs2Delete, L"削除(&D)", sel);
  AppendMenuW(m, MF_SEPARATOR, 0, nullptr);
  add(kUcs2SelectAll, L"すべて選択(&A)", all);
  return m;
}

void UcsEdit::OpenMenu(int x, int y) {
  // Done before the menu is built, because OnSetFocus may select all the text and the items must
  // show the resulting selection.
  SetFocus(hwnd_);
  // The pair -1, -1 is what WM_CONTEXTMENU carries when the menu is opened from the keyboard; the
  // menu then opens at the centre of the client area, in screen coordinates.
  if (x == -1 && y == -1) {
    RECT r;
    GetClientRect(hwnd_, &r);
    POINT c = {r.right / 2, r.bottom / 2};
    ClientToScreen(hwnd_, &c);
    x = c.x;
    y = c.y;
  }
  HMENU m = BuildMenu();
  // No return-command flag is passed, so the chosen item comes back as WM_COMMAND to this window
  // and reaches OnCommand.
  TrackPopupMenu(m, TPM_RIGHTBUTTON, x, y, 0, hwnd_, nullptr);
  DestroyMenu(m);
}

// Cases that break share the AfterChange below. Cut and Paste return because they refresh the view
// themselves, and Copy because it changes nothing.
void UcsEdit::OnCommand(int id) {
  switch (id) {
    case kUcs2Undo:
      model_.Undo();
      break;
    case kUcs2Cut:
      Cut();
      return;
    case kUcs2Copy:
      Copy();
      return;
    case kUcs2Paste:
      Paste();
      return;
    case kUcs2Delete:
      model_.DeleteForward();
      break;
    case kUcs2SelectAll:
      model_.SelectAll();
      break;
    default:
      return;
  }
  AfterChange();
}

void UcsEdit::OnKeyDown(UINT vk) {
  // The high bit of the key state means the key is down, which makes the signed result negative.
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  bool changed = false;
  switch (vk) {
    case VK_LEFT:
    // There is only one line, so Up and Down act as Left and Right.
    case VK_UP:
      changed = model_.MoveKey(CUcsEditModel::Key::kLeft, shift, ctrl);
      break;
    case VK_RIGHT:
    case VK_DOWN:
      changed = model_.MoveKey(CUcsEditModel::Key::kRight, shift, ctrl);
      break;
    case VK_HOME:
      changed = model_.MoveKey(CUcsEditModel::Key::kHome, shift, ctrl);
      break;
    case VK_END:
      changed = model_.MoveKey(CUcsEditModel::Key::kEnd, shift, ctrl);
      break;
    case VK_DELETE:
      if (model_.Length() > 0) changed = model_.DeleteForward();
      break;
    default:
      return;
  }
  if (changed) AfterChange();
}

// The control codes are Ctrl+C (3), Backspace (8), Ctrl+V (22), Ctrl+X (24) and Ctrl+Z (26).
// Others below 0x20, such as Enter and Tab, are dropped at the end.
void UcsEdit::OnChar(UINT code) {
  const uint32_t u = g_ucsBound ? g_ucsLib.charToWideChar(0, code & 0xFFFF) : code;
  switch (u) {
    case 3: Copy(); return;
    case 8: if (model_.DeleteBackward()) AfterChange(); return;
    case 22: Paste(); return;
    case 24: Cut(); return;
    case 26: if (model_.Undo()) AfterChange(); return;
  }
  if (u >= 0x20 && model_.InsertChar(static_cast<char16_t>(u))) AfterChange();
}

LRESULT UcsEdit::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
    case WM_SIZE:
      GetClientRect(hwnd_, &client_);
      if (msg == WM_SIZE) AfterChange();
      return 0;
    case WM_SETFOCUS:
      OnSetFocus(reinterpret_cast<HWND>(wp));
      return 0;
    case WM_KILLFOCUS:
      OnKillFocus();
      return 0;
    case WM_ENABLE:
      enabled_ = wp != 0;
      Repaint();
      return 0;
    case WM_SETTEXT:
      SetTextFromMb(reinterpret_cast<const char*>(lp));
      return TRUE;
    case WM_GETTEXT: {
      if (wp == 0 || lp == 0) return 0;
      char* out = reinterpret_cast<char*>(lp);
      // Clears all wp bytes, so wp must be the buffer's true size. This also supplies the
      // terminator for the cut text below.
      std::memset(out, 0, wp);
      if (model_.Length() == 0 || !g_ucsBound) return 0;
      // Converted whole, then cut to the buffer less its terminator at a character boundary.
      std::string mb(static_cast<size_t>(model_.Length()) * 2 + 2, '\0');
      int n = g_ucsLib.wideToMb(0, 0, model_.Text().c_str(), model_.Length(),
                             reinterpret_cast<uint8_t*>(mb.data()),
                             static_cast<int32_t>(mb.size()), nullptr, nullptr, nullptr);
      n = std::clamp(n, 0, static_cast<int>(mb.size()));
      int cut = 0;
      // With wp = 4 and two double-byte characters, the first step reaches 2; the second would
      // reach 4, more than the 3 bytes allowed, so 2 bytes are copied and 2 is returned.
      while (cut < n) {
        const int step = IsDBCSLeadByteEx(932, static_cast<BYTE>(mb[cut])) && cut + 1 < n ? 2 : 1;
        if (cut + step > static_cast<int>(wp) - 1) break;
        cut += step;
      }
      std::memcpy(out, mb.data(), static_cast<size_t>(cut));
      return cut;
    }
    case WM_GETTEXTLENGTH:
      // An upper limit of two bytes per unit, not the exact length, so a buffer sized from it may
      // be larger than needed.
      return model_.Length() * 2;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      // Paint fills the whole client area itself, so erasing first would only bring back the
      // flicker.
      return 1;
    case WM_SETFONT:
      font_ = reinterpret_cast<HFONT>(wp);
      if (LOWORD(lp)) {
        // A copy, so that SetText is not handed the string it is about to replace.
        const std::u16string text = model_.Text();
        model_.SetText(text);
        AfterChange();
      } else {
        model_.Remeasure();  // positions must follow the new font even before a repaint
      }
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_);
    case WM_INPUTLANGCHANGE:
      if (g_ucsBound) {
        g_ucsLib.setLayoutCharSet(static_cast<uint32_t>(wp), reinterpret_cast<HKL>(lp));
      }
      return DefWindowProcW(hwnd_, msg, wp, lp);
    case WM_HELP:
      return SendMessageW(GetParent(hwnd_), WM_HELP, wp, lp);
    case WM_CONTEXTMENU:
      // The casts keep the sign: screen positions can be negative with several monitors, and
      // OpenMenu's test for -1 would fail on 65535.
      OpenMenu(static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp)));
      return 0;
    case WM_COMMAND:
      OnCommand(LOWORD(wp));
      return 0;
    case WM_GETDLGCODE:
      // In a dialog this brings arrow keys and characters here, while Tab still moves between
      // controls.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case EM_LIMITTEXT:
      model_.SetLimit(static_cast<int>(wp));
      return 0;
    case WM_KEYDOWN:
      OnKeyDown(static_cast<UINT>(wp));
      return 0;
    case WM_CHAR:
      OnChar(static_cast<UINT>(wp));
      return 0;
    case WM_IME_CHAR: {
      const uint32_t u = g_ucsBound ? g_ucsLib.charToWideChar(0, static_cast<uint32_t>(wp & 0xFFFF))
                                 : static_cast<uint32_t>(wp);
      if (model_.InsertChar(static_cast<char16_t>(u))) AfterChange();
      // Not passed to DefWindowProcW, which would turn it into WM_CHAR and insert the character a
      // second time.
      return 0;
    }
    case WM_IME_COMPOSITION:
      if (lp & GCS_RESULTSTR) {
        OnResult();
        // The default handling would send the result again as WM_IME_CHAR messages, so it is
        // skipped here. Other composition changes do go to it.
        return 0;
      }
      break;
    case WM_LBUTTONDOWN: {
      // Must come before SetFocus, which sends WM_SETFOCUS before it returns.
      if (GetFocus() != hwnd_) focusByClick_ = true;
      SetFocus(hwnd_);
      SetCapture(hwnd_);
      mouseSelecting_ = true;
      if (model_.Length() > 0) {
        model_.PressAt(model_.IndexAt(static_cast<short>(LOWORD(lp))), (wp & MK_SHIFT) != 0);
        AfterChange();
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      if (mouseSelecting_ && (wp & MK_LBUTTON) && GetCapture() == hwnd_ && model_.Length() > 0) {
        const int before = model_.Caret();
        // While captured, the mouse can be left of the window; the cast keeps that x negative
        // instead of turning it into a large positive number.
        model_.DragTo(model_.IndexAt(static_cast<short>(LOWORD(lp))));
        if (model_.Caret() != before) AfterChange();
      }
      return 0;
    case WM_LBUTTONUP:
      mouseSelecting_ = false;
      if (GetCapture() == hwnd_) ReleaseCapture();
      return 0;
    case WM_LBUTTONDBLCLK:
      // The press before the double click has already placed the caret. This message arrives only
      // because the class has CS_DBLCLKS.
      model_.SelectWordAtCaret();
      AfterChange();
      return 0;
  }
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

LRESULT CALLBACK UcsEdit2WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = reinterpret_cast<UcsEdit*>(GetWindowLongPtrW(hwnd, 0));
  // The object is made on whichever message comes first, so messages sent before WM_CREATE have
  // one too. A window being destroyed without one does not get one.
  if (self == nullptr) {
    if (msg == WM_NCDESTROY) return DefWindowProcW(hwnd, msg, wp, lp);
    self = new UcsEdit(hwnd);
    SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(self));
  }
  if (msg == WM_NCDESTROY) {
    LRESULT r = DefWindowProcW(hwnd, msg, wp, lp);
    // The slot is cleared before the delete, so FromHandle cannot return a pointer to the freed
    // object.
    SetWindowLongPtrW(hwnd, 0, 0);
    delete self;
    return r;
  }
  return self->OnMessage(msg, wp, lp);
}

// The slot is read only after the class name matches, as another class's extra bytes may be absent
// or mean something else. Null is returned if there is no object yet.
UcsEdit* FromHandle(HWND hwnd) {
  if (hwnd == nullptr || !IsWindow(hwnd)) return nullptr;
  wchar_t name[16] = {};
  GetClassNameW(hwnd, name, 16);
  if (lstrcmpiW(name, kClass) != 0) return nullptr;
  return reinterpret_cast<UcsEdit*>(GetWindowLongPtrW(hwnd, 0));
}

}  // namespace

// Returns 1 when the class is registered and the text library is bound, else 0. A class that
// already exists counts as registered, but a failed binding removes it again, so no window can be
// created without the library.
int UcsEdit2RegisterClass(HINSTANCE instance) {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  wc.style = CS_PARENTDC | CS_DBLCLKS;
  wc.lpfnWndProc = UcsEdit2WndProc;
  wc.cbWndExtra = WndLong(1);
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_IBEAM);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = kClass;
  if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return 0;
  if (!UcsBindTextLib()) {
    UnregisterClassW(kClass, instance);
    return 0;
  }
  return 1;
}

// Call this after the last window is gone: UnregisterClassW fails while one exists, yet the
// library is released all the same. OVRALIB stays loaded.
void UcsEdit2UnregisterClass(HINSTANCE instance) {
  UnregisterClassW(kClass, instance);
  if (g_module != nullptr) FreeLibrary(g_module);
  g_module = nullptr;
  g_ucsBound = false;
  g_ucsLib = {};
}

// Drops the current binding; the new name takes effect at the next UcsBindTextLib. Only the
// pointer is kept, so the string must outlive its use, and null brings back the default.
void UcsEdit2SetTextLibNameForTesting(const wchar_t* name) {
  if (g_module != nullptr) FreeLibrary(g_module);
  g_module = nullptr;
  g_ucsBound = false;
  g_ucsLib = {};
  g_libName = name ? name : L"VXTEX.DLL";
}

// Zeroes all n units, then copies at most n - 1, so the result is terminated. With n = 4 and six
// units of text, it copies 3 and returns 3.
int UcsEdit2GetText(HWND edit, char16_t* buffer, int n) {
  UcsEdit* e = FromHandle(edit);
  if (e == nullptr || buffer == nullptr || n <= 0) return 0;
  std::memset(buffer, 0, static_cast<size_t>(n) * sizeof(char16_t));
  const std::u16string& t = e->Model().Text();
  const int count = std::min<int>(n - 1, static_cast<int>(t.size()));
  std::memcpy(buffer, t.data(), static_cast<size_t>(count) * sizeof(char16_t));
  return count;
}

// Each output pointer may be null. Both selection ends are -1 when nothing is selected, which
// keeps that apart from a position of 0.
bool UcsEdit2StateForTesting(HWND edit, int* caret, int* selStart, int* selEnd, int* scroll) {
  UcsEdit* e = FromHandle(edit);
  if (e == nullptr) return false;
  const CUcsEditModel& m = e->Model();
  if (caret) *caret = m.Caret();
  if (selStart) *selStart = m.HasSelection() ? m.SelStart() : -1;
  if (selEnd) *selEnd = m.HasSelection() ? m.SelEnd() : -1;
  if (scroll) *scroll = m.Scroll();
  return true;
}

// Ownership of the menu passes to the caller, who must destroy it.
HMENU UcsEdit2BuildMenuForTesting(HWND edit) {
  UcsEdit* e = FromHandle(edit);
  return e ? e->BuildMenu() : nullptr;
}

// Enters at the point where OnResult hands over its text, so no input method is needed.
void UcsEdit2InsertResultForTesting(HWND edit, const char16_t* units, int count) {
  if (UcsEdit* e = FromHandle(edit)) e->InsertUnits(units, count);
}

}  // namespace ovra::charpalette
