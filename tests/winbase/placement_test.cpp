// SPDX-License-Identifier: GPL-3.0-or-later
#include "placement.h"

#include "qtgtest.h"

#include <gtest/gtest.h>

namespace {

// A 1280 x 800 screen with a 32-pixel panel at the top, and a second
// monitor to its right.
const QRect Left(0, 32, 1280, 768);
const QRect Right(1280, 0, 1920, 1080);

std::string Show(const QRect &r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
         std::to_string(r.height());
}

} // namespace

TEST(Placement, AFrameIsPulledWhollyIntoTheWorkArea) {
  const struct {
    const char *What;
    QRect Frame, Expected;
  } cases[] = {
      {"inside: stays", {100, 100, 600, 470}, {100, 100, 600, 470}},
      {"title bar under the panel", {0, 0, 608, 500}, {0, 32, 608, 500}},
      {"off the right edge", {1000, 100, 600, 470}, {680, 100, 600, 470}},
      {"off the left and the bottom", {-50, 700, 600, 470}, {0, 330, 600, 470}},
      {"taller than the area (scale 2)", {0, 0, 1208, 948}, {0, 32, 1208, 768}},
      {"larger both ways", {-10, -10, 2000, 1000}, {0, 32, 1280, 768}},
  };
  for (const auto &c : cases)
    EXPECT_EQ(Show(FitFrameIntoArea(c.Frame, Left)), Show(c.Expected)) << c.What;
}

TEST(Placement, AWindowBelongsToTheAreaHoldingMostOfIt) {
  EXPECT_EQ(AreaForFrame({100, 100, 600, 400}, {Left, Right}), Left);
  EXPECT_EQ(AreaForFrame({1200, 100, 600, 400}, {Left, Right}), Right); // mostly on the second
  // Saved on a monitor that is gone: the first area, where it is pulled back.
  EXPECT_EQ(AreaForFrame({3500, 100, 600, 400}, {Left, Right}), Left);
  EXPECT_EQ(Show(FitFrameIntoArea({3500, 100, 600, 400}, AreaForFrame({3500, 100, 600, 400}, {Left}))),
            Show(QRect(680, 100, 600, 400)));
}
