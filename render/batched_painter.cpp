#include "batched_painter.h"

#include <GL/gl.h>

#include <algorithm>
#include <chrono>

#include "reference_drawing.h"

namespace {

bool FacesEye(const TFaceTile& tile, const TVertex& eye) {
  return tile.Direction * (eye[tile.Axis] - tile.Position) > 0.0f;
}

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

int NormalIndex(int axis, int direction) { return axis * 2 + (direction > 0 ? 1 : 0); }

// The four corners of the tile's bounds, in order around it.
std::array<TVertex, 4> TileCorners(const TFaceTile& tile) {
  const int u = (tile.Axis + 1) % 3;
  TVertex second = tile.Low;
  second[u] = tile.High[u];
  TVertex fourth = tile.High;
  fourth[u] = tile.Low[u];
  return {tile.Low, second, tile.High, fourth};
}

}  // namespace

void TBatchedPainter::Prepare(const TCoordArray& xs, const TCoordArray& ys, const TCoordArray& zs,
                              int count, long double edge, std::uint64_t listVersion,
                              int viewportWidth, int viewportHeight) {
  Occlusion.Reserve(viewportWidth, viewportHeight);
  if (PreparedFor(count, edge, listVersion)) return;
  // Built aside and taken over only once everything is in place: when memory
  // runs out half-way the batches of the last list are still whole.
  TFaceBatches batches;
  Builder.Build(xs, ys, zs, count, edge, batches);
  ReserveFrameStorage(batches);
  Batches = std::move(batches);
  Built = true;
  BuiltVersion = listVersion;
  BuiltCount = count;
  BuiltEdge = edge;
}

bool TBatchedPainter::PreparedFor(int count, long double edge, std::uint64_t listVersion) const {
  return Built && listVersion == BuiltVersion && count == BuiltCount && edge == BuiltEdge;
}

void TBatchedPainter::ReserveFrameStorage(const TFaceBatches& batches) {
  std::array<std::size_t, 6> quadCorners{};
  std::size_t lineEnds = 0;
  for (const TFaceTile& tile : batches.Tiles) {
    quadCorners[NormalIndex(tile.Axis, tile.Direction)] += 4 * tile.RectangleCount;
    for (int i = tile.FirstRectangle; i < tile.FirstRectangle + tile.RectangleCount; ++i) {
      const TGridRectangle& rectangle = batches.Rectangles[i];
      lineEnds += 2 * ((rectangle.Q1 - rectangle.Q0 + 1) + (rectangle.P1 - rectangle.P0 + 1));
    }
  }
  FacingTiles.reserve(batches.Tiles.size());
  for (int normal = 0; normal < 6; ++normal) VisibleQuads[normal].reserve(quadCorners[normal]);
  VisibleLines.reserve(lineEnds);
}

TFrameReport TBatchedPainter::Draw(const TCoordArray& xs, const TCoordArray& ys,
                                   const TCoordArray& zs, int count, long double edge,
                                   std::uint64_t listVersion, TColorTriple cubeColor, bool filled) {
  TFrameReport report;
  if (count == 0) return report;

  if (!PreparedFor(count, edge, listVersion) || !Batches.OnGrid || !Projection.ReadFromContext() ||
      !Occlusion.Fits(Projection.Width(), Projection.Height()) ||
      Projection.NearPlaneCuts(Batches.BoxMin, Batches.BoxMax)) {
    report.Path = TCubeDrawing::Reference;
    DrawCubesReference(xs, ys, zs, count, edge, cubeColor, filled);
    return report;
  }

  const auto start = std::chrono::steady_clock::now();
  GatherVisible(!filled);
  report.DecidingMilliseconds = MillisecondsSince(start);
  for (const std::vector<TVertex>& quads : VisibleQuads)
    report.RectanglesSent += static_cast<int>(quads.size()) / 4;
  glEnableClientState(GL_VERTEX_ARRAY);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  if (filled) {
    glColor3f(cubeColor.r, cubeColor.g, cubeColor.b);
    SendFaces();
  } else {
    DrawVisibleEdges(
        cubeColor, [this] { SendFaces(); }, [this] { SendEdges(); });
  }
  glDisableClientState(GL_VERTEX_ARRAY);
  return report;
}

