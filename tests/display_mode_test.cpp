#include <GL/gl.h>
#include <X11/keysym.h>

#include <QAccessible>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <cmath>
#include <utility>

#include "cube_list.h"
#include "gui_harness.h"
#include "unit2.h"
#include "window_system.h"
#include "x11_window.h"

namespace {

const QColor UnlitRed(255, 0, 0);

// The dialog's outer frame, decoration included, every time it is shown: 141 x
// 171 at (496, 185), wider where a title bar would not show the whole title
// "Form2" in 141 pixels, as measured on each: under openbox, which centres the
// title on the whole bar between an icon and three buttons, and under KWin
// with Breeze (its icon, maximise and close buttons); on Wayland, where the
// compositor places the dialog and Qt draws the title bar, with three buttons
// on its right whatever the window's flags, only its size. dialogTitleIsReadable
// checks on X that these widths show the title whole.
const QPoint DialogCorner(496, 185);
const QSize DesignedDialogSize(141, 171);
const struct {
  const char* manager;
  int width;
} WiderDialogs[] = {{"Openbox", 152}, {"KWin", 164}};
constexpr int DialogWidthUnderQtTitleBar = 222;

QSize WantedDialogSize() {
  if (!WindowSystem::ProgramPlacesWindows())
    return QSize(DialogWidthUnderQtTitleBar, DesignedDialogSize.height());
  const QString manager = RunningWindowManager();
  for (const auto& wider : WiderDialogs)
    if (manager == wider.manager) return QSize(wider.width, DesignedDialogSize.height());
  return DesignedDialogSize;
}

// The dialog's outer frame as the user sees it, and where it should stand: on
// X the frame the server has; on Wayland the frame Qt draws, wherever the
// compositor has put it.
std::pair<QRect, QRect> DialogFrameSeenAndWanted(const TForm2& dialog) {
  if (WindowSystem::ProgramPlacesWindows()) {
    const QRect wanted(DialogCorner, WantedDialogSize());
    return {SettledFrameOnScreen(dialog, wanted), wanted};
  }
  const QRect wanted(dialog.frameGeometry().topLeft(), WantedDialogSize());
  static_cast<void>(QTest::qWaitFor([&] { return dialog.frameGeometry() == wanted; }));
  return {dialog.frameGeometry(), wanted};
}

// Opens the display-mode dialog from the main window's menu, as a user does,
// and waits until it is on screen; the dialog, or null if it never shows.
TForm2* OpenDialog(TFrmGL& window) {
  TriggerMenuItem(window, "N8");
  TForm2* const dialog = window.DisplayModeDialog();
  if (dialog == nullptr || !QTest::qWaitForWindowExposed(dialog, WindowWaitMilliseconds))
    return nullptr;
  return dialog;
}

// Builds the level-1 sponge through the main window's menu and opens the
// dialog over it, as OpenDialog does.
TForm2* OpenDialogOverSponge(TFrmGL& window) {
  TriggerMenuItem(window, "N1");
  TriggerMenuItem(window, "Zelvra1");
  return OpenDialog(window);
}

// Ways of checking a radio button.
enum class CheckBy { Mouse, ArrowKey, AccessibleToggle, AccessiblePress };

void Check(QRadioButton& button, CheckBy way) {
  switch (way) {
    case CheckBy::Mouse:
      QTest::mouseClick(&button, Qt::LeftButton);
      break;
    case CheckBy::ArrowKey: {
      auto* const Form2 = qobject_cast<TForm2*>(button.window());
      // From the other button of the pair, as a keyboard user moves.
      QRadioButton* other =
          &button == Form2->RadioButton1 ? Form2->RadioButton2 : Form2->RadioButton1;
      // The arrows move between buttons only inside the window that has the
      // keyboard. A window manager may hand the activation on a moment after
      // granting it, so it is asked for until the button holds the focus.
      QVERIFY(QTest::qWaitFor([&] {
        if (!Form2->isActiveWindow()) Form2->activateWindow();
        other->setFocus();
        return other->hasFocus();
      }));
      QTest::keyClick(other, &button == Form2->RadioButton1 ? Qt::Key_Up : Qt::Key_Down);
      break;
    }
    case CheckBy::AccessibleToggle:
    case CheckBy::AccessiblePress: {
      QAccessibleInterface* control = QAccessible::queryAccessibleInterface(&button);
      QVERIFY(control != nullptr && control->actionInterface() != nullptr);
      control->actionInterface()->doAction(way == CheckBy::AccessibleToggle
                                               ? QAccessibleActionInterface::toggleAction()
                                               : QAccessibleActionInterface::pressAction());
      break;
    }
  }
}

// The title as the window manager draws it in the title bar of the shown
// top-level `window`: where the pixels of the bar, as the X server has them,
// differ from those of the same bar with no title.
struct TitleInk {
  QRect area;
  int pixels = 0;
};

QImage TitleBarOnScreen(const QWidget& window) {
  const QRect outer = FrameOnScreen(window);
  const QRect bar(outer.left(), outer.top(), outer.width(), window.geometry().top() - outer.top());
  return QGuiApplication::primaryScreen()
      ->grabWindow(0, bar.x(), bar.y(), bar.width(), bar.height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

// The title bar once the manager has stopped drawing it: the same twice in a row.
QImage SettledTitleBar(const QWidget& window) {
  QImage bar = TitleBarOnScreen(window);
  for (int tries = 0; tries < 25; ++tries) {
    QTest::qWait(200);
    QImage again = TitleBarOnScreen(window);
    if (std::exchange(bar, again) == again) break;
  }
  return bar;
}

// Read while `window` has the keyboard, as the manager draws the bar in one
// look while it does and in another while it does not.
TitleInk InkOfTitle(QWidget& window) {
  const QImage titled = SettledTitleBar(window);
  const QString title = window.windowTitle();
  window.setWindowTitle(" ");
  QImage untitled;
  // The manager draws the bar again a moment later.
  const bool redrawn =
      QTest::qWaitFor([&] { return TitleBarOnScreen(window) != titled; }, WindowWaitMilliseconds);
  untitled = SettledTitleBar(window);
  window.setWindowTitle(title);
  TitleInk ink;
  if (!redrawn || untitled.size() != titled.size()) return ink;
  for (int y = 0; y < titled.height(); ++y)
    for (int x = 0; x < titled.width(); ++x)
      if (!NearColor(titled.pixelColor(x, y), untitled.pixelColor(x, y), 48)) {
        ink.area |= QRect(x, y, 1, 1);
        ++ink.pixels;
      }
  return ink;
}

struct PictureCensus {
  int background = 0;
  int unlitRed = 0;
  int other = 0;
};

// Counts the pixels of the middle third of the picture, where the sponge is.
PictureCensus CountMiddle(const QImage& frame) {
  PictureCensus census;
  for (int y = frame.height() / 3; y < 2 * frame.height() / 3; ++y) {
    for (int x = frame.width() / 3; x < 2 * frame.width() / 3; ++x) {
      const QColor pixel = frame.pixelColor(x, y);
      if (NearColor(pixel, DefaultBackground, 1)) {
        ++census.background;
      } else if (NearColor(pixel, UnlitRed, 1)) {
        ++census.unlitRed;
      } else {
        ++census.other;
      }
    }
  }
  return census;
}

// Pixels of unlit lines in `lines` that are something else in `picture`.
int LinePixelsMissingFrom(const QImage& picture, const QImage& lines) {
  int missing = 0;
  for (int y = 0; y < lines.height(); ++y)
    for (int x = 0; x < lines.width(); ++x)
      if (NearColor(lines.pixelColor(x, y), UnlitRed, 1) &&
          !NearColor(picture.pixelColor(x, y), UnlitRed, 1))
        ++missing;
  return missing;
}

}  // namespace

class DisplayModeTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { ResetStartState(); }

  void dialogLooksAsDesigned() {
    const auto window = ShowNewWindow();
    QVERIFY(window->DisplayModeDialog() != nullptr);
    QVERIFY(!window->DisplayModeDialog()->isVisible());
    TForm2* const Form2 = OpenDialog(*window);
    QVERIFY(Form2 != nullptr);
    QCOMPARE(Form2->objectName(), QString("Form2"));
    QCOMPARE(Form2->windowTitle(), QString("Form2"));
    QVERIFY(WaitForFrame(*Form2));
    {
      const auto [seen, wanted] = DialogFrameSeenAndWanted(*Form2);
      QCOMPARE(seen, wanted);
    }
    QVERIFY(Form2->RadioButton1->isChecked());
    QVERIFY(!Form2->RadioButton2->isChecked());
    const struct {
      QWidget* control;
      QRect designed;
      QString caption;
    } controls[] = {
        {Form2->RadioButton1, QRect(8, 24, 113, 17), "Обычный Вид"},
        {Form2->RadioButton2, QRect(8, 56, 113, 17), "Толко ребра кубов"},
        {Form2->Button1, QRect(24, 96, 75, 25), "Ok"},
    };
    for (const auto& expected : controls) {
      const QRect actual = expected.control->geometry();
      const QString text = expected.control->property("text").toString();
      QCOMPARE(text, expected.caption);
      QCOMPARE(actual.topLeft(), expected.designed.topLeft());
      // At least the designed size, and large enough for the caption in the
      // font actually used, inside the dialog's client area.
      QVERIFY2(actual.size() == actual.size().expandedTo(expected.designed.size()),
               qPrintable(text));
      QVERIFY2(actual.size() == actual.size().expandedTo(expected.control->sizeHint()),
               qPrintable(text));
      QVERIFY2(Form2->rect().contains(actual), qPrintable(text));
    }
  }

  // The manager's title bar shows the whole title, as it does on a window of
  // the same kind wide enough for any title bar: no letters left out for "…".
  void dialogTitleIsReadable() {
    if (!WindowManagerRequested() || !WindowSystem::ProgramPlacesWindows())
      QSKIP("only a window manager on X draws a title bar the program does not");
    const auto window = ShowNewWindow();
    TForm2* const Form2 = window->DisplayModeDialog();
    TitleInk whole;
    {
      // Alone: a manager may number windows of the same title.
      QDialog wide(window.get(), Form2->windowFlags());
      wide.setWindowTitle(Form2->windowTitle());
      wide.setGeometry(QRect(40, 300, 400, 130));
      wide.show();
      QVERIFY(QTest::qWaitForWindowExposed(&wide, WindowWaitMilliseconds));
      QVERIFY(WaitForFrame(wide));
      QVERIFY(WaitForKeyboard(wide));
      whole = InkOfTitle(wide);
    }
    QVERIFY2(whole.pixels > 0, "the title bar did not change without its title");
    TriggerMenuItem(*window, "N8");
    QVERIFY(QTest::qWaitForWindowExposed(Form2, WindowWaitMilliseconds));
    QVERIFY(WaitForFrame(*Form2));
    {
      const auto [seen, wanted] = DialogFrameSeenAndWanted(*Form2);
      QCOMPARE(seen, wanted);
    }
    QVERIFY(WaitForKeyboard(*Form2));
    const TitleInk shown = InkOfTitle(*Form2);
    const QString sizes = QString("title %1 x %2, %3 pixels; whole %4 x %5, %6 pixels")
                              .arg(shown.area.width())
                              .arg(shown.area.height())
                              .arg(shown.pixels)
                              .arg(whole.area.width())
                              .arg(whole.area.height())
                              .arg(whole.pixels);
    QVERIFY2(std::abs(shown.area.width() - whole.area.width()) <= 2, qPrintable(sizes));
    QVERIFY2(std::abs(shown.pixels - whole.pixels) <= whole.pixels / 4, qPrintable(sizes));
  }

  // A tool window of the main window: the manager keeps it above the main
  // window even when the main window is activated and raised, as a click in
  // the drawing area does, and the dialog stays in sight.
  void dialogStaysAboveMainWindow() {
    if (!WindowManagerRequested()) QSKIP("only a window manager keeps windows stacked");
    const auto window = ShowNewWindow();
    TForm2* const Form2 = OpenDialog(*window);
    QVERIFY(Form2 != nullptr);
    QVERIFY(WaitForFrame(*Form2));
    QVERIFY(TransientFor(*Form2, *window));
    QVERIFY2(WindowTypes(*Form2).contains("_NET_WM_WINDOW_TYPE_UTILITY"),
             qPrintable(WindowTypes(*Form2).join(' ')));

    window->raise();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get(), WindowWaitMilliseconds));
    QTest::qWait(200);  // the manager restacks after activating
    QVERIFY(StackedAbove(*Form2, *window));
    // In device pixels: the dialog may stand between two device-independent ones.
    const QImage onScreen = QGuiApplication::primaryScreen()->grabWindow(0).toImage().copy(
        DeviceClientOnScreen(*Form2));
    const double hidden = DifferingPixelShare(onScreen, Form2->grab().toImage(), 2);
    QVERIFY2(hidden < 0.02, qPrintable(QString::number(hidden)));
    {
      const auto [seen, wanted] = DialogFrameSeenAndWanted(*Form2);
      QCOMPARE(seen, wanted);
    }
  }

  // Escape hides the dialog as "Ok" does; Enter presses "Ok" wherever the focus is.
  void keysCloseTheDialog_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("okPresses");
    QTest::newRow("Escape") << int(Qt::Key_Escape) << 0;
    QTest::newRow("Enter") << int(Qt::Key_Enter) << 1;
    QTest::newRow("Return") << int(Qt::Key_Return) << 1;
  }

  void keysCloseTheDialog() {
    QFETCH(int, key);
    QFETCH(int, okPresses);
    const auto window = ShowNewWindow();
    TForm2* const Form2 = OpenDialog(*window);
    QVERIFY(Form2 != nullptr);
    Form2->RadioButton2->click();
    Form2->RadioButton2->setFocus();
    QSignalSpy pressed(Form2->Button1, &QPushButton::clicked);
    QTest::keyClick(Form2->RadioButton2, Qt::Key(key));
    QTRY_VERIFY(!Form2->isVisible());
    QCOMPARE(pressed.count(), okPresses);
    QVERIFY(window->isVisible());
    QVERIFY(!NormalView);
    TriggerMenuItem(*window, "N8");
    QVERIFY(Form2->RadioButton2->isChecked());
    {
      const auto [seen, wanted] = DialogFrameSeenAndWanted(*Form2);
      QCOMPARE(seen, wanted);
    }
  }

  // When the dialog hides, the main window has the keyboard again: the next
  // key typed zooms. Keys come from the real keyboard, to whichever window
  // the window manager or compositor has given it.
  void mainWindowHasKeyboardAfterDialogHides_data() {
    QTest::addColumn<uint>("keysym");
    QTest::newRow("Escape") << uint(XK_Escape);
    QTest::newRow("Enter") << uint(XK_Return);
    QTest::newRow("space on Ok") << uint(XK_space);
  }

  void mainWindowHasKeyboardAfterDialogHides() {
    QFETCH(uint, keysym);
    if (PhysicalXDisplay().isEmpty()) QSKIP("a headless compositor has no keyboard");
    const auto window = ShowNewWindow();
    QVERIFY(WaitForKeyboard(*window));
    TForm2* const Form2 = OpenDialog(*window);
    QVERIFY(Form2 != nullptr);
    QVERIFY2(WaitForKeyboard(*Form2), "the dialog never had the keyboard");
    Form2->Button1->setFocus();
    QVERIFY(PressKeyOnKeyboard(keysym));
    QTRY_VERIFY(!Form2->isVisible());
    QVERIFY2(QTest::qWaitFor([&] { return window->isActiveWindow(); }),
             "the main window did not get the keyboard back");
    RenderFrame(*window);
    const float before = ViewScale(*window);
    QVERIFY(PressKeyOnKeyboard(XK_u));
    QTRY_VERIFY2(std::abs(ViewScale(*window) / before - 1.01f) < 1e-5f,
                 qPrintable(QString::number(ViewScale(*window) / before, 'g', 8)));
  }

  // Whatever checks a button - the mouse, the arrow keys, an assistive client -
  // the display mode and the picture follow it.
  void modeFollowsCheckedButton_data() {
    QTest::addColumn<int>("way");
    QTest::newRow("mouse") << int(CheckBy::Mouse);
    QTest::newRow("arrow keys") << int(CheckBy::ArrowKey);
    QTest::newRow("assistive toggle") << int(CheckBy::AccessibleToggle);
    QTest::newRow("assistive press") << int(CheckBy::AccessiblePress);
  }

  void modeFollowsCheckedButton() {
    QFETCH(int, way);
    const auto window = ShowNewWindow();
    TForm2* const Form2 = OpenDialogOverSponge(*window);
    QVERIFY(Form2 != nullptr);
    const QImage filled = RenderFrame(*window);

    Check(*Form2->RadioButton2, CheckBy(way));
    QTRY_VERIFY(Form2->RadioButton2->isChecked());
    QVERIFY(!NormalView);
    const PictureCensus edges = CountMiddle(RenderFrame(*window));
    QCOMPARE(edges.other, 0);
    QVERIFY(edges.unlitRed > 0);

    Check(*Form2->RadioButton1, CheckBy(way));
    QTRY_VERIFY(Form2->RadioButton1->isChecked());
    QVERIFY(NormalView);
    QCOMPARE(RenderFrame(*window), filled);
  }

  void dialogIsADialogToScreenReaders() {
    const auto window = ShowNewWindow();
    TForm2* const Form2 = OpenDialog(*window);
    QVERIFY(Form2 != nullptr);
    QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(Form2);
    QVERIFY(dialog != nullptr);
    QCOMPARE(dialog->role(), QAccessible::Dialog);
    QCOMPARE(dialog->text(QAccessible::Name), QString("Form2"));
  }

  // The drawing area tells in words what it shows, after every change.
  void drawingAreaDescribesTheScene() {
    const auto window = ShowNewWindow();
    QAccessibleInterface* area = QAccessible::queryAccessibleInterface(window->centralWidget());
    QVERIFY(area != nullptr);
    QVERIFY(!area->text(QAccessible::Name).isEmpty());
    auto description = [&] { return area->text(QAccessible::Description); };
    QCOMPARE(description(), QString("0 cubes, filled view"));
    TriggerMenuItem(*window, "N1");
    QCOMPARE(description(), QString("1 cube, filled view"));
    for (int step = 0; step < 4; ++step) TriggerMenuItem(*window, "Zelvra1");
    QCOMPARE(description(), QString("160000 cubes, filled view"));
    TForm2* const Form2 = OpenDialog(*window);
    QVERIFY(Form2 != nullptr);
    Check(*Form2->RadioButton2, CheckBy::AccessibleToggle);
    QCOMPARE(description(), QString("160000 cubes, edges only"));
    TriggerMenuItem(*window, "N1");
    QCOMPARE(description(), QString("1 cube, edges only"));
    Check(*Form2->RadioButton1, CheckBy::Mouse);
    QCOMPARE(description(), QString("1 cube, filled view"));
  }

  // Shown and hidden by the hundred, its buttons clicked each time, the
  // dialog never brings the program down; the drawing follows the last choice.
  // Run on Wayland, where every show makes the dialog's surface anew and every
  // hide waits for the compositor's answer to its last frame, when
  // ZELVRA_DIALOG_STRESS is set: in the sanitizer build it takes a minute
  // under weston and up to two and a half under mutter, too long for every
  // test run.
  void dialogSurvivesManyCycles() {
    if (!CompositorRequested()) QSKIP("on X the dialog's window is made once and kept");
    if (qEnvironmentVariableIsEmpty("ZELVRA_DIALOG_STRESS"))
      QSKIP("set ZELVRA_DIALOG_STRESS=1 to run it: it takes minutes");
    const auto window = ShowNewWindow();
    TriggerMenuItem(*window, "N1");
    TriggerMenuItem(*window, "Zelvra1");
    for (int cycle = 1; cycle <= 200; ++cycle) {
      TForm2* const Form2 = OpenDialog(*window);
      QVERIFY2(Form2 != nullptr,
               qPrintable(QString("cycle %1: the dialog did not show").arg(cycle)));
      QTest::mouseClick(Form2->RadioButton2, Qt::LeftButton);
      QTest::mouseClick(Form2->RadioButton1, Qt::LeftButton);
      QTest::mouseClick(Form2->Button1, Qt::LeftButton);
      QVERIFY2(QTest::qWaitFor([&] { return !Form2->isVisible(); }),
               qPrintable(QString("cycle %1: the dialog did not hide").arg(cycle)));
      // Frames and the compositor's answers come between the cycles, as they
      // do between a person's clicks.
      QTest::qWait(20);
    }
    QVERIFY(NormalView);
  }

  void choiceSurvivesHidingAndReopening() {
    const auto window = ShowNewWindow();
    const QPointer<TForm2> dialog = OpenDialog(*window);
    QVERIFY(dialog != nullptr);
    QTest::mouseClick(dialog->RadioButton2, Qt::LeftButton);
    QVERIFY(!NormalView);
    QVERIFY(!dialog->RadioButton1->isChecked());
    QTest::mouseClick(dialog->Button1, Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    QVERIFY(window->isVisible());

    TriggerMenuItem(*window, "N8");
    TriggerMenuItem(*window, "N8");  // already open: still one dialog
    QTRY_VERIFY(dialog->isVisible());
    QCOMPARE(window->DisplayModeDialog(), dialog.data());
    QCOMPARE(window->findChildren<TForm2*>().size(), 1);
    QVERIFY(dialog->RadioButton2->isChecked());
    QVERIFY(!NormalView);

    dialog->close();  // the close box only hides
    QVERIFY(!dialog.isNull());
    QVERIFY(!dialog->isVisible());
    TriggerMenuItem(*window, "N8");
    QTRY_VERIFY(dialog->isVisible());
    QVERIFY(WaitForFrame(*dialog));
    {
      const auto [seen, wanted] = DialogFrameSeenAndWanted(*dialog);
      QCOMPARE(seen, wanted);
    }
    QTest::mouseClick(dialog->RadioButton1, Qt::LeftButton);
    QVERIFY(NormalView);
  }

  void edgesOnlyShowsVisibleEdgesAndBack() {
    const auto window = ShowNewWindow();
    TForm2* const Form2 = OpenDialogOverSponge(*window);
    QVERIFY(Form2 != nullptr);
    const QImage filled = RenderFrame(*window);
    const PictureCensus filledCensus = CountMiddle(filled);
    QVERIFY(filledCensus.other > filledCensus.background);

    QTest::mouseClick(Form2->RadioButton2, Qt::LeftButton);
    const QImage edges = RenderFrame(*window);
    const PictureCensus edgesCensus = CountMiddle(edges);
    // Thin unlit lines over the background, nothing shaded.
    QCOMPARE(edgesCensus.other, 0);
    QVERIFY(edgesCensus.unlitRed > 500);
    QVERIFY(edgesCensus.background > 10 * edgesCensus.unlitRed);

    // Hidden lines are removed: far fewer line pixels than with every edge
    // drawn. The per-cube drawing sends every edge of every cube; without the
    // depth test none is hidden, so its picture holds every line of its own
    // hidden-line picture and more.
    const QImage visibleEdges = RenderFrame(*window, TCubeDrawing::Reference);
    window->SceneView()->makeCurrent();
    glDisable(GL_DEPTH_TEST);
    const QImage allEdges = RenderFrame(*window, TCubeDrawing::Reference);
    window->SceneView()->makeCurrent();
    glEnable(GL_DEPTH_TEST);
    QCOMPARE(LinePixelsMissingFrom(allEdges, visibleEdges), 0);
    QVERIFY(CountMiddle(allEdges).unlitRed > edgesCensus.unlitRed * 3 / 2);

    QTest::mouseClick(Form2->RadioButton1, Qt::LeftButton);
    QCOMPARE(RenderFrame(*window), filled);
  }
};

ZELVRA_GUI_TEST_MAIN(DisplayModeTest)
#include "display_mode_test.moc"
