// UIPRIVATE: the block of one UI window (class "OVRA13UI"), in movable global memory whose
// handle is window long 4 of the window. It holds the window's input context, its child windows
// and bars and their flags. The click palette library (another module of the same process)
// clears +320 when its palette closes, so the offsets are a contract and asserted.
//
// Byte map (472 bytes, then the extra bytes of the settings, zero):
//   0 HIMC               4 candidate window     8 candidate shown      12/16 candidate position
//   20 candidate line height                   28 composition style   32 vertical flag
//   36 composition window 40 composition shown 44/48 composition position
//   52..291 ten line windows {HWND, shown, RECT}                      292 guide window
//   296 candidate scroll bar object (this window's own)               300 pending menu command
//   312 comment window   316 click palette      320 click palette open 324/328 -1, -1
//   332 tool bar window  336 status shown       340/344 tool bar position
//   348 tool bar object  356 guide bar window   360 guide bar open     364/368 guide bar position
//   372 guide bar object 376 guide bar for the context                384 usage examples requested
//   388/392 0x80000000   396 usage-example object                     404 handwriting palette
//   408 handwriting open 428 item chosen in the last popup menu
#pragma once

#include <windows.h>

#include "common/win32/wnd_long.h"
#include <imm.h>

#include <cstddef>
#include <cstdint>

namespace ovra::ui {

class CScrollWnd;
class CToolBarWnd;
class CFkeyGuideWnd;
class CYoureiWnd;

constexpr int kUiLongHimc = WndLong(0);
constexpr int kUiLongPrivate = WndLong(1);
constexpr int kUiLongHandoverTarget = WndLong(6);
constexpr int kUiLongWordDelete = WndLong(7);
constexpr int kUiWindowExtra = WndLong(10);

// The input context a UI window serves: the one the manager keeps in its first long, or, when
// that value does not lock as an input context (Wine 8 keeps something else there), the context
// of the window with the focus, which is the window the UI window serves. Null without either.
HIMC UiContext(HWND ui);
constexpr int32_t kUnplaced = int32_t(0x80000000u);

struct UILINEWND {
  HWND hwnd;
  int32_t shown;
  RECT rect;  // screen coordinates
};

struct UIPRIVATE {
  HIMC himc;                     // 0
  HWND candWnd;                  // 4
  int32_t candShown;             // 8
  int32_t candX, candY;          // 12, 16
  int32_t candLineHeight;        // 20
  int32_t reserved24;            // 24
  int32_t compStyle;             // 28
  int32_t vertical;              // 32
  HWND compWnd;                  // 36
  int32_t compShown;             // 40
  int32_t compX, compY;          // 44, 48
  UILINEWND lines[10];           // 52
  HWND guideWnd;                 // 292
  CScrollWnd* candScroll;        // 296 the candidate window's scroll bar, one per UI window
  int32_t pendingMenuCommand;    // 300 the command a posted menu callback may run
  int32_t reserved304[2];        // 304
  HWND commentWnd;               // 312
  HWND softkeyWnd;               // 316
  int32_t softkeyOpen;           // 320
  int32_t reserved324[2];        // 324 -1, -1
  HWND toolBarWnd;               // 332
  int32_t statusShown;           // 336
  int32_t toolBarX, toolBarY;    // 340, 344
  CToolBarWnd* toolBar;          // 348
  int32_t reserved352;           // 352
  HWND guideBarWnd;              // 356
  int32_t guideBarOpen;          // 360
  int32_t guideBarX, guideBarY;  // 364, 368
  CFkeyGuideWnd* guideBar;       // 372
  int32_t guideBarForContext;    // 376
  int32_t reserved380;           // 380
  int32_t examplesRequested;     // 384
  int32_t reserved388[2];        // 388 0x80000000, 0x80000000
  CYoureiWnd* yourei;            // 396
  int32_t reserved400;           // 400
  HWND hwWnd;                    // 404
  int32_t hwOpen;                // 408
  int32_t reserved412[4];        // 412
  int32_t chosenMenuItem;        // 428
  int32_t reserved432[10];       // 432
};
// 472 bytes in the 32-bit module; the handles and pointers make it larger in a 64-bit one.
constexpr uint32_t kUiPrivateSize = sizeof(UIPRIVATE);

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(UILINEWND) == 24);
static_assert(sizeof(UIPRIVATE) == 472);
static_assert(offsetof(UIPRIVATE, candX) == 12);
static_assert(offsetof(UIPRIVATE, compStyle) == 28);
static_assert(offsetof(UIPRIVATE, compWnd) == 36);
static_assert(offsetof(UIPRIVATE, compX) == 44);
static_assert(offsetof(UIPRIVATE, lines) == 52);
static_assert(offsetof(UIPRIVATE, guideWnd) == 292);
static_assert(offsetof(UIPRIVATE, commentWnd) == 312);
static_assert(offsetof(UIPRIVATE, softkeyWnd) == 316);
static_assert(offsetof(UIPRIVATE, softkeyOpen) == 320);
static_assert(offsetof(UIPRIVATE, toolBarWnd) == 332);
static_assert(offsetof(UIPRIVATE, statusShown) == 336);
static_assert(offsetof(UIPRIVATE, toolBar) == 348);
static_assert(offsetof(UIPRIVATE, guideBarWnd) == 356);
static_assert(offsetof(UIPRIVATE, guideBarOpen) == 360);
static_assert(offsetof(UIPRIVATE, guideBar) == 372);
static_assert(offsetof(UIPRIVATE, guideBarForContext) == 376);
static_assert(offsetof(UIPRIVATE, examplesRequested) == 384);
static_assert(offsetof(UIPRIVATE, yourei) == 396);
static_assert(offsetof(UIPRIVATE, hwWnd) == 404);
static_assert(offsetof(UIPRIVATE, hwOpen) == 408);
static_assert(offsetof(UIPRIVATE, chosenMenuItem) == 428);
#endif

// Locks the UIPRIVATE of a UI window for one scope; Get() is null when the window has none.
class CUiPrivateLock {
 public:
  explicit CUiPrivateLock(HWND ui)
      : mem_(ui ? reinterpret_cast<HGLOBAL>(GetWindowLongPtrW(ui, kUiLongPrivate)) : nullptr),
        p_(mem_ ? static_cast<UIPRIVATE*>(GlobalLock(mem_)) : nullptr) {}
  ~CUiPrivateLock() {
    if (p_) GlobalUnlock(mem_);
  }
  CUiPrivateLock(const CUiPrivateLock&) = delete;
  CUiPrivateLock& operator=(const CUiPrivateLock&) = delete;
  UIPRIVATE* Get() const { return p_; }
  UIPRIVATE* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  HGLOBAL mem_;
  UIPRIVATE* p_;
};

inline bool IsLive(HWND hwnd) { return hwnd && IsWindow(hwnd); }

}  // namespace ovra::ui
