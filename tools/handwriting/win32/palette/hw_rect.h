// The portable geometry's rectangles as the system's.
#pragma once

#include <windows.h>

#include "tools/handwriting/palette/hw_geometry.h"

namespace hw {

inline RECT R(const Rect& r) { return {r.left, r.top, r.right, r.bottom}; }

}  // namespace hw
