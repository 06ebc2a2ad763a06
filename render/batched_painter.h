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
  // Builds the batches for cubes 1..count of the coordinate arrays, all of
  // edge `edge`, unless they are already built for this `listVersion`, count
  // and edge, and makes room for everything a frame of them can send, so that
  // Draw never allocates. Readies the per-frame storage for a viewport of
  // width x height device pixels. Call whenever the list or the viewport
  // changes. When memory runs out std::bad_alloc leaves it and the painter
  // keeps drawing what it was prepared for before.
  void Prepare(const TCoordArray& xs, const TCoordArray& ys, const TCoordArray& zs, int count,
               long double edge, std::uint64_t listVersion, int viewportWidth, int viewportHeight);

  // Draws cubes 1..count of the coordinate arrays filled and lit in
  // `cubeColor`, or with `filled` false only their visible edges. Never
  // allocates and never throws. Falls back to the per-cube drawing when
  // Prepare has not readied this list or this viewport, when the cubes are not
  // on one grid, or when the near plane cuts into them (then the inside of the
  // cubes shows, which the batches leave out).
  TFrameReport Draw(const TCoordArray& xs, const TCoordArray& ys, const TCoordArray& zs, int count,
                    long double edge, std::uint64_t listVersion, TColorTriple cubeColor,
                    bool filled);

 private:
  bool PreparedFor(int count, long double edge, std::uint64_t listVersion) const;
  // Room in the per-frame arrays for a frame that shows every rectangle of
  // `batches`, and their edges.
  void ReserveFrameStorage(const TFaceBatches& batches);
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
