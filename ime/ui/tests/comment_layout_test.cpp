#include "ime/ui/comment_layout.h"

#include <gtest/gtest.h>

namespace ovra::ui {
namespace {

TEST(CommentLayoutTest, ClausesWithCommentsListTheirLines) {
  // 以外な|結果: the first clause has two comment lines, the second none.
  std::u16string comp = u"以外な結果";
  std::u16string comments = u"意外：思いのほか\n以外：それを除く";
  auto clauses = CommentClauses(comp, {0, 3, 5}, comments, {0, uint16_t(comments.size()), uint16_t(comments.size())}, 0);
  ASSERT_EQ(clauses.size(), 1u);
  EXPECT_EQ(clauses[0].clause, 0);
  EXPECT_EQ(clauses[0].text, u"以外な");
  ASSERT_EQ(clauses[0].lines.size(), 2u);
  EXPECT_EQ(clauses[0].lines[0], u"意外：思いのほか");
  EXPECT_EQ(clauses[0].lines[1], u"以外：それを除く");
  // The clause text drops as many characters as the clause mark is long.
  clauses = CommentClauses(comp, {0, 3, 5}, comments, {0, 17, 17}, 1);
  ASSERT_EQ(clauses.size(), 1u);
  EXPECT_EQ(clauses[0].text, u"以外");
}

TEST(CommentLayoutTest, DamagedIndexesAndBoundariesListLessNeverMore) {
  std::u16string comp = u"あいう";
  // Indexes past the text, boundaries past the composition, an index table shorter than the
  // boundaries: everything is cut to the texts.
  auto clauses = CommentClauses(comp, {0, 2, 900}, u"注", {0, 500}, 0);
  ASSERT_EQ(clauses.size(), 1u);
  EXPECT_EQ(clauses[0].lines, std::vector<std::u16string>{u"注"});
  EXPECT_EQ(CommentClauses(comp, {0, 3}, u"", {0, 0}, 0).size(), 0u);
  EXPECT_EQ(CommentClauses(comp, {0}, u"注", {0, 1}, 0).size(), 0u);
  // An index that runs backwards gives the clause nothing.
  EXPECT_EQ(CommentClauses(comp, {0, 1, 3}, u"注釈", {2, 1, 2}, 0).size(), 1u);
}

TEST(CommentLayoutTest, FramePartsByEdgeAndCorner) {
  PopRect w{100, 100, 300, 200}, c{104, 104, 296, 196};
  PopRect grip{280, 180, 296, 196};
  const struct {
    int x, y, part;
  } kCases[] = {
      {101, 150, 1}, {101, 105, 5}, {101, 195, 8}, {298, 150, 3}, {298, 110, 6}, {298, 190, 7},
      {200, 101, 2}, {106, 101, 5}, {290, 101, 6}, {200, 198, 4}, {110, 198, 8}, {285, 198, 7},
      {200, 150, 0}, {290, 190, 7}, {50, 150, 0},
  };
  for (const auto& k : kCases)
    EXPECT_EQ(CommentFramePart(w, c, 16, 16, k.x, k.y, &grip), k.part) << k.x << "," << k.y;
  EXPECT_EQ(CommentFramePart(w, c, 16, 16, 290, 190, nullptr), 0);
}

TEST(CommentLayoutTest, AResizeStopsAtTheMinimumSize) {
  PopRect s{100, 100, 300, 200};
  EXPECT_EQ(CommentResize(s, 3, 400, 0, 50, 40), (PopRect{100, 100, 400, 200}));
  EXPECT_EQ(CommentResize(s, 3, 120, 0, 50, 40), (PopRect{100, 100, 150, 200}));
  EXPECT_EQ(CommentResize(s, 5, 280, 190, 50, 40), (PopRect{250, 160, 300, 200}));
  EXPECT_EQ(CommentResize(s, 8, 50, 250, 50, 40), (PopRect{50, 100, 300, 250}));
}

TEST(CommentLayoutTest, ScrollBarsAreSettledTogether) {
  CommentScrollInput in;
  in.clientWidth = 200;
  in.clientHeight = 115;  // a view of 100 below a caption of 15
  in.contentWidth = 150;
  in.contentHeight = 100;
  // Content exactly as tall as the view: no bar.
  CommentScrollLayout l = CommentLayoutScroll(in);
  EXPECT_FALSE(l.vertical);
  EXPECT_FALSE(l.horizontal);
  EXPECT_EQ(l.view, (PopRect{0, 15, 200, 115}));
  // One pixel taller: the vertical bar, which narrows the view.
  in.contentHeight = 101;
  l = CommentLayoutScroll(in);
  EXPECT_TRUE(l.vertical);
  EXPECT_FALSE(l.horizontal);
  EXPECT_EQ(l.view.Width(), 184);
  EXPECT_EQ(l.vRect, (PopRect{184, 15, 200, 115}));
  // ... and when the narrowed view no longer holds the width, the horizontal bar too.
  in.contentWidth = 190;
  l = CommentLayoutScroll(in);
  EXPECT_TRUE(l.vertical);
  EXPECT_TRUE(l.horizontal);
  EXPECT_TRUE(l.grip);
  EXPECT_EQ(l.vRect.bottom, 99);
  EXPECT_EQ(l.hRect, (PopRect{0, 99, 184, 115}));
  // A horizontal bar alone can call for the vertical one.
  in.contentWidth = 300;
  in.contentHeight = 90;
  l = CommentLayoutScroll(in);
  EXPECT_TRUE(l.horizontal);
  EXPECT_TRUE(l.vertical);
  // Offsets are held inside the content.
  in.offsetY = 500;
  in.offsetX = -3;
  l = CommentLayoutScroll(in);
  EXPECT_EQ(l.offsetY, 90 - l.view.Height());
  EXPECT_EQ(l.offsetX, 0);
}

TEST(CommentLayoutTest, ScrollRequests) {
  const struct {
    int code, thumb, offset, changed, result, tell;
  } kCases[] = {
      {0, 0, 20, 1, 4, 1},     // a line up
      {0, 0, 0, 0, 0, 0},      // already at the top: nothing
      {1, 0, 90, 1, 100, 1},   // a line down, held at content - view
      {3, 0, 10, 1, 60, 1},    // a page down
      {2, 0, 30, 1, 0, 1},     // a page up
      {4, 40, 40, 1, 40, 1},   // thumb position: the bar is told even when unchanged
      {5, 70, 40, 1, 70, 0},   // thumb track: the bar is not told
      {8, 0, 40, 0, 0, 0},     // other codes change nothing
  };
  for (const auto& k : kCases) {
    CommentScrollStep s = CommentScroll(k.code, k.thumb, k.offset, 150, 50, 16);
    EXPECT_EQ(s.changed, k.changed != 0) << k.code;
    if (k.changed) {
      EXPECT_EQ(s.offset, k.result) << k.code;
    }
    EXPECT_EQ(s.tellBar, k.tell != 0) << k.code;
  }
}

}  // namespace
}  // namespace ovra::ui

