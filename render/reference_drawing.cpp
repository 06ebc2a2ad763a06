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

float ReferenceCubeSize(long double edge, bool filled) {
  return filled ? static_cast<float>(static_cast<double>(edge)) : static_cast<float>(edge);
}

void DrawCubeAt(const TCoordArray& xs, const TCoordArray& ys, const TCoordArray& zs, int i,
                float size, GLenum primitiveType) {
  glPushMatrix();
  glTranslatef(xs[i], ys[i], zs[i]);
  CubeFaces(size, primitiveType);
  glPopMatrix();
}

namespace {

void DrawCubesAt(const TCoordArray& xs, const TCoordArray& ys, const TCoordArray& zs, int count,
                 float size, GLenum primitiveType) {
  for (int i = 1; i <= count; ++i) DrawCubeAt(xs, ys, zs, i, size, primitiveType);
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
  const float size = ReferenceCubeSize(edge, false);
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
