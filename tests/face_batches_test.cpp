// The face batches of cube lists small enough to draw by hand: one cube, two
// touching cubes, and the sponge after one refinement.
#include "face_batches.h"

#include <gtest/gtest.h>

#include <map>

#include "cube_list_fixture.h"
#include "face_rectangle_map.h"

namespace {

using TCell = TCubeListFixture::TCell;

TFaceBatches Build(const TCubeListFixture& fixture) {
  TFaceBatches batches;
  TFaceBatchBuilder().Build(fixture.Cubes(), batches);
  return batches;
}

// Rectangles per plane: axis, grid line and kind of faces.
std::map<std::tuple<int, int, int>, int> RectanglesPerPlane(const TFaceBatches& batches) {
  std::map<std::tuple<int, int, int>, int> counts;
  for (const TFaceTile& tile : batches.Tiles) {
    const auto& lines = batches.GridLines[tile.Axis];
    const int line =
        static_cast<int>(std::find(lines.begin(), lines.end(), tile.Position) - lines.begin());
    counts[{tile.Axis, line, TFaceBatches::PlaneKind(tile.Direction)}] += tile.RectangleCount;
  }
  return counts;
}

// Every face of every cube lies in exactly one rectangle: an outer one of the
// kind its normal gives when no cube stands in front of it, a buried one
// otherwise; FaceRectangle finds that rectangle, and OpenFaces tells
// which it is. No rectangle holds anything else.
void ExpectEachFaceInItsRectangle(const TCubeListFixture& fixture, const TFaceBatches& batches) {
  const TFaceRectangleMap map(batches);
  EXPECT_EQ(map.FacesHeldTwice(), 0);
  std::size_t facesHeld = 0;
  for (const TCell& cell : fixture.Cells()) {
    const TFaceBatches::TCellBlock& block =
        batches.CellBlocks[batches.BlockNumber(cell[0] / 3, cell[1] / 3, cell[2] / 3)];
    const int part = cell[0] % 3 * 9 + cell[1] % 3 * 3 + cell[2] % 3;
    ASSERT_TRUE(block.Filled >> part & 1);
    const int number = block.CellNumber(part);
    for (int axis = 0; axis < 3; ++axis) {
      for (int direction : {-1, 1}) {
        TCell front = cell;
        front[axis] += direction;
        const bool open = !fixture.Filled(front);
        const int line = cell[axis] + (direction > 0 ? 1 : 0);
        const TFaceBatches::TPlaneKind kind = TFaceBatches::PlaneKind(open ? direction : 0);
        const int p = cell[(axis + 1) % 3];
        const int q = cell[(axis + 2) % 3];
        const int rectangle = map.At(axis, line, kind, p, q);
        ASSERT_GE(rectangle, 0) << "cell " << cell[0] << cell[1] << cell[2] << " axis " << axis;
        const int face = TFaceBatches::FaceIndex(axis, direction);
        EXPECT_EQ((batches.OpenFaces[number] >> face & 1) != 0, open);
        EXPECT_EQ(batches.FaceRectangle(number, axis, direction, line, kind, p, q), rectangle);
        // A buried face is met from both of its cubes.
        if (open || direction > 0) ++facesHeld;
      }
    }
  }
  EXPECT_EQ(map.Faces().size(), facesHeld);
}

TEST(FaceBatches, OneCubeIsSixRectangles) {
  const TCubeListFixture cube(2.0f, {{0, 0, 0}}, 5.0f);
  const TFaceBatches batches = Build(cube);
  ASSERT_TRUE(batches.OnGrid);
  EXPECT_EQ(batches.CellsPerAxis, (std::array<int, 3>{1, 1, 1}));
  for (int axis = 0; axis < 3; ++axis)
    EXPECT_EQ(batches.GridLines[axis], (std::vector<float>{4.0f, 6.0f}));
  EXPECT_EQ(batches.BoxMin, (TVertex{4.0f, 4.0f, 4.0f}));
  EXPECT_EQ(batches.BoxMax, (TVertex{6.0f, 6.0f, 6.0f}));
  ASSERT_EQ(batches.Tiles.size(), 6u);
  ASSERT_EQ(batches.Rectangles.size(), 6u);
  for (const TGridRectangle& rectangle : batches.Rectangles) {
    EXPECT_EQ(rectangle.P0, 0);
    EXPECT_EQ(rectangle.Q0, 0);
    EXPECT_EQ(rectangle.P1, 1);
    EXPECT_EQ(rectangle.Q1, 1);
    // Every side is an outer edge.
    EXPECT_EQ(rectangle.HiddenSides, 0);
  }
  EXPECT_EQ(batches.OpenFaces, (std::vector<std::uint8_t>{0x3f}));
  ExpectEachFaceInItsRectangle(cube, batches);
}

TEST(FaceBatches, TwoTouchingCubesShareTheirSides) {
  // Along x: the four sides along the pair are one rectangle each, the ends
  // one each, and the faces between the two one buried rectangle.
  const TCubeListFixture pair(1.0f, {{0, 0, 0}, {1, 0, 0}});
  const TFaceBatches batches = Build(pair);
  ASSERT_TRUE(batches.OnGrid);
  EXPECT_EQ(batches.Rectangles.size(), 7u);
  const std::map<std::tuple<int, int, int>, int> expected = {
      {{0, 0, TFaceBatches::LookingDown}, 1}, {{0, 2, TFaceBatches::LookingUp}, 1},
      {{0, 1, TFaceBatches::BuriedFaces}, 1}, {{1, 0, TFaceBatches::LookingDown}, 1},
      {{1, 1, TFaceBatches::LookingUp}, 1},   {{2, 0, TFaceBatches::LookingDown}, 1},
      {{2, 1, TFaceBatches::LookingUp}, 1}};
  EXPECT_EQ(RectanglesPerPlane(batches), expected);
  // The side below the pair along y spans both cubes: two cells along x,
  // which is its plane's second axis.
  const TFaceRectangleMap map(batches);
  const TGridRectangle& below = batches.Rectangles[map.At(1, 0, TFaceBatches::LookingDown, 0, 0)];
  EXPECT_EQ(below.Q1 - below.Q0, 2);
  EXPECT_EQ(below.P1 - below.P0, 1);
  ExpectEachFaceInItsRectangle(pair, batches);
}

TEST(FaceBatches, LevelOneSpongeRectangles) {
  // On each of the six outer planes the eight faces round the hole make four
  // rectangles. Inside, each tunnel wall face stands alone: on grid line 1
  // across each axis the four faces looking up at the hole, on line 2 the
  // four looking down; and the corner cubes meet the edge cubes in four
  // buried faces on each of those lines.
  const TCubeListFixture sponge = TCubeListFixture::Sponge(1);
  ASSERT_EQ(sponge.Cells().size(), 20u);
  const TFaceBatches batches = Build(sponge);
  ASSERT_TRUE(batches.OnGrid);
  std::map<std::tuple<int, int, int>, int> expected;
  for (int axis = 0; axis < 3; ++axis) {
    expected[{axis, 0, TFaceBatches::LookingDown}] = 4;
    expected[{axis, 3, TFaceBatches::LookingUp}] = 4;
    expected[{axis, 1, TFaceBatches::LookingUp}] = 4;
    expected[{axis, 2, TFaceBatches::LookingDown}] = 4;
    expected[{axis, 1, TFaceBatches::BuriedFaces}] = 4;
    expected[{axis, 2, TFaceBatches::BuriedFaces}] = 4;
  }
  EXPECT_EQ(RectanglesPerPlane(batches), expected);
  EXPECT_EQ(batches.Rectangles.size(), 72u);
  // The outer plane below x: slots (y, z), the greedy cover taking the
  // longest run along z first, then as many such runs along y.
  const TFaceRectangleMap map(batches);
  const TGridRectangle& first = batches.Rectangles[map.At(0, 0, TFaceBatches::LookingDown, 0, 0)];
  EXPECT_EQ(std::make_tuple(first.P0, first.Q0, first.P1, first.Q1), std::make_tuple(0, 0, 1, 3));
  // Faces of the same plane continue past its side towards the hole's row.
  EXPECT_EQ(first.HiddenSides, TGridRectangle::HiddenP1);
  EXPECT_EQ(map.At(0, 0, TFaceBatches::LookingDown, 1, 1), -1);
  ExpectEachFaceInItsRectangle(sponge, batches);
}

TEST(FaceBatches, LevelTwoSpongeHoldsEachFaceOnce) {
  const TCubeListFixture sponge = TCubeListFixture::Sponge(2);
  const TFaceBatches batches = Build(sponge);
  ASSERT_TRUE(batches.OnGrid);
  ExpectEachFaceInItsRectangle(sponge, batches);
}

TEST(FaceBatches, CubesOffTheGridAreLeftToTheReferenceDrawing) {
  const std::vector<float> xs = {0.0f, 0.5f};
  const std::vector<float> zeros = {0.0f, 0.0f};
  TFaceBatches batches;
  TFaceBatchBuilder().Build({xs, zeros, zeros, 1.0L, 1}, batches);
  EXPECT_FALSE(batches.OnGrid);
  EXPECT_TRUE(batches.Rectangles.empty());
  // No cubes at all is on a grid, with nothing to draw.
  TFaceBatchBuilder().Build({{}, {}, {}, 1.0L, 2}, batches);
  EXPECT_TRUE(batches.OnGrid);
  EXPECT_TRUE(batches.Rectangles.empty());
}

}  // namespace
