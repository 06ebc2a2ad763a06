/*
 * Sets fixed-function OpenGL state and the camera; SetupView leaves the model-view matrix
 * selected, and RotateView multiplies onto whichever matrix is selected.
 */
#include "view_setup.h"

#include <GL/gl.h>
#include <GL/glu.h>

void SetupFixedState() {
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glEnable(GL_COLOR_MATERIAL);
  glEnable(GL_NORMALIZE);
}

void SetupView(int width, int height, float tiltAngle) {
  glViewport(0, 0, width, height);

  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  const long double aspect = static_cast<long double>(width) / height;
  gluPerspective(18.0, static_cast<double>(aspect), 7.0, 10.0);

  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // Issued before the tilt, so points turn about the origin first and then move away from the eye.
  glTranslatef(0.0f, 0.0f, -9.0f);
  glRotatef(tiltAngle, 1.0f, 0.0f, 1.0f);
}

void RotateView(float aboutY, float aboutX) {
  glRotatef(aboutY, 0.0f, 1.0f, 0.0f);
  glRotatef(aboutX, 1.0f, 0.0f, 0.0f);
}
