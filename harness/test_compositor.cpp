#include "test_compositor.h"

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcessEnvironment>
#include <QThread>
#include <cstdio>
#include <cstring>

// Last: Xlib defines macros (Bool, Status) that clash with Qt's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

constexpr int StartMilliseconds = 20'000;
constexpr int KeyMilliseconds = 10'000;
const QString SocketName = "zelvra-test";

QString RequestedCompositor() { return qEnvironmentVariable("ZELVRA_TEST_COMPOSITOR"); }

// The display the test was started on, read before the compositor takes its
// place.
const QString& StartingXDisplay() {
  static const QString display = qEnvironmentVariable("DISPLAY");
  return display;
}

// The helpers the test starts are not under test: they run without the
// sanitizers' runtime and settings the test process may carry.
QProcessEnvironment HelperEnvironment() {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"LD_PRELOAD", "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
    environment.remove(name);
  return environment;
}

bool Accepts(const QString& socketPath) {
  const int socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (socketFd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, QFile::encodeName(socketPath).constData(),
               sizeof(address.sun_path) - 1);
  const bool connected =
      ::connect(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  ::close(socketFd);
  return connected;
}

}  // namespace

bool CompositorRequested() { return !RequestedCompositor().isEmpty(); }

QString PhysicalXDisplay() {
  return CompositorRequested() ? StartingXDisplay() : qEnvironmentVariable("DISPLAY");
}

TTestCompositor::TTestCompositor() {
  StartingXDisplay();
  if (!CompositorRequested()) {
    // Tests on X stay on X when started from a Wayland session, where Qt
    // would pick its Wayland plug-in first.
    qunsetenv("WAYLAND_DISPLAY");
    IsReady = true;
    return;
  }
  IsReady = Start();
  if (!IsReady) {
    std::fprintf(stderr, "compositor %s did not start\n", qPrintable(RequestedCompositor()));
    QFile log(RuntimeFolder.filePath("compositor.log"));
    if (log.open(QIODevice::ReadOnly)) std::fputs(log.readAll().constData(), stderr);
  }
}

bool TTestCompositor::Start() {
  if (!RuntimeFolder.isValid()) return false;
  QProcessEnvironment environment = HelperEnvironment();
  environment.insert("XDG_RUNTIME_DIR", RuntimeFolder.path());
  Compositor.setProcessEnvironment(environment);
  // In a process group of its own, so that stopping it stops all it started
  // (a session bus, and the compositor under it), not only the first program.
  Compositor.setChildProcessModifier([] { ::setsid(); });
  Compositor.setStandardOutputFile(QProcess::nullDevice());
  Compositor.setStandardErrorFile(RuntimeFolder.filePath("compositor.log"));
  if (RequestedCompositor() == "mutter") {
    // GNOME's compositor wants a session bus of its own and draws in a window
    // of the X display, as large as weston's screen; it cannot run headless.
    environment.insert("MUTTER_DEBUG_DUMMY_MODE_SPECS", "1600x1200");
    Compositor.setProcessEnvironment(environment);
    Compositor.start("dbus-run-session", {"--", "mutter", "--nested", "--wayland", "--no-x11",
                                          "--wayland-display=" + SocketName});
  } else {
    QStringList arguments = {"--socket=" + SocketName,
                             "--no-config",
                             "--idle-time=0",
                             "--width=1600",
                             "--height=1200",
                             "--use-pixman",
                             "--log=" + RuntimeFolder.filePath("compositor.log")};
    arguments << (StartingXDisplay().isEmpty() ? "--backend=headless-backend.so"
                                               : "--backend=x11-backend.so");
    Compositor.start(RequestedCompositor(), arguments);
  }
  if (!Compositor.waitForStarted()) return false;

  const QString socketPath = RuntimeFolder.filePath(SocketName);
  const QDeadlineTimer deadline(StartMilliseconds);
  while (!Accepts(socketPath)) {
    if (deadline.hasExpired() || Compositor.state() != QProcess::Running) return false;
    QThread::msleep(50);
  }
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(RuntimeFolder.path()));
  qputenv("WAYLAND_DISPLAY", SocketName.toUtf8());
  qunsetenv("DISPLAY");
  return true;
}

TTestCompositor::~TTestCompositor() {
  if (Compositor.state() == QProcess::NotRunning) return;
  const auto group = static_cast<pid_t>(Compositor.processId());
  ::kill(-group, SIGTERM);
  if (!Compositor.waitForFinished(5000)) ::kill(-group, SIGKILL);
  Compositor.waitForFinished();
}

namespace {

// Runs xdotool with `arguments` on the physical keyboard and pointer.
bool RunXdotool(const QStringList& arguments) {
  const QString display = PhysicalXDisplay();
  if (display.isEmpty()) return false;
  QProcess xdotool;
  QProcessEnvironment environment = HelperEnvironment();
  environment.insert("DISPLAY", display);
  xdotool.setProcessEnvironment(environment);
  xdotool.start("xdotool", arguments);
  return xdotool.waitForFinished(KeyMilliseconds) && xdotool.exitStatus() == QProcess::NormalExit &&
         xdotool.exitCode() == 0;
}

}  // namespace

bool PressKeyOnKeyboard(const char* key) { return RunXdotool({"key", key}); }

// The server keeps the pointer on the screen: past the corner is the corner.
bool ParkPointer() { return RunXdotool({"mousemove", "100000", "100000"}); }

QImage PhysicalScreen() {
  const QString name = PhysicalXDisplay();
  if (name.isEmpty()) return {};
  Display* display = XOpenDisplay(qPrintable(name));
  if (display == nullptr) return {};
  const int width = DisplayWidth(display, DefaultScreen(display));
  const int height = DisplayHeight(display, DefaultScreen(display));
  XImage* shot =
      XGetImage(display, DefaultRootWindow(display), 0, 0, width, height, AllPlanes, ZPixmap);
  QImage screen;
  if (shot != nullptr && shot->bits_per_pixel == 32) {
    screen = QImage(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
      std::memcpy(screen.scanLine(y), shot->data + y * shot->bytes_per_line, width * 4);
  }
  if (shot != nullptr) XDestroyImage(shot);
  XCloseDisplay(display);
  return screen;
}
