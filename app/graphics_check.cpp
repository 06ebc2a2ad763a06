#include "graphics_check.h"

#include <GL/gl.h>

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QScreen>
#include <QWindow>

#include "display_problem.h"
#include "start_up_report.h"
#include "window_system.h"

namespace {

// Fewer bits than this per pixel and the X server offers no true-colour
// visual: neither OpenGL nor Qt's own painting can draw there, an error box
// included, which would map all black.
constexpr int TrueColourDepth = 15;

// The setting most likely to have kept OpenGL from starting, and what to do.
QString OpenGlAdvice() {
  const bool wayland = WindowSystem::OnWayland();
  const QString integration = qEnvironmentVariable("QT_XCB_GL_INTEGRATION");
  if (!wayland && !integration.isEmpty())
    return QString("Check QT_XCB_GL_INTEGRATION (now %1): unset it to let Qt use GLX.")
        .arg(Quoted(integration));
  const QString drivers = qEnvironmentVariable("LIBGL_DRIVERS_PATH");
  if (!drivers.isEmpty())
    return QString(
               "Check LIBGL_DRIVERS_PATH (now %1): it must name the folder of the OpenGL "
               "drivers, or be unset.")
        .arg(Quoted(drivers));
  if (wayland)
    return "Check that an OpenGL driver is installed (Mesa's libgl1-mesa-dri and libegl-mesa0) "
           "and settings such as LIBGL_ALWAYS_SOFTWARE and QT_WAYLAND_CLIENT_BUFFER_INTEGRATION, "
           "or run Zelvra through XWayland with QT_QPA_PLATFORM=xcb.";
  return "Check that an OpenGL driver is installed (Mesa's libgl1-mesa-dri) and settings such as "
         "LIBGL_DRIVERS_PATH, LIBGL_ALWAYS_SOFTWARE and QT_XCB_GL_INTEGRATION.";
}

}  // namespace

bool OpenGlFitForScene(const QSurfaceFormat& format) {
  QWindow window;
  window.setSurfaceType(QSurface::OpenGLSurface);
  window.setFormat(format);
  // On Wayland a window of no size gets no surface to draw to.
  window.resize(64, 64);
  window.create();
  if (window.handle() == nullptr) return false;

  QOpenGLContext context;
  context.setFormat(format);
  if (!context.create() || !context.makeCurrent(&window)) return false;
  // Asked of the context itself: the format Qt reports says "default" where
  // it does not know, as on EGL, whose window surfaces draw to a back buffer.
  GLboolean doubleBuffered = GL_FALSE;
  glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
  GLint bits[4] = {};
  const GLenum bitQueries[4] = {GL_RED_BITS, GL_GREEN_BITS, GL_BLUE_BITS, GL_DEPTH_BITS};
  for (int i = 0; i < 4; ++i) glGetIntegerv(bitQueries[i], &bits[i]);
  context.doneCurrent();
  return doubleBuffered == GL_TRUE && bits[0] > 0 && bits[1] > 0 && bits[2] > 0 && bits[3] > 0;
}

bool ScreenPaintable() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr && screen->depth() >= TrueColourDepth;
}

QString ScreenAndOpenGlProblem() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return NoDisplayProblem();
  if (screen->depth() < TrueColourDepth)
    return QString(
               "the screen has %1-bit colour and no true-colour visual, so OpenGL cannot draw "
               "on it. Run the X server with 24-bit colour (for example Xvfb -screen 0 "
               "1600x1200x24).")
        .arg(screen->depth());
  if (!OpenGlFitForScene(QSurfaceFormat::defaultFormat()))
    return "OpenGL could not be started: no context with double buffering, RGBA colour and a "
           "depth buffer could be made current. " +
           OpenGlAdvice();
  return {};
}
