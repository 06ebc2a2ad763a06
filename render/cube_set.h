#pragma once

#include <cstdint>
#include <span>

// The cubes a frame shows, as one value: the centre of cube i, 0 <= i <
// Count(), is (XCoords[i], YCoords[i], ZCoords[i]), every cube of edge Edge.
// The three spans have the same length. Version changes whenever the cube
// list does.
struct TCubeSet {
  std::span<const float> XCoords;
  std::span<const float> YCoords;
  std::span<const float> ZCoords;
  long double Edge;
  std::uint64_t Version;

  int Count() const { return static_cast<int>(XCoords.size()); }
};

// True when both name the same coordinates and the same list in them.
inline bool operator==(const TCubeSet& a, const TCubeSet& b) {
  return a.XCoords.data() == b.XCoords.data() && a.YCoords.data() == b.YCoords.data() &&
         a.ZCoords.data() == b.ZCoords.data() && a.Count() == b.Count() && a.Edge == b.Edge &&
         a.Version == b.Version;
}
