#include "frame_painter.h"

#include <GL/gl.h>

#include "reference_drawing.h"

namespace {

void ClearFrame(TColorTriple backColor) {
  glClearColor(backColor.r, backColor.g, backColor.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void ApplyZoom(long double& zoomFactor) {
  const auto scale = static_cast<GLfloat>(zoomFactor);
  glScalef(scale, scale, scale);
  zoomFactor = 1.0L;
}

}  // namespace

void TFramePainter::PrepareCubeList(const TCubeSet& cubes, int viewportWidth, int viewportHeight) {
  Batched.Prepare(cubes, viewportWidth, viewportHeight);
}

TFrameReport TFramePainter::Paint(const TFrameInput& input) {
  ClearFrame(input.BackColor);
  ApplyZoom(input.ZoomFactor);
  if (input.Drawing == TCubeDrawing::Reference) {
    DrawCubesReference(input.Cubes, input.CubeColor, input.Filled);
    return {.Path = TCubeDrawing::Reference};
  }
  return Batched.Draw(input.Cubes, input.CubeColor, input.Filled);
}
