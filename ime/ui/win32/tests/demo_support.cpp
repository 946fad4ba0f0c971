/*
 * Stages small scenes for pictures of the input method's windows: a plain popup plays the
 * application's text field, and a UI window composes over it. StartScene makes the editor and ties
 * it to the context, StartComposing then drives the UI window through its messages, and EndScene
 * takes both down. The text an editor paints lives in a map keyed by window handle, which the
 * window procedure reads.
 */
#include "ime/ui/win32/tests/demo_support.h"

#include <cstring>
#include <map>
#include <vector>

namespace ovra::ui::testing {

namespace {

struct EditorText {
  std::wstring label;
  int caretX = 0;
};
std::map<HWND, EditorText>& Editors() {
  static std::map<HWND, EditorText> editors;
  return editors;
}

LRESULT CALLBACK EditorProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r{};
    GetClientRect(hwnd, &r);
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // An unknown handle gets an empty entry here, so a paint without registered text draws only
    // the white ground.
    const EditorText& e = Editors()[hwnd];
    HFONT font = CreateFontW(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, L"MS Gothic");
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    TextOutW(dc, 8, 12, e.label.c_str(), int(e.label.size()));
    SelectObject(dc, old);
    DeleteObject(font);
    // A caretX of 0 or less means no caret; 100 would give a bar from x 100 to 102.
    if (e.caretX > 0) {
      RECT caret{e.caretX, 10, e.caretX + 2, 32};
      FillRect(dc, &caret, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    EndPaint(hwnd, &ps);
    return 0;
  }
  // Windows may reuse a handle, so the entry must go with its window.
  if (msg == WM_DESTROY) Editors().erase(hwnd);
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

RECT WindowRectOf(HWND w) {
  RECT r{};
  GetWindowRect(w, &r);
  return r;
}

RECT Union(RECT a, HWND w) {
  // A null or hidden window leaves the rectangle as it was, so optional windows can be passed
  // unchecked.
  if (!w || !IsWindowVisible(w)) return a;
  RECT b = WindowRectOf(w), u{};
  UnionRect(&u, &a, &b);
  return u;
}

RECT Inflated(RECT r, int d) {
  InflateRect(&r, d, d);
  return r;
}

// Values are COLORREFs, 0x00BBGGRR: 0xFF0000 is blue and 0xFFFF00 is cyan.
void DefaultColors(SETTINGSBLOCK& sb) {
  const struct {
    int attr;
    uint32_t back, text;
  } kColors[] = {
      {0, 0xFFFFFF, 0xFF0000}, {1, 0xFFFF00, 0x000000}, {2, 0xFFFFFF, 0xFF0000},
      {3, 0xFF0000, 0xFFFFFF}, {4, 0xFFFFFF, 0xFF0000}, {5, 0xFF0000, 0xFFFFFF},
      {6, 0xFFFFFF, 0x0000FF},
  };
  for (const auto& c : kColors) sb.colors[c.attr] = {c.back, c.text, 0};
  sb.colors[2].underline = 1;
}

HWND CreateEditor(int x, int y, int w, int h, const wchar_t* label, int caretX) {
  static bool registered = false;
  if (!registered) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = EditorProc;
    wc.hInstance = TestInstance();
    wc.hCursor = LoadCursor(nullptr, IDC_IBEAM);
    wc.lpszClassName = L"OvraDemoEditor";
    RegisterClassW(&wc);
    registered = true;
  }
  HWND editor = CreateWindowW(L"OvraDemoEditor", L"", WS_POPUP | WS_BORDER, x, y, w, h, nullptr, nullptr,
                              TestInstance(), nullptr);
  // The window is created without WS_VISIBLE, so its text is stored before the first paint, which
  // UpdateWindow forces below.
  Editors()[editor] = {label ? label : L"", caretX};
  ShowWindow(editor, SW_SHOWNOACTIVATE);
  UpdateWindow(editor);
  return editor;
}

void UseEditor(TestContext& ctx, HWND editor) {
  ctx.Edit([&](LPINPUTCONTEXT imc, IMCPRIVATE*) { imc->hWnd = editor; });
}

HWND StartScene(TestContext& ctx, RECT at, const wchar_t* label, int fontHeight, const wchar_t* face,
                int caretX) {
  HWND editor = CreateEditor(at.left, at.top, at.right - at.left, at.bottom - at.top, label, caretX);
  UseEditor(ctx, editor);
  // Height 0 keeps the font the context already has.
  if (fontHeight) ctx.SetFont(fontHeight, face);
  return editor;
}

HWND StartComposing(TestContext& ctx, bool openCandidates) {
  HWND ui = CreateUiWindow(ctx.himc());
  SendMessageW(ui, WM_IME_STARTCOMPOSITION, 0, 0);
  SendMessageW(ui, WM_IME_COMPOSITION, 0, GCS_COMPSTR);
  // Bit 0 of the last argument names the first candidate list.
  if (openCandidates) SendMessageW(ui, WM_IME_NOTIFY, IMN_OPENCANDIDATE, 1);
  Pump();
  // Read after the messages have run, since the copy does not follow later changes.
  UIPRIVATE p = PrivateOf(ui);
  Refresh(p.candWnd);
  SettleAll();
  return ui;
}

void EndScene(HWND ui, HWND editor) {
  if (ui) DestroyWindow(ui);
  ShowWindow(editor, SW_HIDE);
  DestroyWindow(editor);
  Pump();
}

UIPRIVATE PrivateOf(HWND ui) {
  std::vector<uint8_t> bytes = PrivateBytes(ui);
  UIPRIVATE p{};
  // Too few bytes leave the struct zeroed, so its window handles read as null.
  if (bytes.size() >= sizeof(p)) std::memcpy(&p, bytes.data(), sizeof(p));
  return p;
}

void Refresh(HWND w) {
  if (w) RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME);
}

void SavePicture(const std::string& folder, const RECT& r, const char* name) {
  SaveScreenBmp(r, folder + "\\" + name + ".bmp");
}

}  // namespace ovra::ui::testing
