/*
 * Works out what the tool bar, guide bar and tray show, and where, from plain values: button
 * counts and bitmap names, the screen edge a bar belongs to, the tray record of an input mode, the
 * rectangles covering a bitmap mask, and labels shortened to fit. Nothing is kept between calls.
 * The edge functions share one numbering: 0 left, 1 top, 2 right, 3 bottom. The label functions
 * measure only through the caller's width function, so rooms and results are in its unit.
 */
#include "ime/ui/bar_model.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace ovra::ui {

const int32_t kDefaultFunctionButtons[9] = {34, 180, 188, 182, 178, 65, 179, 144, 176};

int ConfiguredButtonCount(int32_t setting) {
  // A negative setting stands for the default, which is the length of the table above.
  if (setting < 0) return 9;
  return std::min<int32_t>(setting, kMaxFunctionButtons);
}

// Settings below 5 count mode buttons only; from 5 on, the part above kModeButtons goes to
// function buttons. The clamps come last, so a setting of 2 still gives three mode buttons, and no
// more function buttons are returned than are configured.
ToolBarCounts ButtonCounts(int32_t shownSetting, int configured) {
  ToolBarCounts c;
  if (shownSetting < 5) {
    c.mode = shownSetting;
    c.function = 0;
  } else {
    c.mode = kModeButtons;
    c.function = shownSetting - kModeButtons;
  }
  c.function = std::max(0, std::min(c.function, configured));
  c.mode = std::max(3, std::min(c.mode, kModeButtons));
  return c;
}

std::string FunctionButtonBitmap(int32_t keyFunction, bool large, bool grayed) {
  char name[8];
  // Key function 34 is 0x22 and gives "B22", or "L22G" when large and grayed. The mask holds the
  // number to two digits, so the name always fits the buffer.
  std::snprintf(name, sizeof(name), "%c%02X%s", large ? 'L' : 'B', unsigned(keyFunction & 0xFF),
                grayed ? "G" : "");
  return name;
}

namespace {

// The suffix order L, G, H is part of the resource name: "BMBtn11" large, gray and vertical
// becomes "BMBtn11LGH".
std::string Form(const char* base, bool large, bool gray, bool vertical) {
  std::string s = base;
  if (large) s += 'L';
  if (gray) s += 'G';
  if (vertical) s += 'H';
  return s;
}

// The order of the tests decides when several bits are set: 0x20 goes before all others, then 8
// combined with the low bits. Flags 0x0A give "BMBtn3", while 0x02 alone gives "BMBtn2".
const char* CharKindPicture(int32_t flags) {
  if (flags & 0x20) return (flags & 8) ? "BMBTN5_2" : "BMBTN5_1";
  if (flags & 8) {
    if (flags & 3) return "BMBtn3";
    if (flags & 4) return "BMBtn5";
    return "BMBtn1";
  }
  if (flags & 1) return "BMBtn1";
  if (flags & 2) return "BMBtn2";
  if (flags & 4) return "BMBtn4";
  return "BMBtn1";
}

const char* InputModePicture(const ModeWords& w) {
  bool alternative = w.symbolForm == 128;
  if (w.inputMode == 2) {
    switch (w.halfMode) {
      case 0: return "BMBtn13";
      case 1: return alternative ? "BMBtn15_1" : "BMBtn15";
      case 3: return alternative ? "BMBtn17_1" : "BMBtn17";
      default: return alternative ? "BMBtn18_1" : "BMBtn18";
    }
  }
  if (w.inputMode == 4) return "BMBtn14";
  return "BMBtn19";
}

}  // namespace

