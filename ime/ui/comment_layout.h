// The arithmetic of the comment window: which clauses carry comments and their lines, the part
// of the frame under the pointer, the two scroll bars settled together, the offsets a scroll
// request asks for and the edges a resize moves. The window itself is win32/comment_wnd.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ovra::ui {

struct PopRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  bool operator==(const PopRect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
};

// One clause with comments: the clause's text as listed (its last characters dropped as many as
// the clause mark is long) and its comment lines.
struct CommentClause {
  int clause = 0;
  std::u16string text;
  std::vector<std::u16string> lines;
};
// clauses: boundaries of the composition in characters (first 0, last its length); index: one
// entry per boundary into `comments` (clause i's comments run from index[i] to index[i + 1]).
// Out-of-range boundaries and indexes are cut to the texts, so a damaged block lists less.
std::vector<CommentClause> CommentClauses(const std::u16string& composition,
                                          const std::vector<uint32_t>& clauses,
                                          const std::u16string& comments,
                                          const std::vector<uint16_t>& index, size_t markLength);

// Parts of the frame: 1 left, 2 top, 3 right, 4 bottom, 5 top-left, 6 top-right, 7 bottom-right,
// 8 bottom-left; 0 none. window and client in screen coordinates; a = SM_CYVSCROLL,
// b = SM_CXHSCROLL; grip: the size grip square (both bars shown), screen coordinates.
int CommentFramePart(const PopRect& window, const PopRect& client, int a, int b, int x, int y,
                     const PopRect* grip);

// A resize by part: the dragged edges follow the point, never closer to the opposite edge than
// the minimum size.
PopRect CommentResize(const PopRect& start, int part, int x, int y, int minWidth, int minHeight);

// The two scroll bars, decided vertical, horizontal, vertical, horizontal so that each one's
// presence is settled with the other's. Client coordinates.
struct CommentScrollInput {
  int clientWidth = 0, clientHeight = 0;
  int caption = 15;               // Hc
  int vBar = 16, hBar = 16;       // SM_CYVSCROLL (width of the vertical bar), SM_CXHSCROLL
  int contentWidth = 0, contentHeight = 0;
  int offsetX = 0, offsetY = 0;
};
struct CommentScrollLayout {
  bool vertical = false, horizontal = false;
  PopRect view;                   // below the caption, without the bars shown
  PopRect vRect, hRect;           // where the bars go (client coordinates)
  int offsetX = 0, offsetY = 0;   // clamped to the content
  bool grip = false;              // both bars: the size grip fills the square between them
  PopRect gripRect;
};
CommentScrollLayout CommentLayoutScroll(const CommentScrollInput& in);

// Where the unpinned window opens and follows to. With the candidate list shown (list: its
// window, and the usage examples attached to it) the notes stand beside it: right of it at its
// top, else left of it, else below it; in vertical writing, where the list stands left of the
// composition's column, left of it first, then right; the caller then fits the window on the
// screen. Without a list: the lower-left corner of the anchor window (the default composition
// window when shown, else the application window).
struct CommentPlaceInput {
  bool listShown = false;
  bool vertical = false;
  PopRect list;
  PopRect anchor;
  PopRect work;        // work area of the monitor the list or the anchor stands on
  int width = 0, height = 0;
};
struct CommentPoint {
  int x = 0, y = 0;
  bool operator==(const CommentPoint& o) const { return x == o.x && y == o.y; }
};
CommentPoint CommentPlace(const CommentPlaceInput& in);

// The window's height for its notes, so that no empty band stands below them: as tall as the
// caption, the notes and the horizontal bar (hBar: its height when shown, else 0) need, never
// taller than the height chosen for the window (at its creation or by the user's resize) nor
// shorter than the minimum. frame: window height less client height.
int CommentFitHeight(int chosen, int minimum, int frame, int caption, int content, int hBar);

// The new offset of a scroll request (codes SB_LINEUP 0 .. SB_THUMBTRACK 5); line = one line
// height. tellBar: the bar is given the new position.
struct CommentScrollStep {
  bool changed = false;
  int offset = 0;
  bool tellBar = false;
};
CommentScrollStep CommentScroll(int code, int thumb, int offset, int content, int view, int line);

}  // namespace ovra::ui
