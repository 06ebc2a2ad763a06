// Runs the built program under a limit on its address space, as `ulimit -v`
// or `prlimit --as` set it: from start-up, set on the running program at
// level 3 just before it refines to level 4, and set at level 4 just before
// the user acts in any other way. Whatever the limit, the program never ends
// by a signal and never shows two boxes. At start-up it either refuses in one
// line that says memory is short or shows its window; a command either draws
// its new sponge or shows one "Out of memory." box and keeps the sponge it
// had; and once the limit is lifted the window draws again.
#include <sys/resource.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <optional>

#include "helper_process.h"
#include "program_launch.h"
#include "x11_input.h"
#include "x11_requests.h"
#include "x11_window.h"
#include "x_server.h"

namespace {

constexpr unsigned KeyF10 = 0xffc7;
constexpr unsigned KeyLeft = 0xff51;
constexpr unsigned KeyReturn = 0xff0d;
constexpr unsigned KeyRight = 0xff53;
constexpr unsigned KeyD = 0x64;
constexpr unsigned KeyU = 0x75;

constexpr qint64 Megabyte = 1 << 20;

// What a limit must lead to.
enum class TOutcome { Fails, Either, Succeeds };

// Where the program shows its window: on the X server itself, or natively
// on Wayland under weston, which shows its screen on the X server and reads
// the keyboard and the mouse from it.
enum class TSession { X11, Weston };

// What the user does once the limit is set.
enum class TAction { DisplayMode, Zoom, Resize, Drag, Colour, PressU, WheelForward };

// The sponge as drawn, without the menu bar, whose highlight follows the keys.
QImage Sponge(const QImage& window) {
  if (window.isNull()) return window;
  return window.copy(0, 60, window.width(), window.height() - 60);
}

bool Waited(const std::function<bool()>& done, int milliseconds = ProcessMilliseconds) {
  QElapsedTimer waited;
  waited.start();
  while (!done()) {
    if (waited.elapsed() > milliseconds) return false;
    QTest::qWait(50);
  }
  return true;
}

// The built program on the test's X server, driven by keys.
class TProgram {
 public:
  TProgram(const QString& display, std::optional<qint64> limitBytes,
           TSession session = TSession::X11)
      : Display(display), Windows(display) {
    TProgramLaunch launch{.Program = ZELVRA_PROGRAM,
                          .Settings = {"DISPLAY=" + display, "-QT_QPA_PLATFORM"}};
    if (session == TSession::Weston) {
      if (!StartWeston()) return;
      launch.Settings << "-DISPLAY" << "QT_QPA_PLATFORM=wayland"
                      << "XDG_RUNTIME_DIR=" + WestonFolder.path()
                      << "WAYLAND_DISPLAY=" + WestonSocket;
    }
    if (limitBytes)
      launch.InChild = [bytes = *limitBytes] {
        const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
        setrlimit(RLIMIT_AS, &limit);
      };
    StartProgram(Process, launch);
  }
  ~TProgram() {
    Process.kill();
    Process.waitForFinished();
    if (Weston.state() != QProcess::NotRunning) StopHelper(Weston);
  }

  // The main window once it is on screen; 0 when the program ended first.
  xcb_window_t WaitForWindow() {
    Waited([&] {
      return !ShownTitled(Windows, "FrmGL").isEmpty() || Process.state() == QProcess::NotRunning;
    });
    const QList<xcb_window_t> shown = ShownTitled(Windows, "FrmGL");
    if (shown.isEmpty()) return 0;
    Window = shown.front();
    // Keys go where the pointer is: into the drawing area.
    MovePointer(Windows, 0, 0);
    MovePointer(Windows, 500, 400);
    // The first frame is drawn.
    SettledPicture({});
    return Window;
  }

  // Under weston: the empty drawing area on weston's screen, wherever weston
  // placed the window; false when it did not show. Weston gives the new
  // window the keyboard; the pointer is left in the drawing area, for the
  // wheel.
  bool WaitForWaylandWindow() {
    Waited([&] {
      DrawingArea = BackgroundArea(::Picture(Windows, Windows.Root()));
      return DrawingArea.width() > 400 || Process.state() == QProcess::NotRunning;
    });
    if (DrawingArea.width() <= 400) return false;
    MovePointer(Windows, DrawingArea.center().x(), DrawingArea.center().y());
    SettledPicture({});
    return true;
  }

