#pragma once

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QMatrix4x4>
#include <QTest>
#include <functional>
#include <memory>

#include "gl_view.h"
#include "process_set_up.h"
#include "test_compositor.h"
#include "test_window_manager.h"
#include "zelvra.h"

// Tools for the tests, the benchmark and the screenshot maker that drive the
// real main window under X (Xvfb in CI).

// Puts the program back as it starts, for the start of each test, through the
// model's, the main window's and the error box's own resets: ClearCubeList,
// ResetWindowState and ResetErrorBoxPending. The window's colours, its display-mode dialog (hidden,
// normal view chosen) and its view start anew with each window ShowNewWindow
// makes; a main window or dialog left over from an earlier test would carry
// its state over, so finding one fails the test.
void ResetStartState();

// Resets the cube list and refines it `level` times through the window's own
// commands, which also prepare its drawing: the level-n sponge of 20^n cubes.
void BuildSponge(TFrmGL& form, int level);

// The model-view or projection matrix currently held by the window's context.
QMatrix4x4 ContextMatrix(TFrmGL& form, unsigned matrixQuery);
int ModelViewStackDepth(TFrmGL& form);
// The uniform scale the zoom has left in the model-view matrix.
float ViewScale(TFrmGL& form);
// The viewport of the window's context, in device pixels.
QRect ContextViewport(TFrmGL& form);

// The eye, 9 units back, looking at the sponge tilted 70 degrees about (1,0,1).
QMatrix4x4 ExpectedBaseView();

// Paints one frame, the cubes as `drawing` says, and reads it back.
QImage RenderFrame(TFrmGL& form, TCubeDrawing drawing = TCubeDrawing::Batched);

// The start-up background colour (0.4, 0.7, 0.9) as the frame shows it.
inline const QColor DefaultBackground(102, 179, 230);

// The pixel in the middle of a frame.
QColor CentrePixel(const QImage& frame);

// True when every channel of `actual` is within `tolerance` of `expected`.
bool NearColor(QColor actual, QColor expected, int tolerance);
bool NearMatrix(const QMatrix4x4& actual, const QMatrix4x4& expected, float tolerance);

// A view of the sponge: the base view, turned as a mouse drag turns it (a
// rotation multiplied onto the context's model-view matrix) and zoomed by a
// pending zoom factor.
struct TSceneView {
  const char* Name;
  float DragDegrees;
  float DragAxis[3];
  long double Zoom;
};
// The fixed views the picture comparisons and the benchmark go through.
inline constexpr TSceneView SceneViews[] = {
    {"base", 0.0f, {0.0f, 1.0f, 0.0f}, 1.0L},
    {"dragged", 35.0f, {0.3f, 1.0f, 0.2f}, 1.0L},
    // Close to the largest zoom that keeps the near plane out of the sponge.
    {"zoomed", -20.0f, {1.0f, 0.0f, 0.0f}, 1.25L},
};
// Sets the window to `view`, discarding earlier rotation and zoom; the next
// frame shows it.
void SetSceneView(TFrmGL& form, const TSceneView& view);
// The frame `drawing` paints of the current cube list in `view`.
QImage PictureOf(TFrmGL& form, TCubeDrawing drawing, const TSceneView& view);

// Share of pixels, from 0 to 1, whose colour differs in any channel by more
// than `tolerance` between two pictures of one size.
double DifferingPixelShare(const QImage& a, const QImage& b, int tolerance);

// The main window's outer frame, decoration included, where the program
// places its windows.
inline const QRect MainWindowFrame(37, 5, 948, 728);

// Shows the window and waits until it is on screen, framed by the window
// manager where there is one and fitted to that frame, and its view is set up
// for the size it has there.
void ShowAndWait(TFrmGL& form);

// How long a test waits for a window to be mapped, exposed or activated: a
// window manager on a loaded machine can take seconds to get to it.
inline constexpr int WindowWaitMilliseconds = 20'000;
// A new main window (on the heap: it holds the 12 MB coordinate arrays) at its
// start-up size, shown and on screen.
std::unique_ptr<TFrmGL> ShowNewWindow();
// Resizes the shown window so that its client area is `logicalSize` (in
// device-independent pixels) and waits until it is and the view is set up for
// it; false if it never gets there.
bool ResizeClientArea(TFrmGL& form, QSize logicalSize);
// Waits until the viewport of the window's context covers its client area:
// the drawing area sets the view up when its resize event arrives, which may
// come after the window has taken its size. False if it never does.
bool WaitForViewSetUp(TFrmGL& form);

// Builds the sponge of level `steps` and paints and reads one frame.
QImage SpongeFrame(TFrmGL& form, int steps);

// The OpenGL error flag of the window's context, GL_NO_ERROR when clear.
unsigned ContextError(TFrmGL& form);

// Chooses the menu item with the given object name, as a click on it would.
void TriggerMenuItem(TFrmGL& form, const char* name);

// Hands the next modal window to `answer` as soon as it is open (inside its
// own event loop); `answer` must close it.
void AnswerNextModal(std::function<void(QWidget*)> answer);

// The outer frame `window` should have when designed at `designed`: that
// frame where the window system lets the program place its windows, the
// designed size wherever the compositor has put it otherwise.
QRect ExpectedOuterFrame(const QWidget& window, const QRect& designed);

// Waits until the window system has given `window` the keyboard: asks for it
// where a program may, and otherwise waits for the compositor, which gives it
// to a window as it maps. False if it never comes.
bool WaitForKeyboard(QWidget& window);

// Waits until the window manager, when the test runs under one, has framed the
// shown top-level `window`; false if it never does. On the bare server there
// is no frame to wait for.
bool WaitForFrame(QWidget& window);

// True when the test runs on the window system it asked for: natively on
// Wayland under a compositor, not through an X display. Says so otherwise.
bool OnRequestedWindowSystem();

// Entry point for a GUI test class: the same start-up as the program itself,
// under the window manager or compositor the environment asks for.
#define ZELVRA_GUI_TEST_MAIN(TestClass)       \
  int main(int argc, char* argv[]) {          \
    PrepareGraphics();                        \
    const TTestCompositor compositor;         \
    if (!compositor.Ready()) return 1;        \
    const TTestWindowManager windowManager;   \
    if (!windowManager.Ready()) return 1;     \
    QApplication application(argc, argv);     \
    if (!OnRequestedWindowSystem()) return 1; \
    PrepareApplication();                     \
    TestClass test;                           \
    return QTest::qExec(&test, argc, argv);   \
  }
