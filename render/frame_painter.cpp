#include "frame_painter.h"

#include <GL/gl.h>

#include "reference_drawing.h"

namespace {

void ClearFrame(TColorTriple backColor) {
  glClearColor(backColor.r, backColor.g, backColor.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void ApplyZoom(long double zoomFactor) {
  const auto scale = static_cast<GLfloat>(zoomFactor);
  glScalef(scale, scale, scale);
}

}  // namespace

void TFramePainter::PrepareCubeList(const TCubeSet& cubes, int viewportWidth, int viewportHeight) {
  Batched.Prepare(cubes, viewportWidth, viewportHeight);
}

TFrameReport TFramePainter::Paint(const TFrameInput& input) {
  ClearFrame(input.BackColor);
  ApplyZoom(input.ZoomFactor);
  // A face seen from behind lies inside a cube, or on a face turned towards
  // the eye; where the near plane cuts a cube open, culling shows the faces
  // its neighbours turn towards its inside instead of both faces of each
  // pair of touching cubes fighting over the depth test.
  glEnable(GL_CULL_FACE);
  TFrameReport report{.Path = TCubeDrawing::Reference};
  if (input.Drawing == TCubeDrawing::Reference) {
    DrawCubesReference(input.Cubes, input.CubeColor, input.Filled);
  } else {
    report = Batched.Draw(input.Cubes, input.CubeColor, input.Filled);
  }
  glDisable(GL_CULL_FACE);
  return report;
}