  // "Прочитать", the first item of the menu bar.
  void Reset() { Keys({KeyF10, KeyReturn}); }
  void PressReturn() { Keys({KeyReturn}); }
  // "Zelvra", the last item.
  void Refine() { Keys({KeyF10, KeyLeft, KeyReturn}); }

  // A reset and `level` refines, each waited for on screen; the picture.
  QImage ReachLevel(int level) {
    QImage picture = Picture();
    Reset();
    picture = SettledPicture(picture);
    for (int step = 1; step <= level; ++step) {
      Refine();
      picture = SettledPicture(picture);
    }
    return picture;
  }

  void Act(TAction action) {
    switch (action) {
      case TAction::DisplayMode:
        // "Форма выдачи" opens the dialog at (496, 185); the edges only, the
        // normal view again, then "Ok".
        Keys({KeyF10, KeyRight, KeyRight, KeyRight, KeyReturn});
        for (const QPoint at : {QPoint(520, 249), QPoint(520, 217), QPoint(556, 293)}) {
          MovePointer(Windows, at.x(), at.y());
          Click(Windows, 1);
          QTest::qWait(200);
        }
        MovePointer(Windows, 500, 400);
        break;
      case TAction::Zoom:
        // U and D as the hostile user pressed them, then the wheel.
        for (int press = 0; press < 180; ++press) PressKey(Windows, press < 60 ? KeyU : KeyD);
        for (int notch = 0; notch < 9; ++notch) {
          const int button = notch < 3 ? 4 : 5;
          Button(Windows, button, true);
          Button(Windows, button, false);
        }
        break;
      case TAction::Resize:
        // Smaller, then larger than the window has been (the whole screen):
        // new frame buffers.
        Resize(Windows, Window, {37, 5, 500, 400});
        QTest::qWait(500);
        Resize(Windows, Window, {0, 0, 1024, 768});
        break;
      case TAction::Drag:
        Button(Windows, 1, true);
        for (int move = 1; move <= 40; ++move) MovePointer(Windows, 500 + move * 5, 400 + move * 3);
        Button(Windows, 1, false);
        MovePointer(Windows, 500, 400);
        break;
      case TAction::PressU:
        PressKey(Windows, KeyU);
        break;
      case TAction::WheelForward:
        for (int notch = 0; notch < 2; ++notch) {
          Button(Windows, 4, true);
          Button(Windows, 4, false);
        }
        break;
      case TAction::Colour:
        // "Цвет " > "Фона", and the colour dialog's default button: black.
        Keys({KeyF10, KeyRight, KeyReturn, KeyReturn});
        QTest::qWait(500);
        Keys({KeyReturn});
        break;
    }
  }

  // Under weston: a click on the main window's menu bar, right of its items,
  // which does nothing but bring the window the keyboard. The pointer goes
  // back to the drawing area.
  void ClickBesideMenus() {
    const QPoint menuBar(DrawingArea.right() - 50, DrawingArea.top() - 10);
    MovePointer(Windows, menuBar.x(), menuBar.y());
    Click(Windows, 1);
    MovePointer(Windows, DrawingArea.center().x(), DrawingArea.center().y());
    QTest::qWait(100);
  }

  void ResizeTo(const QRect& place) { Resize(Windows, Window, place); }

  QImage Picture() {
    if (!DrawingArea.isEmpty()) return ::Picture(Windows, Windows.Root()).copy(DrawingArea);
    return Sponge(::Picture(Windows, Window));
  }

  // Waits until the picture is `expected`, or anything but `old` when no
  // picture is expected, and no longer changes.
  QImage SettledPicture(const QImage& old, const QImage& expected = {}) {
    QImage picture;
    Waited([&] {
      const QImage now = Picture();
      const bool settled = now == picture;
      picture = now;
      return expected.isNull() ? settled && now != old : now == expected;
    });
    return picture;
  }

  // Error boxes carry the program's name; the dialogs have names of their own.
  int BoxesShown() { return static_cast<int>(ShownTitled(Windows, BoxTitle).size()); }

  // Closes every window but the main window: error boxes and dialogs.
  void CloseBoxes() {
    for (const QByteArray& name : ShownNames(Windows))
      if (name != "FrmGL") CloseAll(Windows, name);
  }

  qint64 AddressSpaceBytes() const {
    QFile status(QString("/proc/%1/status").arg(Process.processId()));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith("VmSize:"))
        return line.mid(7).trimmed().split(' ')[0].toLongLong() * 1024;
    return 0;
  }

