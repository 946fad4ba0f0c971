// The candidate window (class "OVRA13Cand") inside the module: its window data, the metrics of
// the last layout, the locked list of a window, and the routines its files share (painting,
// placement, menus, usage examples). The UI window reaches it through ui_parts.h.
#pragma once

#include <windows.h>

#include "common/win32/imm_ddk.h"
#include "common/win32/wnd_long.h"
#include "ime/ui/cand_layout.h"
#include "ime/ui/ui_blocks.h"
#include "ime/ui/win32/text_layer.h"
#include "ime/ui/win32/ui_private.h"

namespace ovra::ui {

// Window data of the candidate window (long 2 is the owner UI window); eight 16-bit words
// follow the two longs of the fonts.
constexpr int kCandLongFont = WndLong(3);       // candidate font (text layer)
constexpr int kCandLongLabelFont = WndLong(4);  // label font (GDI)
constexpr int kCandWords = WndLong(5);
constexpr int kCandWordMouse = kCandWords;         // CandMouse
constexpr int kCandWordDragged = kCandWords + 2;   // 1: the user dragged the window
constexpr int kCandWordCell = kCandWords + 4;      // grid cell width
constexpr int kCandWordPressed = kCandWords + 6;   // hit code pressed with the left button
constexpr int kCandWordHot = kCandWords + 8;       // hit code drawn hot (107 or 50)
constexpr int kCandWordLines = kCandWords + 10;    // rows (0, 1) or columns (16) shown
constexpr int kCandWordColumns = kCandWords + 12;  // grid columns
constexpr int kCandWordLayout = kCandWords + 14;   // 0, 1 or 16

enum CandMouse : int { kCandIdle = 0, kCandHeld = 1, kCandDragging = 3, kCandHot = 4 };

// Private messages of the candidate window.
constexpr UINT kMsgCandMenu = 1245;         // wParam 1: at the recorded request
constexpr UINT kMsgCandReadingMenu = 1246;  // wParam 1: at the recorded request
constexpr UINT kMsgCandKey = 1247;          // the key a recorded request asked for

extern const wchar_t kCandClass[];  // "OVRA13Cand"

// The face of the window's marks and labels, and the mark of a cut text.
inline constexpr wchar_t kCandMincho[] = L"ＭＳ 明朝";
inline constexpr char16_t kCandEllipsis[] = u"…";

int CandWord(HWND w, int at);
void SetCandWord(HWND w, int at, int value);
inline int CandLayoutOf(HWND w) { return CandWord(w, kCandWordLayout); }

// The metrics of the last layout (process-wide).
CandMetrics& CandMetricsNow();

// A candidate window with its UI window, UIPRIVATE, context and list locked for one scope.
class CandContext {
 public:
  explicit CandContext(HWND cand);
  bool ok() const { return uip_ && imc_ && block_; }
  HWND cand() const { return cand_; }
  HWND ui() const { return ui_; }
  UIPRIVATE* uip() const { return uip_.Get(); }
  LPINPUTCONTEXT imc() const { return imc_.Get(); }
  CandList& list() { return list_; }

 private:
  HWND cand_, ui_;
  CUiPrivateLock uip_;
  CImcLock imc_;
  CImccLock block_;
  CandList list_;
};

// The parts of a window of the given client size for its list (client coordinates).
CandGeometry CandGeometryOf(HWND w, CandList& list);

// Painting (cand_paint.cpp).
void CandPaint(HWND w, HDC mem, CandList& list, LPINPUTCONTEXT imc);
// Redraws one item on the window at once: a button, the reading box or the switch row.
void CandPaintItem(HWND w, int hit, bool pressed, bool hot);
// The reading of the list as shown (hiragana).
std::u16string CandReadingText(const std::string& bytes);

// False while the thumb of the scroll bar is dragged.
bool CandNotTracking();

// The context's temporary magnification state.
bool CandGetZoom(HIMC himc);

// Placement (cand_place.cpp).
bool CandGetDefaultPos(HWND ui, UIPRIVATE* uip, POINT* pt);
void CandMove(HWND ui, UIPRIVATE* uip, LPINPUTCONTEXT imc, bool changed, bool updateNow);
bool CandIsPinned(HWND w);
bool CandGetPinnedPos(HWND w, POINT* pt);
void CandSavePinnedPos(HWND w, int layout);
void CandTogglePin(HWND w);
void CandMoveTo(HWND w, const RECT& r);
void CandHide(UIPRIVATE* uip);
void CandLayout(HWND ui, UIPRIVATE* uip, LPINPUTCONTEXT imc);

// Menus (cand_wnd.cpp).
struct CandMenuRequest {
  POINT pt{};
  int alignment = 0;
  RECT exclude{};
};
void CandRequestMenu(HWND w, const CandMenuRequest& request, bool readingMenu);
void CandRegisterMenuRoutines();

// Usage examples (yourei_wnd.cpp): the checks of the candidate window.
int CandCheckYoureiHover(HWND w, const POINT* screen);
void CandStopYoureiTimers(HWND w);
void CandYoureiAfterScroll(HWND w);
void CandPlaceYourei(HWND w, int x, int y, int width, int height, int layout, bool visibleOnly);
// Whether an attached usage-example window is visible, and whether it wraps its lines.
void CandYoureiMenuState(UIPRIVATE* uip, bool* shown, bool* wraps);

}  // namespace ovra::ui
