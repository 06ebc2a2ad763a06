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
  Batched.Prepare(cubes.XCoords, cubes.YCoords, cubes.ZCoords, cubes.Count, cubes.Edge,
                  cubes.Version, viewportWidth, viewportHeight);
}

TFrameReport TFramePainter::Paint(const TFrameInput& input) {
  const TCubeSet& cubes = input.Cubes;
  ClearFrame(input.BackColor);
  ApplyZoom(input.ZoomFactor);
  if (input.Drawing == TCubeDrawing::Reference) {
    DrawCubesReference(cubes.XCoords, cubes.YCoords, cubes.ZCoords, cubes.Count, cubes.Edge,
                       input.CubeColor, input.Filled);
    return {.Path = TCubeDrawing::Reference};
  }
  return Batched.Draw(cubes.XCoords, cubes.YCoords, cubes.ZCoords, cubes.Count, cubes.Edge,
                      cubes.Version, input.CubeColor, input.Filled);
}
