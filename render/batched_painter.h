#pragma once

#include <cstdint>

#include "color_triple.h"
#include "coord_array.h"
#include "face_batches.h"

// The fast counterpart of DrawCubesOneByOne and DrawCubeEdgesOneByOne: the same
// picture, drawn from face batches that are rebuilt only when the cube list
// changes. Per frame it sends only the planes whose faces look towards the
// eye. Expects the window's context to be current; leaves the fixed state and
// the model-view matrix as it found them.
class TBatchedPainter {
 public:
  // Draws cubes 1..count of the coordinate arrays filled and lit in
  // `cubeColor`, or with `filled` false only their visible edges. The batches
  // are rebuilt first when `listVersion`, `count` or `edge` differ from the
  // last build. Falls back to the per-cube drawing when the cubes are not on
  // one grid or the near plane cuts into them (then the inside of the cubes
  // shows, which the batches leave out).
  void Draw(const TCoordArray& xs, const TCoordArray& ys, const TCoordArray& zs, int count,
            long double edge, std::uint64_t listVersion, TColorTriple cubeColor, bool filled);

  // Rectangles sent in the last frame, or -1 when it used the per-cube drawing.
  int RectanglesSent() const { return LastRectanglesSent; }
  // Milliseconds the last rebuild of the batches took.
  double LastRebuildMilliseconds() const { return RebuildMilliseconds; }

 private:
  void RebuildIfStale(const TCoordArray& xs, const TCoordArray& ys, const TCoordArray& zs,
                      int count, long double edge, std::uint64_t listVersion);
  void DrawFaces(const TVertex& eye);
  void DrawEdges(const TVertex& eye);

  TFaceBatches Batches;
  bool Built = false;
  std::uint64_t BuiltVersion = 0;
  int BuiltCount = 0;
  long double BuiltEdge = 0.0L;
  double RebuildMilliseconds = 0.0;
  int LastRectanglesSent = 0;
};
