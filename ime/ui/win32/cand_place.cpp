// Where the candidate window stands: beside the composition as the application's candidate
// form asks (a point, or a line to keep free), below the module's own composition window by
// default, or at the position the user fixed for its layout.
#include <algorithm>
#include <map>

#include "common/imeesc.h"
#include "common/win32/monitor_win32.h"
#include "ime/ui/win32/cand_wnd.h"
#include "ime/ui/win32/scroll_wnd.h"
#include "ime/ui/win32/ui_draw.h"
#include "ime/ui/win32/ui_parts.h"
#include "ime/ui/win32/ui_state.h"
#include "ime/ui/win32/ui_wnd_util.h"

namespace ovra::ui {
namespace {

SIZE WindowSize(HWND w) {
  RECT r{};
  GetWindowRect(w, &r);
  return {r.right - r.left, r.bottom - r.top};
}

int CaptionPart() { return SmallCaptionHeight(); }

// The extent of the composition line the window keeps free.
int CandGetLineExtent(UIPRIVATE* uip, LPINPUTCONTEXT imc) {
  const CANDIDATEFORM& form = imc->cfCandForm[0];
  if (form.dwStyle == CFS_EXCLUDE)
    return uip->vertical ? form.rcArea.right - form.rcArea.left : form.rcArea.bottom - form.rcArea.top;
  if (imc->cfCompForm.dwStyle != CFS_DEFAULT) return CompositionFontHeight(uip);
  return UiState().fixedFontHeight;
}

// The composition position a candidate form can take (client coordinates of the application).
bool CandGetCompPos(HWND ui, UIPRIVATE* uip, LPINPUTCONTEXT imc, POINT* pt) {
  if (uip->compStyle != 0) {
    if (!(imc->fdwInit & INIT_COMPFORM)) return false;
    POINT p = imc->cfCompForm.ptCurrentPos;
    int height = CompositionFontHeight(uip);
    *pt = uip->vertical ? POINT{p.x - height, p.y} : POINT{p.x, p.y + height};
    return true;
  }
  if (!CandGetDefaultPos(ui, uip, pt)) return false;
  ScreenToClient(imc->hWnd, pt);
  return true;
}

void ShowAndInvalidate(UIPRIVATE* uip, HWND w, bool changed, bool updateNow) {
  if (!IsWindowVisible(w)) {
    ShowWindow(w, SW_SHOWNOACTIVATE);
    uip->candShown = 1;
    return;
  }
  if (!changed) return;
  InvalidateRect(w, nullptr, FALSE);
  if (updateNow) UpdateWindow(w);
}

void MoveKeepingSize(HWND w, POINT pt) {
  SIZE s = WindowSize(w);
  MoveWindow(w, pt.x, pt.y, s.cx, s.cy, TRUE);
}

// A place below the composition is only a wish: the window, grown with a large font, is moved
// back into the work area there (right and bottom edges first, then left and top).
POINT FitWorkArea(POINT pt, SIZE s) {
  RECT work = WorkAreaAtPoint(pt);
  pt.x = std::max<LONG>(std::min<LONG>(pt.x, work.right - s.cx), work.left);
  pt.y = std::max<LONG>(std::min<LONG>(pt.y, work.bottom - s.cy), work.top);
  return pt;
}

}  // namespace

bool CandGetDefaultPos(HWND ui, UIPRIVATE* uip, POINT* pt) {
  HIMC himc = ContextOfUi(ui);
  if (!himc) return false;
  CImcLock imc(himc);
  if (!imc) return false;
  HWND comp = nullptr;
  if (uip->compStyle != 0) {
    if (IsLive(uip->lines[0].hwnd) && uip->lines[0].shown) comp = uip->lines[0].hwnd;
  } else if (IsLive(uip->compWnd) && uip->compShown) {
    comp = uip->compWnd;
  }
  if (comp) {
    RECT r{};
    GetWindowRect(comp, &r);
    *pt = {r.left, r.bottom + 1};
    return true;
  }
  // An application that draws the composition itself (a standard edit control) shows none of
  // our composition windows: the list goes below the line of its composition form, or without
  // one below its caret, rather than over the top of the window.
  if ((imc->fdwInit & INIT_COMPFORM) && imc->cfCompForm.dwStyle != CFS_DEFAULT) {
    POINT p = imc->cfCompForm.ptCurrentPos;
    const int height = CompositionFontHeight(uip);
    p = uip->vertical ? POINT{p.x - height, p.y} : POINT{p.x, p.y + height};
    ClientToScreen(imc->hWnd, &p);
    *pt = p;
    return true;
  }
  GUITHREADINFO gui{};
  gui.cbSize = sizeof gui;
  if (GetGUIThreadInfo(GetWindowThreadProcessId(imc->hWnd, nullptr), &gui) && gui.hwndCaret) {
    const RECT& c = gui.rcCaret;
    POINT p = uip->vertical ? POINT{c.left - CompositionFontHeight(uip), c.top} : POINT{c.left, c.bottom};
    ClientToScreen(gui.hwndCaret, &p);
    *pt = p;
    return true;
  }
  POINT origin{0, 0};
  ClientToScreen(imc->hWnd, &origin);
  *pt = origin;
  return true;
}

bool CandIsPinned(HWND w) {
  int layout = CandLayoutOf(w);
  if (layout == kCandLayoutRows) return Sb().candWnd.horzFixed != 0;
  if (layout == kCandLayoutColumns) return Sb().candWnd.vertFixed != 0;
  return false;
}

bool CandGetPinnedPos(HWND w, POINT* pt) {
  if (!CandIsPinned(w)) return false;
  const int32_t* pos = CandLayoutOf(w) == kCandLayoutRows ? Sb().candWnd.horzPos : Sb().candWnd.vertPos;
  POINT p{pos[0], pos[1]};
  int cap = CaptionPart();
  KeepPartVisible(&p, WindowSize(w), cap, 3 * cap, 3 * cap);
  *pt = p;
  return true;
}

void CandSavePinnedPos(HWND w, int layout) {
  RECT r{};
  GetWindowRect(w, &r);
  if (layout == kCandLayoutRows) {
    Sb().candWnd.horzPos[0] = r.left;
    Sb().candWnd.horzPos[1] = r.top;
  } else if (layout == kCandLayoutColumns) {
    Sb().candWnd.vertPos[0] = r.left;
    Sb().candWnd.vertPos[1] = r.top;
  }
}

void CandTogglePin(HWND w) {
  int layout = CandLayoutOf(w);
  int32_t* flag = layout == kCandLayoutRows ? &Sb().candWnd.horzFixed
                  : layout == kCandLayoutColumns ? &Sb().candWnd.vertFixed
                                           : nullptr;
  if (!flag) return;
  *flag = *flag ? 0 : 1;
  // Pinning takes the place where the window stands; unpinning keeps the stored place.
  if (*flag) CandSavePinnedPos(w, layout);
}

void CandMoveTo(HWND w, const RECT& r) {
  POINT p{r.left, r.top};
  SIZE s{r.right - r.left, r.bottom - r.top};
  int cap = CaptionPart();
  KeepPartVisible(&p, s, cap, 3 * cap, 3 * cap);
  MoveWindow(w, p.x, p.y, s.cx, s.cy, TRUE);
  InvalidateRect(w, nullptr, FALSE);
  CandPlaceYourei(w, p.x, p.y, s.cx, s.cy, CandLayoutOf(w), true);
}

void CandMove(HWND ui, UIPRIVATE* uip, LPINPUTCONTEXT imc, bool changed, bool updateNow) {
  HWND w = uip->candWnd;
  if (!IsLive(w)) return;
  const CANDIDATEFORM& form = imc->cfCandForm[0];
  if (form.dwIndex == 0xFFFFFFFFu) {
    POINT pt{};
    if (!CandGetDefaultPos(ui, uip, &pt)) return;
    uip->candX = pt.x;
    uip->candY = pt.y;
    if (!CandGetPinnedPos(w, &pt)) pt = FitWorkArea(pt, WindowSize(w));
    MoveKeepingSize(w, pt);
    ShowWindow(w, SW_SHOWNOACTIVATE);
    uip->candShown = 1;
    InvalidateRect(w, nullptr, FALSE);
    return;
  }
  {
    CImccLock block(imc->hCandInfo);
    CandList list(block.Get(), block.Size());
    if (!list.Present()) return;
  }
  if (CandWord(w, kCandWordDragged)) {
    ShowAndInvalidate(uip, w, true, updateNow);
    return;
  }
  SIZE size = WindowSize(w);
  POINT pt{};
  if (CandGetPinnedPos(w, &pt)) {
    // held on the monitor as a fixed position
  } else if (form.dwStyle == CFS_CANDIDATEPOS || form.dwStyle == CFS_EXCLUDE) {
    POINT p = form.ptCurrentPos;
    if (form.dwStyle == CFS_EXCLUDE) p = uip->vertical ? POINT{form.rcArea.left, p.y} : POINT{p.x, form.rcArea.bottom};
    ClientToScreen(imc->hWnd, &p);
    RECT work = WorkAreaAtPoint(p);
    CandPlaceInput in;
    in.x = p.x, in.y = p.y;
    in.workLeft = work.left, in.workTop = work.top, in.workRight = work.right, in.workBottom = work.bottom;
    in.width = size.cx, in.height = size.cy;
    in.vertical = uip->vertical != 0;
    in.lineExtent = CandGetLineExtent(uip, imc);
    int x, y;
    CandPlaceNearForm(in, &x, &y);
    pt = {x, y};
  } else if (!CandGetDefaultPos(ui, uip, &pt)) {
    // Any other form without a fixed position: below the composition, as without a form.
    return;
  }
  FitOnScreen(&pt, size);
  RECT now{};
  GetWindowRect(w, &now);
  if (now.left != pt.x || now.top != pt.y) {
    MoveWindow(w, pt.x, pt.y, size.cx, size.cy, TRUE);
    CandPlaceYourei(w, pt.x, pt.y, size.cx, size.cy, CandLayoutOf(w), false);
    changed = true;
  }
  ShowAndInvalidate(uip, w, changed, updateNow);
}

void CandHide(UIPRIVATE* uip) {
  HWND w = uip->candWnd;
  if (!IsLive(w)) return;
  delete uip->candScroll;
  uip->candScroll = nullptr;
  ShowWindow(w, SW_HIDE);
  if (uip->yourei) UiEscape(OwnerUi(w), IMEESC_EXECFUNCTION, 95);
  uip->candShown = 0;
  DeleteExampleWnd(uip);
  uip->examplesRequested = 0;
}

namespace {

// The candidate forms this module wrote as defaults, per context of this thread: such a form
// follows the composition (an application that draws the composition itself moves its caret
// with every change, and a form kept from the first composition would leave the list there);
// a form the application wrote stays as it is. A context's entry goes when the context is
// selected or deselected, since a handle of an ended context may come back for a new one.
thread_local std::map<HIMC, POINT> t_defaultForms;

}  // namespace

void ForgetDefaultCandForm(HIMC himc) { t_defaultForms.erase(himc); }

void SetDefaultCandPos(HWND ui, UIPRIVATE* uip, LPINPUTCONTEXT imc) {
  std::map<HIMC, POINT>& defaults = t_defaultForms;
  const HIMC himc = ContextOfUi(ui);
  if (!himc) return;
  const CANDIDATEFORM& form = imc->cfCandForm[0];
  auto own = defaults.find(himc);
  const bool ours = own != defaults.end() && form.dwStyle == CFS_CANDIDATEPOS &&
                    form.ptCurrentPos.x == own->second.x && form.ptCurrentPos.y == own->second.y;
  if (!ours && (form.ptCurrentPos.x != 0 || form.ptCurrentPos.y != 0)) return;
  POINT pt{};
  if (!CandGetCompPos(ui, uip, imc, &pt)) return;
  if (ours && pt.x == own->second.x && pt.y == own->second.y) return;
  CANDIDATEFORM f{};
  f.dwIndex = 0;
  f.dwStyle = CFS_CANDIDATEPOS;
  f.ptCurrentPos = pt;
  if (defaults.size() >= 64) defaults.clear();  // contexts come and go; a stale entry only costs a default
  defaults[himc] = pt;
  UiPort().SetCandidateWindow(himc, &f);
}

bool DefaultCandPoint(HWND ui, UIPRIVATE* uip, LPINPUTCONTEXT, POINT* pt) {
  return CandGetDefaultPos(ui, uip, pt);
}

void PlaceCandWnd(HWND ui, UIPRIVATE* uip, LPINPUTCONTEXT imc, bool redraw) {
  CandMove(ui, uip, imc, false, redraw);
}

void HideCandWnd(UIPRIVATE* uip) { CandHide(uip); }

}  // namespace ovra::ui
