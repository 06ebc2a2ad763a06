#pragma once

#include <array>
#include <vector>

#include "coord_array.h"

// Drawing data that depends on the cube list alone, built when the list
// changes rather than every frame. It holds what a person can see of the solid
// the cubes make up: the faces not buried between two cubes, gathered into
// rectangles on the axis-aligned planes they lie in, and the cube edges lying
// on those faces, joined into straight runs. Knows nothing of OpenGL.

using TVertex = std::array<float, 3>;

// One axis-aligned plane of faces sharing an outward normal.
struct TFacePlane {
  int Axis = 0;             // 0 = x, 1 = y, 2 = z
  int Direction = 1;        // +1 or -1: the outward normal points this way along Axis
  float Position = 0.0f;    // coordinate of the plane along Axis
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
  // Planes of one normal are consecutive, by ascending Position.
  std::vector<TFacePlane> Planes;
  std::vector<TVertex> QuadVertices;
  std::vector<TVertex> LineVertices;
};

// Replaces the contents of `batches` with the data for cubes 1..count of the
// coordinate arrays, all of edge `edge` (narrowed to single, as the per-cube
// drawing does). Every face of a cube that has no cube next to it is covered by
// a rectangle of its plane; a rectangle may also reach over faces buried
// inside the solid, which no eye outside the solid can see, so that it covers
// more at once. Every edge of such a face lies on a line run of its plane.
// Storage is reused from one build to the next.
void BuildFaceBatches(const TCoordArray& xs, const TCoordArray& ys, const TCoordArray& zs,
                      int count, long double edge, TFaceBatches& batches);
