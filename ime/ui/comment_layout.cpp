/*
 * Computes the comment window's contents and geometry from the values passed in. No state is kept
 * here: the caller carries scroll offsets and rectangles from one call to the next. The layout and
 * scroll functions both limit an offset to the range from 0 to content less view, so they agree as
 * long as both get the same sizes.
 */
#include "ime/ui/comment_layout.h"

#include <algorithm>

namespace ovra::ui {

std::vector<CommentClause> CommentClauses(const std::u16string& composition,
                                          const std::vector<uint32_t>& clauses,
                                          const std::u16string& comments,
                                          const std::vector<uint16_t>& index, size_t markLength) {
  std::vector<CommentClause> out;
  if (comments.empty() || clauses.size() < 2) return out;
  const size_t n = clauses.size() - 1;  // clauses between the boundaries
  // A missing index counts as the end of the comments. With index {0, 3} and three clauses, the
  // second runs from 3 to the end, and the third starts and ends there and is skipped.
  auto entry = [&](size_t i) -> size_t {
    return i < index.size() ? std::min<size_t>(index[i], comments.size()) : comments.size();
  };
  for (size_t i = 0; i < n; ++i) {
    size_t from = entry(i), to = entry(i + 1);
    if (from >= to) continue;
    CommentClause c;
    c.clause = int(i);
    size_t start = std::min<size_t>(clauses[i], composition.size());
    // Raising the end to at least the start keeps the unsigned subtraction below from wrapping
    // when boundaries run backwards.
    size_t end = std::min<size_t>(std::max<uint32_t>(clauses[i + 1], clauses[i]), composition.size());
    size_t keep = end - start > markLength ? end - start - markLength : 0;
    if (markLength == 0) keep = end - start;
    c.text = composition.substr(start, keep);
    size_t line = from;
    // The loop goes one step past the last character to flush a line without a newline; the test
    // of k against the end comes first, so that position is never read. Blank lines inside are
    // kept, but a final newline adds none: "a\n" gives just "a".
    for (size_t k = from; k <= to; ++k) {
      if (k == to || comments[k] == u'\n') {
        if (k > line || k < to) c.lines.push_back(comments.substr(line, k - line));
        line = k + 1;
      }
    }
    out.push_back(std::move(c));
  }
  return out;
}

// The side borders are tested before top and bottom, and each corner reaches along its borders.
// With the client top at 30 and a = 16, the left border answers 5 down to y = 46. Inside the
// client area only the grip counts, as the bottom-right corner.
int CommentFramePart(const PopRect& w, const PopRect& c, int a, int b, int x, int y,
                     const PopRect* grip) {
  if (x < w.left || x > w.right || y < w.top || y > w.bottom) return 0;
  if (x <= c.left) return y <= c.top + a ? 5 : y >= c.bottom - a ? 8 : 1;
  if (x >= c.right) return y <= c.top + a ? 6 : y >= c.bottom - a ? 7 : 3;
  if (y <= c.top) return x <= c.left + b ? 5 : x >= c.right - a ? 6 : 2;
  if (y >= c.bottom) return x <= c.left + b ? 8 : x >= c.right - a ? 7 : 4;
  if (grip && grip->Contains(x, y)) return 7;
  return 0;
}

PopRect CommentResize(const PopRect& s, int part, int x, int y, int minWidth, int minHeight) {
  PopRect r = s;
  bool left = part == 1 || part == 5 || part == 8;
  bool right = part == 3 || part == 6 || part == 7;
  bool top = part == 2 || part == 5 || part == 6;
  bool bottom = part == 4 || part == 7 || part == 8;
  // The limit is taken from the opposite edge, which stays put: with right = 300 and a minimum
  // width of 100, dragging left to 250 stops at 200.
  if (left) r.left = std::min(x, r.right - minWidth);
  if (right) r.right = std::max(x, r.left + minWidth);
  if (top) r.top = std::min(y, r.bottom - minHeight);
  if (bottom) r.bottom = std::max(y, r.top + minHeight);
  return r;
}

CommentScrollLayout CommentLayoutScroll(const CommentScrollInput& in) {
  CommentScrollLayout out;
  const int top = in.caption;
  const int bottom = std::max(in.clientHeight, top);
  auto viewWidth = [&] { return std::max(in.clientWidth - (out.vertical ? in.vBar : 0), 0); };
  auto viewHeight = [&] { return std::max(bottom - top - (out.horizontal ? in.hBar : 0), 0); };
  // One bar can make the other necessary, hence the second pass. With a 200 by 100 view, 16-pixel
  // bars and content of 210 by 90, the first pass shows only the horizontal bar; that leaves 84
  // pixels of height, so the second adds the vertical one.
  for (int pass = 0; pass < 2; ++pass) {
    out.vertical = in.contentHeight > viewHeight();
    out.horizontal = in.contentWidth > viewWidth();
  }
  out.view = {0, top, viewWidth(), top + viewHeight()};
  if (out.vertical)
    out.vRect = {in.clientWidth - in.vBar, top, in.clientWidth, out.horizontal ? bottom - in.hBar : bottom};
  if (out.horizontal)
    out.hRect = {0, bottom - in.hBar, out.vertical ? in.clientWidth - in.vBar : in.clientWidth, bottom};
  out.grip = out.vertical && out.horizontal;
  if (out.grip) out.gripRect = {in.clientWidth - in.vBar, bottom - in.hBar, in.clientWidth, bottom};
  // Clamping waits for the final view size, so an enlarged window pulls back an offset that is now
  // too large.
  out.offsetX = std::clamp(in.offsetX, 0, std::max(in.contentWidth - out.view.Width(), 0));
  out.offsetY = std::clamp(in.offsetY, 0, std::max(in.contentHeight - out.view.Height(), 0));
  return out;
}

CommentPoint CommentPlace(const CommentPlaceInput& in) {
  if (!in.listShown) return {in.anchor.left, in.anchor.bottom};
  const PopRect& l = in.list;
  const bool right = l.right + in.width <= in.work.right, left = l.left - in.width >= in.work.left;
  // Vertical writing gives up the right side only if the left has room. For a list from 400 to
  // 600, a width of 250 and a work area from 0 to 1000, x is 600 in horizontal writing and 150 in
  // vertical.
  if (right && !(in.vertical && left)) return {l.right, l.top};
  if (left) return {l.left - in.width, l.top};
  return {l.left, l.bottom};
}

int CommentFitHeight(int chosen, int minimum, int frame, int caption, int content, int hBar) {
  // A chosen height below the minimum is raised to it, which keeps the clamp's bounds in order.
  return std::clamp(frame + caption + std::max(content, 0) + hBar, minimum, std::max(chosen, minimum));
}

CommentScrollStep CommentScroll(int code, int thumb, int offset, int content, int view, int line) {
  CommentScrollStep step;
  int next = offset;
  switch (code) {
    case 0: next = offset - line; break;
    case 1: next = offset + line; break;
    case 2: next = offset - view; break;
    case 3: next = offset + view; break;
    case 4:
    case 5: next = thumb; break;
    // An unknown code returns offset 0 with changed false, so the offset may be used only after
    // checking changed.
    default: return step;
  }
  next = std::clamp(next, 0, std::max(content - view, 0));
  step.offset = next;
  step.tellBar = code <= 4;
  // Tracking (5) moves the offset without telling the bar. The final thumb position (4) therefore
  // counts as a change even at an equal offset, so that the bar is told.
  step.changed = next != offset || code == 4;
  if (!step.changed) step.tellBar = false;
  return step;
}

}  // namespace ovra::ui
