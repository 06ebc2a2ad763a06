/*
 * Drives the program's main window for GUI tests: it resets shared state, opens and resizes the
 * window, triggers menu items, answers dialogs, and reads back matrices, viewports and pictures
 * for comparison. Window changes settle through the event loop, so the helpers poll with qWaitFor
 * until the frame, the size or the viewport has arrived. Direct OpenGL queries make the scene
 * view's context current first and release it afterwards.
 */
#include "gui_harness.h"

#include <GL/gl.h>

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "cube_list.h"
#include "error_box.h"
#include "unit2.h"
#include "window_system.h"
#include "x11_window.h"

// Windows must be destroyed before this runs, since a surviving one fails the check. A failing
// QVERIFY2 returns from this function alone; the caller carries on unless it looks at the test's
// state.
void ResetStartState() {
  ClearCubeList();
  ResetWindowState();
  ResetErrorBoxPending();
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    QVERIFY2(qobject_cast<TFrmGL*>(widget) == nullptr,
             "a main window of an earlier test is still open");
    QVERIFY2(qobject_cast<TForm2*>(widget) == nullptr,
             "the display-mode dialog of an earlier test is still there");
  }
}

// Level 0 leaves what N1Click builds; level 2 adds two Zelvra1Click steps to it.
void BuildSponge(TFrmGL& form, int level) {
  form.N1Click();
  for (int step = 0; step < level; ++step) form.Zelvra1Click();
}

QMatrix4x4 ContextMatrix(TFrmGL& form, unsigned matrixQuery) {
  GLfloat values[16];
  form.SceneView()->makeCurrent();
  glGetFloatv(matrixQuery, values);
  form.SceneView()->doneCurrent();
  return QMatrix4x4(values).transposed();  // OpenGL stores columns first
}

// The length of the model-view matrix's first column.
float ViewScale(TFrmGL& form) {
  // Rotation keeps a column's length, so what remains is the scale along x: after a scaling by 2
  // this gives 2 whatever the angle.
  return ContextMatrix(form, GL_MODELVIEW_MATRIX).column(0).toVector3D().length();
}

int ModelViewStackDepth(TFrmGL& form) {
  // A real stack depth is at least 1, so -1 shows that the query wrote nothing.
  GLint depth = -1;
  form.SceneView()->makeCurrent();
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
  form.SceneView()->doneCurrent();
  return depth;
}

QRect ContextViewport(TFrmGL& form) {
  GLint viewport[4] = {};
  form.SceneView()->makeCurrent();
  glGetIntegerv(GL_VIEWPORT, viewport);
  form.SceneView()->doneCurrent();
  return QRect(viewport[0], viewport[1], viewport[2], viewport[3]);
}

QMatrix4x4 ExpectedBaseView() {
  // Rotation by 70 degrees about the unit axis (1, 0, 1) / sqrt(2), written out.
  const double angle = 70.0 * M_PI / 180.0;
  // The axis has no y part, so the y terms of the general rotation formula vanish. With c about
  // 0.342 and t about 0.658, the first entry is 0.658 * 0.5 + 0.342, about 0.671. The -9 in the
  // last column moves the rotated scene away from the eye, as a translation issued before the
  // rotation would.
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  const double k = 1.0 / std::sqrt(2.0);
  const double t = 1.0 - c;
  QMatrix4x4 view(float(t * k * k + c), float(-s * k), float(t * k * k), 0.0f,  //
                  float(s * k), float(c), float(-s * k), 0.0f,                  //
                  float(t * k * k), float(s * k), float(t * k * k + c), -9.0f,  //
                  0.0f, 0.0f, 0.0f, 1.0f);
  return view;
}

QImage RenderFrame(TFrmGL& form, TCubeDrawing drawing) {
  return form.SceneView()->grabFramebuffer(drawing);
}

