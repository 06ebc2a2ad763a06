#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "color_triple.h"
#include "coord_array.h"
#include "face_batches.h"
#include "frame_report.h"
#include "occlusion_buffer.h"
#include "screen_projection.h"

// The fast counterpart of DrawCubesOneByOne and DrawCubeEdgesOneByOne: the same
// picture, drawn from face batches that are rebuilt only when the cube list
// changes. Per frame it walks the tiles that face the eye from near to far and
// sends only the rectangles that something already drawn does not hide.
// Expects the window's context to be current; leaves the fixed state and the
// model-view matrix as it found them.
class TBatchedPainter {
 public:
  // Builds the batches for cubes 1..count of the coordinate arrays unless they
  // are built already for this `listVersion`, `count` and `edge`. Returns true
  // when it built.
  bool Prepare(const TCoordArray& xs, const TCoordArray& ys, const TCoordArray& zs, int count,
               long double edge, std::uint64_t listVersion);

  // Draws cubes 1..count of the coordinate arrays filled and lit in
  // `cubeColor`, or with `filled` false only their visible edges. Prepares the
  // batches first when they are stale. Falls back to the per-cube drawing when
  // the cubes are not on one grid or the near plane cuts into them (then the
  // inside of the cubes shows, which the batches leave out).
  TFrameReport Draw(const TCoordArray& xs, const TCoordArray& ys, const TCoordArray& zs, int count,
                    long double edge, std::uint64_t listVersion, TColorTriple cubeColor,
                    bool filled);

 private:
  // Fills the per-frame arrays with what the current view can show.
  void GatherVisible(bool withEdges);
  void AddEdges(const TFaceTile& tile, const TGridRectangle& rectangle);
  void SendFaces();
  void SendEdges();

  TFaceBatchBuilder Builder;
  TFaceBatches Batches;
  bool Built = false;
  std::uint64_t BuiltVersion = 0;
  int BuiltCount = 0;
  long double BuiltEdge = 0.0L;

  // Per frame; their storage lasts from frame to frame.
  TScreenProjection Projection;
  TOcclusionBuffer Occlusion;
  std::vector<std::pair<float, int>> FacingTiles;    // depth of the centre, tile
  std::array<std::vector<TVertex>, 6> VisibleQuads;  // by normal: axis * 2 + (direction > 0)
  std::vector<TVertex> VisibleLines;
};
