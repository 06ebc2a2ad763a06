/*
 * Drives the one shared cube list through reset, refine, undo and clear, and checks its count,
 * edge, centres and version after each. The list outlives a test, so the tests first bring it to a
 * known state, and versions are compared with a value read earlier. Snapshots copy the list, which
 * lets later changes be compared with what was there before.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cube_list.h"

namespace {

std::vector<TCubeCentre> CurrentCentres() {
  return std::vector<TCubeCentre>(CubeCentres.Data(), CubeCentres.Data() + CubeCount);
}

// Compares bytes, not values, so 0.0f and -0.0f count as different; an undo has to bring back the
// very same bits.
bool SameCentres(const std::vector<TCubeCentre>& a, const std::vector<TCubeCentre>& b) {
  // memcmp must not see the null data() of an empty vector.
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(TCubeCentre)) == 0);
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
  // Each step turns one cube into 20 and divides the edge by three: two steps give 20 * 20 = 400
  // cubes of edge 1.8 / 9 = 0.2.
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
    // The ratio makes the tolerance relative, equally strict for the large edge and the small
    // ones.
    EXPECT_NEAR(static_cast<double>(CubeEdge / level.edge), 1.0, 1e-15)
        << "after " << level.steps << " steps";
  }
}

TEST(CubeList, FirstStepFollowsOffsetTable) {
  // The order matters as well as the set: x changes slowest and z fastest. Of the 27 positions,
  // the seven with two or more zeros, the centre and the middles of the faces, are left out.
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
  // A fifth step would need 160000 * 20 = 3200000 cubes.
  const std::vector<TCubeCentre> before = CurrentCentres();
  const long double edgeBefore = CubeEdge;
  const std::uint64_t versionBefore = CubeListVersion;

  // The second attempt shows that the first failure left nothing behind that would let a later
  // step through.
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
  // Sets the fields directly, which leaves the version alone.
  CubeCount = 0;
  CubeEdge = 0.0L;
  RefineCubes();
  EXPECT_EQ(CubeCount, 0);
  EXPECT_EQ(CubeEdge, 0.0L);
}

// A list as RefineCubes might meet it; every field the undo must restore.
struct TListState {
  std::vector<TCubeCentre> Centres;
  long double Edge;
  std::uint64_t Version;
};

TListState CurrentState() { return {CurrentCentres(), CubeEdge, CubeListVersion}; }

void ExpectState(const TListState& expected, const char* what) {
  EXPECT_EQ(CubeCount, static_cast<int>(expected.Centres.size())) << what;
  EXPECT_TRUE(SameCentres(CurrentCentres(), expected.Centres)) << what;
  EXPECT_EQ(CubeEdge, expected.Edge) << what;
  EXPECT_EQ(CubeListVersion, expected.Version) << what;
}

TEST(CubeList, UndoTakesBackResetOrRefineExactly) {
  const struct {
    const char* name;
    void (*make)();
  } lists[] = {
      {"empty",
       [] {
         CubeCount = 0;
         CubeEdge = 0.0L;
       }},
      {"one cube", [] { ResetCubes(); }},
      {"level 3",
       [] {
         // The largest sponge that can still be refined: 8000 cubes become 160000, and the undo
         // must bring the 8000 back.
         ResetCubes();
         RefineTimes(3);
       }},
      // Not a sponge: centres off any grid, an edge that thirds do not undo.
      {"scattered",
       [] {
         ResetCubes();
         CubeCentres[1] = {0.1f, -7.25f, 3e-5f};
         CubeCentres[2] = {-1e6f, 0.3333f, 2.0f};
         CubeCentres[3] = {5.5f, 5.5f, -0.0f};
         CubeCount = 3;
         CubeEdge = 0.1L;
       }},
  };
  const struct {
    const char* name;
    void (*change)();
  } changes[] = {{"reset", ResetCubes}, {"refine", RefineCubes}};

  for (const auto& list : lists) {
    for (const auto& change : changes) {
      const std::string what = std::string(change.name) + " of " + list.name;
      // Made afresh for each change, with the snapshot taken afterwards, since making the list can
      // itself advance the version.
      list.make();
      const TListState before = CurrentState();
      change.change();
      UndoCubeChange();
      ExpectState(before, what.c_str());
      // Only that one change comes back; a second undo does nothing.
      UndoCubeChange();
      ExpectState(before, (what + ", undone twice").c_str());
    }
  }
}

TEST(CubeList, UndoAfterFailedStepChangesNothing) {
  ResetCubes();
  RefineTimes(4);
  // The fourth step succeeded and could have been undone until now. The failed fifth must not
  // leave that undo waiting, or the list would fall back to 8000 cubes.
  const TListState before = CurrentState();
  EXPECT_THROW(RefineCubes(), RangeError);
  UndoCubeChange();
  ExpectState(before, "undo after the fifth step");
}

TEST(CubeList, ClearReturnsToStartAndLeavesNothingToUndo) {
  for (void (*change)() : {ResetCubes, RefineCubes}) {
    ResetCubes();
    RefineTimes(2);
    change();
    // Read after the change, so that only the clear accounts for the one further version expected
    // below.
    const std::uint64_t version = CubeListVersion;
    ClearCubeList();
    ExpectState({{}, 0.0L, version + 1}, "cleared");
    UndoCubeChange();
    ExpectState({{}, 0.0L, version + 1}, "undo after the clear");
  }
}

TEST(TCheckedArray, IndexOutsideDeclaredRangeRaisesRangeError) {
  const struct {
    // Both ends of the range and their neighbours outside it; -1 also covers a negative index,
    // which would turn huge if taken as unsigned.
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