QColor CentrePixel(const QImage& frame) {
  return frame.pixelColor(frame.width() / 2, frame.height() / 2);
}

// Compares red, green and blue separately and ignores alpha. The limit is inclusive: with
// tolerance 2, channels 10 and 12 match, 10 and 13 do not.
bool NearColor(QColor actual, QColor expected, int tolerance) {
  return std::abs(actual.red() - expected.red()) <= tolerance &&
         std::abs(actual.green() - expected.green()) <= tolerance &&
         std::abs(actual.blue() - expected.blue()) <= tolerance;
}

bool NearMatrix(const QMatrix4x4& actual, const QMatrix4x4& expected, float tolerance) {
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column)
      if (std::abs(actual(row, column) - expected(row, column)) > tolerance) return false;
  return true;
}

void SetSceneView(TFrmGL& form, const TSceneView& view) {
  form.SceneView()->makeCurrent();
  // Has to precede the rotation, because glRotatef multiplies onto whatever matrix is current at
  // that point.
  form.FormResize();
  glRotatef(view.DragDegrees, view.DragAxis[0], view.DragAxis[1], view.DragAxis[2]);
  form.SceneView()->doneCurrent();
  ZoomFactor = view.Zoom;
}

QImage PictureOf(TFrmGL& form, TCubeDrawing drawing, const TSceneView& view) {
  SetSceneView(form, view);
  return RenderFrame(form, drawing);
}

// Gives a share from 0 to 1: 25 differing pixels in a 100 by 100 picture give 0.0025. Pictures of
// different sizes count as wholly different.
double DifferingPixelShare(const QImage& a, const QImage& b, int tolerance) {
  // Format_RGB32 stores a pixel as one QRgb, which the row casts below rely on.
  const QImage first = a.convertToFormat(QImage::Format_RGB32);
  const QImage second = b.convertToFormat(QImage::Format_RGB32);
  // Two null images have equal sizes, so the null test is needed as well; it also keeps the
  // division below from being 0 / 0.
  if (first.size() != second.size() || first.isNull()) return 1.0;
  long differing = 0;
  for (int y = 0; y < first.height(); ++y) {
    const auto* rowA = reinterpret_cast<const QRgb*>(first.constScanLine(y));
    const auto* rowB = reinterpret_cast<const QRgb*>(second.constScanLine(y));
    for (int x = 0; x < first.width(); ++x)
      if (!NearColor(QColor(rowA[x]), QColor(rowB[x]), tolerance)) ++differing;
  }
  return static_cast<double>(differing) / (static_cast<double>(first.width()) * first.height());
}

void ShowAndWait(TFrmGL& form) {
  // As the program shows it: once the manager has told the frame it gives.
  WindowSystem::ShowWhenReady(form, [&form] { form.show(); });
  QVERIFY(QTest::qWaitForWindowExposed(&form, WindowWaitMilliseconds));
  // A manager may frame the window only after it is on screen, and the window
  // is fitted to the frame then: its drawing area takes its final size, and
  // the view is set up anew, only after that, as a person starting the
  // program sees it settle before acting.
  if (WindowManagerRequested()) {
    QVERIFY(WaitForFrame(form));
    // A screen too small for the designed frame gets the frame the manager
    // fits into it instead.
    const QRect screen = form.screen()->geometry();
    const bool designedFits = screen.contains(MainWindowFrame);
    // Running out of time here is not a failure; the check that the view is set up follows either
    // way.
    static_cast<void>(QTest::qWaitFor([&] {
      const QRect frame = FrameOnScreen(form);
      return designedFits ? frame == MainWindowFrame : screen.contains(frame);
    }));
  }
  QVERIFY(WaitForViewSetUp(form));
}

// The caller owns the window and must let it go before the next ResetStartState. A check that
// fails in ShowAndWait ends that function only, so the window is returned even then.
std::unique_ptr<TFrmGL> ShowNewWindow() {
  auto form = std::make_unique<TFrmGL>();
  ShowAndWait(*form);
  return form;
}

