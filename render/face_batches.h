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
  TVertex Low{};          // opposite corners of the tile's rectangles' bounds
  TVertex High{};
  int FirstQuadVertex = 0;  // rectangles, four vertices each, in QuadVertices
  int QuadVertexCount = 0;
  int FirstLineVertex = 0;  // edge runs, two vertices each, in LineVertices
  int LineVertexCount = 0;
};

struct TFaceBatches {
  // False when the cubes do not sit on one grid spaced by their edge; then
  // nothing else is filled in and only the per-cube drawing can show them.
  bool OnGrid = false;
  // The box holding every cube.
  TVertex BoxMin{};
  TVertex BoxMax{};
  std::vector<TFaceTile> Tiles;
  std::vector<TVertex> QuadVertices;
  std::vector<TVertex> LineVertices;
};

// Replaces the contents of `batches` with the data for cubes 1..count of the
// coordinate arrays, all of edge `edge` (narrowed to single, as the per-cube
// drawing does). Every face of a cube that has no cube next to it is covered by
// exactly one rectangle of its tile, and every edge of such a face lies on a
// line run of that tile. Storage is reused from one build to the next.
void BuildFaceBatches(const TCoordArray& xs, const TCoordArray& ys, const TCoordArray& zs,
                      int count, long double edge, TFaceBatches& batches);
