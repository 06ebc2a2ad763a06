/*
 * Turns a list of grid cells into cube centres and a bitmap of filled cells. The constructor finds
 * the bounding box first, because CellSlot numbers cells relative to it, and Filled later reads
 * the bitmap through the same numbering. Sponge only chooses the cells, edge and offset.
 */
#include "cube_list_fixture.h"

#include <algorithm>

TCubeListFixture::TCubeListFixture(float edge, std::vector<TCell> cells, float low)
    : CubeEdge(edge), CellList(std::move(cells)) {
  // Starting from a real cell, not zero, keeps the box tight when all coordinates are positive or
  // all negative.
  Lowest = CellList.empty() ? TCell{} : CellList.front();
  Highest = Lowest;
  for (const TCell& cell : CellList)
    for (int axis = 0; axis < 3; ++axis) {
      Lowest[axis] = std::min(Lowest[axis], cell[axis]);
      Highest[axis] = std::max(Highest[axis], cell[axis]);
    }
  // Highest has the largest slot, so its number plus one is the size; both bounds must be final
  // here.
  FilledCells.assign(CellSlot(Highest) + 1, false);
  for (const TCell& cell : CellList) {
    Xs.push_back(low + edge * static_cast<float>(cell[0] - Lowest[0]));
    Ys.push_back(low + edge * static_cast<float>(cell[1] - Lowest[1]));
    Zs.push_back(low + edge * static_cast<float>(cell[2] - Lowest[2]));
    FilledCells[CellSlot(cell)] = true;
  }
}

// z runs fastest: in a 3 x 3 x 3 box from 0, cell (1, 2, 0) gets (1 * 3 + 2) * 3 + 0 = 15.
std::size_t TCubeListFixture::CellSlot(const TCell& cell) const {
  const auto along = [&](int axis) {
    return static_cast<std::size_t>(Highest[axis] - Lowest[axis] + 1);
  };
  return (static_cast<std::size_t>(cell[0] - Lowest[0]) * along(1) + (cell[1] - Lowest[1])) *
             along(2) +
         (cell[2] - Lowest[2]);
}

TCubeListFixture TCubeListFixture::Sponge(int level) {
  int side = 1;
  for (int i = 0; i < level; ++i) side *= 3;
  // A cell stays unless, at some refinement, two or more of its coordinates
  // fall in the middle third.
  const auto stays = [&](int x, int y, int z) {
    // Each pass tests one base-3 digit, finest first: (3, 4, 0) passes with digits 0, 1, 0, then
    // fails with 1, 1, 0.
    for (int i = 0; i < level; ++i, x /= 3, y /= 3, z /= 3)
      if ((x % 3 == 1) + (y % 3 == 1) + (z % 3 == 1) >= 2) return false;
    return true;
  };
  std::vector<TCell> cells;
  for (int x = 0; x < side; ++x)
    for (int y = 0; y < side; ++y)
      for (int z = 0; z < side; ++z)
        if (stays(x, y, z)) cells.push_back({x, y, z});
  const float edge = 1.8f / static_cast<float>(side);
  // Half an edge in from -0.9: level 1 has edge 0.6 and centres -0.6, 0 and 0.6.
  return TCubeListFixture(edge, std::move(cells), -0.9f + edge / 2);
}

TCubeSet TCubeListFixture::Cubes() const { return {Xs, Ys, Zs, CubeEdge, 1}; }

bool TCubeListFixture::Filled(const TCell& cell) const {
  // Must precede the lookup, as a cell outside the box could share another's slot or overrun the
  // bitmap.
  for (int axis = 0; axis < 3; ++axis)
    if (cell[axis] < Lowest[axis] || cell[axis] > Highest[axis]) return false;
  return FilledCells[CellSlot(cell)];
}