// The item's slots run before trigger returns. If one of them opens a modal dialog,
// AnswerNextModal has to be called beforehand, as control comes back only once the dialog closes.
void TriggerMenuItem(TFrmGL& form, const char* name) {
  QAction* item = form.findChild<QAction*>(name);
  QVERIFY2(item != nullptr, name);
  item->trigger();
}

// Returns at once and leaves a timer polling every 10 ms. The dialog's own event loop keeps that
// timer running while the code that opened the dialog is blocked. Until a visible modal widget
// turns up, the polling goes on.
void AnswerNextModal(std::function<void(QWidget*)> answer) {
  auto* poll = new QTimer(qApp);
  poll->setInterval(10);
  QObject::connect(poll, &QTimer::timeout, [poll, answer] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    // Stopped before the answer runs, since an answer that spins the event loop would otherwise be
    // called again. The timer is deleted later because this code runs inside its own signal.
    poll->stop();
    poll->deleteLater();
    answer(modal);
  });
  poll->start();
}

bool ResizeClientArea(TFrmGL& form, QSize logicalSize) {
  // Keeps the space around the drawing area: a form of 800 by 650 with a view of 800 by 600, asked
  // for 400 by 300, becomes 400 by 350.
  form.resize(form.size() + logicalSize - form.SceneView()->size());
  return QTest::qWaitFor([&] { return form.SceneView()->size() == logicalSize; }) &&
         WaitForViewSetUp(form);
}

// Compares the viewport held by the context with the view's client size, since the widget can have
// its new size before the viewport follows.
bool WaitForViewSetUp(TFrmGL& form) {
  return QTest::qWaitFor([&] {
    const TGLView& view = *form.SceneView();
    return ContextViewport(form).size() == QSize(view.ClientWidth(), view.ClientHeight());
  });
}

QImage SpongeFrame(TFrmGL& form, int steps) {
  BuildSponge(form, steps);
  return RenderFrame(form);
}

// glGetError also clears the error it returns, so a second call does not report the same one
// again.
unsigned ContextError(TFrmGL& form) {
  form.SceneView()->makeCurrent();
  const GLenum error = glGetError();
  form.SceneView()->doneCurrent();
  return error;
}

bool WaitForFrame(QWidget& window) {
  // Without a window manager no frame will come, and waiting would only run into the timeout.
  if (!WindowManagerRequested()) return true;
  return QTest::qWaitFor([&] { return !FrameExtentsOnServer(window).empty(); }, WindowWaitMilliseconds);
}

// Where the program cannot place its windows, the actual position is taken over, so comparing with
// the window's frame tests its size alone.
QRect ExpectedOuterFrame(const QWidget& window, const QRect& designed) {
  if (WindowSystem::ProgramPlacesWindows()) return designed;
  return QRect(window.frameGeometry().topLeft(), designed.size());
}

// Asks for activation only where the program may do so; elsewhere it waits for the window system
// to hand over the keyboard.
bool WaitForKeyboard(QWidget& window) {
  if (WindowSystem::ProgramActivatesWindows()) window.activateWindow();
  // The window counts as active as soon as its drawing area's surface has the
  // keyboard, but keys and shortcuts go to the application's active window,
  // which on Wayland is set a moment later.
  return QTest::qWaitFor(
      [&] { return window.isActiveWindow() && QApplication::activeWindow() == window.window(); },
      WindowWaitMilliseconds);
}

// Fails only if a compositor was requested and Qt started on another platform, so that results
// from that platform are not taken for Wayland ones.
bool OnRequestedWindowSystem() {
  if (!CompositorRequested() || WindowSystem::OnWayland()) return true;
  std::fprintf(stderr, "asked to run under a Wayland compositor, but runs on %s\n",
               qPrintable(QGuiApplication::platformName()));
  return false;
}