namespace ovra::ui {
namespace {

// The frame parts at their edges: window {0, 0, 200, 100}, client {4, 20, 196, 96}, corners 10
// long; 1 left, 2 top, 3 right, 4 bottom, 5 top left, 6 top right, 7 bottom right, 8 bottom left.
TEST(CommentLayoutTest, FramePartBoundaries) {
  const PopRect w{0, 0, 200, 100}, c{4, 20, 196, 96};
  const struct {
    int x, y, part;
  } kCases[] = {
      {100, 96, 4}, {100, 95, 0}, {100, 20, 2},  {100, 21, 0},  {4, 50, 1},   {5, 50, 0},
      {196, 50, 3}, {195, 50, 0}, {4, 30, 5},    {4, 31, 1},    {4, 86, 8},   {4, 85, 1},
      {14, 20, 5},  {15, 20, 2},  {186, 20, 6},  {185, 20, 2},  {186, 96, 7}, {185, 96, 4},
      {14, 96, 8},  {15, 96, 4},  {196, 30, 6},  {196, 86, 7},  {200, 50, 3}, {201, 50, 0},
      {100, 100, 4}, {100, 101, 0}, {-1, 50, 0},
  };
  for (const auto& k : kCases) EXPECT_EQ(CommentFramePart(w, c, 10, 10, k.x, k.y, nullptr), k.part) << k.x << "," << k.y;
}

// Each part moves its own edges and no other.
TEST(CommentLayoutTest, EveryPartResizesItsEdges) {
  const PopRect s{100, 100, 300, 200};
  const struct {
    int part;
    PopRect r;
  } kCases[] = {
      {1, {50, 100, 300, 200}}, {2, {100, 60, 300, 200}}, {3, {100, 100, 350, 200}},
      {4, {100, 100, 300, 250}}, {5, {50, 60, 300, 200}}, {6, {100, 60, 350, 200}},
      {7, {100, 100, 350, 250}}, {8, {50, 100, 300, 250}}, {0, {100, 100, 300, 200}},
  };
  for (const auto& k : kCases) {
    int x = k.part == 3 || k.part == 6 || k.part == 7 ? 350 : 50;
    int y = k.part == 4 || k.part == 7 || k.part == 8 ? 250 : 60;
    PopRect r = CommentResize(s, k.part, x, y, 40, 30);
    EXPECT_TRUE(r == k.r) << k.part << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  }
}

TEST(CommentLayoutTest, NotesStandBesideTheCandidateList) {
  // A 1280 x 1000 work area; the window is 300 x 80.
  const PopRect work{0, 0, 1280, 1000};
  const PopRect app{60, 60, 660, 280};
  const struct {
    bool listShown, vertical;
    PopRect list;
    CommentPoint want;
  } kCases[] = {
      {false, false, {}, {60, 280}},                           // no list: below the application
      {true, false, {130, 92, 330, 300}, {330, 92}},           // right of the list, at its top
      {true, false, {980, 92, 1180, 300}, {680, 92}},          // no room on the right: left of it
      {true, false, {0, 92, 1100, 300}, {0, 300}},             // no room on either side: below it
      {true, false, {680, 92, 980, 300}, {980, 92}},           // exactly room on the right
      {true, false, {300, 92, 981, 300}, {0, 92}},             // one pixel short on the right
      {true, true, {400, 92, 600, 300}, {100, 92}},            // vertical writing: left first
      {true, true, {299, 92, 600, 300}, {600, 92}},            // no room on the left: right
      {true, true, {300, 92, 600, 300}, {0, 92}},              // exactly room on the left
  };
  for (const auto& c : kCases) {
    CommentPlaceInput in;
    in.listShown = c.listShown;
    in.vertical = c.vertical;
    in.list = c.list;
    in.anchor = app;
    in.work = work;
    in.width = 300;
    in.height = 80;
    CommentPoint p = CommentPlace(in);
    EXPECT_EQ(p.x, c.want.x) << c.list.left;
    EXPECT_EQ(p.y, c.want.y) << c.list.left;
  }
}

TEST(CommentLayoutTest, TheHeightFollowsTheNotesUpToTheChosenHeight) {
  // Frame 6, caption 15, minimum 57, chosen 69 (three lines of 16).
  const struct {
    int content, hBar, want;
  } kCases[] = {
      {16, 0, 57},        // one line: the minimum holds
      {32, 16, 69},       // two lines and the bar: up to the chosen height
      {32, 0, 57},        // two lines without a bar: 53 is below the minimum
      {40, 0, 61},        // between the two
      {48, 16, 69},       // more than the chosen height: the chosen height (and a vertical bar)
      {0, 0, 57},         // no notes
  };
  for (const auto& c : kCases)
    EXPECT_EQ(CommentFitHeight(69, 57, 6, 15, c.content, c.hBar), c.want) << c.content << " " << c.hBar;
  // A chosen height below the minimum gives the minimum.
  EXPECT_EQ(CommentFitHeight(40, 57, 6, 15, 100, 0), 57);
}

}  // namespace
}  // namespace ovra::ui