ModeButtonLook ModeButtons(const ModeWords& w, bool hasContext, bool open, bool kanaLock,
                           bool capsLock, bool large, bool vertical) {
  ModeButtonLook look;
  // The mode pictures turn gray without a context or when closed. The lock label below ignores the
  // open state and is gray only without a context.
  bool gray = !hasContext || !open;
  if (w.inputMode == 1) {
    look.bitmap[0] = Form(CharKindPicture(w.charKindFlags), large, gray, false);
    const char* conv = (w.charKindFlags & 0x10) ? "BMBtn9"
                       : w.convMode == 0        ? "BMBtn6"
                       : w.convMode == 1        ? "BMBtn8"
                                                : "BMBtn7";
    look.bitmap[1] = Form(conv, large, gray, false);
    look.bitmap[2] = Form(w.romaji ? "BMBtn11" : "BMBtn12", large, gray, vertical);
  } else {
    look.show[0] = look.show[1] = false;
    look.wideThird = true;
    look.bitmap[2] = Form(InputModePicture(w), large, gray, vertical);
  }
  // Kana lock takes precedence when both locks are on.
  const char* lock = kanaLock ? "BMLbl1" : capsLock ? "BMLbl3" : "BMLbl2";
  look.bitmap[3] = Form(lock, large, !hasContext, false);
  return look;
}

int GuideKeyCount(int32_t keyboardType) {
  switch (keyboardType) {
    case 0x0D01:
    case 0x0D04:
    case 0x0D06:
    case 0x0D07:
    case -2:
      return 15;
    default:
      return 12;
  }
}

int GuideKeyLength(bool vertical, bool large) {
  if (vertical) return large ? 39 : 31;
  return large ? 45 : 37;
}

// A row holds its groups end to end, kGuideMaxKeys codes each, so group 2 starts at index 2 *
// kGuideMaxKeys. With a null row or a group outside 0 to 3 every entry becomes -1, so the output
// is always completely filled.
void GuideRowCodes(const uint16_t* row, int32_t group, int32_t out[kGuideMaxKeys]) {
  for (int k = 0; k < kGuideMaxKeys; ++k)
    out[k] = row && group >= 0 && group <= 3 ? int32_t(row[group * kGuideMaxKeys + k]) : -1;
}

int NormalizeEdge(int32_t edge) { return edge >= 0 && edge <= 2 ? edge : 3; }

bool EdgeIsVertical(int edge) { return edge == 0 || edge == 2; }

int EdgeFromPoint(int32_t x, int32_t y, const ScreenRect& area) {
  int64_t width = area.Width(), height = area.Height();
  int64_t dx = int64_t(x) - (area.left + width / 2);
  int64_t dy = int64_t(y) - (area.top + height / 2);
  // Compares |dy| / height with |dx| / width by cross-multiplying, in 64 bits so the products do
  // not overflow. In a 1920 by 1080 area at the origin, point (1000, 100) has dx 40 and dy -440;
  // 844800 exceeds 43200, so the result is the top edge. Ties go to the left or right edge.
  if (std::llabs(dy) * width > std::llabs(dx) * height) return dy < 0 ? 1 : 3;
  return dx < 0 ? 0 : 2;
}

// The direction is already fixed here, so only the two edges that suit it compete, split at the
// middle of the monitor.
int ChooseEdge(int32_t x, int32_t y, const ScreenRect& monitor, bool vertical) {
  if (vertical) return x < monitor.left + monitor.Width() / 2 ? 0 : 2;
  return y < monitor.top + monitor.Height() / 2 ? 1 : 3;
}

// An edge that already suits the direction is kept. The others move on clockwise, so turning to
// vertical and back does not undo itself: top becomes right, and right then becomes bottom.
int TurnEdge(int32_t edge, bool vertical) {
  int e = NormalizeEdge(edge);
  if (vertical) {
    if (e == 1) return 2;
    if (e == 3) return 0;
  } else {
    if (e == 0) return 1;
    if (e == 2) return 3;
  }
  return e;
}

ScreenRect QuarterTurn(const ScreenRect& r) {
  // Width and height are exchanged with the top right corner held: (0, 0, 300, 40) becomes (260,
  // 0, 300, 300).
  return ScreenRect{r.right - r.Height(), r.top, r.right, r.top + r.Width()};
}

