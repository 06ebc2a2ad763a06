#pragma once

#include <array>
#include <vector>

#include "coord_array.h"

// Drawing data that depends on the cube list alone, built when the list
// changes rather than every frame. It holds what a person can see of the solid
// the cubes make up: the faces not buried between two cubes, gathered into
// rectangles on the axis-aligned planes they lie in, and the cube edges lying
// on those faces, joined into straight runs. Each plane is cut into square
// tiles so that a frame can leave out the parts it finds hidden. Knows nothing
// of OpenGL.

using TVertex = std::array<float, 3>;

// A square piece of one axis-aligned plane, with the faces in it that share an
// outward normal.
struct TFaceTile {
  int Axis = 0;           // 0 = x, 1 = y, 2 = z
  int Direction = 1;      // +1 or -1: the outward normal points this way along Axis
  float Position = 0.0f;  // coordinate of the plane along Axis
  TVertex Low{};          // opposite corners of the tile
  TVertex High{};
  int FirstRectangle = 0;  // in Rectangles
  int RectangleCount = 0;
  int FirstEdgeRun = 0;  // in EdgeRuns
  int EdgeRunCount = 0;
};

// A rectangle on a tile's plane between grid lines P0..P1 along the plane's
// first axis (Axis + 1 mod 3) and Q0..Q1 along its second (Axis + 2 mod 3). An
// edge run is a rectangle without width: P0 == P1 or Q0 == Q1.
struct TGridRectangle {
  int P0, Q0, P1, Q1;
};

struct TFaceBatches {
  // False when the cubes do not sit on one grid spaced by their edge; then
  // nothing else is filled in and only the per-cube drawing can show them.
  bool OnGrid = false;
  // The box holding every cube.
  TVertex BoxMin{};
  TVertex BoxMax{};
  std::vector<TFaceTile> Tiles;
  std::vector<TGridRectangle> Rectangles;
  std::vector<TGridRectangle> EdgeRuns;
  // Coordinates of the grid lines along each axis, where the cube faces lie.
  std::array<std::vector<float>, 3> GridLines;

  // The point of the tile's plane where grid lines p and q cross.
  TVertex PointAt(const TFaceTile& tile, int p, int q) const {
    TVertex point{};
    point[tile.Axis] = tile.Position;
    point[(tile.Axis + 1) % 3] = GridLines[(tile.Axis + 1) % 3][p];
    point[(tile.Axis + 2) % 3] = GridLines[(tile.Axis + 2) % 3][q];
    return point;
  }
};

// Replaces the contents of `batches` with the data for cubes 1..count of the
// coordinate arrays, all of edge `edge` (narrowed to single, as the per-cube
// drawing does). Every face of a cube that has no cube next to it is covered by
// exactly one rectangle of its tile, and every edge of such a face lies on a
// line run of that tile. Storage is reused from one build to the next.
void BuildFaceBatches(const TCoordArray& xs, const TCoordArray& ys, const TCoordArray& zs,
                      int count, long double edge, TFaceBatches& batches);
