#include "gl_view.h"

#include <QMouseEvent>
#include <QWheelEvent>
#include <cmath>

#include "error_box.h"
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

void GLView::initializeGL() {
  RunHandler([this] { Form.FormCreate(); });
}

// Qt calls this only once the context exists and always before the first
// paint, so the view is set up with the final size before anything is drawn.
void GLView::resizeGL(int, int) {
  RunHandler([this] { Form.FormResize(); });
}

void GLView::paintGL() {
  RunHandler([this] { Form.PaintScene(); });
}

void GLView::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  RunHandler([&] { Form.FormMouseDown(at.x(), at.y()); });
}

void GLView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  RunHandler([&] { Form.FormMouseMove(at.x(), at.y()); });
}

void GLView::mouseReleaseEvent(QMouseEvent*) {
  RunHandler([this] { Form.FormMouseUp(); });
}

void GLView::wheelEvent(QWheelEvent* event) {
  RunHandler([this, delta = event->angleDelta().y()] { Form.FormMouseWheel(delta); });
}
