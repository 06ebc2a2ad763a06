#include "visible_rectangles.h"

#include <GL/gl.h>

#include <vector>

void TVisibleRectangleCounter::Prepare(const TCubeSet& cubes) { Builder.Build(cubes, Batches); }

namespace {

// Rectangle number `id`, from 0, as a colour no other rectangle has; black,
// the background, is none of them.
void UseIdColor(int id) {
  const int colour = id + 1;
  glColor3ub(static_cast<GLubyte>(colour >> 16), static_cast<GLubyte>(colour >> 8),
             static_cast<GLubyte>(colour));
}

}  // namespace

int TVisibleRectangleCounter::CountInCurrentView() {
  if (!Batches.OnGrid) return 0;
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT);
  glDisable(GL_LIGHTING);
  glDisable(GL_DITHER);
  glEnable(GL_CULL_FACE);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glBegin(GL_QUADS);
  for (const TFaceTile& tile : Batches.Tiles) {
    for (int i = tile.FirstRectangle; i < tile.FirstRectangle + tile.RectangleCount; ++i) {
      UseIdColor(i);
      const auto corners = Batches.Corners(tile.Axis, tile.Position, Batches.Rectangles[i]);
      // Counter-clockwise seen from the side the face looks to; buried
      // faces look both ways.
      if (tile.Direction >= 0)
        for (int corner : {0, 1, 2, 3}) glVertex3fv(corners[corner].data());
      if (tile.Direction <= 0)
        for (int corner : {0, 3, 2, 1}) glVertex3fv(corners[corner].data());
    }
  }
  glEnd();
  glPopAttrib();

  std::vector<GLubyte> pixels(static_cast<std::size_t>(viewport[2]) * viewport[3] * 4);
  glReadPixels(viewport[0], viewport[1], viewport[2], viewport[3], GL_RGBA, GL_UNSIGNED_BYTE,
               pixels.data());
  std::vector<bool> seen(Batches.Rectangles.size(), false);
  int visible = 0;
  for (std::size_t pixel = 0; pixel < pixels.size(); pixel += 4) {
    const int colour = pixels[pixel] << 16 | pixels[pixel + 1] << 8 | pixels[pixel + 2];
    if (colour == 0 || colour > static_cast<int>(seen.size()) || seen[colour - 1]) continue;
    seen[colour - 1] = true;
    ++visible;
  }
  return visible;
}
