// Starts the built program with some of its standard streams closed, as a
// launcher may, or with standard error going into a pipe whose reader has
// gone, as `zelvra 2>&1 | true` does. The X connection must not take a free
// descriptor 0, 1 or 2, where the program's message lines would go into the X
// stream and hang it, and a line written into the dead pipe must not end the
// program: the window or the error box comes up and closes as with open
// streams.
#include <unistd.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include "program_launch.h"
#include "x11_requests.h"
#include "x_server.h"

class ClosedStreamsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(Server.Start(24)); }

  void windowOrBoxComesUpAndCloses_data() {
    QTest::addColumn<QList<int>>("closed");     // descriptors closed at the start
    QTest::addColumn<bool>("deadPipe");         // stderr into a pipe nobody reads
    QTest::addColumn<QStringList>("settings");  // environment; "-NAME" unsets NAME
    QTest::addColumn<QByteArray>("window");     // the window that must come up
    QTest::addColumn<int>("exitCode");

    const QByteArray box = QFileInfo(ZELVRA_PROGRAM).fileName().toUtf8();
    QTest::newRow("stderr closed")
        << QList<int>{2} << false << QStringList() << QByteArray("FrmGL") << 0;
    QTest::newRow("all three closed")
        << QList<int>{0, 1, 2} << false << QStringList() << QByteArray("FrmGL") << 0;
    // The message line is lost; the box still says it.
    QTest::newRow("stderr closed, no OpenGL")
        << QList<int>{2} << false << QStringList{"QT_XCB_GL_INTEGRATION=none"} << box << 1;
    // Qt says on every start that XDG_RUNTIME_DIR is not set.
    QTest::newRow("stderr into a dead pipe")
        << QList<int>() << true << QStringList{"-XDG_RUNTIME_DIR"} << QByteArray("FrmGL") << 0;
    QTest::newRow("stderr into a dead pipe, no OpenGL")
        << QList<int>() << true << QStringList{"QT_XCB_GL_INTEGRATION=none"} << box << 1;
  }

  void windowOrBoxComesUpAndCloses() {
    QFETCH(QList<int>, closed);
    QFETCH(bool, deadPipe);
    QFETCH(QStringList, settings);
    QFETCH(QByteArray, window);
    QFETCH(int, exitCode);

    QProcess program;
    QVERIFY(StartProgram(
        program,
        {.Program = ZELVRA_PROGRAM,
         .Settings = QStringList{"DISPLAY=" + Server.Display, "-QT_QPA_PLATFORM"} + settings,
         .InChild = [closed, deadPipe] {
           for (const int descriptor : closed) ::close(descriptor);
           int ends[2];
           if (deadPipe && ::pipe(ends) == 0) {
             ::close(ends[0]);
             ::dup2(ends[1], 2);
             ::close(ends[1]);
           }
         }}));

    const TXConnection windows(Server.Display);
    QVERIFY(windows.Connected());
    QElapsedTimer running;
    running.start();
    int shown = 0;
    while (shown == 0 && program.state() == QProcess::Running &&
           running.elapsed() < ProcessMilliseconds) {
      program.waitForFinished(100);
      shown = CloseAll(windows, window);
    }
    QVERIFY2(shown == 1,
             qPrintable(
                 QString("%1 windows named %2 came up").arg(shown).arg(QString::fromUtf8(window))));
    QVERIFY2(program.waitForFinished(ProcessMilliseconds), "the program did not end");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), exitCode);
  }

 private:
  TXServer Server;
};

QTEST_GUILESS_MAIN(ClosedStreamsTest)
#include "closed_streams_test.moc"