// The strip keeps the side lying on the edge and pulls in the opposite one. The min and max keep
// it inside the rectangle when the thickness is larger than the rectangle.
ScreenRect StripAlongEdge(const ScreenRect& r, int edge, int32_t thickness) {
  ScreenRect s = r;
  switch (NormalizeEdge(edge)) {
    case 0: s.right = std::min(s.right, s.left + thickness); break;
    case 1: s.bottom = std::min(s.bottom, s.top + thickness); break;
    case 2: s.left = std::max(s.left, s.right - thickness); break;
    default: s.top = std::max(s.top, s.bottom - thickness); break;
  }
  return s;
}

namespace {
// ModeIconIndex returns positions in this table, so the order must not change: 2 to 6 are the
// character kinds in KindOffset order, 7 to 11 the same kinds fixed.
const TrayModeRecord kTrayModes[kTrayModeCount] = {
    {101, u""},           {124, u"OVRA13"},       {111, u"ひらがな"},     {118, u"全角ｶﾀｶﾅ"},
    {117, u"半角ｶﾀｶﾅ"},   {105, u"全角英数"},     {104, u"半角英数"},     {114, u"ひらがな固定"},
    {116, u"全角ｶﾀｶﾅ固定"}, {115, u"半角ｶﾀｶﾅ固定"}, {113, u"全角英数固定"}, {112, u"半角英数固定"},
    {107, u"全角英字"},   {106, u"半角英字"},     {109, u"半角入力"},     {110, u"発音半角入力"},
    {103, u"独語半角入力"}, {108, u"仏語半角入力"}, {122, u"N発音半角入力"}, {120, u"N独語半角入力"},
    {121, u"N仏語半角入力"}, {119, u"記号入力"},   {102, u"ｺｰﾄﾞ入力"},     {123, u"日本語入力ｵﾌ"},
};

// Character kinds 1 hiragana, 2 full-width katakana, 3 full-width alphanumerics, 4 half-width
// katakana, other half-width alphanumerics, to the offset of their record.
int KindOffset(int32_t kind) {
  switch (kind) {
    case 1: return 0;
    case 2: return 1;
    case 4: return 2;
    case 3: return 3;
    default: return 4;
  }
}
}  // namespace

const TrayModeRecord& TrayMode(int index) {
  return kTrayModes[index >= 0 && index < kTrayModeCount ? index : kTrayModeOff];
}

// Bit 0x20 is tested before 0x10, so it wins when both are set. A charKind of 3 without either bit
// gives 2 + 3 = 5.
int ModeIconIndex(const IMCPRIVATE* p) {
  if (!p || p->engineState == 0) return kTrayModeOff;
  switch (p->inputMode) {
    case 1:
      if (p->charKindFlags & 0x20) return p->alphaKind == 3 ? 12 : 13;
      if (p->charKindFlags & 0x10) return 7 + KindOffset(p->fixedCharKind);
      return 2 + KindOffset(p->charKind);
    case 2: {
      if (p->halfMode == 0) return 14;
      // The second set of three records follows the first, so an accentKind of 128 moves halfMode
      // 3 from 16 to 19.
      int second = p->accentKind == 128 ? 3 : 0;
      if (p->halfMode == 1) return 15 + second;
      if (p->halfMode == 3) return 16 + second;
      return 17 + second;
    }
    case 4:
      return 21;
    default:
      return 22;
  }
}

