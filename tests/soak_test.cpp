// Drives the real main window with a seeded random stream of user actions and
// checks after each one that the program is still sound. The seed is printed;
// ZELVRA_SOAK_SEED replays a run and ZELVRA_SOAK_ACTIONS sets its length.
#include <GL/gl.h>

#include <QColorDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <random>

#include "cube_list.h"
#include "gui_harness.h"
#include "unit2.h"

namespace {

constexpr int DefaultActions = 5000;

// An unset variable or text such as "12x" gives the fallback, but 0 is a valid number and is kept.
quint64 EnvironmentNumber(const char* name, quint64 fallback) {
  bool ok = false;
  const quint64 value = qEnvironmentVariable(name).toULongLong(&ok);
  return ok ? value : fallback;
}

// The cube list must be one of the states a reset and refinements can give.
bool CubeListIsConsistent() {
  // An empty list is consistent only with an edge of exactly zero.
  if (CubeCount == 0) return CubeEdge == 0.0L;
  long double edge = 1.8L;
  // A refinement turns one cube into 20 with a third of the edge: 1 cube of 1.8, 20 of 0.6, 400 of
  // 0.2, and so on to 160,000. A count between these steps is an error.
  for (int count = 1; count <= 160000; count *= 20, edge /= 3) {
    // Comparing the ratio makes the tolerance relative, so rounding from repeated division by 3
    // passes at small edges too.
    if (CubeCount == count) return std::abs(static_cast<double>(CubeEdge / edge) - 1.0) < 1e-15;
  }
  return false;
}

}  // namespace

// Act and AnswerOpenModal draw from the same generator, so adding or removing a draw in either
// changes what a given seed does from there on.
class SoakTest : public QObject {
  Q_OBJECT

 public:
  SoakTest()
      : Seed(EnvironmentNumber("ZELVRA_SOAK_SEED", std::random_device{}())),
        Actions(EnvironmentNumber("ZELVRA_SOAK_ACTIONS", DefaultActions)),
        Random(Seed) {}

 private slots:
  void init() { ResetStartState(); }

  void randomUserActionsKeepProgramSound() {
    qInfo("soak seed %llu, %llu actions (replay with ZELVRA_SOAK_SEED=%llu)", Seed, Actions, Seed);
    const auto window = ShowNewWindow();
    Form = window.get();
    // The timer also fires inside the event loop of a modal window, so a box opened by an action
    // is answered while that action is still waiting for it.
    QTimer answerer;
    connect(&answerer, &QTimer::timeout, this, &SoakTest::AnswerOpenModal);
    answerer.start(5);

    CheckSound("start");
    // Later depths are compared with this one, so a matrix pushed and not popped shows up after
    // the action that left it.
    const int initialDepth = ModelViewStackDepth(*Form);
    for (quint64 action = 1; action <= Actions; ++action) {
      const QString done = Act();
      // Delivers events the action has posted, so that their effects are part of what is checked.
      QCoreApplication::processEvents();
      CheckSound(qPrintable(QString("action %1 (%2)").arg(action).arg(done)));
      QCOMPARE(ModelViewStackDepth(*Form), initialDepth);
      // A failed QVERIFY inside CheckSound returns from CheckSound alone; the loop has to stop
      // itself.
      if (QTest::currentTestFailed()) return;
    }

    QTest::keyClick(Form, Qt::Key_Escape);
    QVERIFY(!Form->isVisible());
    qInfo("seed %llu: %d error boxes, largest sponge %d cubes", Seed, ErrorBoxes, LargestSponge);
  }

