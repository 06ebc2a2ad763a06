#include "gl_view.h"

#include <GL/gl.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlatformSurfaceEvent>
#include <QWheelEvent>
#include <QWidget>
#include <cmath>

#include "error_box.h"
#include "memory_figures.h"
#include "scene_view_handler.h"
#include "virtual_key.h"
#include "window_system.h"

namespace {

constexpr int FrameRoomRetryMilliseconds = 250;

}  // namespace

TGLView::TGLView(TSceneViewHandler& handler) : Handler(handler) {
  setObjectName("GLViewSurface");
  setSurfaceType(QSurface::OpenGLSurface);
  FrameRoomRetry.setInterval(FrameRoomRetryMilliseconds);
  connect(&FrameRoomRetry, &QTimer::timeout, this, [this] {
    if (!FrameRoomHeld()) return;
    FrameRoomRetry.stop();
    requestUpdate();
  });
  SetCommandFrameRoom(this);
}

TGLView::~TGLView() { SetCommandFrameRoom(nullptr); }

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

void TGLView::CreateContext() {
  ContextCreated = true;
  Context.setFormat(requestedFormat());
  Context.setScreen(screen());
  Context.create();
  if (!makeCurrent()) return;
  RunHandler([this] {
    Handler.FormCreate();
    Handler.FormResize();
  });
}

bool TGLView::makeCurrent() { return ContextCreated && Context.makeCurrent(this); }

void TGLView::doneCurrent() { Context.doneCurrent(); }

bool TGLView::ReserveFramesFor(int cubeCount) {
  FrameRoomBytes = RoomForFrames(cubeCount) + RoomForFramebuffers(ClientWidth(), ClientHeight());
  FrameRoom.Release();
  return FrameRoomHeld();
}

bool TGLView::FrameRoomHeld() { return FrameRoomBytes == 0 || FrameRoom.Hold(FrameRoomBytes); }

void TGLView::LendFrameRoom() { FrameRoom.Release(); }

template <typename Frame>
bool TGLView::InFrameRoom(Frame&& frame) {
  if (!FrameRoomHeld()) {
    FrameRoomRetry.start();
    return false;
  }
  FrameRoom.Release();
  frame();
  // What the renderer kept of it is its own now; the next frame waits if the
  // rest is not enough.
  FrameRoomHeld();
  return true;
}

TFrameReport TGLView::PaintNow(TCubeDrawing drawing) {
  FramePending = false;
  const bool newSize = PresentedSize != size() && WindowSystem::BuffersTakeSizeWhenPresented();
  TFrameReport report;
  InFrameRoom([&] {
    // The first frame after a size change would reach the screen at the size
    // before, hanging past the window or short of its edges, and nothing may
    // come after it for a while; the frame after it has the new size.
    if (newSize) {
      DrawFrame(drawing);
      Present();
    }
    report = DrawFrame(drawing);
    Present();
  });
  if (newSize && PresentedSize == size()) RepaintWindow();
  return report;
}

// A compositor may leave a surface that has just taken a new size, or shows
// for the first time, off the screen until the window around it changes;
// the window is painted once more.
void TGLView::RepaintWindow() {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->windowHandle() == WatchedParent) window->update();
}

QImage TGLView::grabFramebuffer(TCubeDrawing drawing) {
  if (!makeCurrent()) return {};
  QImage picture(ClientWidth(), ClientHeight(), QImage::Format_RGBX8888);
  const bool drawn = InFrameRoom([&] {
    DrawFrame(drawing);
    if (!picture.isNull()) {
      // Rows of four bytes need no padding; OpenGL hands them over bottom row first.
      glReadPixels(0, 0, picture.width(), picture.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                   picture.bits());
      picture.mirror();
      picture.setDevicePixelRatio(devicePixelRatio());
    }
    Present();
  });
  return drawn ? picture : QImage();
}

TFrameReport TGLView::DrawFrame(TCubeDrawing drawing) {
  if (!makeCurrent()) return {};
  return Handler.PaintScene(drawing);
}

// Swapping the buffers of a window that is not on screen is undefined.
void TGLView::Present() {
  if (!isExposed() || !makeCurrent()) return;
  Context.swapBuffers(this);
  PresentedSize = size();
}

bool TGLView::event(QEvent* event) {
  if (event->type() == QEvent::UpdateRequest) {
    if (isExposed())
      PaintNow();
    else
      FramePending = true;
    return true;
  }
  if (event->type() == QEvent::PlatformSurface &&
      static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
          QPlatformSurfaceEvent::SurfaceCreated) {
    WatchParent();
    CreateContext();
  }
  return QWindow::event(event);
}

void TGLView::WatchParent() {
  if (WatchedParent != nullptr) WatchedParent->removeEventFilter(this);
  WatchedParent = parent();
  if (WatchedParent != nullptr) WatchedParent->installEventFilter(this);
}

// On Wayland this surface is shown only while the window it sits in is: when
// the compositor hides that window (as it may while it is refitted, or while
// it is slow to answer) and shows it again, the window is told, this surface
// is not. A frame asked for meanwhile, or one at a size not yet shown, is
// drawn once the window shows again, after the window has handled that.
bool TGLView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == WatchedParent && event->type() == QEvent::Expose)
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (isExposed() && (FramePending || PresentedSize != size())) PaintNow();
        },
        Qt::QueuedConnection);
  return false;
}

void TGLView::exposeEvent(QExposeEvent*) {
  if (isExposed()) PaintNow();
}

void TGLView::resizeEvent(QResizeEvent*) {
  // Before the native window exists, CreateContext sets the view up for the
  // size it has by then.
  if (makeCurrent()) RunHandler([this] { Handler.FormResize(); });
  // Qt makes the window's buffers anew at its new size before the next frame,
  // and cannot fail gracefully either: they are made in the frames' room,
  // which the next frame holds again, or waits for.
  LendFrameRoom();
}

// Keys typed while the drawing area has the focus reach the same handler as
// those the rest of the main window receives.
void TGLView::keyPressEvent(QKeyEvent* event) {
  // The menu bar watches for F10 and a lone Alt only in the main window's own
  // widgets; this window passes them on.
  AltAlone = event->key() == Qt::Key_Alt;
  if (event->key() == Qt::Key_F10) {
    Handler.EnterMenuBar();
    return;
  }
  const int key = VirtualKeyFromQtKey(event->key());
  RunHandler([&] { Handler.FormKeyDown(key); });
}

void TGLView::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Alt && AltAlone) Handler.EnterMenuBar();
  AltAlone = false;
}

void TGLView::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  RunHandler([&] { Handler.FormMouseDown(at.x(), at.y()); });
}

void TGLView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  RunHandler([&] { Handler.FormMouseMove(at.x(), at.y()); });
}

void TGLView::mouseReleaseEvent(QMouseEvent*) {
  RunHandler([this] { Handler.FormMouseUp(); });
}

void TGLView::wheelEvent(QWheelEvent* event) {
  RunHandler([this, delta = event->angleDelta().y()] { Handler.FormMouseWheel(delta); });
}