  // Sets the limit the program meets; the hard limit stays unlimited, so
  // that the test can lift it again without privileges.
  bool Limit(qint64 bytes) {
    const rlimit limit{static_cast<rlim_t>(bytes), RLIM_INFINITY};
    return prlimit(static_cast<pid_t>(Process.processId()), RLIMIT_AS, &limit, nullptr) == 0;
  }
  bool LiftLimit() {
    const rlimit limit{RLIM_INFINITY, RLIM_INFINITY};
    return prlimit(static_cast<pid_t>(Process.processId()), RLIMIT_AS, &limit, nullptr) == 0;
  }

  // Closes the main window, as its close button does; the program must end by itself.
  void Close() { ::Close(Windows, Window); }

  // How the program ended, by a signal or with a status, and what it said;
  // empty while it runs.
  QString Ending() {
    if (Process.state() == QProcess::Running) return QString();
    return QString("the program ended (%1 %2): %3")
        .arg(Process.exitStatus() == QProcess::CrashExit ? "signal" : "status")
        .arg(Process.exitCode())
        .arg(QString::fromLocal8Bit(Process.readAllStandardError()));
  }

  bool Ended() {
    return Process.state() == QProcess::NotRunning || Process.waitForFinished(ProcessMilliseconds);
  }

  // Waits until the program has done what it was given, a box it had on its
  // way shown: its main thread asleep, taking no processor time, for a
  // while. On a busy machine a box can take seconds to come. False when the
  // program stayed busy, or ended.
  bool WaitUntilIdle() {
    constexpr int QuietMilliseconds = 300;
    QElapsedTimer quiet;
    QByteArray lastTimes;
    return Waited([&] {
      const QByteArray times = MainThreadTimesWhenAsleep();
      if (times.isEmpty() || times != lastTimes) {
        lastTimes = times;
        quiet.start();
        return false;
      }
      return quiet.elapsed() >= QuietMilliseconds;
    });
  }

  QProcess Process;

 private:
  // Types `keys`, each once the window shows what the one before did: the
  // menu bar takes the keyboard through the X server, and on a busy machine a
  // key typed a fixed time after F10 may come before it has. A key whose
  // effect does not show in the window (one that ends with a box) is followed
  // after a second.
  void Keys(std::initializer_list<unsigned> keys) {
    constexpr int KeyShownMilliseconds = 1000;
    for (const unsigned key : keys) {
      const QImage before = WindowPicture();
      PressKey(Windows, key);
      Waited([&] { return WindowPicture() != before; }, KeyShownMilliseconds);
    }
  }

  // The main window as the screen shows it, menu bar included.
  QImage WindowPicture() {
    return ::Picture(Windows, DrawingArea.isEmpty() ? Window : Windows.Root());
  }

  // The processor time the program's main thread has taken, while it sleeps;
  // empty while it runs, or when it has ended.
  QByteArray MainThreadTimesWhenAsleep() {
    const qint64 pid = Process.processId();
    QFile stat(QString("/proc/%1/task/%1/stat").arg(pid));
    if (pid == 0 || !stat.open(QIODevice::ReadOnly)) return {};
    // After the name in parentheses: the state, then user and system time
    // as the 12th and 13th fields.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13 || fields[0] != "S") return {};
    return fields[11] + ' ' + fields[12];
  }

  bool StartWeston() {
    if (!WestonFolder.isValid()) return false;
    QProcessEnvironment environment = HelperEnvironment();
    environment.insert("DISPLAY", Display);
    environment.insert("XDG_RUNTIME_DIR", WestonFolder.path());
    Weston.setProcessEnvironment(environment);
    RunInOwnProcessGroup(Weston);
    Weston.setStandardOutputFile(QProcess::nullDevice());
    Weston.setStandardErrorFile(QProcess::nullDevice());
    Weston.start("weston",
                 {"--socket=" + WestonSocket, "--no-config", "--idle-time=0", "--width=1024",
                  "--height=768", "--use-pixman", "--backend=x11-backend.so"});
    return Waited([&] {
             return QFileInfo::exists(WestonFolder.filePath(WestonSocket + ".lock")) &&
                    QFileInfo::exists(WestonFolder.filePath(WestonSocket));
           }) &&
           Weston.state() == QProcess::Running;
  }

