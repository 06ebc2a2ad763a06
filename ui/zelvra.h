#pragma once

#include <QMainWindow>

#include "color_triple.h"
#include "frame_painter.h"

class GLView;

// Pending zoom, applied as one uniform scale at the next frame and then set
// back to 1. Extended precision.
extern long double ZoomFactor;

// Display mode: True draws filled cubes, False only their visible edges.
extern bool NormalView;

// The main window: the sponge in a lit perspective view on a coloured
// background, inside an OpenGL context that lives as long as the window.
class TFrmGL : public QMainWindow {
  Q_OBJECT

 public:
  TFrmGL();
  ~TFrmGL() override;

  // The OpenGL client area.
  GLView* SceneView() const { return View; }

  // Asks for one repaint of the whole client area.
  void Repaint();

  // Context-dependent half of creation: the fixed OpenGL state. Runs once the
  // context exists, before the first resize and paint.
  void FormCreate();
  // Viewport, projection and base view for the current client size.
  void FormResize();
  // Draws one frame from the current state.
  void PaintScene();
  // Lets go of the context before the window goes away.
  void FormDestroy();

  float TiltAngle = 0.0f;  // degrees
  TCoordArray XCoords;
  TCoordArray YCoords;
  TCoordArray ZCoords;
  TColorTriple CubeColor{};
  TColorTriple BackColor{};

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FitOuterSize();

  GLView* View = nullptr;
  bool OuterSizeFitted = false;
};