void TBatchedPainter::GatherVisible(bool withEdges) {
  const TVertex& eye = Projection.Eye();
  FacingTiles.clear();
  for (int i = 0; i < static_cast<int>(Batches.Tiles.size()); ++i) {
    const TFaceTile& tile = Batches.Tiles[i];
    if (!FacesEye(tile, eye)) continue;
    TVertex centre{};
    for (int axis = 0; axis < 3; ++axis) centre[axis] = (tile.Low[axis] + tile.High[axis]) / 2;
    FacingTiles.emplace_back(Projection.Project(centre).Depth, i);
  }
  // Near to far, so that what is drawn first can hide what comes after.
  std::sort(FacingTiles.begin(), FacingTiles.end());

  Occlusion.Clear(Projection.Width(), Projection.Height());
  for (std::vector<TVertex>& quads : VisibleQuads) quads.clear();
  VisibleLines.clear();
  TOcclusionBuffer::TQuad quad;
  for (const auto& [depth, index] : FacingTiles) {
    const TFaceTile& tile = Batches.Tiles[index];
    const std::array<TVertex, 4> tileCorners = TileCorners(tile);
    for (int i = 0; i < 4; ++i) quad[i] = Projection.Project(tileCorners[i]);
    if (Occlusion.Hidden(quad)) continue;

    std::vector<TVertex>& quads = VisibleQuads[NormalIndex(tile.Axis, tile.Direction)];
    for (int i = tile.FirstRectangle; i < tile.FirstRectangle + tile.RectangleCount; ++i) {
      const TGridRectangle& rectangle = Batches.Rectangles[i];
      const TVertex corners[4] = {Batches.PointAt(tile, rectangle.P0, rectangle.Q0),
                                  Batches.PointAt(tile, rectangle.P1, rectangle.Q0),
                                  Batches.PointAt(tile, rectangle.P1, rectangle.Q1),
                                  Batches.PointAt(tile, rectangle.P0, rectangle.Q1)};
      bool beyondFar = false;
      for (int corner = 0; corner < 4; ++corner) {
        quad[corner] = Projection.Project(corners[corner]);
        beyondFar = beyondFar || quad[corner].BeyondFar;
      }
      if (Occlusion.Hidden(quad)) continue;
      quads.insert(quads.end(), corners, corners + 4);
      if (withEdges) AddEdges(tile, rectangle);
      // What the far plane clips away hides nothing.
      if (!beyondFar) Occlusion.Cover(quad);
    }
  }
}

// Every cube edge on the rectangle: the grid lines it spans, across and along.
void TBatchedPainter::AddEdges(const TFaceTile& tile, const TGridRectangle& rectangle) {
  for (int q = rectangle.Q0; q <= rectangle.Q1; ++q) {
    VisibleLines.push_back(Batches.PointAt(tile, rectangle.P0, q));
    VisibleLines.push_back(Batches.PointAt(tile, rectangle.P1, q));
  }
  for (int p = rectangle.P0; p <= rectangle.P1; ++p) {
    VisibleLines.push_back(Batches.PointAt(tile, p, rectangle.Q0));
    VisibleLines.push_back(Batches.PointAt(tile, p, rectangle.Q1));
  }
}

void TBatchedPainter::SendFaces() {
  for (int axis = 0; axis < 3; ++axis) {
    for (int direction : {-1, 1}) {
      const std::vector<TVertex>& quads = VisibleQuads[NormalIndex(axis, direction)];
      if (quads.empty()) continue;
      GLfloat normal[3] = {0.0f, 0.0f, 0.0f};
      normal[axis] = static_cast<GLfloat>(direction);
      glNormal3fv(normal);
      glVertexPointer(3, GL_FLOAT, 0, quads.data());
      glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(quads.size()));
    }
  }
}

void TBatchedPainter::SendEdges() {
  glVertexPointer(3, GL_FLOAT, 0, VisibleLines.data());
  glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(VisibleLines.size()));
}