  // The largest run of rows holding the sponge's background colour, in the
  // drawing area's width: the empty drawing area.
  static QRect BackgroundArea(const QImage& screen) {
    const auto isBackground = [](QRgb pixel) {
      return std::abs(qRed(pixel) - 102) <= 2 && std::abs(qGreen(pixel) - 178) <= 2 &&
             std::abs(qBlue(pixel) - 229) <= 2;
    };
    QRect area;
    for (int y = 0; y < screen.height(); ++y) {
      int left = -1;
      int right = -1;
      for (int x = 0; x < screen.width(); ++x)
        if (isBackground(screen.pixel(x, y))) {
          if (left < 0) left = x;
          right = x;
        }
      if (right - left > 400) area |= QRect(left, y, right - left + 1, 1);
    }
    return area;
  }

  const QByteArray BoxTitle = QFileInfo(ZELVRA_PROGRAM).fileName().toUtf8();
  QString Display;
  TXConnection Windows;
  xcb_window_t Window = 0;
  QProcess Weston;
  QTemporaryDir WestonFolder;
  const QString WestonSocket = "zelvra-test";
  QRect DrawingArea;  // on weston's screen, where weston shows the window
};

}  // namespace

Q_DECLARE_METATYPE(TOutcome)
Q_DECLARE_METATYPE(TAction)

class TightMemoryTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
#ifdef ZELVRA_SANITIZER_BUILD
    QSKIP("The sanitizers reserve terabytes of address space: no limit on it can hold.");
