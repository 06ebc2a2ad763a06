#include "reference_drawing.h"

#include <GL/gl.h>

#include "dglut.h"

void DrawCubesOneByOne(const TCoordArray& xs, const TCoordArray& ys, const TCoordArray& zs,
                       int count, long double edge, TColorTriple cubeColor) {
  glPushMatrix();
  for (int i = 1; i <= count; ++i) {
    glPushMatrix();
    glTranslatef(xs[i], ys[i], zs[i]);
    glColor3f(cubeColor.r, cubeColor.g, cubeColor.b);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    SolidCube(static_cast<double>(edge));
    glPopMatrix();
  }
  glPopMatrix();
}

namespace {

void DrawCubesAt(const TCoordArray& xs, const TCoordArray& ys, const TCoordArray& zs, int count,
                 float edge, GLenum primitiveType) {
  for (int i = 1; i <= count; ++i) {
    glPushMatrix();
    glTranslatef(xs[i], ys[i], zs[i]);
    CubeFaces(edge, primitiveType);
    glPopMatrix();
  }
}

}  // namespace

void BeginHiddenLineMask() {
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.0f, 1.0f);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

void BeginVisibleLines(TColorTriple lineColor) {
  glDisable(GL_POLYGON_OFFSET_FILL);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDisable(GL_LIGHTING);
  glColor3f(lineColor.r, lineColor.g, lineColor.b);
}

void EndVisibleLines() { glEnable(GL_LIGHTING); }

void DrawCubeEdgesOneByOne(const TCoordArray& xs, const TCoordArray& ys, const TCoordArray& zs,
                           int count, long double edge, TColorTriple cubeColor) {
  const auto size = static_cast<float>(edge);
  // Every face outline traces its four edges.
  DrawVisibleEdges(
      cubeColor, [&] { DrawCubesAt(xs, ys, zs, count, size, GL_QUADS); },
      [&] { DrawCubesAt(xs, ys, zs, count, size, GL_LINE_LOOP); });
}

void DrawCubesReference(const TCoordArray& xs, const TCoordArray& ys, const TCoordArray& zs,
                        int count, long double edge, TColorTriple cubeColor, bool filled) {
  if (filled) {
    DrawCubesOneByOne(xs, ys, zs, count, edge, cubeColor);
  } else {
    DrawCubeEdgesOneByOne(xs, ys, zs, count, edge, cubeColor);
  }
}
