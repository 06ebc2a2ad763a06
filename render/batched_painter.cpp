#include "batched_painter.h"

#include <GL/gl.h>

#include <algorithm>
#include <chrono>

#include "reference_drawing.h"
#include "vertex_sending.h"

namespace {

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// How far each rectangle sent reaches past its faces, in pixels at the
// farthest of the sponge (more where it is nearer): above the 1/256 pixel to
// which the renderer snaps vertices, far below a whole pixel.
constexpr double OverlapPixels = 1.0 / 32;

// How far, in pixels, what the frame draws for a face can reach outside it,
// for the walk. Filled faces need none: the widening reaches past a face only
// over faces of the same cubes that the walk offers on their own, and the
// coverage record leaves uncovered the pixels whose centres lie within the
// renderer's snapping of vertices (1/256 pixel) of a face's edge. A line
// along an edge lights pixels up to half a pixel away, and a little more.
constexpr double FaceReachPixels = 0.0;
constexpr double EdgeReachPixels = 0.5 + 1.0 / 16;

// While the frame is still deciding, the faces found so far are sent in
// parts, so that the renderer's threads draw them while the rest is decided.
// The first part is small, so that they start soon after the frame does; each
// part after it is twice as large as the one before, up to the largest, so that
// the parts and the flushes after them stay few.
constexpr std::size_t FirstCornersSentWhileDeciding = 256;
constexpr std::size_t MostCornersSentWhileDeciding = 4096;

// Where the current context's matrices and viewport put points of the model.
TScreenProjection ReadProjection() {
  TScreenProjection::TMatrix modelView;
  TScreenProjection::TMatrix projection;
  GLint viewport[4];
  glGetFloatv(GL_MODELVIEW_MATRIX, modelView.data());
  glGetFloatv(GL_PROJECTION_MATRIX, projection.data());
  glGetIntegerv(GL_VIEWPORT, viewport);
  return {modelView, projection, viewport[2], viewport[3]};
}

}  // namespace

void TBatchedPainter::Prepare(const TCubeSet& cubes, int viewportWidth, int viewportHeight) {
  Mask.Reserve(viewportWidth, viewportHeight);
  if (PreparedCubes == cubes) return;
  // Built aside and taken over only once everything is in place: when memory
  // runs out half-way the batches of the last list are still whole.
  TFaceBatches batches;
  Builder.Build(cubes, batches);
  TVisibilityWalk walk;
  walk.Prepare(batches);
  ReserveFrameStorage(batches);
  Batches = std::move(batches);
  Walk = std::move(walk);
  PreparedCubes.emplace(cubes);
}

void TBatchedPainter::ReserveFrameStorage(const TFaceBatches& batches) {
  std::array<std::size_t, 6> quadCorners{};
  std::size_t lineEnds = 0;
  for (const TFaceTile& tile : batches.Tiles) {
    for (int direction : {-1, 1})
      if (tile.Direction != -direction)
        quadCorners[TFaceBatches::FaceIndex(tile.Axis, direction)] += 4 * tile.RectangleCount;
    for (int i = tile.FirstRectangle; i < tile.FirstRectangle + tile.RectangleCount; ++i) {
      const TGridRectangle& rectangle = batches.Rectangles[i];
      lineEnds += 2 * ((rectangle.Q1 - rectangle.Q0 + 1) + (rectangle.P1 - rectangle.P0 + 1));
    }
  }
  for (int normal = 0; normal < 6; ++normal) VisibleQuads[normal].reserve(quadCorners[normal]);
  VisibleLines.reserve(lineEnds);
}

// One frame's gathering and sending: told by the walk of each rectangle that
// shows, it adds its faces, and edges when only those are drawn, to the
// painter's arrays, and sends the filled faces in parts while the walk goes
// on, so that the renderer's threads draw them meanwhile.
class TBatchedPainter::TFrame final : public TVisibilityWalk::TListener {
 public:
  // `start`: when the frame started deciding.
  TFrame(TBatchedPainter& painter, const TScreenProjection& projection, bool withEdges,
         std::chrono::steady_clock::time_point start)
      : Painter(painter),
        Batches(painter.Batches),
        Eye(projection.Eye()),
        WithEdges(withEdges),
        Overlap(static_cast<float>(
            OverlapPixels *
            projection.UnitsPerPixelAt(projection.FarthestDepth(Batches.BoxMin, Batches.BoxMax)))),
        Sender(painter.FlushHolds),
        Start(start) {
    for (std::vector<TVertex>& quads : Painter.VisibleQuads) quads.clear();
    Painter.VisibleLines.clear();
    Painter.QuadCornersSent = {};
  }

