// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapping.h"

#include "qtgtest.h"

#include <gtest/gtest.h>

namespace {

// Right and bottom here mean x + width and y + height; QRect::right() and bottom() would give 999
// and 699.
const QRect WorkArea(0, 0, 1000, 700);        // right 1000, bottom 700
// 60 + 940 is again 1000, so this area shares its right edge with WorkArea and differs only on the
// left.
const QRect LeftTaskbarArea(60, 0, 940, 700); // the task bar on the left

// Comparing rectangles as text makes a failed check print position and size in the form the tables
// use.
std::string Show(const QRect &r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
         std::to_string(r.height());
}

} // namespace

TEST(Snapping, MovesSnapToEdgesWithinTheThreshold) {
  struct Case {
    const char *what;
    // In order: snap, confine, threshold in pixels. An empty {} takes the defaults, which the
    // first two rows pin to a threshold of 5.
    TSnapRules rules;
    QRect proposed;
    QRect expected;
  };
  // The size before the move. Every row below proposes the same 300 x 200, so each counts as a
  // move and not as a resize.
  const QSize size(300, 200);
  // The far edges count as well: 697 + 300 = 997 is 3 short of 1000, so x becomes 700; 504 + 200 =
  // 704 is 4 past 700, so y becomes 500.
  const Case cases[] = {
      {"5 px from the left snaps", {}, {5, 100, 300, 200}, {0, 100, 300, 200}},
      {"6 px from the left stays", {}, {6, 100, 300, 200}, {6, 100, 300, 200}},
      {"-5 px snaps too", {}, {-5, 100, 300, 200}, {0, 100, 300, 200}},
      {"near the right edge", {}, {697, 100, 300, 200}, {700, 100, 300, 200}},
      {"near the top and bottom", {}, {100, 3, 300, 200}, {100, 0, 300, 200}},
      {"near the bottom", {}, {100, 504, 300, 200}, {100, 500, 300, 200}},
      {"threshold 0 snaps only on contact", {true, false, 0}, {1, 100, 300, 200}, {1, 100, 300, 200}},
      {"both off: anywhere, also off screen", {false, false, 5}, {-200, 650, 300, 200}, {-200, 650, 300, 200}},
      {"confined: pushed inside", {false, true, 5}, {-200, 650, 300, 200}, {0, 500, 300, 200}},
      {"confined: not onto a second screen", {true, true, 5}, {1500, 100, 300, 200}, {700, 100, 300, 200}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Show(SnapMove(c.rules, c.proposed, size, WorkArea)), Show(c.expected)) << c.what;
  // A resize (the size changes) does not snap, but is confined.
  EXPECT_EQ(Show(SnapMove({}, {3, 3, 310, 200}, size, WorkArea)), Show({3, 3, 310, 200}));
  // x is pushed from -3 to 0 by the confinement, while y stays at 3 although it lies within the
  // threshold.
  EXPECT_EQ(Show(SnapMove({true, true, 5}, {-3, 3, 310, 200}, size, WorkArea)), Show({0, 3, 310, 200}));
  // Confined, a window larger than the work area ends at its right and bottom edges.
  EXPECT_EQ(Show(SnapMove({true, true, 5}, {50, 50, 1200, 800}, {1200, 800}, WorkArea)), Show({-200, -100, 1200, 800}));
}

TEST(Snapping, DraggedEdgesStopAtTheMinimumSize) {
  const QSize minimum(450, 240);
  struct Case {
    // Names the side that gives way; the opposite edge has to stay where it is.
    TDragEdge edge;
    QRect proposed;
    QRect expected;
  };
  // For Top, the bottom edge is 170 + 230 = 400, so a height of 240 puts y at 160. None leaves
  // even a 10 x 10 window alone.
  const Case cases[] = {
      {TDragEdge::Left, {160, 100, 440, 300}, {150, 100, 450, 300}}, // the right edge stays at 600
      {TDragEdge::Right, {100, 100, 300, 300}, {100, 100, 450, 300}},
      {TDragEdge::Top, {100, 170, 500, 230}, {100, 160, 500, 240}},
      {TDragEdge::BottomRight, {100, 100, 400, 200}, {100, 100, 450, 240}},
      {TDragEdge::TopRight, {100, 170, 400, 230}, {100, 160, 450, 240}},
      {TDragEdge::BottomLeft, {160, 100, 440, 200}, {150, 100, 450, 240}},
      {TDragEdge::Left, {100, 100, 500, 300}, {100, 100, 500, 300}}, // wide enough: unchanged
      {TDragEdge::None, {100, 100, 10, 10}, {100, 100, 10, 10}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Show(KeepMinimumSize(c.proposed, c.edge, minimum)), Show(c.expected)) << int(c.edge);
}

TEST(Snapping, TheEndOfAMoveSticksToTheWorkArea) {
  struct Case {
    const char *what;
    TSnapRules rules;
    QRect window;
    QRect area;
    // Takes precedence over the rules: the first row is confined and reaches 8 pixels past each
    // edge, yet keeps its frame.
    bool maximized;
    QRect expected;
  };
  // Unlike SnapMove, this may change the size: 1200 x 800 is cut to 1000 x 700, and a width of 996
  // at x 0 grows to 1000.
  const Case cases[] = {
      {"maximised: untouched", {true, true, 5}, {-8, -8, 1016, 716}, WorkArea, true, {-8, -8, 1016, 716}},
      {"confined: cut to the work area", {false, true, 5}, {0, 0, 1200, 800}, WorkArea, false, {0, 0, 1000, 700}},
      {"width within the threshold", {}, {0, 100, 996, 300}, WorkArea, false, {0, 100, 1000, 300}},
      {"flush right with the task bar on the left",
       {},
       {697, 100, 300, 200},
       LeftTaskbarArea,
       false,
       {700, 100, 300, 200}},
      {"near the left of that work area", {}, {63, 100, 300, 200}, LeftTaskbarArea, false, {60, 100, 300, 200}},
      {"snapping off", {false, false, 5}, {3, 3, 300, 200}, WorkArea, false, {3, 3, 300, 200}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Show(StickToWorkArea(c.rules, c.window, c.area, c.maximized)), Show(c.expected)) << c.what;
}
