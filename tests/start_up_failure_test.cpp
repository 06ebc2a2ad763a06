// Runs the built program where it cannot work: no display, a display that is
// not there, a stale X socket, OpenGL switched off or without its driver, a
// window system that shows nothing, an 8-bit screen. Each time it must say
// what is missing in one line on standard error and end with status 1: no
// abort, no crash, no black window. Where it also shows an error box, the
// test closes the box as a window manager's close button would.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <cstring>
#include <memory>

namespace {

constexpr int ProcessMilliseconds = 60'000;

enum class TDisplay { Unset, NobodyThere, StaleSocket, TrueColour, EightBit };

// An X server of its own for the test, on a display number it picks itself.
class TXServer {
 public:
  bool Start(int depth) {
    // Only its display number is read; its log must not fill a pipe.
    Server.setStandardErrorFile(QProcess::nullDevice());
    // The server is not under test: no sanitizer runtime preloaded into it.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("LD_PRELOAD");
    Server.setProcessEnvironment(environment);
    Server.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0",
                          QString("1024x768x%1").arg(depth)});
    if (!Server.waitForStarted()) return false;
    while (!Server.canReadLine())
      if (!Server.waitForReadyRead(ProcessMilliseconds)) return false;
    Display = ":" + QString::fromLatin1(Server.readLine()).trimmed();
    return true;
  }
  ~TXServer() {
    Server.terminate();
    Server.waitForFinished();
  }
  QString Display;

 private:
  QProcess Server;
};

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

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

QByteArray WindowName(xcb_connection_t* connection, xcb_window_t window) {
  const xcb_get_property_cookie_t cookie =
      xcb_get_property(connection, 0, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 256);
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
      xcb_get_property_reply(connection, cookie, nullptr), &std::free);
  if (!reply) return {};
  return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                    xcb_get_property_value_length(reply.get()));
}

bool Viewable(xcb_connection_t* connection, xcb_window_t window) {
  std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> reply(
      xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window),
                                      nullptr),
      &std::free);
  return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

// Asks every shown top-level window titled `title` to close, the way a
// window manager's close button does; the number of windows asked.
int CloseWindowsTitled(const QString& display, const QByteArray& title) {
  xcb_connection_t* connection = xcb_connect(qPrintable(display), nullptr);
  int closed = 0;
  if (xcb_connection_has_error(connection) == 0) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t protocols = Atom(connection, "WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = Atom(connection, "WM_DELETE_WINDOW");
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr), &std::free);
    const xcb_window_t* children = tree ? xcb_query_tree_children(tree.get()) : nullptr;
    for (int i = 0; tree && i < xcb_query_tree_children_length(tree.get()); ++i) {
      if (!Viewable(connection, children[i]) || WindowName(connection, children[i]) != title)
        continue;
      xcb_client_message_event_t message{};
      message.response_type = XCB_CLIENT_MESSAGE;
      message.format = 32;
      message.window = children[i];
      message.type = protocols;
      message.data.data32[0] = deleteWindow;
      message.data.data32[1] = XCB_CURRENT_TIME;
      xcb_send_event(connection, 0, children[i], XCB_EVENT_MASK_NO_EVENT,
                     reinterpret_cast<const char*>(&message));
      ++closed;
    }
    xcb_flush(connection);
  }
  xcb_disconnect(connection);
  return closed;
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
