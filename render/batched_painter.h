#pragma once

#include <GL/gl.h>

#include <array>
#include <optional>
#include <vector>

#include "color_triple.h"
#include "coverage_mask.h"
#include "cube_set.h"
#include "face_batches.h"
#include "flush_holds.h"
#include "frame_report.h"
#include "screen_projection.h"
#include "visibility_walk.h"

// The fast counterpart of DrawCubesOneByOne and DrawCubeEdgesOneByOne: the same
// picture, drawn from face batches that are rebuilt only when the cube list
// changes. Per frame it walks the cells from near to far and sends only the
// rectangles with a face that nothing drawn before hides; filled faces go out
// in parts while the walk goes on, so that the renderer's threads draw them
// meanwhile.
// Expects the window's context to be current; leaves the fixed state and the
// model-view matrix as it found them.
class TBatchedPainter {
 public:
  // Builds the batches for `cubes` unless they are already built for that
  // set, and makes room for everything a frame of them can send, so that
  // Draw never allocates. Readies the per-frame storage for a viewport of
  // width x height device pixels. Call whenever the list or the viewport
  // changes. When memory runs out std::bad_alloc leaves it and the painter
  // keeps drawing what it was prepared for before.
  void Prepare(const TCubeSet& cubes, int viewportWidth, int viewportHeight);

  // Draws the faces of the cubes that turn their front to the eye, filled and
  // lit in `cubeColor`, or with `filled` false only their visible edges.
  // Where the near plane cuts cubes open, the buried faces seen from inside
  // them are sent as well. Expects back faces to be culled. Never
  // allocates and never throws. Falls back to the per-cube drawing only when
  // Prepare has not readied this list or this viewport, when the cubes are not
  // on one grid, or when the view has no eye position.
  TFrameReport Draw(const TCubeSet& cubes, TColorTriple cubeColor, bool filled);

 private:
  // One frame's gathering and sending.
  class TFrame;

  // Room in the per-frame arrays for a frame that shows every rectangle of
  // `batches` and their edges.
  void ReserveFrameStorage(const TFaceBatches& batches);

  TFaceBatchBuilder Builder;
  TFaceBatches Batches;
  // The set the batches were built for.
  std::optional<TCubeSet> PreparedCubes;
  TVisibilityWalk Walk;

  // Storage each frame fills, kept from frame to frame so that frames never
  // allocate.
  TCoverageMask Mask;
  std::array<std::vector<TVertex>, 6> VisibleQuads;  // by normal: TFaceBatches::FaceIndex
  std::array<std::size_t, 6> QuadCornersSent{};      // how much of each has been sent
  std::vector<TVertex> VisibleLines;
  TFlushHolds FlushHolds;
};
