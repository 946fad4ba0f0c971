/*
 * Turns a mode number into an icon and tip, and an edge into a strip, with no system calls and no
 * changing state. The two strip functions follow each other: the proposal goes to the shell, and
 * its answer is then trimmed.
 */
#include "tools/traymanager/tray_tables.h"

namespace ovra::tray {

const char16_t kDefaultTip[] = u"OVRA13";

namespace {
// Mode n (2-23) shows icon 101 + n; mode 0 shows 102 with the default tip, mode 1 the
// product's icon 125.
const char16_t* const kTips[kTrayModeCount] = {
    nullptr,          u"OVRA13",        u"ひらがな",       u"全角ｶﾀｶﾅ",     u"半角ｶﾀｶﾅ",
    u"全角英数",      u"半角英数",      u"ひらがな固定",   u"全角ｶﾀｶﾅ固定", u"半角ｶﾀｶﾅ固定",
    u"全角英数固定",  u"半角英数固定",  u"全角英字",       u"半角英字",     u"半角入力",
    u"発音半角入力",  u"独語半角入力",  u"仏語半角入力",   u"N発音半角入力", u"N独語半角入力",
    u"N仏語半角入力", u"記号入力",      u"ｺｰﾄﾞ入力",       u"日本語入力ｵﾌ",
};
}  // namespace

TrayModeIcon TrayModeIconOf(int32_t mode) {
  // The check comes first because mode indexes kTips.
  if (mode < 0 || mode >= kTrayModeCount) return {kNoIcon, nullptr};
  // By the 101 + n rule mode 1 would get 102, which mode 0 already has.
  if (mode == 1) return {125, kTips[1]};
  return {mode == 0 ? 102 : 101 + mode, kTips[mode]};
}

BarRect ProposeStrip(int32_t edge, int32_t t, int32_t width, int32_t height, const BarRect& current) {
  switch (edge) {
    case kEdgeLeft: return {0, 0, t, height};
    case kEdgeTop: return {0, 0, width, t};
    case kEdgeRight: return {width - t, 0, width, height};
    case kEdgeBottom: return {0, height - t, width, height};
    default: return current;
  }
}

BarRect CutToThickness(int32_t edge, int32_t t, const BarRect& a) {
  BarRect r = a;
  switch (edge) {
    case kEdgeLeft: r.right = r.left + t; break;
    case kEdgeTop: r.bottom = r.top + t; break;
    // The right side stays where the shell put it: right = 980 and t = 30 give left = 950.
    case kEdgeRight: r.left = r.right - t; break;
    case kEdgeBottom: r.top = r.bottom - t; break;
    default: break;
  }
  return r;
}

}  // namespace ovra::tray
