// The tray manager's tables and strip arithmetic: which icon and tip each input mode of the
// module shows in the notification area, and the strips a docked bar asks the shell for. Kept
// apart from the windows so that they are tested natively.
#pragma once

#include <cstdint>

namespace ovra::tray {

// Window messages between the module and the tray manager (their numbers are the protocol).
enum TrayMessage : uint32_t {
  TMM_RCLICKTIMER = 1044,
  TMM_LCLICKTIMER = 1045,
  TMM_ICONCALLBACK = 1125,
  UIMSG_TRAYRCLICK = 1129,
  UIMSG_TRAYLCLICK = 1130,
  TMM_SETICON = 1134,
  TMM_REMOVEICON = 1135,
  TMM_APPBARCALLBACK = 1246,
  TMM_DOCKBAR = 1832,
  TMM_UNDOCKBAR = 1833,
  TMM_MOVEBAR = 1834,
  TMM_QUERYBAR = 1835,
  TMM_ACTIVATEBAR = 1836,
  UIMSG_APPBARCHANGED = 1844,
};

constexpr int kTrayIconUid = 125;          // the one notification icon of the window
constexpr int kNoIcon = -1;                // a mode outside the table, or no icon shown
constexpr int kQueryThickness = 25;        // the strips of a bar query
constexpr uint32_t kNotifyTimeoutMs = 5000;
extern const char16_t kDefaultTip[];       // "OVRA13"

struct TrayModeIcon {
  int icon;             // resource number 102-125, or kNoIcon
  const char16_t* tip;  // null: the default tip
};
constexpr int kTrayModeCount = 24;
// The icon and tip of an input-mode number (the lParam of TMM_SETICON).
TrayModeIcon TrayModeIconOf(int32_t mode);

// Screen edges of the bar fields: 0 left, 1 top, 2 right, 3 bottom, 4 or more not docked.
enum BarEdge { kEdgeLeft = 0, kEdgeTop = 1, kEdgeRight = 2, kEdgeBottom = 3 };
inline bool IsDockEdge(int32_t edge) { return edge >= 0 && edge <= 3; }

struct BarRect {
  int32_t left, top, right, bottom;
  bool operator==(const BarRect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
};

// The strip of thickness t along an edge of a width x height screen; another edge leaves
// `current` as it is.
BarRect ProposeStrip(int32_t edge, int32_t t, int32_t width, int32_t height, const BarRect& current);
// The shell's answer cut back to thickness t from the edge side.
BarRect CutToThickness(int32_t edge, int32_t t, const BarRect& answer);

}  // namespace ovra::tray
