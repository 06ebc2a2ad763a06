#include "batched_painter.h"

#include <GL/gl.h>

#include <chrono>
#include <cmath>

#include "frame_painter.h"

namespace {

using TMatrix = std::array<GLfloat, 16>;  // columns first, as OpenGL keeps it
using TPoint = std::array<double, 4>;

TMatrix CurrentMatrix(GLenum query) {
  TMatrix matrix{};
  glGetFloatv(query, matrix.data());
  return matrix;
}

TPoint Transformed(const TMatrix& matrix, const TPoint& point) {
  TPoint result{};
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column)
      result[row] += matrix[column * 4 + row] * point[column];
  return result;
}

double Determinant(const TPoint& a, const TPoint& b, const TPoint& c) {
  return a[0] * (b[1] * c[2] - b[2] * c[1]) - b[0] * (a[1] * c[2] - a[2] * c[1]) +
         c[0] * (a[1] * b[2] - a[2] * b[1]);
}

// The eye in model coordinates: the point the model-view matrix takes to the
// origin, by Cramer's rule. False when the matrix has no inverse.
bool EyeInModel(const TMatrix& modelView, TVertex& eye) {
  const TPoint columns[3] = {
      {modelView[0], modelView[1], modelView[2], 0.0},
      {modelView[4], modelView[5], modelView[6], 0.0},
      {modelView[8], modelView[9], modelView[10], 0.0},
  };
  const TPoint target = {-modelView[12], -modelView[13], -modelView[14], 0.0};
  const double determinant = Determinant(columns[0], columns[1], columns[2]);
  if (!std::isfinite(determinant) || determinant == 0.0) return false;
  eye[0] = static_cast<float>(Determinant(target, columns[1], columns[2]) / determinant);
  eye[1] = static_cast<float>(Determinant(columns[0], target, columns[2]) / determinant);
  eye[2] = static_cast<float>(Determinant(columns[0], columns[1], target) / determinant);
  return std::isfinite(eye[0]) && std::isfinite(eye[1]) && std::isfinite(eye[2]);
}

// True when some corner of the box lies nearer than the near plane.
bool NearPlaneCuts(const TVertex& boxMin, const TVertex& boxMax, const TMatrix& modelView,
                   const TMatrix& projection) {
  for (int corner = 0; corner < 8; ++corner) {
    const TPoint point = {corner & 1 ? boxMax[0] : boxMin[0], corner & 2 ? boxMax[1] : boxMin[1],
                          corner & 4 ? boxMax[2] : boxMin[2], 1.0};
    const TPoint clip = Transformed(projection, Transformed(modelView, point));
    if (!(clip[2] >= -clip[3])) return true;
  }
  return false;
}

bool FacesEye(const TFacePlane& plane, const TVertex& eye) {
  return plane.Direction * (eye[plane.Axis] - plane.Position) > 0.0f;
}

}  // namespace

void TBatchedPainter::Draw(const TCoordArray& xs, const TCoordArray& ys, const TCoordArray& zs,
                           int count, long double edge, std::uint64_t listVersion,
                           TColorTriple cubeColor, bool filled) {
  RebuildIfStale(xs, ys, zs, count, edge, listVersion);
  LastRectanglesSent = 0;
  if (count == 0) return;

  const TMatrix modelView = CurrentMatrix(GL_MODELVIEW_MATRIX);
  TVertex eye{};
  if (!Batches.OnGrid || !EyeInModel(modelView, eye) ||
      NearPlaneCuts(Batches.BoxMin, Batches.BoxMax, modelView,
                    CurrentMatrix(GL_PROJECTION_MATRIX))) {
    LastRectanglesSent = -1;
    if (filled) {
      DrawCubesOneByOne(xs, ys, zs, count, edge, cubeColor);
    } else {
      DrawCubeEdgesOneByOne(xs, ys, zs, count, edge, cubeColor);
    }
    return;
  }

  glEnableClientState(GL_VERTEX_ARRAY);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  if (filled) {
    glColor3f(cubeColor.r, cubeColor.g, cubeColor.b);
    DrawFaces(eye);
  } else {
    // Depth only, pushed back, so that the edges on the faces stay in front.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 1.0f);
    DrawFaces(eye);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    glDisable(GL_LIGHTING);
    glColor3f(cubeColor.r, cubeColor.g, cubeColor.b);
    DrawEdges(eye);
    glEnable(GL_LIGHTING);
  }
  glDisableClientState(GL_VERTEX_ARRAY);
}

void TBatchedPainter::RebuildIfStale(const TCoordArray& xs, const TCoordArray& ys,
                                     const TCoordArray& zs, int count, long double edge,
                                     std::uint64_t listVersion) {
  if (Built && listVersion == BuiltVersion && count == BuiltCount && edge == BuiltEdge) return;
  const auto start = std::chrono::steady_clock::now();
  BuildFaceBatches(xs, ys, zs, count, edge, Batches);
  RebuildMilliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  Built = true;
  BuiltVersion = listVersion;
  BuiltCount = count;
  BuiltEdge = edge;
}

void TBatchedPainter::DrawFaces(const TVertex& eye) {
  glVertexPointer(3, GL_FLOAT, 0, Batches.QuadVertices.data());
  for (const TFacePlane& plane : Batches.Planes) {
    if (!FacesEye(plane, eye)) continue;
    GLfloat normal[3] = {0.0f, 0.0f, 0.0f};
    normal[plane.Axis] = static_cast<GLfloat>(plane.Direction);
    glNormal3fv(normal);
    glDrawArrays(GL_QUADS, plane.FirstQuadVertex, plane.QuadVertexCount);
    LastRectanglesSent += plane.QuadVertexCount / 4;
  }
}

void TBatchedPainter::DrawEdges(const TVertex& eye) {
  glVertexPointer(3, GL_FLOAT, 0, Batches.LineVertices.data());
  for (const TFacePlane& plane : Batches.Planes)
    if (FacesEye(plane, eye)) glDrawArrays(GL_LINES, plane.FirstLineVertex, plane.LineVertexCount);
}
