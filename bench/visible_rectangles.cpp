/*
 * Finds which sides of the batched rectangles reach a pixel in the current view, and times a frame
 * made of those sides alone. Prepare has to come first, since it fills the batches that the count
 * walks. The count draws sides in identifying colours, reads the pixels back into SideSeen, and
 * has GatherShownSides sort the seen sides into ShownQuads by normal. The timing then draws
 * ShownQuads, so it belongs to the last view counted.
 */
#include "visible_rectangles.h"

#include <GL/gl.h>

#include <QElapsedTimer>

#include "vertex_sending.h"

void TVisibleRectangleCounter::Prepare(const TCubeSet& cubes) { Builder.Build(cubes, Batches); }

namespace {

// Side number `id`, from 0, as a colour no other side has; black, the
// background, is none of them.
void UseIdColor(int id) {
  // Adding 1 keeps side 0 off black. Id 255 becomes 256, sent as (0, 1, 0). Ids stay distinct
  // while id + 1 fits in 24 bits.
  const int colour = id + 1;
  glColor3ub(static_cast<GLubyte>(colour >> 16), static_cast<GLubyte>(colour >> 8),
             static_cast<GLubyte>(colour));
}

// The corners counter-clockwise seen from the side the plane's normal points
// to, and the other way round for the other side.
constexpr int UpOrder[4] = {0, 1, 2, 3};
// Starts at the same corner but winds backwards, so culling drops whichever side faces away.
constexpr int DownOrder[4] = {0, 3, 2, 1};

}  // namespace

int TVisibleRectangleCounter::CountInCurrentView() {
  if (!Batches.OnGrid) return 0;
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT);
  // Lighting would replace the identifying colours and dithering could shift their low bits;
  // either would make the read-back name a wrong side.
  glDisable(GL_LIGHTING);
  glDisable(GL_DITHER);
  glEnable(GL_CULL_FACE);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glBegin(GL_QUADS);
  for (const TFaceTile& tile : Batches.Tiles) {
    for (int i = tile.FirstRectangle; i < tile.FirstRectangle + tile.RectangleCount; ++i) {
      const auto corners = Batches.Corners(tile.Axis, tile.Position, Batches.Rectangles[i]);
      // Buried faces look both ways.
      for (int direction : {-1, 1}) {
        // A tile with Direction 1 skips -1 and one with -1 skips 1; Direction 0 matches neither,
        // so both sides are drawn.
        if (tile.Direction == -direction) continue;
        // The upper side of rectangle 3 gets id 7 and colour 8; reading back 8 sets SideSeen[7],
        // and 7 / 2 is rectangle 3 again.
        UseIdColor(i * 2 + (direction > 0 ? 1 : 0));
        for (int corner : direction > 0 ? UpOrder : DownOrder) glVertex3fv(corners[corner].data());
      }
    }
  }
  glEnd();
  glPopAttrib();

  // Four bytes a pixel keep rows a multiple of four, so the default pack alignment adds no
  // padding.
  std::vector<GLubyte> pixels(static_cast<std::size_t>(viewport[2]) * viewport[3] * 4);
  glReadPixels(viewport[0], viewport[1], viewport[2], viewport[3], GL_RGBA, GL_UNSIGNED_BYTE,
               pixels.data());
  SideSeen.assign(Batches.Rectangles.size() * 2, false);
  for (std::size_t pixel = 0; pixel < pixels.size(); pixel += 4) {
    const int colour = pixels[pixel] << 16 | pixels[pixel + 1] << 8 | pixels[pixel + 2];
    if (colour != 0 && colour <= static_cast<int>(SideSeen.size())) SideSeen[colour - 1] = true;
  }
  GatherShownSides();
  int visible = 0;
  for (std::size_t rectangle = 0; rectangle < Batches.Rectangles.size(); ++rectangle)
    if (SideSeen[rectangle * 2] || SideSeen[rectangle * 2 + 1]) ++visible;
  return visible;
}

// Repeats the counting walk with the same side numbers. Tile.Direction needs no test here: a side
// that was never drawn has no colour in the picture, so its flag stays false.
void TVisibleRectangleCounter::GatherShownSides() {
  for (std::vector<TVertex>& quads : ShownQuads) quads.clear();
  for (const TFaceTile& tile : Batches.Tiles) {
    for (int i = tile.FirstRectangle; i < tile.FirstRectangle + tile.RectangleCount; ++i) {
      const auto corners = Batches.Corners(tile.Axis, tile.Position, Batches.Rectangles[i]);
      for (int direction : {-1, 1}) {
        const int side = direction > 0 ? 1 : 0;
        if (!SideSeen[i * 2 + side]) continue;
        for (int corner : direction > 0 ? UpOrder : DownOrder)
          ShownQuads[TFaceBatches::FaceIndex(tile.Axis, direction)].push_back(corners[corner]);
      }
    }
  }
}

double TVisibleRectangleCounter::ShownOnlyMilliseconds() {
  glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);
  glEnable(GL_CULL_FACE);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glEnableClientState(GL_VERTEX_ARRAY);
  QElapsedTimer timer;
  timer.start();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  TVertexSender sender(FlushHolds);
  for (int normal = 0; normal < 6; ++normal) {
    GLfloat vector[3] = {0.0f, 0.0f, 0.0f};
    // Normal 3 gives axis 1 and +1, that is (0, 1, 0), matching the group's place in ShownQuads.
    vector[normal / 2] = normal % 2 ? 1.0f : -1.0f;
    glNormal3fv(vector);
    sender.SendQuads(ShownQuads[normal]);
  }
  sender.Flush();
  // Waits until the drawing is done, so the time covers more than handing over the commands.
  glFinish();
  const double milliseconds = static_cast<double>(timer.nsecsElapsed()) / 1e6;
  glDisableClientState(GL_VERTEX_ARRAY);
  glPopAttrib();
  return milliseconds;
}
