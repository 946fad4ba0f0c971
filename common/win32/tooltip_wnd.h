// CToolTipWnd: the pop-up hint of the input method and its companions. A borderless, disabled,
// top-most pop-up window of class "OVRA13ToolTip" shows one line (or one column) of text near
// the cursor after a delay and hides again when the cursor rests, leaves, or another tip opens.
// The module derives its caret mode indicator, prediction tip and bar tip from it; the click
// palette and the handwriting library use it with a text of their own (SetText).
#pragma once

#include <windows.h>

namespace ovra {

extern const wchar_t kToolTipClassName[];  // "OVRA13ToolTip"

class CToolTipWnd {
 public:
  CToolTipWnd();
  virtual ~CToolTipWnd();
  CToolTipWnd(const CToolTipWnd&) = delete;
  CToolTipWnd& operator=(const CToolTipWnd&) = delete;

  // Virtual operations, in slot order.
  virtual void Close();
  // Shows the tip of the current id at a screen point; item is the owner's client rectangle the
  // tip belongs to (null = none). Returns the id shown, or 0 when the owner check fails.
  virtual int Show(HINSTANCE instance, HWND owner, POINT pt, const RECT* item);
  virtual void Draw(HDC dc, const RECT& r, const COLORREF* text, const COLORREF* back,
                    bool vertical);
  virtual LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp);
  virtual void OnPaint();
  virtual void OnTimer(UINT_PTR id);

  void Hide();
  int SetId(int id);
  void SetStringBase(int base) { stringBase_ = base; }
  int SetDelayed(int delayed);
  bool IsWindow() const { return hwnd_ && ::IsWindow(hwnd_); }
  // The companions' text of their own: copies it (at most 80 bytes) and forgets both ids.
  // Returns -1, 0 or 1 as the old text compares with the new.
  int SetText(const char* text);

  HWND Hwnd() const { return hwnd_; }
  bool IsShown() const { return shown_ != 0; }
  const RECT& WindowRect() const { return windowRect_; }
  const char* ShownText() const { return shownText_; }
  int ShownId() const { return shownId_; }

  void SetMargins(int h, int v) { hMargin_ = h, vMargin_ = v; }
  void SetVertical(bool on) { vertical_ = on ? 1 : 0; }
  void SetFixedSize(int w, int h) { fixedWidth_ = w, fixedHeight_ = h; }
  void SetHoverCheck(bool on) { hoverCheck_ = on ? 1 : 0; }
  void SetCloseWhenOtherOpens(bool on) { closeWhenOther_ = on ? 1 : 0; }
  void SetCloseOnCursorMessage(bool on) { closeOnCursor_ = on ? 1 : 0; }
  void SetCloseWhenRests(bool on, int intervalMs) {
    closeWhenRests_ = on ? 1 : 0;
    restInterval_ = intervalMs;
  }
  void SetShowDelay(int ms) { showDelay_ = ms; }
  void SetNoClamp(bool on) { noClamp_ = on ? 1 : 0; }

  // The tooltip font: the status font of the system, or ＭＳ ゴシック 12 pixels (vertical: "@"
  // and escapement 2700).
  static bool TipFont(LOGFONTA* lf, bool vertical);
  // The tooltip font for a text. A vertical tip whose "@" status face lacks a glyph of the text
  // (the status face is often a Latin one, and a vertical face gets no fallback from the system)
  // takes the vertical ＭＳ ゴシック instead, so that no character shows as a missing-glyph box.
  // Whether the face of lf, as the system makes it, has a glyph for every character of text.
  static bool FaceHasGlyphs(const LOGFONTA& lf, const wchar_t* text, int length);
  using GlyphCheck = bool (*)(const LOGFONTA& lf, const wchar_t* text, int length);
  static void TipFontFor(LOGFONTA* lf, bool vertical, const wchar_t* text, int length,
                         GlyphCheck hasGlyphs = &FaceHasGlyphs);
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

 protected:
  bool CreateTipWindow(HINSTANCE instance, HWND owner);
  bool OwnerCheck(HWND owner);
  void CloseLastShownIfOther();
  void MeasureAndPlace(POINT pt);
  void StartShowing();
  void ShowNow();
  void KillTimers();
  // Destroys the window, if any, after cutting it off from this object.
  void DestroyTip();

  int hMargin_ = 0;
  int vMargin_ = 0;
  LOGFONTA measuredFont_{};
  int vertical_ = 0;
  int closeWhenOther_ = 1;
  int noClamp_ = 0;
  int fixedWidth_ = -1;
  int fixedHeight_ = -1;
  int hoverCheck_ = 1;
  int stringBase_ = 0;
  UINT_PTR kindTimer_ = 0;
  int id_ = -1;
  int shownId_ = -1;
  RECT hoverRect_{};
  int closeOnCursor_ = 1;
  int shown_ = 0;
  int closeWhenRests_ = 0;
  char requestedText_[81] = {0};
  RECT windowRect_{};
  char shownText_[81] = {0};
  UINT_PTR showTimer_ = 0;
  POINT lastCursor_{};
  UINT_PTR restTimer_ = 0;
  int delayedShow_ = 1;
  int restInterval_ = 500;
  int showDelay_ = 500;
  int textWidth_ = 0;
  int textHeight_ = 0;
  HINSTANCE instance_ = nullptr;
  HWND owner_ = nullptr;
  HWND hwnd_ = nullptr;
};

}  // namespace ovra
