// The child windows and bars that the UI window drives: the composition, candidate, guide,
// comment and word-delete windows and the usage-example window (their own files), and the
// tool bar, the function-key guide bar and the tray docking (ui_parts_bars.cpp). The UI window
// calls only these routines; the windows' own files implement them.
#pragma once

#include <windows.h>

#include "common/win32/imm_ddk.h"
#include "ime/ui/win32/ui_private.h"

namespace ovra::ui {

// Window procedures of the child classes registered with the UI classes.
LRESULT CALLBACK CompWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
LRESULT CALLBACK CandWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
LRESULT CALLBACK GuideWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
LRESULT CALLBACK CommentWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
LRESULT CALLBACK WordDelWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
LRESULT CALLBACK WordDelMenuWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

// --- Composition windows ---------------------------------------------------------------
// Starts the composition window and gives it the context's font.
void StartCompWnd(HWND ui, UIPRIVATE* uip, LPINPUTCONTEXT imc);
// Lays the composition out and draws it (redraw: at once; fromComposition: WM_IME_COMPOSITION).
void LayoutComp(HWND ui, UIPRIVATE* uip, LPINPUTCONTEXT imc, bool redraw, bool fromComposition);
// Rebuilds the composition fonts and text contexts (the font or the form changed).
void RefontComp(HWND ui, UIPRIVATE* uip, LPINPUTCONTEXT imc);
void HideCompWnds(UIPRIVATE* uip);
void DestroyCompWnds(UIPRIVATE* uip);

// --- Candidate window -------------------------------------------------------------------
// Creates, measures and places the candidate window of candidate list 0.
void CreateCandWnd(HWND ui, UIPRIVATE* uip, LPINPUTCONTEXT imc);
// Places the shown candidate window again (after a change of the list or of the form).
void PlaceCandWnd(HWND ui, UIPRIVATE* uip, LPINPUTCONTEXT imc, bool redraw);
void HideCandWnd(UIPRIVATE* uip);
// Gives the context's candidate form its default position next to the composition.
void SetDefaultCandPos(HWND ui, UIPRIVATE* uip, LPINPUTCONTEXT imc);
// Forgets that this module wrote the context's candidate form (at its selection and
// deselection: a new context of a reused handle starts clean).
void ForgetDefaultCandForm(HIMC himc);
// The default candidate position (screen), false when none can be found.
bool DefaultCandPoint(HWND ui, UIPRIVATE* uip, LPINPUTCONTEXT imc, POINT* pt);
// Acts on the usage-example request word of the list (0 none, 1/2 show, 3 close).
void HandleExampleRequest(HWND ui, UIPRIVATE* uip, LPINPUTCONTEXT imc, int32_t request);
void DeleteExampleWnd(UIPRIVATE* uip);
// The menu of alternative readings of the candidate window (UIREQ 27).
void ShowAltReadingMenu(HWND ui, UIPRIVATE* uip);
// The conversion and editing menu at the composition (UIMSG_EDITMENU).
void ShowCompMenu(HWND ui);

// --- Guide, comment and word-delete windows ---------------------------------------------------
void CreateGuideWnd(HWND ui, UIPRIVATE* uip, LPINPUTCONTEXT imc);
void CloseGuideWnd(UIPRIVATE* uip);
void CreateCommentWnd(HWND ui, UIPRIVATE* uip, LPINPUTCONTEXT imc);
void CloseCommentWnd(UIPRIVATE* uip);
// The candidate list opened, moved or closed: an unpinned comment window goes beside it (or back
// below the application).
void FollowCandidateList(UIPRIVATE* uip);
void OpenWordDeleteWnd(HWND ui, UIPRIVATE* uip, LPINPUTCONTEXT imc);
void CloseWordDeleteWnd(HWND ui);

// --- Tool bar and function-key guide bar ----------------------------------------------
// Constructs the tool bar object and its window (owned by the UI window); stores them at
// +348/+332. Returns whether a tool bar exists afterwards.
bool CreateToolBarObject(HWND ui, UIPRIVATE* uip);
void DeleteToolBarObject(UIPRIVATE* uip);
// Shows the tool bar as its settings place it (or hides it); the window's visibility before.
int ShowToolBar(UIPRIVATE* uip, int command);
// Constructs the guide bar object and window (+372/+356), linked to the tool bar.
bool CreateGuideBarObject(HWND ui, UIPRIVATE* uip);
// Deletes it (letting it save its placement first when asked) and unlinks it.
void DeleteGuideBarObject(UIPRIVATE* uip, bool savePlacement);
bool GuideBarIsCombined(UIPRIVATE* uip);
// Gives the guide bar a row of the context's function-key guide table (null: none) and lets
// the tool bar refresh its guide button.
void RefreshGuideBarRow(UIPRIVATE* uip, const uint16_t* row, int32_t modifiers);
// Shows a hidden guide bar, or lays a visible one out again.
void ShowGuideBar(UIPRIVATE* uip, bool relayout);
// A bar's menu button under the cursor fills the position and answers its alignment: 0 none,
// 2 the menu goes next to the guide bar, any other nonzero value next to the tool bar.
int ToolBarMenuPosition(UIPRIVATE* uip, RECT* position);
int GuideBarMenuPosition(UIPRIVATE* uip, RECT* position);
void MoveToolBarTo(UIPRIVATE* uip, POINT pt);
void ApplyToolBarPlacement(UIPRIVATE* uip, int32_t docked, int32_t edge);
void ApplyGuideBarPlacement(UIPRIVATE* uip, int32_t docked, int32_t edge);
void ApplyToolBarStyle(UIPRIVATE* uip, int32_t vertical);
void ReloadBarColors(UIPRIVATE* uip);
// UIMSG_PLACEBARS: the bar moves to the application-bar rectangle of the settings block.
void PlaceBarFromAppBar(HWND ui, UIPRIVATE* uip, bool guideBar);
// UIMSG_REFRESHBAR: rebuild and repaint a bar and place the bars again.
void RebuildBar(HWND ui, UIPRIVATE* uip, bool guideBar);

// --- Tray docking --------------------------------------------------------------------------
// Tells tray managers of earlier versions to remove their icons.
void TellOldTrayManagers();
// Re-checks the docking of the tool bar in the notification area; 0 failed.
int RecheckTrayDock(HWND ui, UIPRIVATE* uip, bool useContext);
// Docks the tool bar into the notification area or takes it out.
void ToggleTrayDock(HWND ui, UIPRIVATE* uip);
// Shows the icon of the context's current mode.
void UpdateTrayIcon(HWND ui, UIPRIVATE* uip);
// The one-item tray menu; returns the chosen id.
int ShowTrayMenu(HWND ui);

}  // namespace ovra::ui
