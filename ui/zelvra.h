#pragma once

#include <QColor>
#include <QMainWindow>

#include "color_triple.h"
#include "coord_array.h"
#include "frame_painter.h"
#include "scene_view_handler.h"
#include "view_zoom.h"

class TForm2;
class TGLView;
class QAction;
class QColorDialog;
class QMenuBar;

// Pending zoom, applied as one uniform scale at the next frame and then set
// back to 1. Extended precision. The frame folds it into the zoom of the view
// (TViewZoom), which the model-view matrix follows as far as it can hold it.
extern long double ZoomFactor;

// Display mode: True draws filled cubes, False only their visible edges.
extern bool NormalView;

// Mouse dragging: set by a press in the client area, cleared by the release.
extern bool MouseDragging;
// Client position (pixels) of the last press or handled move.
extern int LastMouseX;
extern int LastMouseY;

// Puts the module-level state above back as the program starts: no pending
// zoom, the normal view, no drag, last mouse position (0, 0). Everything else
// of the main window comes new with each TFrmGL.
void ResetWindowState();

// The main window: the sponge in a lit perspective view on a coloured
// background, inside an OpenGL context that lives as long as the window. It
// owns its drawing area and its display-mode dialog, created hidden.
class TFrmGL : public QMainWindow, public TSceneViewHandler {
  Q_OBJECT

 public:
  TFrmGL();
  ~TFrmGL() override;

  // The OpenGL client area, a native window inside the central widget.
  TGLView* SceneView() const { return View; }
  // The display-mode dialog, hidden until N8 shows it.
  TForm2* DisplayModeDialog() const { return Form2; }
  // The colours the frames paint the cubes and the background in.
  TColorTriple PaintedCubeColor() const { return CubeColor; }
  TColorTriple PaintedBackColor() const { return BackColor; }

  // Asks for one repaint of the whole client area.
  void Repaint();

  // Context-dependent half of creation: the fixed OpenGL state. Runs once the
  // context exists, before the first resize and paint.
  void FormCreate() override;
  // Viewport, projection and base view for the current client size, and the
  // drawing storage for it; asks for a repaint.
  void FormResize() override;
  // Readies everything the frames need to draw the current cube list in the
  // current client area; frames themselves never allocate. Call after the
  // list or the size changes. std::bad_alloc leaves it when memory runs out,
  // and the frames then go on as prepared before.
  void PrepareCubeDrawing();
  // Draws one frame from the current state, the cubes as `drawing` says, and
  // tells what it did; sets the pending zoom back to 1. Never allocates, never
  // throws.
  TFrameReport PaintScene(TCubeDrawing drawing) override;
  // Lets go of the context before the window goes away.
  void FormDestroy();

  // Keyboard: `key` is a virtual-key code (27 Escape, 68 D, 85 U).
  void FormKeyDown(int key) override;
  // Mouse, in client pixels; every button drags.
  void FormMouseDown(int x, int y) override;
  void FormMouseMove(int x, int y) override;
  void FormMouseUp() override;
  // Mouse wheel, in eighths of a degree as the wheel reports them, positive
  // forward: every twelfth zooms one step as U or D would, so one notch of 120
  // is ten steps. Smooth-scrolling devices report parts of a notch; what does
  // not make a whole step yet is kept for the next turn.
  void FormMouseWheel(int angleDelta) override;
  // Puts the keyboard in the menu bar, on its first item, as Alt does.
  void EnterMenuBar() override;

  // Menu commands. The menu runs them through RunCommand, which first holds
  // the memory their frame and an error box will need; so must any other caller.
  void N1Click();
  void N3Click();
  void N4Click();
  void N6Click();
  void N7Click();
  void N8Click();
  void Zelvra1Click();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void CreateMainMenu();
  // Tells assistive clients, in words, what the drawing area shows: the cube
  // count in digits and the display mode. Called after every change of either.
  void DescribeScene();
  // Copies cubes 1..CubeCount of the cube list into the coordinate arrays,
  // which are all the drawing reads; painting does it first in every frame.
  void CopyCubeCentres();
  // The cubes as copied, for FramePainter.
  TCubeSet CopiedCubes() const;
  // Runs a change of the cube list (ResetCubes or RefineCubes) and prepares
  // its drawing; when memory runs out the change is taken back and
  // std::bad_alloc passes on.
  void ChangeCubes(void (*change)());
  // Adds a menu item that runs `handler` when chosen.
  void AddCommand(QWidget* menu, const char* name, const QString& caption,
                  void (TFrmGL::*handler)());
  // Runs the colour dialog; true with `picked` set when the user confirms.
  bool PickColor(TColorTriple& picked);
  // The display-mode dialog's choice: NormalView, the description, a repaint.
  void ShowDisplayMode(bool normalView);

  float TiltAngle = 0.0f;  // degrees
  TCoordArray XCoords;
  TCoordArray YCoords;
  TCoordArray ZCoords;
  TColorTriple CubeColor{};
  TColorTriple BackColor{};
  TFramePainter FramePainter;
  TViewZoom ViewZoom;

  QMenuBar* MainMenu1 = nullptr;
  QColorDialog* ColorDialog1 = nullptr;
  TGLView* View = nullptr;
  TForm2* Form2 = nullptr;
  QColor LastPickedColor = Qt::black;
  int WheelRemainder = 0;  // eighths of a degree, less than one zoom step
};