 private:
  // The distribution includes both ends, hence count - 1: Pick(16) gives 0 to 15. `count` must be
  // at least 1.
  int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(Random); }
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(Random); }

  // Reaches 100 pixels beyond each edge, so that drags also leave the view and coordinates go
  // negative.
  QPoint AnyPoint() {
    const QWindow* view = Form->SceneView();
    return QPoint(Between(-100, view->width() + 100), Between(-100, view->height() + 100));
  }

  // Returns what was done, for the failure message.
  QString Act() {
    QWindow* view = Form->SceneView();
    // The cases are equally likely; pointer moves hold three of the sixteen numbers, so that drags
    // have some length.
    switch (Pick(16)) {
      case 0:
        TriggerMenuItem(*Form, "N1");
        return "reset";
      case 1:
        TriggerMenuItem(*Form, "Zelvra1");
        return "refine";
      case 2:
        TriggerMenuItem(*Form, Pick(2) ? "N6" : "N7");
        return "zoom menu";
      case 3:
        TriggerMenuItem(*Form, Pick(2) ? "N3" : "N4");
        return "colour";
      case 4: {
        // For the two Cyrillic keys the code is the Unicode value of the capital, 0x0412 for В,
        // while the text is the small letter. F5 and Left type no text.
        const struct {
          int code;
          const char* text;
        } keys[] = {{Qt::Key_D, "d"},       {Qt::Key_U, "u"}, {0x0412, "в"},
                    {0x0413, "г"},          {Qt::Key_A, "a"}, {Qt::Key_Space, " "},
                    {Qt::Key_Return, "\r"}, {Qt::Key_F5, ""}, {Qt::Key_Left, ""},
                    {Qt::Key_Q, "q"}};
        const auto& key = keys[Pick(std::size(keys))];
        QTest::sendKeyEvent(QTest::Click, Form, Qt::Key(key.code), QString::fromUtf8(key.text),
                            Qt::NoModifier);
        return "key";
      }
      case 5:
        // Shifting by 0, 1 or 2 gives the left, right or middle button. Press and release are
        // picked independently, so buttons may be held together or released without a press.
        QTest::mousePress(view, Qt::MouseButton(1 << Pick(3)), {}, AnyPoint());
        return "press";
      case 6:
      case 7:
      case 8:
        QTest::mouseMove(view, AnyPoint());
        return "move";
      case 9:
        QTest::mouseRelease(view, Qt::MouseButton(1 << Pick(3)), {}, AnyPoint());
        return "release";
      case 10: {
        const QSize sizes[] = {{0, 0}, {1, 1}, {4000, 3000}, {Between(2, 1200), Between(2, 900)}};
        Form->resize(sizes[Pick(std::size(sizes))]);
        return "resize";
      }
      case 11:
        Form->showMinimized();
        // Lets the minimising be handled before the window is restored.
        QCoreApplication::processEvents();
        Form->showNormal();
        return "minimise and restore";
      case 12:
        TriggerMenuItem(*Form, "N8");
        return "dialog";
      case 13: {
        TForm2* const dialog = Form->DisplayModeDialog();
        QAbstractButton* controls[] = {dialog->RadioButton1, dialog->RadioButton2, dialog->Button1};
        if (dialog->isVisible()) QTest::mouseClick(controls[Pick(3)], Qt::LeftButton);
        return "dialog control";
      }
      case 14:
        Form->DisplayModeDialog()->close();
        return "dialog close box";
      default:
        // Several steps past the capacity, each answered in an error box.
        TriggerMenuItem(*Form, "N1");
        // From one cube, four steps reach 160,000 and the fifth is refused with the range error.
        for (int step = 0; step < 5; ++step) TriggerMenuItem(*Form, "Zelvra1");
        return "refine past capacity";
    }
  }

  // Does nothing until a modal window is visible. Surprises are recorded and the window is closed,
  // so that the run goes on to CheckSound, which reports them.
  void AnswerOpenModal() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      ++ErrorBoxes;
      // Exceeding the capacity is the one error these actions may cause.
      if (box->text() != "Range check error.") UnexpectedErrors << box->text();
      box->button(QMessageBox::Ok)->click();
    } else if (auto* dialog = qobject_cast<QColorDialog*>(modal)) {
      dialog->setCurrentColor(QColor::fromRgb(Between(0, 255), Between(0, 255), Between(0, 255)));
      Pick(2) ? dialog->accept() : dialog->reject();
    } else {
      UnexpectedErrors << "unexpected modal window " + modal->objectName();
      modal->close();
    }
  }

  void CheckSound(const char* after) {
    // glGetError reads the current context, so the scene's must be made current first.
    Form->SceneView()->makeCurrent();
    const GLenum error = glGetError();
    QVERIFY2(
        error == GL_NO_ERROR,
        qPrintable(
            QString("GL error 0x%1 after %2, seed %3").arg(error, 0, 16).arg(after).arg(Seed)));
    QVERIFY2(CubeListIsConsistent(), qPrintable(QString("%1 cubes of edge %2 after %3, seed %4")
                                                    .arg(CubeCount)
                                                    .arg(double(CubeEdge))
                                                    .arg(after)
                                                    .arg(Seed)));
    QVERIFY2(UnexpectedErrors.isEmpty(),
             qPrintable(UnexpectedErrors.join("; ") + " after " + after));
    LargestSponge = std::max(LargestSponge, int(CubeCount));
  }

  // Must stay declared before Random: members are initialised in the order of declaration, and
  // Random is seeded from this one.
  const quint64 Seed;
  const quint64 Actions;
  std::mt19937_64 Random;
  TFrmGL* Form = nullptr;
  QStringList UnexpectedErrors;
  int ErrorBoxes = 0;
  int LargestSponge = 0;
};

ZELVRA_GUI_TEST_MAIN(SoakTest)
#include "soak_test.moc"
