// The record of covered pixels on its own, in windows of a few pixels that a
// person can draw on squared paper. A pixel (x, y) is covered by a shape when
// its centre (x + 0.5, y + 0.5) lies inside it.
#include "coverage_mask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

using TPoint = TScreenProjection::TWindowPoint;

TCoverageMask::TPolygon Polygon(std::initializer_list<TPoint> corners) {
  TCoverageMask::TPolygon polygon;
  for (const TPoint& corner : corners) polygon.Corners[polygon.Count++] = corner;
  return polygon;
}

// The rectangle from (left, bottom) to (right, top), counter-clockwise.
TCoverageMask::TShape Square(float left, float bottom, float right, float top) {
  return TCoverageMask::TShape(
      Polygon({{left, bottom}, {right, bottom}, {right, top}, {left, top}}));
}

TEST(CoverageMask, SquareShowsOnceThenIsHidden) {
  TCoverageMask mask;
  mask.Clear(8, 8);
  // Pixels 2..5 along both axes: 16 pixels.
  const auto square = Square(2.0f, 2.0f, 6.0f, 6.0f);
  EXPECT_FALSE(mask.Hidden(square, 0.0));
  EXPECT_TRUE(mask.Cover(square, 0.0));
  EXPECT_TRUE(mask.Hidden(square, 0.0));
  EXPECT_FALSE(mask.Cover(square, 0.0));
  // A smaller square inside it is hidden; one reaching a pixel beside it
  // shows; the same square turned clockwise is the same shape.
  EXPECT_TRUE(mask.Hidden(Square(3.0f, 3.0f, 5.0f, 5.0f), 0.0));
  EXPECT_FALSE(mask.Hidden(Square(3.0f, 3.0f, 6.6f, 5.0f), 0.0));
  EXPECT_TRUE(mask.Hidden(
      TCoverageMask::TShape(Polygon({{2.0f, 2.0f}, {2.0f, 6.0f}, {6.0f, 6.0f}, {6.0f, 2.0f}})),
      0.0));
}

TEST(CoverageMask, ReachCountsPixelsNearTheShape) {
  TCoverageMask mask;
  mask.Clear(8, 8);
  mask.Record(Square(0.0f, 0.0f, 8.0f, 4.0f));  // rows 0..3
  // A sliver between the centres of rows 3 and 4 covers no centre: hidden
  // on its own, but within 0.3 of row 4's centres, which are not covered.
  const auto sliver = Square(2.0f, 4.1f, 6.0f, 4.3f);
  EXPECT_TRUE(mask.Hidden(sliver, 0.0));
  EXPECT_FALSE(mask.Hidden(sliver, 0.3));
  EXPECT_TRUE(mask.Hidden(sliver, 0.1));
  // Boxes the same way.
  EXPECT_TRUE(mask.BoxHidden({2.0f, 6.0f, 4.1f, 4.3f}, 0.0));
  EXPECT_FALSE(mask.BoxHidden({2.0f, 6.0f, 4.1f, 4.3f}, 0.3));
  EXPECT_TRUE(mask.BoxHidden({2.0f, 6.0f, 1.0f, 3.0f}, 0.4));
}

TEST(CoverageMask, FlatAndOutsideShapesAreHidden) {
  TCoverageMask mask;
  mask.Clear(8, 8);
  // A face seen edge on covers nothing.
  EXPECT_TRUE(
      mask.Hidden(TCoverageMask::TShape(Polygon({{1.0f, 1.0f}, {7.0f, 7.0f}, {4.0f, 4.0f}})), 0.0));
  EXPECT_TRUE(mask.Hidden(Square(9.0f, 2.0f, 20.0f, 6.0f), 0.0));
  EXPECT_TRUE(mask.Hidden(Square(-1e9f, -1e9f, -5.0f, 1e9f), 0.0));
  // One reaching into the window from far outside it shows.
  EXPECT_FALSE(mask.Hidden(Square(-1e9f, -1e9f, 1.0f, 1e9f), 0.0));
}

