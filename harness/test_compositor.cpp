#include "test_compositor.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QGuiApplication>
#include <QThread>
#include <cstdio>
#include <cstring>

#include "helper_process.h"
#include "x11_input.h"
#include "x11_window.h"

namespace {

constexpr int StartMilliseconds = 20'000;
const QString SocketName = "zelvra-test";

QString RequestedCompositor() { return qEnvironmentVariable("ZELVRA_TEST_COMPOSITOR"); }

// The display the test was started on, read before the compositor takes its
// place.
const QString& StartingXDisplay() {
  static const QString display = qEnvironmentVariable("DISPLAY");
  return display;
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
  // A session bus, and the compositor under it, stop with it.
  RunInOwnProcessGroup(Compositor);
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

TTestCompositor::~TTestCompositor() { StopHelper(Compositor); }

namespace {

// The X display a person at this test would look at and type on, connected on
// first use; null when there is none.
const TXConnection* PhysicalDisplay() {
  if (PhysicalXDisplay().isEmpty()) return nullptr;
  static const TXConnection display(PhysicalXDisplay());
  return display.Connected() ? &display : nullptr;
}

}  // namespace

bool PressKeyOnKeyboard(unsigned keysym) {
  return PhysicalDisplay() != nullptr && PressKey(*PhysicalDisplay(), keysym);
}

bool ParkPointer() {
  const TXConnection* const display = PhysicalDisplay();
  if (display == nullptr) return false;
  MovePointer(*display, display->ScreenWidth() - 1, display->ScreenHeight() - 1);
  return true;
}

QImage PhysicalScreen() {
  const TXConnection* const display = PhysicalDisplay();
  return display != nullptr ? Picture(*display, display->Root()) : QImage();
}
