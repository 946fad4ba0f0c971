// Painting of bar items and button strips: the two-half bitmaps of the module (mask left,
// picture right), the bevels, the key buttons' labels, the lamp, the grip dots and the resize
// handles. Every line and opaque pixel also goes black into the mask DCs of the shaped styles.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "ime/ui/bar_item.h"
#include "ime/ui/bar_model.h"
#include "ime/ui/bar_strip.h"

namespace ovra::ui {

struct BarPaintContext {
  HWND hwnd = nullptr;
  HDC dc = nullptr;
  HPEN light = nullptr;   // COLOR_BTNHIGHLIGHT
  HPEN dark = nullptr;    // COLOR_BTNSHADOW
  HBRUSH background = nullptr;
  bool fill = false;      // fill the item rectangle with the background first
  HDC mask = nullptr;     // the window's mask (shaped styles), or null
  HDC mask2 = nullptr;    // the backing window's mask, or null
  HFONT font = nullptr;   // key labels
  int labelBase = 2000;   // string table base of the key labels
  // The labels of all keys shown beside each other (empty: each label fitted on its own).
  std::vector<std::u16string> keyLabels;
  bool hasContext = true; // the lamp: a context exists
  bool open = false;      // the lamp: the context is open
};

// Paints one item in a state (0 normal, 1 pressed, 2 hover); 0 when hidden or not placed.
int PaintBarItem(CBarButton& item, const BarPaintContext& c, int state);
// The two halves of a named bitmap at (x, y), or centred in r; also the mask half into the
// mask DCs. Returns false when the module has no such bitmap.
bool DrawBarBitmap(const BarPaintContext& c, const char* name, int x, int y, const RECT* centreIn);
// A bevel: pressed draws the top and left with the dark pen, the others the reverse.
void DrawBevel(const BarPaintContext& c, const RECT& r, bool pressed);
// The strip's background and edge lines, then its items from the first visible one, then the
// shown arrows. 0 when the strip is hidden.
int PaintStrip(CBarStrip& strip, const BarPaintContext& c, HDC extra1, HDC extra2);
// The size of one half of a named bitmap (0 x 0 when missing).
SIZE BarBitmapSize(const char* name);

// Key-button labels. A horizontal label starts 19 pixels into its button (after the key cap),
// a vertical one 13 pixels down; both keep 4 pixels free before the far edge, so that the text
// does not touch the bevel.
constexpr int kKeyLabelLead = 19;
constexpr int kKeyLabelTail = 4;
constexpr int kKeyLabelLeadVertical = 13;
constexpr int kKeyLabelTailVertical = 4;
// The mark of a label cut short.
constexpr char16_t kLabelEllipsis = u'\u2026';

// The label of a key function (string `base` + number of the module; empty for none).
std::u16string KeyLabelText(int base, int32_t number);
// The length of a text along its line in the font selected into `dc` (for a vertical bar's
// rotated font, the length of the column).
int LabelExtent(HDC dc, const std::u16string& text);
// The room of a key button's label, and the button length a label room needs.
int KeyLabelRoom(const BarRect& button, bool vertical);
int KeyLengthForLabelRoom(int room, bool vertical);
// The label as a key button of `room` shows it in the font selected into `dc`.
FittedLabel FitKeyLabel(HDC dc, const std::u16string& label, int room);
// The same for a label shown beside `others` (which hold it too), kept apart from them.
FittedLabel FitKeyLabelAmong(HDC dc, const std::u16string& label, int room,
                             const std::vector<std::u16string>& others);
// The smallest label room that keeps the different labels apart in the font of `dc`.
int DistinctKeyLabelRoom(HDC dc, const std::vector<std::u16string>& labels);

}  // namespace ovra::ui