TEST(CoverageMask, RowsLongerThanOneWord) {
  TCoverageMask mask;
  mask.Clear(200, 3);
  EXPECT_TRUE(mask.Cover(Square(10.0f, 0.0f, 150.0f, 3.0f), 0.0));
  EXPECT_TRUE(mask.Hidden(Square(10.0f, 0.0f, 150.0f, 3.0f), 0.0));
  EXPECT_FALSE(mask.Hidden(Square(10.0f, 0.0f, 150.7f, 3.0f), 0.0));
  EXPECT_FALSE(mask.BoxHidden({9.0f, 140.0f, 0.0f, 3.0f}, 0.0));
  EXPECT_TRUE(mask.BoxHidden({10.0f, 149.9f, 0.5f, 2.5f}, 0.0));
}

TEST(CoverageMask, ClearEmptiesTheRecord) {
  TCoverageMask mask;
  mask.Reserve(16, 16);
  EXPECT_TRUE(mask.Fits(16, 16));
  EXPECT_FALSE(mask.Fits(16, 17));
  mask.Clear(16, 16);
  mask.Record(Square(0.0f, 0.0f, 16.0f, 16.0f));
  mask.Clear(16, 16);
  EXPECT_FALSE(mask.Hidden(Square(7.0f, 7.0f, 8.0f, 8.0f), 0.0));
}

// The mask's one promise, on random triangles: what it calls hidden is hidden.
// A shape it calls hidden has every pixel whose centre lies within `reach` of
// it covered by a shape recorded before.
TEST(CoverageMask, CallsHiddenOnlyWhatIsHidden) {
  constexpr int Width = 70;
  constexpr int Height = 20;
  std::mt19937 random(20261216);
  std::uniform_real_distribution<float> x(-5.0f, Width + 5.0f);
  std::uniform_real_distribution<float> y(-5.0f, Height + 5.0f);
  for (const double reach : {0.0, 0.5625}) {
    for (int round = 0; round < 40; ++round) {
      TCoverageMask mask;
      mask.Clear(Width, Height);
      std::vector<bool> covered(Width * Height, false);
      for (int shapeNumber = 0; shapeNumber < 30; ++shapeNumber) {
        const TPoint a = {x(random), y(random)};
        const TPoint b = {x(random), y(random)};
        const TPoint c = {x(random), y(random)};
        const TCoverageMask::TShape shape(Polygon({a, b, c}));
        // Whether a centre lies inside the triangle or within `within` of
        // one of its sides.
        const auto inside = [&](double px, double py, double within) {
          const double turn =
              (double{b.X} - a.X) * (double{c.Y} - a.Y) - (double{b.Y} - a.Y) * (double{c.X} - a.X);
          if (turn == 0.0) return false;
          const TPoint corners[3] = {a, b, c};
          bool enclosed = true;
          double nearest = 1e30;
          for (int i = 0; i < 3; ++i) {
            const TPoint& from = corners[i];
            const TPoint& to = corners[(i + 1) % 3];
            const double dx = double{to.X} - from.X;
            const double dy = double{to.Y} - from.Y;
            if ((turn > 0 ? 1 : -1) * (dx * (py - from.Y) - dy * (px - from.X)) < 0)
              enclosed = false;
            const double t = std::clamp(
                ((px - from.X) * dx + (py - from.Y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
            nearest = std::min(nearest, std::hypot(px - from.X - t * dx, py - from.Y - t * dy));
          }
          return enclosed || nearest <= within;
        };
        if (mask.Hidden(shape, reach)) {
          for (int py = 0; py < Height; ++py)
            for (int px = 0; px < Width; ++px)
              if (inside(px + 0.5, py + 0.5, reach)) {
                ASSERT_TRUE(covered[py * Width + px])
                    << "pixel " << px << ", " << py << " reach " << reach << " shape "
                    << shapeNumber << " round " << round << ": " << a.X << "," << a.Y << " " << b.X
                    << "," << b.Y << " " << c.X << "," << c.Y;
              }
        }
        mask.Record(shape);
        for (int py = 0; py < Height; ++py)
          for (int px = 0; px < Width; ++px)
            if (inside(px + 0.5, py + 0.5, 0.0)) covered[py * Width + px] = true;
      }
    }
  }
}

}  // namespace