  void RectangleShows(std::int32_t rectangle,
                      const TVisibilityWalk::TShownRectangle& seen) override;
  // Sends the faces gathered since they were last sent.
  void SendNewFaces();
  void SendEdges() {
    Sender.SendLines(Painter.VisibleLines);
    Sender.Flush();
  }
  // Time spent sending while the walk went on, and when the first part went
  // (0 when none did).
  double SendingMilliseconds() const { return SentWhileDeciding; }
  double FirstPartMilliseconds() const { return FirstPartSent; }

 private:
  // Adds the rectangle, on the plane across `axis` at `position` and looking
  // along `direction`, to what the frame sends.
  void AddRectangle(int axis, float position, int direction, const TGridRectangle& rectangle);
  void AddEdges(int axis, float position, const TGridRectangle& rectangle);

  TBatchedPainter& Painter;
  const TFaceBatches& Batches;
  const TVertex Eye;
  const bool WithEdges;
  const float Overlap;  // how far a rectangle sent reaches past its faces
  TVertexSender Sender;
  std::size_t QuadCornersWaiting = 0;  // gathered but not yet sent, all normals
  std::size_t NextPart = FirstCornersSentWhileDeciding;
  double SentWhileDeciding = 0.0;
  const std::chrono::steady_clock::time_point Start;
  double FirstPartSent = 0.0;
};

TFrameReport TBatchedPainter::Draw(const TCubeSet& cubes, TColorTriple cubeColor, bool filled) {
  TFrameReport report;
  if (cubes.Count() == 0) return report;

  const TScreenProjection projection = ReadProjection();
  if (PreparedCubes != cubes || !Batches.OnGrid || !projection.HasEye() ||
      !Mask.Fits(projection.Width(), projection.Height())) {
    report.Path = TCubeDrawing::Reference;
    DrawCubesReference(cubes, cubeColor, filled);
    return report;
  }

  glEnableClientState(GL_VERTEX_ARRAY);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  if (filled) glColor3f(cubeColor.r, cubeColor.g, cubeColor.b);
  // Deciding: the walk, less the time its listener spent sending.
  const auto start = std::chrono::steady_clock::now();
  Mask.Clear(projection.Width(), projection.Height());
  TFrame frame(*this, projection, !filled, start);
  const TVisibilityWalk::TView view = {
      .Projection = projection,
      .NearPlaneCuts = projection.NearPlaneCuts(Batches.BoxMin, Batches.BoxMax),
      .Reach = filled ? FaceReachPixels : EdgeReachPixels};
  Walk.Run(Batches, view, Mask, frame);
  report.DecidingMilliseconds = MillisecondsSince(start) - frame.SendingMilliseconds();
  report.HandingOverMilliseconds = frame.SendingMilliseconds();
  report.FirstPartMilliseconds = frame.FirstPartMilliseconds();
  for (const std::vector<TVertex>& quads : VisibleQuads)
    report.RectanglesSent += static_cast<int>(quads.size()) / 4;
  if (filled) {
    frame.SendNewFaces();
  } else {
    DrawVisibleEdges(
        cubeColor,
        [&] {
          QuadCornersSent = {};
          frame.SendNewFaces();
        },
        [&] { frame.SendEdges(); });
  }
  glDisableClientState(GL_VERTEX_ARRAY);
  return report;
}

void TBatchedPainter::TFrame::RectangleShows(std::int32_t rectangle,
                                             const TVisibilityWalk::TShownRectangle& seen) {
  AddRectangle(seen.Axis, Batches.GridLines[seen.Axis][seen.Line], seen.Direction,
               Batches.Rectangles[rectangle]);
  QuadCornersWaiting += 4;
  // Edges are drawn over faces that are all in place, so only filled faces
  // go out early.
  if (WithEdges || QuadCornersWaiting < NextPart) return;
  const auto start = std::chrono::steady_clock::now();
  if (FirstPartSent == 0.0)
    FirstPartSent = std::chrono::duration<double, std::milli>(start - Start).count();
  SendNewFaces();
  NextPart = std::min(2 * NextPart, MostCornersSentWhileDeciding);
  SentWhileDeciding += MillisecondsSince(start);
}

