#include "frame_painter.h"

#include <GL/gl.h>

#include "dglut.h"

void ClearFrame(TColorTriple backColor) {
  glClearColor(backColor.r, backColor.g, backColor.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void ApplyZoom(long double& zoomFactor) {
  const auto scale = static_cast<GLfloat>(zoomFactor);
  glScalef(scale, scale, scale);
  zoomFactor = 1.0L;
}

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
