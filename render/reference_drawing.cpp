/*
 * Draws a set of cubes in immediate mode, each under its own pushed and translated matrix, either
 * as filled solids or as outlines. The outline picture passes over the same faces twice, first
 * into depth alone, then as lines tested against that depth. The Begin and End functions switch
 * the OpenGL state between those passes, so they depend on being called in that order.
 */
#include "reference_drawing.h"

#include <GL/gl.h>

#include "dglut.h"

void DrawCubesOneByOne(const TCubeSet& cubes, TColorTriple cubeColor) {
  glPushMatrix();
  for (int i = 0; i < cubes.Count(); ++i) {
    glPushMatrix();
    glTranslatef(cubes.XCoords[i], cubes.YCoords[i], cubes.ZCoords[i]);
    glColor3f(cubeColor.r, cubeColor.g, cubeColor.b);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    SolidCube(static_cast<double>(cubes.Edge));
    glPopMatrix();
  }
  glPopMatrix();
}

namespace {

// Each cube on a matrix of its own, translated to its centre, as
// DrawCubesOneByOne places it.
void DrawCubeFacesOneByOne(const TCubeSet& cubes, float size) {
  for (int i = 0; i < cubes.Count(); ++i) {
    glPushMatrix();
    glTranslatef(cubes.XCoords[i], cubes.YCoords[i], cubes.ZCoords[i]);
    CubeFaces(size, GL_QUADS);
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
  // Colour writes must be back on before the lines, and glClear obeys this mask too.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDisable(GL_LIGHTING);
  glColor3f(lineColor.r, lineColor.g, lineColor.b);
}

// Turns lighting on whatever it was before, so callers must start with it enabled.
void EndVisibleLines() { glEnable(GL_LIGHTING); }

void DrawCubeEdgesOneByOne(const TCubeSet& cubes, TColorTriple cubeColor) {
  const auto size = static_cast<float>(cubes.Edge);
  DrawVisibleEdges(
      cubeColor, [&] { DrawCubeFacesOneByOne(cubes, size); },
      [&] {
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        DrawCubeFacesOneByOne(cubes, size);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
      });
}

void DrawCubesReference(const TCubeSet& cubes, TColorTriple cubeColor, bool filled) {
  if (filled) {
    DrawCubesOneByOne(cubes, cubeColor);
  } else {
    DrawCubeEdgesOneByOne(cubes, cubeColor);
  }
}
