#include "gl_view.h"

#include <cmath>

#include "zelvra.h"

GLView::GLView(TFrmGL& form) : QOpenGLWidget(&form), Form(form) { setObjectName("GLView"); }

QSurfaceFormat GLView::SceneSurfaceFormat() {
  QSurfaceFormat format;
  format.setRenderableType(QSurfaceFormat::OpenGL);
  format.setProfile(QSurfaceFormat::CompatibilityProfile);
  format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
  format.setRedBufferSize(8);
  format.setGreenBufferSize(8);
  format.setBlueBufferSize(8);
  format.setDepthBufferSize(24);
  return format;
}

int GLView::ClientWidth() const {
  return static_cast<int>(std::lround(width() * devicePixelRatioF()));
}

int GLView::ClientHeight() const {
  return static_cast<int>(std::lround(height() * devicePixelRatioF()));
}

void GLView::initializeGL() { Form.FormCreate(); }

// Qt calls this only once the context exists and always before the first
// paint, so the view is set up with the final size before anything is drawn.
void GLView::resizeGL(int, int) { Form.FormResize(); }

void GLView::paintGL() { Form.PaintScene(); }
