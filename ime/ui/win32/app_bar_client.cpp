/*
 * Docks both bars through requests left in the settings block. A docking request has a fixed
 * order: write the bar, its edge and the thickness into appBar, send the message, then read the
 * granted rectangle back; the message itself carries just the bar's number. oneLine_ decides
 * whether the bars may share a line: Combine joins them on one edge, DockToolBar and DockGuideBar
 * place them separately, and the drop handlers choose between the two from the drop point.
 */
#include "ime/ui/win32/app_bar_client.h"

#include <algorithm>
#include <cstring>

#include "common/handle_word.h"
#include "common/win32/monitor_win32.h"
#include "ime/ui/bar_model.h"
#include "ime/ui/win32/fkey_guide_wnd.h"
#include "ime/ui/win32/tool_bar_wnd.h"
#include "ime/ui/win32/tray_dock.h"
#include "ime/ui/win32/ui_state.h"

namespace ovra::ui {
namespace {

// Offsets inside APPBARSTATE's rectangles area (settings block +67000).
constexpr size_t kThicknessAt = 0;
constexpr size_t kToolRectAt = 4;
constexpr size_t kGuideRectAt = 20;
constexpr size_t kQueryRectsAt = 36;

RECT ReadRect(size_t at) {
  int32_t v[4];
  std::memcpy(v, Sb().appBar.rects + at, sizeof(v));
  return RECT{v[0], v[1], v[2], v[3]};
}

void WriteRect(size_t at, const RECT& r) {
  int32_t v[4] = {int32_t(r.left), int32_t(r.top), int32_t(r.right), int32_t(r.bottom)};
  std::memcpy(Sb().appBar.rects + at, v, sizeof(v));
}

RECT WorkAreaNow() { return WorkAreaRect(); }

int Along(const RECT& r, bool vertical) { return vertical ? r.bottom - r.top : r.right - r.left; }

}  // namespace

HWND TrayManagerWindow() {
  HWND hwnd = HandleFromWord<HWND>(Sb().tray.trayWnd);
  return IsLive(hwnd) ? hwnd : nullptr;
}

bool WindowsEnding() { return Sb().tray.endSession != 0; }

// The return value tells whether an answer came, *reply what it was, so callers that need consent
// test both. SMTO_NORMAL lets this thread handle messages sent to it while it waits in the middle
// of a docking call.
bool SendToTrayManager(UINT msg, WPARAM wp, LPARAM lp, DWORD_PTR* reply) {
  *reply = 0;
  HWND tray = TrayManagerWindow();
  if (!tray) return false;
  return SendMessageTimeoutW(tray, msg, wp, lp, SMTO_NORMAL, kTrayManagerTimeout, reply) != 0;
}

RECT AppBarRect(int which) { return ReadRect(which == kBarKindGuideBar ? kGuideRectAt : kToolRectAt); }
void SetAppBarRect(int which, const RECT& r) {
  WriteRect(which == kBarKindGuideBar ? kGuideRectAt : kToolRectAt, r);
}
RECT QueryRect(int edge) { return ReadRect(kQueryRectsAt + 16 * size_t(NormalizeEdge(edge))); }
// These are the query rectangles of edges 0 and 1 under another name, so a later query can
// overwrite a notified rectangle.
RECT NotifiedRect(int which) { return ReadRect(kQueryRectsAt + (which == kBarKindGuideBar ? 16 : 0)); }

int32_t AppBarThickness() {
  int32_t t;
  std::memcpy(&t, Sb().appBar.rects + kThicknessAt, 4);
  return t;
}
void SetAppBarThickness(int32_t thickness) {
  std::memcpy(Sb().appBar.rects + kThicknessAt, &thickness, 4);
}

CAppBarClient& AppBarClient() {
  static CAppBarClient client;
  return client;
}

bool CAppBarClient::ToolBarLive() const { return toolBar_ && toolBar_->bIsWindow(); }
bool CAppBarClient::GuideBarLive() const { return guideBar_ && guideBar_->bIsWindow(); }

void CAppBarClient::StartTrayManagerIfNeeded() {
  SETTINGSBLOCK& sb = Sb();
  if (!TrayManagerWindow() && !sb.tray.endSession) StartTrayManager();
}

void CAppBarClient::SetToolBar(CToolBarWnd* bar) {
  if (bar) StartTrayManagerIfNeeded();
  toolBar_ = bar;
}

void CAppBarClient::SetGuideBar(CFkeyGuideWnd* bar) {
  if (bar) StartTrayManagerIfNeeded();
  guideBar_ = bar;
}

// Changes the mode and its copy in the settings block, and returns the previous mode. It moves no
// bar: docking or combining is left to the caller.
int CAppBarClient::SetOneLine(int on) {
  int previous = oneLine_;
  oneLine_ = on ? 1 : 0;
  Sb().toolbar.keyGuideOneLine = oneLine_;
  if (!oneLine_ && GuideBarLive()) guideBar_->SetFixedLength(0, 0);
  return previous;
}

void CAppBarClient::ForgetLastCombination() {
  lastWorkArea_ = RECT{};
  lastEdge_ = -1;
}

int CAppBarClient::RegisterBar(int which, int edge, int thickness, APPBARDATA* data) {
  SETTINGSBLOCK& sb = Sb();
  edge = NormalizeEdge(edge);
  // A guide bar joining the tool bar's line needs no application bar of its own, so Combine
  // replaces the dock request.
  if (which == kBarKindGuideBar && oneLine_ && ToolBarLive() && toolBar_->IsDocked() &&
      NormalizeEdge(sb.toolbar.paletteTaskbarEdge) == edge) {
    Combine(edge);
    if (GuideBarLive()) guideBar_->GetWindowRect(&data->rc);
    if (sb.toolbar.keyGuideOneLine) toolBar_->Show(SW_SHOWNOACTIVATE);
    return 1;
  }
  data->uEdge = UINT(edge);
  sb.appBar.word66988 = which;
  if (which == kBarKindGuideBar)
    sb.appBar.keyGuideEdge = edge;
  else
    sb.appBar.paletteEdge = edge;
  SetAppBarThickness(thickness);
  DWORD_PTR reply = 0;
  if (!SendToTrayManager(TMM_DOCKBAR, WPARAM(which), 0, &reply) || reply != 1) return 0;
  if (which == kBarKindGuideBar) {
    data->rc = AppBarRect(kBarKindGuideBar);
    if (GuideBarLive()) guideBar_->SetEdgeRect(&data->rc, edge);
    return 1;
  }
  // Combine rewrites the tool bar's rectangle, so it runs before the rectangle is copied to data.
  if (oneLine_ && sb.toolbar.keyGuideTaskbar && GuideBarLive()) {
    sb.toolbar.paletteTaskbarEdge = edge;
    Combine(edge);
  }
  data->rc = AppBarRect(kBarKindToolBar);
  if (ToolBarLive()) toolBar_->SetEdgeRect(&data->rc, edge);
  return 1;
}

void CAppBarClient::UndockBar(int which) {
  DWORD_PTR reply = 0;
  Sb().appBar.word66988 = which;
  if (!SendToTrayManager(TMM_UNDOCKBAR, WPARAM(which), 0, &reply)) return;
  // For the guide bar a reply of 0 does not end the work while one line is on: Combine has already
  // undocked its application bar, yet the shared line must still be taken apart.
  if (reply == 0 && (which == kBarKindToolBar || !oneLine_)) return;
  if (which == kBarKindGuideBar) {
    SetOneLine(0);
    if (ToolBarLive() && toolBar_->IsDocked()) {
      DockToolBar(toolBar_, NormalizeEdge(Sb().toolbar.paletteTaskbarEdge), toolBar_->Thickness());
      toolBar_->Show(SW_SHOWNOACTIVATE);
    }
    return;
  }
  // Here the mode is cleared last: with one line still on, DockGuideBar sends TMM_DOCKBAR, which a
  // guide bar without an application bar needs, instead of TMM_MOVEBAR.
  if (GuideBarLive()) {
    guideBar_->SetFixedLength(0, 0);
    if (guideBar_->IsDocked())
      DockGuideBar(guideBar_, NormalizeEdge(Sb().toolbar.keyGuideTaskbarEdge), guideBar_->GetThickness());
  }
  SetOneLine(0);
}

void CAppBarClient::DockToolBar(CToolBarWnd* bar, int edge, int thickness) {
  SETTINGSBLOCK& sb = Sb();
  if (!bar) return;
  edge = NormalizeEdge(edge);
  sb.appBar.word66988 = kBarKindToolBar;
  sb.appBar.paletteEdge = edge;
  SetAppBarThickness(thickness);
  DWORD_PTR reply = 0;
  RECT r{};
  if (SendToTrayManager(TMM_MOVEBAR, kBarKindToolBar, 0, &reply) && reply == 1) r = AppBarRect(kBarKindToolBar);
  sb.toolbar.paletteTaskbarEdge = sb.appBar.paletteEdge;
  bar->SetVertical(EdgeIsVertical(edge) ? 1 : 0);
  // Splits a shared line by giving the guide bar its own application bar. On a common edge the
  // tool bar is undocked first and docked again afterwards, so the guide bar is registered before
  // it. If the second grant is refused, r keeps the first.
  if (oneLine_ && GuideBarLive() && guideBar_->IsDocked()) {
    int g = NormalizeEdge(sb.toolbar.keyGuideTaskbarEdge);
    guideBar_->SetFixedLength(0, 0);
    if (g == edge) SendToTrayManager(TMM_UNDOCKBAR, kBarKindToolBar, 0, &reply);
    sb.appBar.word66988 = kBarKindGuideBar;
    sb.appBar.keyGuideEdge = g;
    SetAppBarThickness(guideBar_->GetThickness());
    SendToTrayManager(TMM_DOCKBAR, kBarKindGuideBar, 0, &reply);
    RECT guideRect = AppBarRect(kBarKindGuideBar);
    guideBar_->SetEdgeRect(&guideRect, g);
    if (g == edge) {
      sb.appBar.word66988 = kBarKindToolBar;
      sb.appBar.paletteEdge = edge;
      SetAppBarThickness(thickness);
      if (SendToTrayManager(TMM_DOCKBAR, kBarKindToolBar, 0, &reply) && reply == 1)
        r = AppBarRect(kBarKindToolBar);
    } else {
      guideBar_->MoveToRect(guideRect, true);
      guideBar_->Relayout();
    }
    guideBar_->Show(SW_SHOWNOACTIVATE);
  }
  if (!IsRectEmpty(&r)) {
    bar->MoveToRect(r, true);
    bar->SetEdgeRect(&r, edge);
  }
}

void CAppBarClient::DockGuideBar(CFkeyGuideWnd* bar, int edge, int thickness) {
  SETTINGSBLOCK& sb = Sb();
  if (!bar) return;
  sb.appBar.word66988 = kBarKindGuideBar;
  sb.appBar.keyGuideEdge = NormalizeEdge(edge);
  SetAppBarThickness(thickness);
  DWORD_PTR reply = 0;
  bool answered = false;
  // After a shared line the guide bar is docked anew; otherwise it is just moved. An undocked bar
  // in one-line mode sends nothing and takes the fallback below.
  if (oneLine_) {
    bar->SetFixedLength(0, 0);
    if (bar->IsDocked() && SendToTrayManager(TMM_DOCKBAR, kBarKindGuideBar, 0, &reply) && reply == 1) {
      answered = true;
      bar->Show(SW_SHOWNOACTIVATE);
    }
  } else {
    answered = SendToTrayManager(TMM_MOVEBAR, kBarKindGuideBar, 0, &reply) && reply == 1;
  }
  if (!answered) {
    // Nobody placed the bar: a strip of its thickness along its edge of the primary work area.
    int e = NormalizeEdge(sb.toolbar.keyGuideTaskbarEdge);
    // The fallback edge comes from the saved setting, not from the argument, so a caller must
    // store a new edge there first, as OnGuideBarDropped does. The strip then takes the slot of a
    // granted rectangle.
    RECT work = WorkAreaNow();
    ClampRectToScreen(&work);
    RECT strip = ToRECT(StripAlongEdge(ToScreenRect(work), e, thickness));
    sb.appBar.keyGuideEdge = e;
    SetAppBarThickness(thickness);
    SetAppBarRect(kBarKindGuideBar, strip);
  }
  sb.toolbar.keyGuideTaskbarEdge = sb.appBar.keyGuideEdge;
  int e = sb.appBar.keyGuideEdge;
  RECT r = AppBarRect(kBarKindGuideBar);
  bar->SetLayout(EdgeIsVertical(e) ? 1 : 0);
  bar->MoveToRect(r, true);
  bar->Relayout();
  bar->SetEdgeRect(&r, e);
  // UndockBar gets here with one line still on: the guide bar keeps the edge and the tool bar is
  // put afloat.
  if (oneLine_ && ToolBarLive()) {
    toolBar_->PlaceFloating(true);
    toolBar_->RenderAgain();
  }
}

void CAppBarClient::OnToolBarDropped(CToolBarWnd* bar, POINT pt, int thickness) {
  SETTINGSBLOCK& sb = Sb();
  int edge = NormalizeEdge(CPaletteCommonWnd::EdgeFromPoint(pt, 0, 0));
  bool wasCombined = GuideBarLive() && guideBar_->IsCombined();
  bool hit = false;
  // A drop joins the line only on the guide bar's edge and inside the strip there: the tool bar's
  // own with one line on, the guide bar's otherwise.
  if (GuideBarLive() && guideBar_->IsDocked() && NormalizeEdge(sb.toolbar.keyGuideTaskbarEdge) == edge) {
    RECT r{};
    if (oneLine_)
      bar->GetEdgeRect(&r, edge);
    else
      guideBar_->GetEdgeRect(&r, edge);
    hit = PtInRect(&r, pt) != FALSE;
  }
  sb.toolbar.keyGuideOneLine = hit ? 1 : 0;
  if (hit) {
    oneLine_ = 1;
    sb.toolbar.paletteTaskbarEdge = edge;
    Combine(edge);
  } else {
    // The order matters: DockToolBar needs oneLine_ still set to give the guide bar its own
    // application bar; cleared first, that branch would be skipped.
    DockToolBar(bar, edge, thickness);
    SetOneLine(0);
  }
  if (wasCombined) bar->RenderAgain();
  if (GuideBarLive()) {
    guideBar_->EnsureHelpers();
    if (!guideBar_->IsCombined()) guideBar_->Show(SW_SHOWNOACTIVATE);
  }
}

void CAppBarClient::OnGuideBarDropped(CFkeyGuideWnd* bar, POINT pt, int thickness) {
  SETTINGSBLOCK& sb = Sb();
  int edge = NormalizeEdge(CPaletteCommonWnd::EdgeFromPoint(pt, 0, 0));
  bool wasCombined = bar->IsCombined();
  bool hit = false;
  if (ToolBarLive() && toolBar_->IsDocked() && NormalizeEdge(sb.toolbar.paletteTaskbarEdge) == edge) {
    RECT r{};
    toolBar_->GetEdgeRect(&r, edge);
    hit = PtInRect(&r, pt) != FALSE;
  }
  if (hit) {
    SetOneLine(1);
    sb.toolbar.keyGuideTaskbarEdge = edge;
    Combine(edge);
    return;
  }
  // Unlike a tool bar drop, the mode is cleared first, so DockGuideBar sends a move and leaves the
  // tool bar alone; the tool bar is docked again below.
  if (wasCombined) SetOneLine(0);
  sb.toolbar.keyGuideTaskbarEdge = edge;
  DockGuideBar(bar, edge, thickness);
  if (wasCombined && ToolBarLive()) {
    DockToolBar(toolBar_, NormalizeEdge(sb.toolbar.paletteTaskbarEdge), toolBar_->Thickness());
    toolBar_->RenderAgain();
  }
  bar->EnsureHelpers();
  bar->Show(SW_SHOWNOACTIVATE);
}

void CAppBarClient::Combine(int edge) {
  SETTINGSBLOCK& sb = Sb();
  edge = NormalizeEdge(edge);
  // Wait for a steady work area: the shell may still be moving its own bars.
  RECT work = WorkAreaNow();
  // An unchanged work area and edge skip the wait. Otherwise two readings in a row must agree, the
  // first pair 200 ms apart and later ones 100 ms, and the calling thread sleeps meanwhile.
  if (!EqualRect(&work, &lastWorkArea_) || edge != lastEdge_) {
    DWORD slept = 200;
    Sleep(200);
    RECT again = WorkAreaNow();
    while (!EqualRect(&again, &work)) {
      // Still changing after 200 + 8 x 100 ms: nothing is combined, but the last reading is
      // remembered, so a later call with the same area and edge does not wait.
      if (slept >= 1000) {
        lastWorkArea_ = again;
        lastEdge_ = edge;
        return;
      }
      work = again;
      Sleep(100);
      slept += 100;
      again = WorkAreaNow();
    }
  }
  lastWorkArea_ = work;
  lastEdge_ = edge;
  if (GuideBarLive() && guideBar_->bIsVisible()) guideBar_->Show(SW_HIDE);
  if (!TrayManagerWindow() || !ToolBarLive() || !GuideBarLive()) return;
  DWORD_PTR reply = 0;
  // The guide bar's application bar is given up before the tool bar's is moved, leaving one for
  // the line. The replies are not used; the rectangle is read from the settings block below.
  sb.appBar.word66988 = kBarKindGuideBar;
  sb.appBar.keyGuideEdge = edge;
  SendToTrayManager(TMM_UNDOCKBAR, kBarKindGuideBar, 0, &reply);
  sb.appBar.word66988 = kBarKindToolBar;
  sb.appBar.paletteEdge = edge;
  SendToTrayManager(TMM_MOVEBAR, kBarKindToolBar, 0, &reply);
  bool vertical = EdgeIsVertical(edge);
  toolBar_->SetVertical(vertical ? 1 : 0);
  guideBar_->SetLayout(vertical ? 1 : 0);
  // The guide part's length: the guide bar's natural length, fitted to what the tool bar leaves.
  int natural = guideBar_->GetNaturalLength();
  int figure = toolBar_->GetLineRoom(edge);
  int length = natural;
  // For a natural length of 600: room 0 keeps 600; room 500 asks FitToLine, and a correction of
  // -80 fixes the length at 520 with flag 1; room 700 gives the guide part all 700.
  if (figure != 0 && figure < natural) {
    int correction = toolBar_->FitToLine(natural);
    length = natural + correction;
    guideBar_->SetFixedLength(length, correction < 0 ? 1 : 0);
  } else if (figure >= natural) {
    length = figure;
    guideBar_->SetFixedLength(0, 0);
  }
  RECT shared = AppBarRect(kBarKindToolBar);
  int thickness = AppBarThickness() > 0 ? AppBarThickness() : toolBar_->Thickness();
  shared = ToRECT(StripAlongEdge(ToScreenRect(shared), edge, thickness));
  if (vertical) {
    shared.top = work.top, shared.bottom = work.bottom;
  } else {
    shared.left = work.left, shared.right = work.right;
  }
  SetAppBarRect(kBarKindToolBar, shared);
  sb.toolbar.keyGuideTaskbarEdge = sb.toolbar.paletteTaskbarEdge = edge;
  toolBar_->SetEdgeRect(&shared, edge);
  guideBar_->SetEdgeRect(&shared, edge);
  toolBar_->SetDockedFlag(1);
  toolBar_->SetDockedEdge(edge);
  guideBar_->SetDockedFlag(1);
  guideBar_->SetDockedEdge(edge);
  // The guide part: its length and two pixels from the line's start.
  RECT part = shared;
  if (vertical)
    part.bottom = std::min<LONG>(part.bottom, part.top + length + 2);
  else
    part.right = std::min<LONG>(part.right, part.left + length + 2);
  guideBar_->MoveToRect(part, false);
  toolBar_->MoveToRect(shared, true);
  // The tool bar starts after the guide part, or at the user's split when that lies beyond it.
  int start = Along(part, vertical) - 1;
  // With length 520 the guide part is 522 long and the tool bar starts at 521, one pixel inside
  // it; an attachMark of 600 moves the start to 600.
  if (sb.toolbar.attachMark > start) start = sb.toolbar.attachMark;
  toolBar_->SetLineStart(start);
  toolBar_->Layout();
  toolBar_->RenderAgain();
}

int CAppBarClient::QueryBarRects(int which) {
  SETTINGSBLOCK& sb = Sb();
  // One flag per bar in the settings block, so the tray manager is asked once; later calls return
  // 1 and the rectangles are read from the block.
  int32_t& done = which == kBarKindGuideBar ? sb.tray.word42004 : sb.tray.word42000;
  if (done) return 1;
  DWORD_PTR reply = 0;
  sb.appBar.word66988 = which;
  SendToTrayManager(TMM_QUERYBAR, WPARAM(which), 0, &reply);
  done = 1;
  return int(reply);
}

namespace {
int QueryEdgeRects(CPaletteCommonWnd* bar, int which, bool large) {
  int reply = AppBarClient().QueryBarRects(which);
  if (!bar || !reply) return reply;
  // Edges run 0 left, 1 top, 2 right, 3 bottom. The large strip keeps its screen side: with a
  // right side of 1920 it starts at 1889.
  for (int e = 0; e < 4; ++e) {
    RECT r = QueryRect(e);
    if (large) {
      // Widened from the screen edge to 31 pixels.
      switch (e) {
        case 0: r.right = r.left + kGuideThicknessLarge; break;
        case 1: r.bottom = r.top + kGuideThicknessLarge; break;
        case 2: r.left = r.right - kGuideThicknessLarge; break;
        default: r.top = r.bottom - kGuideThicknessLarge; break;
      }
    }
    bar->SetEdgeRect(&r, e);
  }
  return reply;
}
}  // namespace

int CAppBarClient::QueryGuideEdgeRects(CFkeyGuideWnd* bar, bool large) {
  return QueryEdgeRects(bar, kBarKindGuideBar, large);
}

int CAppBarClient::QueryToolBarEdgeRects(CToolBarWnd* bar, bool large) {
  return QueryEdgeRects(bar, kBarKindToolBar, large);
}

}  // namespace ovra::ui
