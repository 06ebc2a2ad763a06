// Runs the built program under a limit on its address space, as `ulimit -v`
// or `prlimit --as` set it: from start-up, and set on the running program at
// level 3 just before it refines to level 4. Whatever the limit, the program
// never ends by a signal and never shows two boxes. At start-up it either
// refuses in one line that says memory is short or shows its window; a
// command either draws its new sponge or shows one "Out of memory." box and
// keeps the sponge it had.
#include <sys/resource.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <functional>
#include <optional>

#include "program_windows.h"

namespace {

constexpr unsigned KeyF10 = 0xffc7;
constexpr unsigned KeyLeft = 0xff51;
constexpr unsigned KeyReturn = 0xff0d;

constexpr qint64 Megabyte = 1 << 20;

// What a limit must lead to.
enum class TOutcome { Fails, Either, Succeeds };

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
  TProgram(const QString& display, std::optional<qint64> limitBytes)
      : Display(display), Windows(display) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", display);
    environment.remove("QT_QPA_PLATFORM");
    Process.setProcessEnvironment(environment);
    if (limitBytes)
      Process.setChildProcessModifier([bytes = *limitBytes] {
        const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
        setrlimit(RLIMIT_AS, &limit);
      });
    Process.start(ZELVRA_PROGRAM, QStringList());
    Process.waitForStarted();
  }
  ~TProgram() {
    Process.kill();
    Process.waitForFinished();
  }

  // The main window once it is on screen; 0 when the program ended first.
  xcb_window_t WaitForWindow() {
    Waited([&] {
      return !Windows.Shown("FrmGL").isEmpty() || Process.state() == QProcess::NotRunning;
    });
    const QList<xcb_window_t> shown = Windows.Shown("FrmGL");
    if (shown.isEmpty()) return 0;
    Window = shown.front();
    // Keys go where the pointer is: into the drawing area.
    Windows.MovePointer(0, 0);
    Windows.MovePointer(500, 400);
    // The first frame is drawn.
    SettledPicture({});
    return Window;
  }

  // "Прочитать", the first item of the menu bar.
  void Reset() { Keys({KeyF10, KeyReturn}); }
  // "Zelvra", the last item.
  void Refine() { Keys({KeyF10, KeyLeft, KeyReturn}); }

  QImage Picture() { return Sponge(Windows.Picture(Window)); }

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

  // Every shown window other than the main window is an error box.
  int BoxesShown() {
    int boxes = 0;
    for (const QByteArray& name : Windows.ShownNames()) boxes += name != "FrmGL";
    return boxes;
  }

  void CloseBoxes() {
    for (const QByteArray& name : Windows.ShownNames())
      if (name != "FrmGL") Windows.CloseAll(name);
  }

  qint64 AddressSpaceBytes() const {
    QFile status(QString("/proc/%1/status").arg(Process.processId()));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith("VmSize:"))
        return line.mid(7).trimmed().split(' ')[0].toLongLong() * 1024;
    return 0;
  }

  bool Limit(qint64 bytes) {
    const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    return prlimit(static_cast<pid_t>(Process.processId()), RLIMIT_AS, &limit, nullptr) == 0;
  }

  // Closes the main window, as its close button does; the program must end by itself.
  void Close() { Windows.Close(Window); }

  bool Ended() {
    return Process.state() == QProcess::NotRunning || Process.waitForFinished(ProcessMilliseconds);
  }

  QProcess Process;

 private:
  void Keys(std::initializer_list<unsigned> keys) {
    for (const unsigned key : keys) {
      Windows.PressKey(key);
      // The menu bar takes the keyboard focus through the X server.
      QTest::qWait(100);
    }
  }

  QString Display;
  TProgramWindows Windows;
  xcb_window_t Window = 0;
};

}  // namespace

Q_DECLARE_METATYPE(TOutcome)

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
    QImage picture = program.Picture();
    program.Reset();
    picture = program.SettledPicture(picture);
    for (int level = 1; level <= 3; ++level) {
      program.Refine();
      picture = program.SettledPicture(picture);
    }
    QVERIFY2(picture == LevelThree, "level 3 was not reached");

    QVERIFY(program.Limit(program.AddressSpaceBytes() + headroom * Megabyte));
    program.Refine();
    // A box, or the new sponge on screen.
    QVERIFY2(Waited([&] { return program.BoxesShown() > 0 || program.Picture() == LevelFour; }),
             "neither a box nor the level-4 sponge came");
    const bool failed = program.BoxesShown() > 0;
    QTest::qWait(500);  // room for a second box, were one on its way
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
      QTest::qWait(500);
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
