#include "start_up_check.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QScreen>
#include <QSurfaceFormat>
#include <QWindow>
#include <cstdio>
#include <cstdlib>

#include "error_box.h"

namespace {

TStartUpCheck* ActiveCheck = nullptr;

// Window systems that draw where no person can see it: a window there would
// keep the program running with nobody able to close it.
const QStringList UnseenPlatforms = {"offscreen", "minimal", "minimalegl"};

// Fewer bits than this per pixel and the X server offers no true-colour
// visual: neither OpenGL nor Qt's own painting can draw there, an error box
// included, which would map all black.
constexpr int TrueColourDepth = 15;

bool ShowsWindows() { return !UnseenPlatforms.contains(QGuiApplication::platformName()); }

QString Quoted(const QString& text) { return '"' + text + '"'; }

// The window-system plug-in asked for by the user, or empty for Qt's choice.
QString ChosenPlatform() { return qEnvironmentVariable("QT_QPA_PLATFORM"); }

bool ChosenPlatformIsX11() {
  const QString platform = ChosenPlatform();
  return platform.isEmpty() || platform.startsWith("xcb");
}

QString NoDisplayProblem() {
  if (!ChosenPlatformIsX11())
    return QString(
               "the window system %1 named by QT_QPA_PLATFORM could not be started. Unset "
               "QT_QPA_PLATFORM, or set it to xcb on an X display.")
        .arg(Quoted(ChosenPlatform()));
  const QString display = qEnvironmentVariable("DISPLAY");
  if (display.isEmpty())
    return "there is no display to open: DISPLAY is not set. Start Zelvra in a desktop session, "
           "or set DISPLAY to a running X server.";
  return QString(
             "the display %1 named by DISPLAY could not be opened. Check that its X server is "
             "running and lets you in, or set DISPLAY to one that is.")
      .arg(Quoted(display));
}

// The setting most likely to have kept OpenGL from starting, and what to do.
QString OpenGlAdvice() {
  const QString integration = qEnvironmentVariable("QT_XCB_GL_INTEGRATION");
  if (!integration.isEmpty())
    return QString("Check QT_XCB_GL_INTEGRATION (now %1): unset it to let Qt use GLX.")
        .arg(Quoted(integration));
  const QString drivers = qEnvironmentVariable("LIBGL_DRIVERS_PATH");
  if (!drivers.isEmpty())
    return QString(
               "Check LIBGL_DRIVERS_PATH (now %1): it must name the folder of the OpenGL "
               "drivers, or be unset.")
        .arg(Quoted(drivers));
  return "Check that an OpenGL driver is installed (Mesa's libgl1-mesa-dri) and settings such as "
         "LIBGL_DRIVERS_PATH, LIBGL_ALWAYS_SOFTWARE and QT_XCB_GL_INTEGRATION.";
}

// True when a context with the default surface format can be made current on
// a window and has what the scene needs: double buffering, RGBA colour and a
// depth buffer.
bool OpenGlWorks() {
  QWindow window;
  window.setSurfaceType(QSurface::OpenGLSurface);
  window.setFormat(QSurfaceFormat::defaultFormat());
  window.create();
  if (window.handle() == nullptr) return false;

  QOpenGLContext context;
  context.setFormat(QSurfaceFormat::defaultFormat());
  if (!context.create() || !context.makeCurrent(&window)) return false;
  const QSurfaceFormat format = context.format();
  context.doneCurrent();
  return format.swapBehavior() == QSurfaceFormat::DoubleBuffer && format.redBufferSize() > 0 &&
         format.greenBufferSize() > 0 && format.blueBufferSize() > 0 &&
         format.depthBufferSize() > 0;
}

void WriteLine(const QString& line) {
  std::fputs(qPrintable("zelvra: " + line + '\n'), stderr);
  std::fflush(stderr);
}

}  // namespace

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

QString TStartUpCheck::GraphicsProblem() {
  ApplicationBuilt = true;
  if (!ShowsWindows())
    return QString(
               "the window system %1 named by QT_QPA_PLATFORM shows no windows on a screen. Unset "
               "QT_QPA_PLATFORM, or set it to xcb on an X display.")
        .arg(Quoted(QGuiApplication::platformName()));
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return NoDisplayProblem();
  if (screen->depth() < TrueColourDepth)
    return QString(
               "the screen has %1-bit colour and no true-colour visual, so OpenGL cannot draw "
               "on it. Run the X server with 24-bit colour (for example Xvfb -screen 0 "
               "1600x1200x24).")
        .arg(screen->depth());
  if (!OpenGlWorks())
    return "OpenGL could not be started: no context with double buffering, RGBA colour and a "
           "depth buffer could be made current. " +
           OpenGlAdvice();
  return {};
}

void TStartUpCheck::Report(const QString& problem) {
  WriteLine(problem);
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (ShowsWindows() && screen != nullptr && screen->depth() >= TrueColourDepth)
    ShowErrorBox(problem);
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
