// Starts the built program with some of its standard streams closed, as a
// launcher may. The X connection must not take a free descriptor 0, 1 or 2,
// where the program's message lines would go into the X stream and hang it:
// the window or the error box comes up and closes as with open streams.
#include <unistd.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include "program_windows.h"

class ClosedStreamsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(Server.Start(24)); }

  void windowOrBoxComesUpAndCloses_data() {
    QTest::addColumn<QList<int>>("closed");     // descriptors closed at the start
    QTest::addColumn<QStringList>("settings");  // environment
    QTest::addColumn<QByteArray>("window");     // the window that must come up
    QTest::addColumn<int>("exitCode");

    const QByteArray box = QFileInfo(ZELVRA_PROGRAM).fileName().toUtf8();
    QTest::newRow("stderr closed") << QList<int>{2} << QStringList() << QByteArray("FrmGL") << 0;
    QTest::newRow("all three closed")
        << QList<int>{0, 1, 2} << QStringList() << QByteArray("FrmGL") << 0;
    // The message line is lost; the box still says it.
    QTest::newRow("stderr closed, no OpenGL")
        << QList<int>{2} << QStringList{"QT_XCB_GL_INTEGRATION=none"} << box << 1;
  }

  void windowOrBoxComesUpAndCloses() {
    QFETCH(QList<int>, closed);
    QFETCH(QStringList, settings);
    QFETCH(QByteArray, window);
    QFETCH(int, exitCode);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", Server.Display);
    environment.remove("QT_QPA_PLATFORM");
    for (const QString& setting : settings)
      environment.insert(setting.section('=', 0, 0), setting.section('=', 1));

    QProcess program;
    program.setProcessEnvironment(environment);
    program.setChildProcessModifier([closed] {
      for (const int descriptor : closed) ::close(descriptor);
    });
    program.start(ZELVRA_PROGRAM, QStringList());
    QVERIFY(program.waitForStarted());

    TProgramWindows windows(Server.Display);
    QVERIFY(windows.Connected());
    QElapsedTimer running;
    running.start();
    int shown = 0;
    while (shown == 0 && program.state() == QProcess::Running &&
           running.elapsed() < ProcessMilliseconds) {
      program.waitForFinished(100);
      shown = windows.CloseAll(window);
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