// Covers the nonzero mask cells with rectangles, moved by one in both directions to leave space
// for the border. The mask is taken by value because the row branch clears cells it has merged. A
// mask smaller than width * height returns nothing, not even the frame.
std::vector<BarRect> MaskRectangles(int width, int height, std::vector<uint8_t> inside, bool frame) {
  std::vector<BarRect> out;
  if (width <= 0 || height <= 0 || inside.size() < size_t(width) * size_t(height)) return out;
  auto at = [&](int x, int y) -> uint8_t& { return inside[size_t(y) * size_t(width) + size_t(x)]; };
  // Masks taller than wide are cut into one-cell-wide column runs, without merging neighbours.
  if (width < height) {
    for (int x = 0; x < width; ++x) {
      int y = 0;
      while (y < height) {
        if (!at(x, y)) {
          ++y;
          continue;
        }
        int first = y;
        while (y < height && at(x, y)) ++y;
        out.push_back(BarRect{x + 1, first + 1, x + 2, y + 1});
      }
    }
  } else {
    for (int y = 0; y < height; ++y) {
      int x = 0;
      while (x < width) {
        if (!at(x, y)) {
          ++x;
          continue;
        }
        int first = x;
        while (x < width && at(x, y)) ++x;
        // Extend the run down while the same columns are inside in the next row.
        int last = y;
        while (last + 1 < height) {
          bool all = true;
          for (int i = first; i < x && all; ++i) all = at(i, last + 1) != 0;
          if (!all) break;
          ++last;
          // Cleared so that the scan of that row does not output these cells again. Cells beside
          // them stay and form runs of their own. A full 4 by 2 mask ends as the single rectangle
          // (1, 1, 5, 3).
          for (int i = first; i < x; ++i) at(i, last) = 0;
        }
        out.push_back(BarRect{first + 1, y + 1, x + 1, last + 2});
      }
    }
  }
  if (frame) {
    // The window border around the bitmap, in four rectangles that do not overlap.
    out.push_back(BarRect{0, 0, width + 2, 1});
    out.push_back(BarRect{width + 1, 1, width + 2, height + 1});
    out.push_back(BarRect{0, height + 1, width + 2, height + 2});
    out.push_back(BarRect{0, 1, 1, height + 1});
  }
  return out;
}

namespace {

// Length in UTF-16 units of the first `chars` whole characters of a text (a surrogate pair is one).
size_t PrefixUnits(const std::u16string& text, size_t chars) {
  size_t pos = 0;
  for (size_t n = 0; n < chars && pos < text.size(); ++n) {
    char16_t c = text[pos];
    // A high surrogate takes the next unit with it; at the very end of the text it counts alone.
    // CharacterCount steps in the same way, and the two must agree for its counts to be usable
    // here.
    pos += c >= 0xD800 && c <= 0xDBFF && pos + 1 < text.size() ? 2 : 1;
  }
  return pos;
}

size_t CharacterCount(const std::u16string& text) {
  size_t n = 0;
  for (size_t pos = 0; pos < text.size(); ++n) {
    char16_t c = text[pos];
    pos += c >= 0xD800 && c <= 0xDBFF && pos + 1 < text.size() ? 2 : 1;
  }
  return n;
}

}  // namespace

FittedLabel FitLabel(const std::u16string& label, int room, LabelWidthFn widthOf, void* measurer,
                     char16_t ellipsis) {
  FittedLabel fitted;
  if (label.empty() || widthOf(label, measurer) <= room) {
    fitted.text = label;
    return fitted;
  }
  fitted.cut = true;
  size_t chars = CharacterCount(label);
  // The longest prefix that still leaves room for the ellipsis.
  for (size_t k = chars; k-- > 1;) {
    std::u16string shown = label.substr(0, PrefixUnits(label, k)) + ellipsis;
    if (widthOf(shown, measurer) <= room) {
      fitted.text = shown;
      return fitted;
    }
  }
  // Too narrow for a character and the ellipsis: as many characters as fit.
  size_t k = chars;
  while (k > 0 && widthOf(label.substr(0, PrefixUnits(label, k)), measurer) > room) --k;
  // When not even one character fits, k reaches 0 and the text is empty, with cut still set.
  fitted.text = label.substr(0, PrefixUnits(label, k));
  return fitted;
}

