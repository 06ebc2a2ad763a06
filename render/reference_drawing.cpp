#include "reference_drawing.h"

#include <GL/gl.h>

#include "dglut.h"

void DrawCubesOneByOne(const TCubeSet& cubes, TColorTriple cubeColor) {
  glPushMatrix();
  for (int i = 1; i <= cubes.Count; ++i) {
    glPushMatrix();
    glTranslatef(cubes.XCoords[i], cubes.YCoords[i], cubes.ZCoords[i]);
    glColor3f(cubeColor.r, cubeColor.g, cubeColor.b);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    SolidCube(static_cast<double>(cubes.Edge));
    glPopMatrix();
  }
  glPopMatrix();
}

float ReferenceCubeSize(long double edge, bool filled) {
  return filled ? static_cast<float>(static_cast<double>(edge)) : static_cast<float>(edge);
}

void DrawCubeAt(const TCubeSet& cubes, int i, float size, GLenum primitiveType) {
  glPushMatrix();
  glTranslatef(cubes.XCoords[i], cubes.YCoords[i], cubes.ZCoords[i]);
  CubeFaces(size, primitiveType);
  glPopMatrix();
}

namespace {

void DrawCubesAt(const TCubeSet& cubes, float size, GLenum primitiveType) {
  for (int i = 1; i <= cubes.Count; ++i) DrawCubeAt(cubes, i, size, primitiveType);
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

void DrawCubeEdgesOneByOne(const TCubeSet& cubes, TColorTriple cubeColor) {
  const float size = ReferenceCubeSize(cubes.Edge, false);
  // Every face outline traces its four edges.
  DrawVisibleEdges(
      cubeColor, [&] { DrawCubesAt(cubes, size, GL_QUADS); },
      [&] { DrawCubesAt(cubes, size, GL_LINE_LOOP); });
}

void DrawCubesReference(const TCubeSet& cubes, TColorTriple cubeColor, bool filled) {
  if (filled) {
    DrawCubesOneByOne(cubes, cubeColor);
  } else {
    DrawCubeEdgesOneByOne(cubes, cubeColor);
  }
}
