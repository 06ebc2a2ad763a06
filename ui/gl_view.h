#pragma once

#include <QImage>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QWindow>

#include "frame_report.h"

class TFrmGL;

// The client area of the main window: a native window of its own with its own
// OpenGL context, placed in the main window through a window container. A
// frame goes straight from the context to the screen; nothing composes it
// into the rest of the window, which on a software renderer would cost more
// than drawing a small sponge. The window hands context set-up, size changes,
// paints, keys and mouse input to the main window's handlers.
class TGLView : public QWindow {
  Q_OBJECT

 public:
  explicit TGLView(TFrmGL& form);

  // Double-buffered RGBA with a depth buffer in a compatibility profile, so the
  // fixed-function pipeline is available. Set as the default before any window
  // exists.
  static QSurfaceFormat SceneSurfaceFormat();

  // Size of the drawing surface in device pixels.
  int ClientWidth() const;
  int ClientHeight() const;

  // Makes the context current on this thread. The first call once the native
  // window exists creates the context and runs the main window's FormCreate.
  // False while there is no native window.
  bool makeCurrent();
  void doneCurrent();

  // Paints one frame and presents it, as a repaint request does, and tells
  // what the frame did.
  TFrameReport PaintNow();
  // Paints one frame and reads it back, in device pixels, before presenting it.
  QImage grabFramebuffer();

 signals:
  void frameSwapped();

 protected:
  bool event(QEvent* event) override;
  void exposeEvent(QExposeEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  // Runs FormResize when the view has not been set up yet or the client size
  // differs from the viewport, which FormResize sets to the size it sets the
  // view up for. Checked before every frame as well as on resize events,
  // because the window takes its new size before the event arrives.
  void SetUpViewIfResized();
  TFrameReport PaintScene();
  void Present();

  TFrmGL& Form;
  QOpenGLContext Context;
  bool ContextCreated = false;
  bool ViewSetUp = false;
  bool AltAlone = false;  // Alt is down and no other key came since
};
