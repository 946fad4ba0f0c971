// CAppBarClient: the process's coordinator of the bars' application-bar docking. The tool bar
// and the function-key guide bar dock to a screen edge as application bars of the shell, which
// the tray manager program registers for them: the module writes the request into the settings
// block (APPBARSTATE) and sends the tray manager a message; the tray manager writes the granted
// rectangle back. When both bars dock on one edge with "１行表示" on they share the tool bar's
// application bar (the guide part at the line's start, drawn by the tool bar).
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <cstdint>

namespace ovra::ui {

class CToolBarWnd;
class CFkeyGuideWnd;

// Messages to the tray manager (wParam 0 tool bar, 1 guide bar).
constexpr UINT TMM_SETICON = 1134;
constexpr UINT TMM_REMOVEICON = 1135;
constexpr UINT TMM_DOCKBAR = 1832;
constexpr UINT TMM_UNDOCKBAR = 1833;
constexpr UINT TMM_MOVEBAR = 1834;
constexpr UINT TMM_QUERYBAR = 1835;
constexpr UINT kTrayManagerTimeout = 5000;

// The tray manager's window (settings block +41956) when it is live, else null.
HWND TrayManagerWindow();
// Windows is logging off or shutting down (+41988).
bool WindowsEnding();
// Sends a message to the live tray manager and waits at most 5,000 ms; false when there is no
// tray manager, the send failed or it timed out; the reply in *reply.
bool SendToTrayManager(UINT msg, WPARAM wp, LPARAM lp, DWORD_PTR* reply);

// The application-bar rectangles of the settings block (screen coordinates).
RECT AppBarRect(int which);      // +67004 tool bar, +67020 guide bar
void SetAppBarRect(int which, const RECT& r);
RECT QueryRect(int edge);        // +67036 + 16 x edge
RECT NotifiedRect(int which);    // +67036 tool bar, +67052 guide bar (after a shell notice)
int32_t AppBarThickness();
void SetAppBarThickness(int32_t thickness);

class CAppBarClient {
 public:
  CAppBarClient() = default;
  virtual ~CAppBarClient() = default;

  void SetToolBar(CToolBarWnd* bar);
  void SetGuideBar(CFkeyGuideWnd* bar);
  CToolBarWnd* ToolBar() const { return toolBar_; }
  CFkeyGuideWnd* GuideBar() const { return guideBar_; }
  int SetOneLine(int on);
  int OneLine() const { return oneLine_; }

  // Asks the tray manager to dock a bar; 1 done (the granted rectangle in the APPBARDATA).
  int RegisterBar(int which, int edge, int thickness, APPBARDATA* data);
  void UndockBar(int which);
  void OnToolBarDropped(CToolBarWnd* bar, POINT pt, int thickness);
  void OnGuideBarDropped(CFkeyGuideWnd* bar, POINT pt, int thickness);
  void DockToolBar(CToolBarWnd* bar, int edge, int thickness);
  void DockGuideBar(CFkeyGuideWnd* bar, int edge, int thickness);
  void Combine(int edge);
  int QueryBarRects(int which);
  int QueryGuideEdgeRects(CFkeyGuideWnd* bar, bool large);
  int QueryToolBarEdgeRects(CToolBarWnd* bar, bool large);

  // Forgets the work area of the last combination (tests of the steady-work-area wait).
  void ForgetLastCombination();

 private:
  bool ToolBarLive() const;
  bool GuideBarLive() const;
  void StartTrayManagerIfNeeded();

  CToolBarWnd* toolBar_ = nullptr;
  CFkeyGuideWnd* guideBar_ = nullptr;
  int oneLine_ = 1;
  RECT lastWorkArea_{};
  int lastEdge_ = -1;
};

// The coordinator of the process.
CAppBarClient& AppBarClient();

}  // namespace ovra::ui