#endif
    QVERIFY(Server.Start(24));
    // The level-3 and level-4 sponges as the program draws them with memory to spare.
    TProgram program(Server.Display, std::nullopt);
    QVERIFY(program.WaitForWindow() != 0);
    QImage picture = program.Picture();
    program.Reset();
    picture = program.SettledPicture(picture);
    for (int level = 1; level <= 4; ++level) {
      program.Refine();
      picture = program.SettledPicture(picture);
      if (level == 3) LevelThree = picture;
    }
    LevelFour = picture;
    QVERIFY(!LevelThree.isNull() && !LevelFour.isNull() && LevelThree != LevelFour);
    program.Close();
    QVERIFY(program.Ended());
  }

  void refineUnderLimitDrawsOrKeepsTheSponge_data() {
    QTest::addColumn<int>("headroom");  // MB over the program's size at level 3
    QTest::addColumn<TOutcome>("outcome");
    // The level-4 drawing alone takes about 48 MB and its first frames 40 more.
    for (const int headroom : {1, 2, 3, 5, 10, 40})
      QTest::addRow("+%d MB", headroom) << headroom << TOutcome::Fails;
    for (const int headroom : {50, 52, 54, 56, 60, 70, 90, 120, 140, 170})
      QTest::addRow("+%d MB", headroom) << headroom << TOutcome::Either;
    QTest::addRow("+%d MB", 300) << 300 << TOutcome::Succeeds;
  }

  void refineUnderLimitDrawsOrKeepsTheSponge() {
    QFETCH(int, headroom);
    QFETCH(TOutcome, outcome);

    TProgram program(Server.Display, std::nullopt);
    QVERIFY2(program.WaitForWindow() != 0, program.Process.readAllStandardError().constData());
    QVERIFY2(program.ReachLevel(3) == LevelThree, "level 3 was not reached");

    QVERIFY(program.Limit(program.AddressSpaceBytes() + headroom * Megabyte));
    program.Refine();
    // A box, or the new sponge on screen.
    QVERIFY2(Waited([&] { return program.BoxesShown() > 0 || program.Picture() == LevelFour; }),
             "neither a box nor the level-4 sponge came");
    const bool failed = program.BoxesShown() > 0;
    // A second box, were one on its way.
    QVERIFY2(program.WaitUntilIdle(), "the program stayed busy");
    QCOMPARE(program.BoxesShown(), failed ? 1 : 0);
    if (outcome != TOutcome::Either) QCOMPARE(failed, outcome == TOutcome::Fails);
    if (failed) {
      program.CloseBoxes();
      QVERIFY2(program.SettledPicture({}, LevelThree) == LevelThree, "the level-3 sponge was lost");
    }

    program.Close();
    QVERIFY2(program.Ended(), "the program did not end");
    QCOMPARE(program.Process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.Process.exitCode(), 0);
  }

  void actionUnderLimitWorksOrKeepsTheSponge_data() {
    QTest::addColumn<TAction>("action");
    QTest::addColumn<int>("headroom");  // MB over the program's size at level 4
    const std::pair<TAction, const char*> actions[] = {{TAction::DisplayMode, "display mode"},
                                                       {TAction::Zoom, "zoom"},
                                                       {TAction::Resize, "resize"},
                                                       {TAction::Drag, "drag"},
                                                       {TAction::Colour, "colour"}};
    for (const auto& [action, name] : actions)
      for (const int headroom : {1, 5, 20})
        QTest::addRow("%s, +%d MB", name, headroom) << action << headroom;
  }

  // Whatever the action, the program lives and shows at most one box; and once
  // the limit is lifted, a reset and a refine each change the picture.
  void actionUnderLimitWorksOrKeepsTheSponge() {
    QFETCH(TAction, action);
    QFETCH(int, headroom);

    TProgram program(Server.Display, std::nullopt);
    QVERIFY2(program.WaitForWindow() != 0, program.Process.readAllStandardError().constData());
    QVERIFY2(program.ReachLevel(4) == LevelFour, "level 4 was not reached");

    QVERIFY(program.Limit(program.AddressSpaceBytes() + headroom * Megabyte));
    program.Act(action);
    // A box, or a second one, were one on its way.
    QVERIFY2(program.WaitUntilIdle(), qPrintable(program.Ending()));
    const QString ending = program.Ending();
    QVERIFY2(ending.isEmpty(), qPrintable(ending));
    const int boxes = program.BoxesShown();
    QVERIFY(boxes <= 1);
    qInfo(boxes == 0 ? "worked" : "one box");
    program.CloseBoxes();

    QVERIFY(program.LiftLimit());
    const QImage before = program.SettledPicture({});
    program.Reset();
    const QImage reset = program.SettledPicture(before);
    QVERIFY2(reset != before, "a reset drew nothing new");
    QCOMPARE(program.BoxesShown(), 0);
    program.Refine();
    QVERIFY2(program.SettledPicture(reset) != reset, "a refine drew nothing new");

    program.Close();
    QVERIFY2(program.Ended(), "the program did not end");
    QCOMPARE(program.Process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.Process.exitCode(), 0);
  }

  void waylandActionAtLimitWorksOrShowsOneBox_data() {
    QTest::addColumn<TAction>("action");
    QTest::addColumn<int>("level");  // -1: as the window opens, before any command
    for (const int level : {-1, 0, 4}) {
      QTest::addRow("U, level %d", level) << TAction::PressU << level;
      QTest::addRow("wheel, level %d", level) << TAction::WheelForward << level;
    }
  }

  // Natively on Wayland, where a new window's buffers are mapped memory of
  // their own: at a limit right at the program's size, the error box too must
  // find the memory it needs. The program lives, and once the limit is lifted
  // it takes commands and draws again.
  void waylandActionAtLimitWorksOrShowsOneBox() {
    QFETCH(TAction, action);
    QFETCH(int, level);

    TProgram program(Server.Display, std::nullopt, TSession::Weston);
    QVERIFY2(program.WaitForWaylandWindow(), "the window did not show under weston");
    QImage picture = program.Picture();
    if (level >= 0) {
      program.Reset();
      const QImage reset = program.SettledPicture(picture);
      QVERIFY2(reset != picture, "the reset drew nothing");
      picture = reset;
    }
    for (int step = 1; step <= level; ++step) {
      program.Refine();
      const QImage refined = program.SettledPicture(picture);
      QVERIFY2(refined != picture, "a refine drew nothing");
      picture = refined;
    }

    QVERIFY(program.Limit(program.AddressSpaceBytes()));
    program.Act(action);
    QVERIFY2(program.WaitUntilIdle(), qPrintable(program.Ending()));
    const QString ending = program.Ending();
    QVERIFY2(ending.isEmpty(), qPrintable(ending));

    // Enter closes the box, where one came; the window does nothing with it.
    // Weston does not always give the keyboard back to the main window when
    // the box goes: a click on the menu bar beside its items gives it there,
    // as a user would. From one cube, a refine and a reset each change the
    // picture.
    QVERIFY(program.LiftLimit());
    program.PressReturn();
    program.ClickBesideMenus();
    program.Reset();
    const QImage before = program.SettledPicture({});
    program.Refine();
    const QImage refined = program.SettledPicture(before);
    QVERIFY2(refined != before, "a refine drew nothing new");
    program.Reset();
    QVERIFY2(program.SettledPicture(refined) != refined, "a reset drew nothing new");
  }

  // Limits ever deeper below the program's size at level 4, each met by the
  // zoom keys and wheel, a drag and a resize; then one more resize while the
  // limit is deepest. The renderer must never run out inside a frame, and
  // once the limit is lifted the drawing area draws again.
  void deepLimitAfterEarlierBoxesDrawsAgain() {
    TProgram program(Server.Display, std::nullopt);
    QVERIFY2(program.WaitForWindow() != 0, program.Process.readAllStandardError().constData());
    QVERIFY2(program.ReachLevel(4) == LevelFour, "level 4 was not reached");
    const qint64 size = program.AddressSpaceBytes();

    // What went wrong after `step`; empty when the program lives on with one
    // box at most, which is closed.
    const auto problemAfter = [&](const QString& step) {
      // A box, or a second one, were one on its way.
      if (!program.WaitUntilIdle())
        return QString("the program stayed busy after %1 %2").arg(step, program.Ending());
      if (const QString ending = program.Ending(); !ending.isEmpty())
        return QString("after %1 %2").arg(step, ending);
      if (program.BoxesShown() > 1) return QString("two boxes after %1").arg(step);
      program.CloseBoxes();
      return QString();
    };
    for (const int headroom : {1, 0, -200}) {
      QVERIFY(program.Limit(size + headroom * Megabyte));
      for (const TAction action : {TAction::Zoom, TAction::Drag, TAction::Resize}) {
        program.Act(action);
        const QString problem = problemAfter(QString("an action at %1 MB").arg(headroom));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
      }
    }
    program.ResizeTo({37, 5, 948, 728});
    const QString problem = problemAfter("the last resize");
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    // A box that came late, on a busy machine, is closed too: it would hold
    // back the commands that follow.
    QVERIFY(program.LiftLimit());
    QVERIFY2(program.WaitUntilIdle(), "the program stayed busy");
    program.CloseBoxes();
    const QImage before = program.SettledPicture({});
    program.Reset();
    const QImage reset = program.SettledPicture(before);
    QVERIFY2(
        reset != before,
        qPrintable(QString("a reset drew nothing new (%1 boxes shown)").arg(program.BoxesShown())));
    program.Refine();
    QVERIFY2(program.SettledPicture(reset) != reset, "a refine drew nothing new");

    program.Close();
    QVERIFY2(program.Ended(), "the program did not end");
    QCOMPARE(program.Process.exitStatus(), QProcess::NormalExit);
  }

  void startUnderLimitShowsTheWindowOrSaysSo_data() {
    QTest::addColumn<int>("limit");  // MB of address space
    QTest::addColumn<TOutcome>("outcome");
    // Qt's libraries alone take about 100 MB, the shown window about 360 MB.
    QTest::addRow("%d MB", 150) << 150 << TOutcome::Fails;
    for (const int limit : {300, 400, 450, 500, 550})
      QTest::addRow("%d MB", limit) << limit << TOutcome::Either;
    QTest::addRow("%d MB", 800) << 800 << TOutcome::Succeeds;
  }

  void startUnderLimitShowsTheWindowOrSaysSo() {
    QFETCH(int, limit);
    QFETCH(TOutcome, outcome);

    TProgram program(Server.Display, limit * Megabyte);
    const bool started = program.WaitForWindow() != 0;
    if (outcome != TOutcome::Either) QCOMPARE(started, outcome == TOutcome::Succeeds);
    if (started) {
      // A reset then either draws the cube or says memory is short, once.
      const QImage empty = program.Picture();
      program.Reset();
      QVERIFY(Waited([&] { return program.BoxesShown() > 0 || program.Picture() != empty; }));
      QVERIFY2(program.WaitUntilIdle(), "the program stayed busy");
      QVERIFY(program.BoxesShown() <= 1);
      program.CloseBoxes();
      program.Close();
    }
    QVERIFY2(program.Ended(), "the program did not end");
    QCOMPARE(program.Process.exitStatus(), QProcess::NormalExit);
    const QString errors = QString::fromLocal8Bit(program.Process.readAllStandardError());
    if (started) {
      QCOMPARE(program.Process.exitCode(), 0);
    } else {
      QCOMPARE(program.Process.exitCode(), 1);
      QVERIFY2(errors.contains("zelvra: out of memory"), qPrintable(errors));
      QCOMPARE(errors.count('\n'), 1);
    }
  }

 private:
  TXServer Server;
  QImage LevelThree;
  QImage LevelFour;
};

QTEST_GUILESS_MAIN(TightMemoryTest)
#include "tight_memory_test.moc"
