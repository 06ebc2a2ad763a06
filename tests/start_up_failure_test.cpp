// Runs the built program where it cannot work: no display, a display that is
// not there, a stale X socket, a Wayland session whose compositor is gone or
// whose Qt lacks the Wayland plug-in, OpenGL switched off or without its
// driver, a window system nobody sees, an 8-bit screen, a scale factor no
// usable window can have. Each time it must say what is missing in one line
// on standard error and end with status 1: no abort, no crash, no black
// window, nothing left waiting or listening. Where
// it also shows an error box, the test closes the box as a window manager's
// close button would. Where a Wayland session fails but an X display is
// there, the program must open its window on X and say nothing.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>

#include "program_launch.h"
#include "x11_requests.h"
#include "x_server.h"

namespace {

enum class TDisplay { Unset, NobodyThere, StaleSocket, TrueColour, EightBit };
// WAYLAND_DISPLAY: unset, or the socket of a compositor that is gone.
enum class TWayland { Unset, StaleSocket };
// The program as built, or a copy whose Qt finds no Wayland plug-in.
enum class TProgram { Built, WithoutWaylandPlugin };

// A display number with neither a socket nor a lock file.
int FreeDisplayNumber(int from) {
  for (int number = from;; ++number)
    if (!QFile::exists(QString("/tmp/.X11-unix/X%1").arg(number)) &&
        !QFile::exists(QString("/tmp/.X%1-lock").arg(number)))
      return number;
}

// The socket an X server leaves behind when it dies: the file is there, but
// nobody listens on it.
bool MakeStaleSocket(const QString& path) {
  if (QFile::exists(path)) return false;
  QDir().mkpath(QFileInfo(path).path());
  const int socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (socketFd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof(address.sun_path) - 1);
  const bool bound = ::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  ::close(socketFd);
  return bound;
}

// A copy of the program beside a qt.conf that points Qt to a plug-in folder
// like the installed one, but without the Wayland platform plug-in: what a
// user without the package qt6-wayland has.
bool CopyProgramWithoutWaylandPlugin(const QString& folder) {
  const QDir installed(QLibraryInfo::path(QLibraryInfo::PluginsPath));
  const QDir copy(folder);
  if (!copy.mkpath("plugins/platforms")) return false;
  for (const QString& kind : installed.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    if (kind != "platforms" &&
        !QFile::link(installed.filePath(kind), copy.filePath("plugins/" + kind)))
      return false;
  QFile configuration(copy.filePath("qt.conf"));
  return QFile::link(installed.filePath("platforms/libqxcb.so"),
                     copy.filePath("plugins/platforms/libqxcb.so")) &&
         QFile::copy(ZELVRA_PROGRAM, copy.filePath("zelvra")) &&
         configuration.open(QIODevice::WriteOnly) &&
         configuration.write("[Paths]\nPlugins=" + QFile::encodeName(copy.filePath("plugins")) +
                             '\n') > 0;
}

}  // namespace

Q_DECLARE_METATYPE(TDisplay)
Q_DECLARE_METATYPE(TWayland)
Q_DECLARE_METATYPE(TProgram)

class StartUpFailureTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(TrueColourServer.Start(24));
    QVERIFY(EightBitServer.Start(8));
    const int stale = FreeDisplayNumber(100);
    StaleSocket = QString("/tmp/.X11-unix/X%1").arg(stale);
    QVERIFY(MakeStaleSocket(StaleSocket));
    StaleDisplay = QString(":%1").arg(stale);
    NobodyThere = QString(":%1").arg(FreeDisplayNumber(stale + 1));
    // The Wayland sockets live in a runtime folder of the test's own.
    QVERIFY(RuntimeFolder.isValid());
    QVERIFY(MakeStaleSocket(RuntimeFolder.filePath(StaleWaylandSocket)));
    QVERIFY(ProgramFolder.isValid());
    QVERIFY(CopyProgramWithoutWaylandPlugin(ProgramFolder.path()));
  }

  void cleanupTestCase() { QFile::remove(StaleSocket); }

  void saysWhatIsMissingAndEndsWithStatusOne_data() {
    QTest::addColumn<TDisplay>("display");
    QTest::addColumn<TWayland>("wayland");
    QTest::addColumn<TProgram>("program");
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QString>("saying");  // part of the line on standard error
    QTest::addColumn<bool>("box");        // an error box shows the same

    const auto row = [](const char* name, TDisplay display, QStringList settings, QString saying,
                        bool box, TWayland wayland = TWayland::Unset,
                        TProgram program = TProgram::Built) {
      QTest::newRow(name) << display << wayland << program << settings << saying << box;
    };
    row("no display of either kind", TDisplay::Unset, {},
        "neither WAYLAND_DISPLAY nor DISPLAY is set", false);
    row("nobody at DISPLAY", TDisplay::NobodyThere, {}, "could not be opened", false);
    row("stale socket", TDisplay::StaleSocket, {}, "could not be opened", false);
    row("Wayland compositor gone", TDisplay::Unset, {},
        "compositor \"wayland-gone\" named by WAYLAND_DISPLAY could not be reached", false,
        TWayland::StaleSocket);
    row("no Wayland plug-in", TDisplay::Unset, {}, "Install the package qt6-wayland", false,
        TWayland::StaleSocket, TProgram::WithoutWaylandPlugin);
    row("Wayland plug-in asked for and missing", TDisplay::TrueColour, {"QT_QPA_PLATFORM=wayland"},
        "set QT_QPA_PLATFORM to xcb", false, TWayland::StaleSocket, TProgram::WithoutWaylandPlugin);
    row("OpenGL integration off", TDisplay::TrueColour, {"QT_XCB_GL_INTEGRATION=none"},
        "OpenGL could not be started", true);
    row("no OpenGL driver", TDisplay::TrueColour, {"LIBGL_DRIVERS_PATH=/nonexistent"},
        "LIBGL_DRIVERS_PATH", true);
    // Window systems nobody sees are refused before they start: none may
    // listen on a port (vnc), take over a console (eglfs, linuxfb) or wait in
    // an error box nobody can close.
    for (const char* platform :
         {"offscreen", "minimal", "vnc", "vkkhrdisplay", "eglfs", "linuxfb", "nonexistent"})
      row(qPrintable(QString("%1 window system").arg(platform)), TDisplay::TrueColour,
          {QString("QT_QPA_PLATFORM=") + platform},
          QString("\"%1\" named by QT_QPA_PLATFORM").arg(platform), false);
    // Qt cannot paint on it, so a box would map all black; only the line.
    row("8-bit screen", TDisplay::EightBit, {}, "8-bit colour", false);
    // No window mapped at all, one larger than X can carry, none at all.
    for (const char* scale : {"0", "1000", "-1", "nan", "0.1"})
      row(qPrintable(QString("scale factor %1").arg(scale)), TDisplay::TrueColour,
          {QString("QT_SCALE_FACTOR=") + scale}, QString("QT_SCALE_FACTOR is \"%1\"").arg(scale),
          false);
  }

  void saysWhatIsMissingAndEndsWithStatusOne() {
    QFETCH(TDisplay, display);
    QFETCH(TWayland, wayland);
    QFETCH(TProgram, program);
    QFETCH(QStringList, settings);
    QFETCH(QString, saying);
    QFETCH(bool, box);

    QProcess running;
    Start(running, display, wayland, program, settings);
    // A box is asked to close for as long as the program runs: a window can
    // be mapped again under a new id before it takes input.
    const QString displayName = DisplayName(display);
    const QByteArray title = "zelvra";
    int boxesClosed = 0;
    QElapsedTimer clock;
    clock.start();
    while (!running.waitForFinished(200) && clock.elapsed() < ProcessMilliseconds)
      if (box) boxesClosed += CloseAll(TXConnection(displayName), title);
    QVERIFY2(running.state() == QProcess::NotRunning, "the program did not end");
    QCOMPARE(boxesClosed > 0, box);

    const QString errors = QString::fromLocal8Bit(running.readAllStandardError());
    QCOMPARE(running.exitStatus(), QProcess::NormalExit);
    QVERIFY2(running.exitCode() == 1, qPrintable(errors));
    // One line of ours; OpenGL's driver may explain its own failure before it.
    QStringList ours;
    for (const QString& line : errors.split('\n', Qt::SkipEmptyParts)) {
      if (line.startsWith("zelvra: ")) {
        ours << line;
      } else {
        QVERIFY2(line.startsWith("libGL error: "), qPrintable(errors));
      }
    }
    QCOMPARE(ours.size(), 1);
    QVERIFY2(ours.front().contains(saying), qPrintable(ours.front()));
  }

  // A Wayland session the program cannot use, with an X display beside it
  // (XWayland): the window opens on X, and nothing on standard error tells of
  // the Wayland attempt.
  void waylandFailingFallsBackToXQuietly_data() {
    QTest::addColumn<TProgram>("program");
    QTest::newRow("compositor gone") << TProgram::Built;
    QTest::newRow("no Wayland plug-in") << TProgram::WithoutWaylandPlugin;
  }

  void waylandFailingFallsBackToXQuietly() {
    QFETCH(TProgram, program);
    QProcess running;
    Start(running, TDisplay::TrueColour, TWayland::StaleSocket, program, {});
    // The main window, closed as a window manager's close button would.
    int closed = 0;
    QElapsedTimer clock;
    clock.start();
    while (!running.waitForFinished(200) && clock.elapsed() < ProcessMilliseconds)
      closed += CloseAll(TXConnection(TrueColourServer.Display), "FrmGL");
    QVERIFY2(running.state() == QProcess::NotRunning, "the program did not end");
    const QString errors = QString::fromLocal8Bit(running.readAllStandardError());
    QVERIFY2(closed > 0, qPrintable("no main window showed on the X display: " + errors));
    QCOMPARE(running.exitStatus(), QProcess::NormalExit);
    QCOMPARE(running.exitCode(), 0);
    QCOMPARE(errors, QString());
  }

 private:
  void Start(QProcess& running, TDisplay display, TWayland wayland, TProgram program,
             const QStringList& settings) {
    QStringList changes{"-DISPLAY", "-WAYLAND_DISPLAY", "-QT_QPA_PLATFORM",
                        "XDG_RUNTIME_DIR=" + RuntimeFolder.path()};
    const QString displayName = DisplayName(display);
    if (!displayName.isEmpty()) changes << "DISPLAY=" + displayName;
    if (wayland == TWayland::StaleSocket) changes << "WAYLAND_DISPLAY=" + StaleWaylandSocket;
    QVERIFY(StartProgram(running,
                         {.Program = program == TProgram::Built ? QString(ZELVRA_PROGRAM)
                                                                : ProgramFolder.filePath("zelvra"),
                          .Settings = changes + settings}));
  }

  QString DisplayName(TDisplay display) const {
    switch (display) {
      case TDisplay::Unset:
        return {};
      case TDisplay::NobodyThere:
        return NobodyThere;
      case TDisplay::StaleSocket:
        return StaleDisplay;
      case TDisplay::TrueColour:
        return TrueColourServer.Display;
      case TDisplay::EightBit:
        return EightBitServer.Display;
    }
    return {};
  }

  TXServer TrueColourServer;
  TXServer EightBitServer;
  QString StaleSocket;
  QString StaleDisplay;
  QString NobodyThere;
  const QString StaleWaylandSocket = "wayland-gone";
  QTemporaryDir RuntimeFolder;
  QTemporaryDir ProgramFolder;
};

QTEST_GUILESS_MAIN(StartUpFailureTest)
#include "start_up_failure_test.moc"
