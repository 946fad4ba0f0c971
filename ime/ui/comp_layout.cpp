/*
 * Breaks composition text into lines, sizes the default window, groups attributes into runs and
 * maps points back to characters. Wrapping first fills a line by width, then moves the break left
 * to respect characters that may not start or end a line. The default window's hit test wraps
 * again through the same function, so it matches the displayed lines only if given the same text,
 * extents and width. No state is kept between calls.
 */
#include "ime/ui/comp_layout.h"

#include <algorithm>

namespace ovra::ui {

int CompFitCount(int remaining, int available, const std::function<int(int)>& extentOf) {
  if (remaining <= 0) return 0;
  if (extentOf(remaining) <= available) return remaining;
  // Binary search: low fits or is 0, high is known to be too wide, so the extent must not shrink
  // as characters are added. For ten characters of 10 pixels and 45 available, the probes 5, 2, 3,
  // 4 end with 4. The result is 0 when not even one character fits.
  int low = 0, high = remaining, probe = remaining / 2, fit = 0;
  while (high > low + 1) {
    if (extentOf(probe) > available) {
      high = probe;
      probe = (low + probe) / 2;
    } else {
      fit = probe;
      low = probe;
      probe = (high + probe) / 2;
    }
  }
  return fit;
}

bool IsNoLineStart(char16_t c) {
  static constexpr std::u16string_view kNoStart =
      u"、。，．,.・：；？！?!)]}）］｝〕〉》」』】〙〗〟’”｠»"
      u"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿ"
      u"ーゝゞヽヾ々〻‐゠–〜～…‥"
      u"｡､｣･ｰｧｨｩｪｫｬｭｮｯﾞﾟ";
  return kNoStart.find(c) != std::u16string_view::npos;
}

bool IsNoLineEnd(char16_t c) {
  static constexpr std::u16string_view kNoEnd = u"([{（［｛〔〈《「『【〘〖〝‘“｟«｢";
  return kNoEnd.find(c) != std::u16string_view::npos;
}

int CompBreakFit(std::u16string_view text, int fit) {
  const int length = int(text.size());
  if (fit <= 0 || fit >= length) return fit;
  // A break at k needs a character at k that may start a line and one before it that may end a
  // line. For "あい」う" and a fit of 2, the bracket would start the next line, so the break moves to
  // 1. If no position qualifies, the original fit is returned rather than 0, which lets the
  // wrapping loop advance.
  for (int k = fit; k > 0; --k)
    if (!IsNoLineStart(text[size_t(k)]) && !IsNoLineEnd(text[size_t(k) - 1])) return k;
  return fit;
}

std::vector<int> CompWrapLines(std::u16string_view text, const std::vector<int>& widths, int width) {
  std::vector<int> starts{0};
  const int n = int(widths.size());
  for (int i = 0; i < n;) {
    // Starting at one character gives a character wider than the line a line of its own and keeps
    // the loop moving.
    int fit = 1, x = widths[size_t(i)];
    while (i + fit < n && x + widths[size_t(i + fit)] <= width) x += widths[size_t(i + fit++)];
    // A text shorter than the widths cannot be checked for break rules, so the lines then break by
    // width alone.
    if (i + fit < n && text.size() >= size_t(n)) fit = CompBreakFit(text.substr(size_t(i)), fit);
    i += fit;
    if (i < n) starts.push_back(i);
  }
  return starts;
}

CompDefaultLayout CompLayoutDefault(const CompDefaultInput& in) {
  CompDefaultLayout out;
  int half = std::max(in.halfWidth, 1);
  int margin = std::max(in.margin, 0);
  int margins = in.frameWidth + 2 * margin;
  int workWidth = in.workRight - in.workLeft;
  // Columns are full-width characters, two half widths each. With half = 8, margins of 6 in total,
  // a work area of 1920 and an application window of 300, k is 119, inApp is 18, and the text
  // becomes 288 pixels wide.
  int k = (workWidth - margins) / (2 * half);
  // Never wider than the application window, so that it does not stick out beside it; an
  // application window too narrow for one character does not count.
  int inApp = (in.appRight - in.appLeft - margins) / (2 * half);
  if (inApp >= 1) k = std::min(k, inApp);
  // A work area narrower than one full-width character and the frame still gets a window one
  // character wide (the clamp then keeps it on the screen) rather than no width at all.
  out.columns = std::clamp(k, 1, 25);
  out.textWidth = 2 * half * out.columns;
  out.clientWidth = out.textWidth + 2 * margin;
  out.width = out.clientWidth + in.frameWidth;
  // A positive line count from the caller wins. Otherwise the extent decides: 600 pixels over a
  // text width of 288 give 3 lines.
  out.lines = in.lines > 0 ? in.lines : std::max(in.extent, 0) / out.textWidth + 1;
  out.height = out.lines * in.lineHeight + 2 * margin + in.frameHeight;
  int x = std::max(in.appLeft, in.workLeft);
  // The window is shifted left only if it then still starts inside the work area.
  if (x + out.width > in.workRight && in.workRight - out.width >= in.workLeft)
    x = in.workRight - out.width;
  int y = in.appBottom + 1;
  if (y + out.height > in.workBottom) y = in.workBottom - out.height;
  out.x = x;
  out.y = y;
  return out;
}

std::vector<CompRun> CompRuns(const uint8_t* attrs, int count) {
  std::vector<CompRun> runs;
  for (int i = 0; i < count;) {
    // Each run takes at least one element, so the outer loop advances; a count of zero or less
    // yields no runs and never reads attrs.
    int j = i + 1;
    while (j < count && attrs[j] == attrs[i]) ++j;
    runs.push_back({i, j - i, attrs[i]});
    i = j;
  }
  return runs;
}

CompHit CompHitLine(const std::vector<CompCell>& cells, bool vertical, int ox, int oy, int x, int y,
                    bool captured) {
  CompHit out;
  if (cells.empty()) return out;
  // In vertical writing a is the right edge of the column and b moves down; in horizontal writing
  // a moves right and b is the top.
  int a = ox, b = oy;
  for (size_t k = 0; k < cells.size(); ++k) {
    const CompCell& c = cells[k];
    int left, top, right, bottom;
    if (vertical) {
      left = a - c.thickness, top = b, right = a, bottom = b + c.extent;
    } else {
      left = a, top = b, right = a + c.extent, bottom = b + c.thickness;
    }
    // With the pointer captured, a point before the first cell or past the last one still hits
    // that end, provided it stays within the line's thickness.
    if (captured && k == 0) {
      bool before = vertical ? (x >= left && x < right && y <= top) : (y >= top && y < bottom && x <= left);
      if (before) return {true, 1, 0};
    }
    if (x >= left && x < right && y >= top && y < bottom) {
      int along = vertical ? (y - top) : (x - left);
      // Positions count from 1, and the last value tells the half of the cell: with an extent of
      // 15, 7 pixels in is still the first half and 8 the second.
      out = {true, int(k) + 1, 2 * along >= c.extent ? 1 : 0};
      return out;
    }
    if (captured && k + 1 == cells.size()) {
      bool after = vertical ? (x >= left && x < right && y >= bottom) : (y >= top && y < bottom && x >= right);
      if (after) return {true, int(cells.size()), 1};
    }
    if (vertical)
      b += c.extent;
    else
      a += c.extent;
  }
  return out;
}

CompHit CompHitDefault(const std::vector<CompCell>& cells, int clientWidth, int x, int y,
                       bool captured, std::u16string_view text) {
  std::vector<int> widths;
  for (const CompCell& c : cells) widths.push_back(c.extent);
  const std::vector<int> starts = CompWrapLines(text, widths, clientWidth);
  auto beginsLine = [&](size_t k) { return std::find(starts.begin(), starts.end(), int(k)) != starts.end(); };
  int cx = 0, cy = 0;
  bool lineStart = true;
  for (size_t k = 0; k < cells.size(); ++k) {
    const CompCell& c = cells[k];
    int height = c.thickness;
    // At a line start cx is 0, so this catches a captured pointer that has left the client area on
    // the left.
    if (captured && lineStart && x < cx && y >= cy && y < cy + height) return {true, int(k) + 1, 0};
    if (x >= cx && x < cx + c.extent && y >= cy && y < cy + height)
      return {true, int(k) + 1, 2 * (x - cx) >= c.extent ? 1 : 0};
    cx += c.extent;
    lineStart = false;
    bool last = k + 1 == cells.size();
    bool wraps = !last && beginsLine(k + 1);
    // Right of a line's last cell: that character's right side (also at the end of the text).
    if (captured && (wraps || last) && x >= cx && y >= cy && y < cy + height)
      return {true, int(k) + 1, 1};
    if (wraps) {
      cx = 0;
      // The step down uses the thickness of the line's last cell, so cells on one line need a
      // common thickness.
      cy += height;
      lineStart = true;
    }
  }
  return {};
}

// Returns -1 for a point before the first line and -2 when no line holds it. Vertical lines run
// from right to left, so their right edge is inclusive: with columns 80 to 100 and 60 to 80, x =
// 80 belongs to the second.
int CompFindLine(const CompLineRect* lines, int n, bool vertical, int x, int y) {
  if (n <= 0) return -2;
  if (vertical) {
    if (x > lines[0].right) return -1;
    for (int i = 0; i < n; ++i) {
      // A zero edge marks the end of the filled entries, here and in the horizontal case.
      if (lines[i].left == 0) break;
      if (lines[i].left < x && x <= lines[i].right) return i;
    }
  } else {
    if (y < lines[0].top) return -1;
    for (int i = 0; i < n; ++i) {
      if (lines[i].bottom == 0) break;
      if (lines[i].top <= y && y < lines[i].bottom) return i;
    }
  }
  return -2;
}

}  // namespace ovra::ui
