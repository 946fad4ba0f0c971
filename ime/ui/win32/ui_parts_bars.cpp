// The tool bar, the function-key guide bar and the tray docking as the UI window sees them until
// the bars are built: no bar is ever created, so every bar routine has nothing to act on, and
// the tool bar never docks into the notification area.
#include "ime/ui/win32/ui_parts.h"

namespace ovra::ui {

bool CreateToolBarObject(HWND, UIPRIVATE* uip) { return uip->toolBar != nullptr; }
void DeleteToolBarObject(UIPRIVATE* uip) {
  uip->toolBar = nullptr;
  uip->toolBarWnd = nullptr;
}
bool CreateGuideBarObject(HWND, UIPRIVATE*) { return false; }
void DeleteGuideBarObject(UIPRIVATE* uip, bool) {
  uip->guideBar = nullptr;
  uip->guideBarWnd = nullptr;
}
bool GuideBarIsCombined(UIPRIVATE*) { return false; }
void RefreshGuideBarRow(UIPRIVATE*, const uint16_t*, int32_t) {}
void ShowGuideBar(UIPRIVATE*, bool) {}
int ToolBarMenuPosition(UIPRIVATE*, RECT*) { return 0; }
int GuideBarMenuPosition(UIPRIVATE*, RECT*) { return 0; }
void MoveToolBarTo(UIPRIVATE*, POINT) {}
void ApplyToolBarPlacement(UIPRIVATE*, int32_t, int32_t) {}
void ApplyGuideBarPlacement(UIPRIVATE*, int32_t, int32_t) {}
void ApplyToolBarStyle(UIPRIVATE*, int32_t) {}
void ReloadBarColors(UIPRIVATE*) {}
void PlaceBarFromAppBar(HWND, UIPRIVATE*, bool) {}
void RebuildBar(HWND, UIPRIVATE*, bool) {}

void TellOldTrayManagers() {}
int RecheckTrayDock(HWND, UIPRIVATE*, bool) { return 0; }
void ToggleTrayDock(HWND, UIPRIVATE*) {}
void UpdateTrayIcon(HWND, UIPRIVATE*) {}
int ShowTrayMenu(HWND) { return 0; }

}  // namespace ovra::ui
