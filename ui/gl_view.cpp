#include "gl_view.h"

#include <GL/gl.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <cmath>

#include "error_box.h"
#include "virtual_key.h"
#include "zelvra.h"

TGLView::TGLView(TFrmGL& form) : Form(form) {
  setObjectName("GLViewSurface");
  setSurfaceType(QSurface::OpenGLSurface);
}

QSurfaceFormat TGLView::SceneSurfaceFormat() {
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

int TGLView::ClientWidth() const {
  return static_cast<int>(std::lround(width() * devicePixelRatio()));
}

int TGLView::ClientHeight() const {
  return static_cast<int>(std::lround(height() * devicePixelRatio()));
}

bool TGLView::makeCurrent() {
  if (handle() == nullptr) return false;
  if (!ContextCreated) {
    ContextCreated = true;
    Context.setFormat(requestedFormat());
    Context.setScreen(screen());
    Context.create();
    if (!Context.makeCurrent(this)) return false;
    RunHandler([this] { Form.FormCreate(); });
    return true;
  }
  return Context.makeCurrent(this);
}

void TGLView::doneCurrent() { Context.doneCurrent(); }

TFrameReport TGLView::PaintNow() {
  const TFrameReport report = PaintScene();
  Present();
  return report;
}

QImage TGLView::grabFramebuffer() {
  if (!makeCurrent()) return {};
  PaintScene();
  QImage picture(ClientWidth(), ClientHeight(), QImage::Format_RGBX8888);
  if (!picture.isNull()) {
    // Rows of four bytes need no padding; OpenGL hands them over bottom row first.
    glReadPixels(0, 0, picture.width(), picture.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                 picture.bits());
    picture.mirror();
    picture.setDevicePixelRatio(devicePixelRatio());
  }
  Present();
  return picture;
}

void TGLView::SetUpViewIfResized() {
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  if (ViewSetUp && viewport[2] == ClientWidth() && viewport[3] == ClientHeight()) return;
  ViewSetUp = true;
  RunHandler([this] { Form.FormResize(); });
}

TFrameReport TGLView::PaintScene() {
  TFrameReport report;
  if (!makeCurrent()) return report;
  SetUpViewIfResized();
  RunHandler([&] { report = Form.PaintScene(); });
  return report;
}

// Swapping the buffers of a window that is not on screen is undefined.
void TGLView::Present() {
  if (!isExposed() || !makeCurrent()) return;
  Context.swapBuffers(this);
  emit frameSwapped();
}

bool TGLView::event(QEvent* event) {
  if (event->type() != QEvent::UpdateRequest) return QWindow::event(event);
  if (isExposed()) PaintNow();
  return true;
}

void TGLView::exposeEvent(QExposeEvent*) {
  if (isExposed()) PaintNow();
}

void TGLView::resizeEvent(QResizeEvent*) {
  // Before the context exists the first frame sets the view up.
  if (ContextCreated && makeCurrent()) SetUpViewIfResized();
}

// Keys typed while the drawing area has the focus reach the same handler as
// those the rest of the main window receives.
void TGLView::keyPressEvent(QKeyEvent* event) {
  // The menu bar watches for F10 and a lone Alt only in the main window's own
  // widgets; this window passes them on.
  AltAlone = event->key() == Qt::Key_Alt;
  if (event->key() == Qt::Key_F10) {
    Form.EnterMenuBar();
    return;
  }
  const int key = VirtualKeyFromQtKey(event->key());
  RunHandler([&] { Form.FormKeyDown(key); });
}

void TGLView::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Alt && AltAlone) Form.EnterMenuBar();
  AltAlone = false;
}

void TGLView::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  RunHandler([&] { Form.FormMouseDown(at.x(), at.y()); });
}

void TGLView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  RunHandler([&] { Form.FormMouseMove(at.x(), at.y()); });
}

void TGLView::mouseReleaseEvent(QMouseEvent*) {
  RunHandler([this] { Form.FormMouseUp(); });
}

void TGLView::wheelEvent(QWheelEvent* event) {
  RunHandler([this, delta = event->angleDelta().y()] { Form.FormMouseWheel(delta); });
}
