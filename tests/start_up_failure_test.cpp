// Runs the built program where it cannot work: no display, a display that is
// not there, a stale X socket, OpenGL switched off or without its driver, a
// window system that shows nothing, an 8-bit screen. Each time it must say
// what is missing in one line on standard error and end with status 1: no
// abort, no crash, no black window. Where it also shows an error box, the
// test closes the box as a window manager's close button would.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <cstring>

#include "program_windows.h"

namespace {

enum class TDisplay { Unset, NobodyThere, StaleSocket, TrueColour, EightBit };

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

}  // namespace

Q_DECLARE_METATYPE(TDisplay)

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
  }

  void cleanupTestCase() { QFile::remove(StaleSocket); }

  void saysWhatIsMissingAndEndsWithStatusOne_data() {
    QTest::addColumn<TDisplay>("display");
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QString>("saying");  // part of the line on standard error
    QTest::addColumn<bool>("box");        // an error box shows the same

    QTest::newRow("no DISPLAY") << TDisplay::Unset << QStringList() << "DISPLAY is not set"
                                << false;
    QTest::newRow("nobody at DISPLAY")
        << TDisplay::NobodyThere << QStringList() << "could not be opened" << false;
    QTest::newRow("stale socket") << TDisplay::StaleSocket << QStringList() << "could not be opened"
                                  << false;
    QTest::newRow("OpenGL integration off")
        << TDisplay::TrueColour << QStringList{"QT_XCB_GL_INTEGRATION=none"}
        << "OpenGL could not be started" << true;
    QTest::newRow("no OpenGL driver")
        << TDisplay::TrueColour << QStringList{"LIBGL_DRIVERS_PATH=/nonexistent"}
        << "LIBGL_DRIVERS_PATH" << true;
    QTest::newRow("offscreen window system")
        << TDisplay::TrueColour << QStringList{"QT_QPA_PLATFORM=offscreen"}
        << "\"offscreen\" named by QT_QPA_PLATFORM" << false;
    QTest::newRow("unknown window system")
        << TDisplay::TrueColour << QStringList{"QT_QPA_PLATFORM=nonexistent"}
        << "\"nonexistent\" named by QT_QPA_PLATFORM" << false;
    // Qt cannot paint on it, so a box would map all black; only the line.
    QTest::newRow("8-bit screen") << TDisplay::EightBit << QStringList() << "8-bit colour" << false;
  }

  void saysWhatIsMissingAndEndsWithStatusOne() {
    QFETCH(TDisplay, display);
    QFETCH(QStringList, settings);
    QFETCH(QString, saying);
    QFETCH(bool, box);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("QT_QPA_PLATFORM");
    const QString displayName = DisplayName(display);
    if (!displayName.isEmpty()) environment.insert("DISPLAY", displayName);
    for (const QString& setting : settings)
      environment.insert(setting.section('=', 0, 0), setting.section('=', 1));

    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(ZELVRA_PROGRAM, QStringList());
    QVERIFY(program.waitForStarted());
    // A box is asked to close for as long as the program runs: a window can
    // be mapped again under a new id before it takes input.
    const QByteArray title = QFileInfo(ZELVRA_PROGRAM).fileName().toUtf8();
    int boxesClosed = 0;
    QElapsedTimer running;
    running.start();
    while (!program.waitForFinished(200) && running.elapsed() < ProcessMilliseconds)
      if (box) boxesClosed += CloseWindowsTitled(displayName, title);
    QVERIFY2(program.state() == QProcess::NotRunning, "the program did not end");
    QCOMPARE(boxesClosed > 0, box);

    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == 1, qPrintable(errors));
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

 private:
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
};

QTEST_GUILESS_MAIN(StartUpFailureTest)
#include "start_up_failure_test.moc"
