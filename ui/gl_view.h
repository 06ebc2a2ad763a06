#pragma once

#include <QOpenGLWidget>
#include <QSurfaceFormat>

class TFrmGL;

// The client area of the main window: an OpenGL surface that hands its context
// set-up, size changes, paint requests and mouse input to the main window.
class GLView : public QOpenGLWidget {
 public:
  explicit GLView(TFrmGL& form);

  // Double-buffered RGBA with a depth buffer in a compatibility profile, so the
  // fixed-function pipeline is available. Set as the default before any window
  // exists.
  static QSurfaceFormat SceneSurfaceFormat();

  // Size of the drawing surface in device pixels.
  int ClientWidth() const;
  int ClientHeight() const;

 protected:
  void initializeGL() override;
  void resizeGL(int width, int height) override;
  void paintGL() override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  TFrmGL& Form;
};