std::vector<FittedLabel> FitLabelsApart(const std::vector<std::u16string>& labels, int room,
                                        LabelWidthFn widthOf, void* measurer, char16_t ellipsis) {
  std::vector<FittedLabel> fitted;
  for (const std::u16string& label : labels) fitted.push_back(FitLabel(label, room, widthOf, measurer, ellipsis));
  // Only different labels can clash; equal labels may read the same, and empty ones are ignored.
  auto alike = [&](const std::vector<FittedLabel>& shown, size_t i) {
    for (size_t j = 0; j < labels.size(); ++j)
      if (j != i && !labels[j].empty() && labels[j] != labels[i] && shown[j].text == shown[i].text) return true;
    return false;
  };
  // First the first character, the ellipsis and the longest end that fits; where that still
  // reads alike, the ellipsis and the end alone.
  for (size_t headChars : {size_t(1), size_t(0)}) {
    // Candidates go into a copy, so every clash in this round is judged against the same starting
    // texts.
    std::vector<FittedLabel> ends = fitted;
    std::vector<size_t> changed;
    for (size_t i = 0; i < labels.size(); ++i) {
      if (labels[i].empty() || !alike(fitted, i)) continue;
      const std::u16string& label = labels[i];
      size_t chars = CharacterCount(label);
      size_t head = PrefixUnits(label, headChars);
      // At least one character is dropped between head and end. For "ABCDE" with a head of one, t
      // runs 3, 2, 1: the ends "CDE", "DE", "E". Empty labels were skipped above, so the
      // subtraction cannot go below zero.
      for (size_t t = chars - headChars; t-- > 1;) {
        std::u16string shown = label.substr(0, head) + ellipsis + label.substr(PrefixUnits(label, chars - t));
        if (widthOf(shown, measurer) <= room) {
          ends[i].text = shown;
          ends[i].cut = true;
          changed.push_back(i);
          break;
        }
      }
    }
    // The ends are taken only where they tell the labels apart.
    for (size_t i : changed)
      if (!alike(ends, i)) fitted[i] = ends[i];
  }
  return fitted;
}

// Finds the smallest number of leading characters at which all different labels read differently,
// and returns the widest text at that length, but not less than least. "ABCD" and "ABXY" still
// clash at k = 2 and part at k = 3. Repeated labels are dropped first, since they could never be
// told apart. With no text at all the result is least.
int DistinctLabelRoom(const std::vector<std::u16string>& labels, int least, LabelWidthFn widthOf,
                      void* measurer, char16_t ellipsis) {
  std::vector<std::u16string> distinct;
  size_t longest = 0;
  for (const std::u16string& label : labels) {
    if (label.empty() || std::find(distinct.begin(), distinct.end(), label) != distinct.end()) continue;
    distinct.push_back(label);
    longest = std::max(longest, CharacterCount(label));
  }
  int room = least;
  for (size_t k = 1; k <= longest; ++k) {
    std::vector<std::u16string> shown;
    int widest = 0;
    for (const std::u16string& label : distinct) {
      std::u16string s = label;
      // A label one character longer than k needs about the room of k characters and the
      // ellipsis: it is shown whole when that is not wider.
      if (CharacterCount(label) > k) {
        std::u16string cut = label.substr(0, PrefixUnits(label, k)) + ellipsis;
        if (widthOf(cut, measurer) < widthOf(label, measurer)) s = cut;
      }
      widest = std::max(widest, widthOf(s, measurer));
      shown.push_back(s);
    }
    bool apart = true;
    for (size_t i = 0; i < shown.size() && apart; ++i)
      for (size_t j = i + 1; j < shown.size() && apart; ++j) apart = shown[i] != shown[j];
    if (apart) return std::max(least, widest);
  }
  for (const std::u16string& label : distinct) room = std::max(room, widthOf(label, measurer));
  return room;
}

int KeyLengthWithin(int wanted, int count, int ends, int available) {
  if (count <= 0) return std::max(wanted, 1);
  // The ends are taken off before dividing, and the division rounds down so the keys do not exceed
  // the space: 12 keys, ends 40 and 500 available give 460 / 12 = 38. The result is never below 1,
  // even when the ends alone use up the space.
  int most = (available - ends) / count;
  return std::max(std::min(wanted, most), 1);
}

}  // namespace ovra::ui
