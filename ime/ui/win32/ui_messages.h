// Private messages of the UI window (decimal codes). Senders outside the module name menus,
// callbacks and requests by number only; the UI window checks each against its own tables.
#pragma once

#include <windows.h>

namespace ovra::ui {

enum : UINT {
  UIMSG_SHOWMENU = 1126,         // wParam 1 = at the remembered position; lParam menu number
  UIMSG_EDITMENU = 1127,
  UIMSG_SHOWSUBMENU = 1128,      // wParam 1 = at the remembered position; lParam menu number
  UIMSG_TRAYRCLICK = 1129,       // wParam 1 = at the remembered position; lParam menu number
  UIMSG_TRAYLCLICK = 1130,
  UIMSG_TRAYREDOCK = 1131,
  UIMSG_TOGGLEOPEN = 1133,
  UIMSG_HIDETIPS = 1135,
  UIMSG_ASKDEFAULTIME = 1136,
  UIMSG_SHOWTIP = 1137,
  UIMSG_SOFTKEYCLOSED = 1144,
  UIMSG_HWCLOSED = 1145,
  UIMSG_HWREOPEN = 1146,
  UIMSG_HWOPENED = 1147,
  UIMSG_HWOPEN = 1148,
  UIMSG_REFRESHBAR = 1149,
  UIMSG_REFRESHGUIDEBAR = 1150,
  UIMSG_MENUBEGIN = 1280,
  UIMSG_MENUEND = 1281,
  UIMSG_RUNKEYFUNC = 1282,       // wParam key function 0-255, lParam nonzero = from a menu
  UIMSG_MENUCALLBACK = 1283,     // lParam the command number this window's notification posted
  UIMSG_CONTEXTCALLBACK = 1284,  // lParam a ContextCallback number
  UIMSG_SETTOOLBARPOS = 1625,
  UIMSG_SETCOMPPOS = 1626,
  UIMSG_SETCANDPOS = 1627,
  UIMSG_PLACEBARS = 1844,
  UIMSG_APPLYESCAPECHAR = 3044,
  UIMSG_APPLYPENDINGTEXT = 3045,
  UIMSG_APPLYESCAPETEXT = 3046,
  // To the guide window: its code-system menu at the cursor.
  GUIDEMSG_CODESYSTEMMENU = 1256,
};

}  // namespace ovra::ui
