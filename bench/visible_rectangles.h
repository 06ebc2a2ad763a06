#pragma once

#include "cube_set.h"
#include "face_batches.h"

// Counts, exactly and apart from the frame path, the rectangles of the face
// batches a view really shows: it draws every rectangle, outer and buried,
// with back faces culled and the depth test on, each in a colour of its own,
// into the current context with its current matrices and viewport, and counts
// the colours that reach a pixel. Leaves the back buffer holding that picture
// and the fixed state as it found it.
class TVisibleRectangleCounter {
 public:
  // Builds the batches of `cubes`, as the frame path builds its own.
  void Prepare(const TCubeSet& cubes);
  int CountInCurrentView();

 private:
  TFaceBatchBuilder Builder;
  TFaceBatches Batches;
};