void TBatchedPainter::TFrame::AddRectangle(int axis, float position, int direction,
                                           const TGridRectangle& rectangle) {
  // Sent a hair larger than the faces where that cannot show: where a corner
  // of one rectangle lies on the side of another, rounding can leave a
  // sliver between the two that catches a pixel centre, which would show the
  // background through the sponge. Besides the sides marked hidden, an outer
  // edge may widen where the face turning away round it looks at the eye:
  // the widening then covers the sliver over that face.
  const int u = (axis + 1) % 3;
  const int v = (axis + 2) % 3;
  const std::vector<float>& linesU = Batches.GridLines[u];
  const std::vector<float>& linesV = Batches.GridLines[v];
  const auto widening = [&](std::uint8_t side, bool turnedFaceSeen) {
    return (rectangle.HiddenSides & side) != 0 || turnedFaceSeen ? Overlap : 0.0f;
  };
  const float p0 =
      linesU[rectangle.P0] - widening(TGridRectangle::HiddenP0, Eye[u] < linesU[rectangle.P0]);
  const float p1 =
      linesU[rectangle.P1] + widening(TGridRectangle::HiddenP1, Eye[u] > linesU[rectangle.P1]);
  const float q0 =
      linesV[rectangle.Q0] - widening(TGridRectangle::HiddenQ0, Eye[v] < linesV[rectangle.Q0]);
  const float q1 =
      linesV[rectangle.Q1] + widening(TGridRectangle::HiddenQ1, Eye[v] > linesV[rectangle.Q1]);
  // Each corner is put together whole: filled in by an axis known only at
  // run time, its coordinates went through memory, and reading it back
  // waited for the writes each time.
  const auto point = [&](float p, float q) -> TVertex {
    switch (axis) {
      case 0:
        return {position, p, q};
      case 1:
        return {q, position, p};
      default:
        return {p, q, position};
    }
  };
  // The corners run counter-clockwise seen from the side the plane's normal
  // points to; faces looking down the axis are sent the other way round, so
  // that every face sent turns its front to the eye.
  std::vector<TVertex>& quads = Painter.VisibleQuads[TFaceBatches::FaceIndex(axis, direction)];
  quads.push_back(point(p0, q0));
  if (direction > 0) {
    quads.push_back(point(p1, q0));
    quads.push_back(point(p1, q1));
    quads.push_back(point(p0, q1));
  } else {
    quads.push_back(point(p0, q1));
    quads.push_back(point(p1, q1));
    quads.push_back(point(p1, q0));
  }
  if (WithEdges) AddEdges(axis, position, rectangle);
}

// Every cube edge on the rectangle: the grid lines it spans, across and along.
void TBatchedPainter::TFrame::AddEdges(int axis, float position, const TGridRectangle& rectangle) {
  std::vector<TVertex>& lines = Painter.VisibleLines;
  for (int q = rectangle.Q0; q <= rectangle.Q1; ++q) {
    lines.push_back(Batches.PointAt(axis, position, rectangle.P0, q));
    lines.push_back(Batches.PointAt(axis, position, rectangle.P1, q));
  }
  for (int p = rectangle.P0; p <= rectangle.P1; ++p) {
    lines.push_back(Batches.PointAt(axis, position, p, rectangle.Q0));
    lines.push_back(Batches.PointAt(axis, position, p, rectangle.Q1));
  }
}

void TBatchedPainter::TFrame::SendNewFaces() {
  for (int axis = 0; axis < 3; ++axis) {
    for (int direction : {-1, 1}) {
      const int face = TFaceBatches::FaceIndex(axis, direction);
      const std::vector<TVertex>& quads = Painter.VisibleQuads[face];
      std::size_t& sent = Painter.QuadCornersSent[face];
      if (sent == quads.size()) continue;
      GLfloat normal[3] = {0.0f, 0.0f, 0.0f};
      normal[axis] = static_cast<GLfloat>(direction);
      glNormal3fv(normal);
      Sender.SendQuads(quads, sent);
      sent = quads.size();
    }
  }
  Sender.Flush();
  QuadCornersWaiting = 0;
}
