#include "start_up_check.h"

#include <GL/gl.h>

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QScreen>
#include <QSurfaceFormat>
#include <QWindow>
#include <cstdio>
#include <cstdlib>

#include "error_box.h"
#include "window_system_kind.h"

namespace {

TStartUpCheck* ActiveCheck = nullptr;

// Fewer bits than this per pixel and the X server offers no true-colour
// visual: neither OpenGL nor Qt's own painting can draw there, an error box
// included, which would map all black.
constexpr int TrueColourDepth = 15;

QString Quoted(const QString& text) { return '"' + text + '"'; }

// The window-system plug-ins Qt is to try, in order, as QT_QPA_PLATFORM
// lists them ("wayland;xcb"), each without its options ("xcb:..." -> "xcb").
QStringList PlatformsTried() {
  QStringList names;
  for (const QString& entry :
       qEnvironmentVariable("QT_QPA_PLATFORM").split(';', Qt::SkipEmptyParts))
    names << entry.section(':', 0, 0);
  return names;
}

// Only these show a window a person can see and close: every other plug-in
// draws into memory, a framebuffer nobody may be looking at, or a network
// port, and a window there would keep the program running unseen.
bool ShowsWindows(const QString& platform) {
  return platform == "xcb" || IsWaylandPlatform(platform);
}

bool WaylandSessionRunning() { return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"); }
bool XDisplayNamed() { return !qEnvironmentVariableIsEmpty("DISPLAY"); }

// Qt's Wayland plug-in (the package qt6-wayland) among the plug-ins Qt would
// load. Asked only once the application object exists, when the folders Qt
// searches are final.
bool WaylandPluginInstalled() {
  QStringList folders;
  for (const QString& path : QCoreApplication::libraryPaths()) folders << path + "/platforms";
  const QString extra = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
  if (!extra.isEmpty()) folders << extra;
  for (const QString& folder : folders)
    if (!QDir(folder).entryList({"libqwayland-*.so"}, QDir::Files).isEmpty()) return true;
  return false;
}

QString NoXDisplayProblem() {
  const QString display = qEnvironmentVariable("DISPLAY");
  if (display.isEmpty())
    return "there is no X display to open: DISPLAY is not set. Start Zelvra in a desktop session, "
           "or set DISPLAY to a running X server.";
  return QString(
             "the display %1 named by DISPLAY could not be opened. Check that its X server is "
             "running and lets you in, or set DISPLAY to one that is.")
      .arg(Quoted(display));
}

QString NoWaylandPluginProblem() {
  const QString fallBack = XDisplayNamed()
                               ? "or set QT_QPA_PLATFORM to xcb to use the X display (XWayland)"
                               : "or start Zelvra where DISPLAY names an X display (XWayland)";
  return "Qt's Wayland plug-in is not installed, so Zelvra cannot open its window in this "
         "Wayland session. Install the package qt6-wayland, " +
         fallBack + '.';
}

QString NoCompositorProblem() {
  const QString socket = qEnvironmentVariable("WAYLAND_DISPLAY");
  if (socket.isEmpty())
    return "there is no Wayland compositor to connect to: WAYLAND_DISPLAY is not set. Start "
           "Zelvra in a Wayland session, or unset QT_QPA_PLATFORM on an X display.";
  return QString(
             "the Wayland compositor %1 named by WAYLAND_DISPLAY could not be reached. Check "
             "that it is running and that XDG_RUNTIME_DIR names the folder of its socket, or "
             "set WAYLAND_DISPLAY to one that is.")
      .arg(Quoted(socket));
}

// Why no window system could be started, once Qt has tried every plug-in on
// the list and given up.
QString NoDisplayProblem() {
  QStringList problems;
  for (const QString& platform : PlatformsTried()) {
    if (!IsWaylandPlatform(platform)) {
      problems << NoXDisplayProblem();
    } else if (!WaylandPluginInstalled()) {
      // With an X display to fall back on, the missing plug-in only matters
      // when it failed too.
      if (!PlatformsTried().contains("xcb")) problems << NoWaylandPluginProblem();
    } else {
      problems << NoCompositorProblem();
    }
  }
  // Where both a Wayland session and an X display failed, the session comes
  // first, as it did in Qt's tries.
  return problems.value(0, NoXDisplayProblem());
}

// The setting most likely to have kept OpenGL from starting, and what to do.
QString OpenGlAdvice() {
  const bool wayland = OnWayland();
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

void WriteLine(const QString& line) {
  std::fputs(qPrintable("zelvra: " + line + '\n'), stderr);
  std::fflush(stderr);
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

TStartUpCheck::TStartUpCheck() {
  ActiveCheck = this;
  PreviousHandler = qInstallMessageHandler(&TStartUpCheck::HoldMessage);
}

TStartUpCheck::~TStartUpCheck() {
  if (Holding) qInstallMessageHandler(PreviousHandler);
  ActiveCheck = nullptr;
}

void TStartUpCheck::HoldMessage(QtMsgType type, const QMessageLogContext& context,
                                const QString& message) {
  // Qt would abort right after this call. Before the application object is
  // built it gives up this way only when the window-system plug-in cannot
  // open a display.
  if (type == QtFatalMsg) {
    WriteLine(ActiveCheck->ApplicationBuilt ? message : NoDisplayProblem());
    std::_Exit(EXIT_FAILURE);
  }
  ActiveCheck->Held.push_back({type, QString::fromUtf8(context.category), message});
}

QString TStartUpCheck::ChooseWindowSystem() {
  const QString chosen = qEnvironmentVariable("QT_QPA_PLATFORM");
  if (!chosen.isEmpty()) {
    for (const QString& platform : PlatformsTried())
      if (!ShowsWindows(platform))
        return QString(
                   "the window system %1 named by QT_QPA_PLATFORM shows no window a person can "
                   "see. Unset QT_QPA_PLATFORM, or set it to wayland in a Wayland session or to "
                   "xcb on an X display.")
            .arg(Quoted(platform));
    return {};
  }
  // As Qt itself would: the Wayland session first, where there is one, and
  // its X display (XWayland) when Qt's Wayland plug-in is not there.
  QStringList platforms;
  if (WaylandSessionRunning()) platforms << "wayland";
  if (XDisplayNamed()) platforms << "xcb";
  if (platforms.isEmpty())
    return "there is no display to open: neither WAYLAND_DISPLAY nor DISPLAY is set. Start "
           "Zelvra in a desktop session, Wayland or X11, or set DISPLAY to a running X server.";
  qputenv("QT_QPA_PLATFORM", platforms.join(';').toLatin1());
  return {};
}

QString TStartUpCheck::GraphicsProblem() {
  ApplicationBuilt = true;
  // Qt reached this plug-in after the first ones on the list failed; what
  // they said is no news to a user whose window opens anyway.
  if (QGuiApplication::platformName() != PlatformsTried().value(0)) Held.clear();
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

void TStartUpCheck::Report(const QString& problem) {
  WriteLine(problem);
  if (qGuiApp == nullptr) return;
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen != nullptr && screen->depth() >= TrueColourDepth) ShowErrorBox(problem);
}

void TStartUpCheck::Tell(const QString& problem) { WriteLine(problem); }

void TStartUpCheck::Passed() {
  Holding = false;
  qInstallMessageHandler(PreviousHandler);
  for (const THeldMessage& held : Held) {
    const QByteArray category = held.Category.toUtf8();
    const QMessageLogContext context(nullptr, 0, nullptr, category.constData());
    qt_message_output(held.Type, context, held.Text);
  }
  Held.clear();
}
