// The homonym usage-example window beside the candidate window.
#include "ime/ui/win32/cand_wnd.h"
#include "ime/ui/win32/ui_parts.h"

namespace ovra::ui {

int CandCheckYoureiHover(HWND, const POINT*) { return 0; }
void CandStopYoureiTimers(HWND) {}
void CandYoureiAfterScroll(HWND) {}
void CandPlaceYourei(HWND, int, int, int, int, int, bool) {}
void CandYoureiMenuState(UIPRIVATE*, bool* shown, bool* wraps) { *shown = *wraps = false; }
void HandleExampleRequest(HWND, UIPRIVATE*, LPINPUTCONTEXT, int32_t) {}
void DeleteExampleWnd(UIPRIVATE* uip) { uip->yourei = nullptr; }

}  // namespace ovra::ui
