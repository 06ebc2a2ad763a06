#pragma once

#include "batched_painter.h"
#include "color_triple.h"
#include "cube_set.h"
#include "frame_report.h"

// Everything one frame is painted from.
struct TFrameInput {
  TCubeSet Cubes;
  TColorTriple BackColor;
  TColorTriple CubeColor;
  // True draws filled, lit cubes; false only the edges a solid sponge shows.
  bool Filled;
  // Pending zoom factor, folded into the view by the frame.
  long double ZoomFactor;
  TCubeDrawing Drawing;
};

// Paints whole frames of the sponge into the current OpenGL context.
class TFramePainter {
 public:
  // Builds the drawing data for `cubes` unless it is already built for that
  // list, and readies the per-frame storage for a viewport of width x height
  // device pixels, so that frames never allocate. Call whenever the list or
  // the viewport changes. When memory runs out std::bad_alloc leaves it and
  // the frames go on drawing what was prepared before.
  void PrepareCubeList(const TCubeSet& cubes, int viewportWidth, int viewportHeight);

  // Clears to the background colour, multiplies the pending zoom onto the
  // model-view matrix as one uniform scale (it stays there, so zoom
  // accumulates until the next view set-up), then draws the cubes. Leaves the model-view matrix
  // stack as deep as it found it. Never allocates; a list that was not prepared is drawn cube by
  // cube.
  TFrameReport Paint(const TFrameInput& input);

 private:
  TBatchedPainter Batched;
};
