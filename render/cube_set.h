#pragma once

#include <cstdint>

#include "coord_array.h"

// The cubes a frame shows, as one value: centres 1..Count of the coordinate
// arrays, all of edge Edge. Version changes whenever the cube list does.
struct TCubeSet {
  const TCoordArray& XCoords;
  const TCoordArray& YCoords;
  const TCoordArray& ZCoords;
  int Count;
  long double Edge;
  std::uint64_t Version;
};

// True when both name the same coordinate arrays and the same list in them.
inline bool operator==(const TCubeSet& a, const TCubeSet& b) {
  return &a.XCoords == &b.XCoords && &a.YCoords == &b.YCoords && &a.ZCoords == &b.ZCoords &&
         a.Count == b.Count && a.Edge == b.Edge && a.Version == b.Version;
}
