#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cube_list.h"

namespace {

std::vector<TCubeCentre> CurrentCentres() {
  return std::vector<TCubeCentre>(CubeCentres.Data(), CubeCentres.Data() + CubeCount);
}

bool SameCentres(const std::vector<TCubeCentre>& a, const std::vector<TCubeCentre>& b) {
  return a.size() == b.size() &&
         std::memcmp(a.data(), b.data(), a.size() * sizeof(TCubeCentre)) == 0;
}

void RefineTimes(int steps) {
  for (int step = 0; step < steps; ++step) RefineCubes();
}

}  // namespace

TEST(CubeList, GrowthFromReset) {
  struct Level {
    int steps;
    int count;
    long double edge;
  };
  const Level levels[] = {
      {0, 1, 1.8L},
      {1, 20, 0.6L},
      {2, 400, 0.2L},
      {3, 8000, 0.0666666666666666666667L},
      {4, 160000, 0.0222222222222222222222L},
  };
  for (const Level& level : levels) {
    ResetCubes();
    RefineTimes(level.steps);
    EXPECT_EQ(CubeCount, level.count) << "after " << level.steps << " steps";
    EXPECT_NEAR(static_cast<double>(CubeEdge / level.edge), 1.0, 1e-15)
        << "after " << level.steps << " steps";
  }
}

TEST(CubeList, FirstStepFollowsOffsetTable) {
  const int offsets[20][3] = {
      {-1, -1, -1}, {-1, -1, 0}, {-1, -1, 1}, {-1, 0, -1}, {-1, 0, 1}, {-1, 1, -1}, {-1, 1, 0},
      {-1, 1, 1},   {0, -1, -1}, {0, -1, 1},  {0, 1, -1},  {0, 1, 1},  {1, -1, -1}, {1, -1, 0},
      {1, -1, 1},   {1, 0, -1},  {1, 0, 1},   {1, 1, -1},  {1, 1, 0},  {1, 1, 1},
  };
  ResetCubes();
  RefineCubes();
  ASSERT_EQ(CubeCount, 20);
  for (int i = 0; i < 20; ++i) {
    const TCubeCentre& centre = CubeCentres[i + 1];
    EXPECT_EQ(centre.x, offsets[i][0] * 0.6f) << "entry " << i + 1;
    EXPECT_EQ(centre.y, offsets[i][1] * 0.6f) << "entry " << i + 1;
    EXPECT_EQ(centre.z, offsets[i][2] * 0.6f) << "entry " << i + 1;
  }
}

TEST(CubeList, FourthStepStartsWithCornerCube) {
  ResetCubes();
  RefineTimes(4);
  ASSERT_EQ(CubeCount, 160000);
  // -(0.6 + 0.2 + 0.0666... + 0.0222...) = -0.8888...
  EXPECT_FLOAT_EQ(CubeCentres[1].x, -0.88888889f);
  EXPECT_FLOAT_EQ(CubeCentres[1].y, -0.88888889f);
  EXPECT_FLOAT_EQ(CubeCentres[1].z, -0.88888889f);
  // The last cube is the opposite corner.
  EXPECT_FLOAT_EQ(CubeCentres[160000].x, 0.88888889f);
}

TEST(CubeList, StepBeyondCapacityFailsAndChangesNothing) {
  ResetCubes();
  RefineTimes(4);
  const std::vector<TCubeCentre> before = CurrentCentres();
  const long double edgeBefore = CubeEdge;
  const std::uint64_t versionBefore = CubeListVersion;

  for (int attempt = 1; attempt <= 2; ++attempt) {
    try {
      RefineCubes();
      FAIL() << "a fifth step must raise the range error";
    } catch (const RangeError& error) {
      EXPECT_STREQ(error.what(), "Range check error");
    }
    EXPECT_EQ(CubeCount, 160000) << "attempt " << attempt;
    EXPECT_EQ(CubeEdge, edgeBefore) << "attempt " << attempt;
    EXPECT_EQ(CubeListVersion, versionBefore) << "attempt " << attempt;
    EXPECT_TRUE(SameCentres(CurrentCentres(), before)) << "attempt " << attempt;
  }

  ResetCubes();
  EXPECT_EQ(CubeCount, 1);
  EXPECT_EQ(CubeEdge, 1.8L);
  EXPECT_EQ(CubeCentres[1].x, 0.0f);
  EXPECT_EQ(CubeCentres[1].y, 0.0f);
  EXPECT_EQ(CubeCentres[1].z, 0.0f);
}

TEST(CubeList, ResetAndRefineAdvanceVersion) {
  const std::uint64_t start = CubeListVersion;
  ResetCubes();
  EXPECT_EQ(CubeListVersion, start + 1);
  RefineCubes();
  EXPECT_EQ(CubeListVersion, start + 2);
  // Every call counts, even one that leaves the list as it was.
  ResetCubes();
  ResetCubes();
  EXPECT_EQ(CubeListVersion, start + 4);
}

TEST(CubeList, RefiningEmptyListKeepsItEmpty) {
  CubeCount = 0;
  CubeEdge = 0.0L;
  RefineCubes();
  EXPECT_EQ(CubeCount, 0);
  EXPECT_EQ(CubeEdge, 0.0L);
}

TEST(CheckedArray, IndexOutsideDeclaredRangeRaisesRangeError) {
  const struct {
    int index;
    bool valid;
  } cases[] = {{0, false}, {1, true}, {MaxCubes, true}, {MaxCubes + 1, false}, {-1, false}};
  for (const auto& c : cases) {
    if (c.valid) {
      EXPECT_NO_THROW(CubeCentres[c.index]) << c.index;
    } else {
      EXPECT_THROW(CubeCentres[c.index], RangeError) << c.index;
    }
  }
}
