#pragma once

#include <array>
#include <vector>

#include "cube_set.h"

// A cube list small enough to check by hand, for the drawing core's tests:
// cubes of one edge on a grid, cube (x, y, z) centred at Edge * (x, y, z)
// plus an offset that is the same for all.
class TCubeListFixture {
 public:
  using TCell = std::array<int, 3>;

  // Cubes of edge `edge` in `cells` (no cell twice, at least one), the
  // centre of the lowest cell along each axis at `low` on it.
  TCubeListFixture(float edge, std::vector<TCell> cells, float low = 0.0f);
  // The Menger sponge of `level` refinements, 20^level cubes filling the box
  // from -0.9 to 0.9 along each axis, as the program shows it; its cells are
  // numbered from 0 along each axis.
  static TCubeListFixture Sponge(int level);

  // The list as the frame receives it; valid while the fixture lives.
  TCubeSet Cubes() const;
  const std::vector<TCell>& Cells() const { return CellList; }
  bool Filled(const TCell& cell) const;
  float Edge() const { return CubeEdge; }

 private:
  std::size_t CellSlot(const TCell& cell) const;

  float CubeEdge;
  std::vector<TCell> CellList;
  TCell Lowest{};
  TCell Highest{};
  std::vector<bool> FilledCells;  // over the box from Lowest to Highest
  std::vector<float> Xs, Ys, Zs;
};
