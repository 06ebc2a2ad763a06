#pragma once

#include <array>
#include <vector>

#include "cube_set.h"
#include "face_batches.h"
#include "flush_holds.h"

// Counts, exactly and apart from the frame path, the rectangles of the face
// batches a view really shows: it draws every rectangle, outer and buried,
// with back faces culled and the depth test on, each side in a colour of its
// own, into the current context with its current matrices and viewport, and
// counts the rectangles whose colours reach a pixel. Leaves the back buffer
// holding that picture and the fixed state as it found it.
class TVisibleRectangleCounter {
 public:
  // Builds the batches of `cubes`, as the frame path builds its own.
  void Prepare(const TCubeSet& cubes);
  int CountInCurrentView();

  // What the renderer alone needs for the view last counted: a frame that
  // clears the buffers and draws, lit and sent as the frame sends them, only
  // the sides of rectangles that view shows, with nothing to decide. No frame
  // that sends whole rectangles can be drawn faster. Leaves that picture in
  // the back buffer and the fixed state as it found it.
  double ShownOnlyMilliseconds();

 private:
  // Fills ShownQuads from SideSeen.
  void GatherShownSides();

  TFaceBatchBuilder Builder;
  TFaceBatches Batches;
  // Per side of each rectangle (rectangle * 2 + 1 for the side its plane's
  // normal points to): whether the view last counted shows it.
  std::vector<bool> SideSeen;
  std::array<std::vector<TVertex>, 6> ShownQuads;  // by normal: TFaceBatches::FaceIndex
  TFlushHolds FlushHolds;
};
