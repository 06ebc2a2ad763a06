// Clicks on a failing command in quicker succession than its error box can
// open: the clicks go through the X server, as a user's do, and are all in
// the window's queue before it handles the first. One box must come of them.
#include <QAction>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QTimer>

#include "cube_list.h"
#include "gui_harness.h"
#include "x11_input.h"
#include "x11_window.h"

class RapidClicksTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { ResetStartState(); }

  void clicksFasterThanTheBoxOpenOneBox() {
    const auto window = ShowNewWindow();
    TFrmGL& form = *window;
    BuildSponge(form, 4);  // the next refine fails with the range error

    QAction* zelvra = form.findChild<QAction*>("Zelvra1");
    QVERIFY(zelvra != nullptr);
    int clicksBeforeBox = 0;
    connect(zelvra, &QAction::triggered, this, [&] {
      if (QApplication::activeModalWidget() == nullptr) ++clicksBeforeBox;
    });

    // Every error box that comes up is noted once it is on the X server,
    // with the most that are on screen at one time, and answered.
    const TXConnection& screen = TestDisplay();
    QVERIFY(screen.Connected());
    QSet<QWidget*> boxesSeen;
    QStringList texts;
    int mostShownAtOnce = 0;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
      int shown = 0;
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box == nullptr || !box->isVisible() || !IsShown(screen, XWindowOf(*box))) continue;
        ++shown;
        if (!boxesSeen.contains(box)) texts << box->text();
        boxesSeen.insert(box);
      }
      mostShownAtOnce = std::max(mostShownAtOnce, shown);
      // Answered only once no other could be on its way.
      if (shown > 0 && clicksBeforeBox > 0)
        for (QWidget* box : boxesSeen)
          if (box->isVisible()) static_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
    });

    const QPoint item =
        form.menuBar()->mapToGlobal(form.menuBar()->actionGeometry(zelvra).center());
    MovePointer(screen, item.x(), item.y());
    QTest::qWait(100);  // the menu bar sees the pointer arrive
    Click(screen, 6);   // all twelve button events are sent before the window runs again
    poll.start(5);
    QTRY_VERIFY_WITH_TIMEOUT(!boxesSeen.isEmpty(), 10'000);
    QTRY_COMPARE(QApplication::activeModalWidget(), nullptr);
    QTest::qWait(1000);  // room for a second box to come up, were one on its way
    poll.stop();

    QVERIFY2(clicksBeforeBox >= 2, "the clicks did not all reach the menu before the box");
    QCOMPARE(boxesSeen.size(), 1);
    QCOMPARE(mostShownAtOnce, 1);
    QCOMPARE(texts, QStringList{"Range check error."});
    QCOMPARE(CubeCount, 160'000);
  }
};

ZELVRA_GUI_TEST_MAIN(RapidClicksTest)
#include "rapid_clicks_test.moc"
