#include <GL/gl.h>

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QTranslator>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "cube_list.h"
#include "error_box.h"
#include "gui_harness.h"
#include "unit2.h"
#include "window_system.h"
#include "x11_input.h"
#include "x11_window.h"

namespace {

// Where the X server should have the outer frame of `box`, at its size there,
// centred over the outer frame of `window`.
QRect CentredOver(const QWidget& box, const QWidget& window) {
  QRect centred = FrameOnScreen(box);
  centred.moveCenter(FrameOnScreen(window).center());
  return centred;
}

// Why the rows that give the drawing area the keyboard run only on X.
constexpr char DrawingAreaKeyboardOnlyOnX[] =
    "on Wayland the compositor gives the keyboard to the main window's surface; the drawing "
    "area inside it cannot take it for itself";

// Gives the keyboard to the drawing area, a native window of its own, as the
// user does: with a click in it; false if it never gets it. Asked for by a
// call alone, the X server may turn the drawing area's request down for good:
// Qt stamps it with the time of the last event it has seen, and a manager that
// has given the main window the keyboard since then (icewm, on activating it)
// holds the newer claim. The pointer's move and the click bring that time.
bool FocusDrawingArea(TFrmGL& form) {
  if (!WaitForKeyboard(form)) return false;
  const QWidget& area = *form.centralWidget();
  const QPoint centre = area.mapToGlobal(area.rect().center());
  const TXConnection& screen = TestDisplay();
  MovePointer(screen, centre.x(), centre.y());
  Click(screen, 1);
  return QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == form.SceneView(); });
}

}  // namespace

class CommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    StartLocale = QLocale();
    StartTranslators = qApp->findChildren<QTranslator*>();
  }

  void init() { ResetStartState(); }

  // A test that changes the language, even one that fails half-way, leaves
  // the next one the locale and translations the process started with.
  void cleanup() {
    QLocale::setDefault(StartLocale);
    for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
      if (StartTranslators.contains(translator)) continue;
      QCoreApplication::removeTranslator(translator);
      delete translator;
    }
  }

  void menuBarHasItsItemsInOrder() {
    const auto window = ShowNewWindow();
    QCOMPARE(window->menuBar()->objectName(), QString("MainMenu1"));
    QStringList bar;
    for (QAction* item : window->menuBar()->actions())
      bar << item->objectName() + "=" + item->text();
    QCOMPARE(bar, QStringList({"N1=Прочитать", "N2=Цвет ", "N5=Размер", "N8=Форма выдачи",
                               "Zelvra1=Zelvra"}));

    const struct {
      const char* submenu;
      QStringList items;
    } submenus[] = {{"N2", {"N3=Фона", "N4=Поликуба"}},
                    {"N5", {"N6=Уменьшить (D)", "N7=Увеличить (U)"}}};
    for (const auto& expected : submenus) {
      QMenu* menu = window->findChild<QAction*>(expected.submenu)->menu();
      QVERIFY(menu != nullptr);
      QStringList items;
      for (QAction* item : menu->actions()) {
        items << item->objectName() + "=" + item->text();
        QVERIFY(item->shortcut().isEmpty());
      }
      QCOMPARE(items, expected.items);
    }
  }

  // The menus that open from the bar are drawn in the bar's font, the form's.
  void menusUseTheMenuBarsFont() {
    const auto window = ShowNewWindow();
    const QFontInfo bar(window->menuBar()->font());
    QCOMPARE(bar.pixelSize(), 11);
    for (const char* submenu : {"N2", "N5"}) {
      QMenu* menu = window->findChild<QAction*>(submenu)->menu();
      QVERIFY(menu != nullptr);
      const QFontInfo shown(menu->font());
      QCOMPARE(shown.family(), bar.family());
      QCOMPARE(shown.pixelSize(), bar.pixelSize());
    }
  }

  void resetAndRefineBuildTheSponge() {
    const auto window = ShowNewWindow();
    TriggerMenuItem(*window, "N1");
    QCOMPARE(CubeCount, 1);
    QVERIFY(CentrePixel(RenderFrame(*window)).red() > 150);
    TriggerMenuItem(*window, "Zelvra1");
    TriggerMenuItem(*window, "Zelvra1");
    QCOMPARE(CubeCount, 400);
    QCOMPARE(CubeEdge, 1.8L / 3 / 3);
  }

  // Keys arrive as Qt reports them: the upper-case key code, the typed text and,
  // for capitals, Shift. They reach the same handler whether the main window
  // or the drawing area, a native window of its own, has the focus.
  void zoomCommandsAndKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("menuItem");
    QTest::addColumn<int>("steps");  // +1 larger, -1 smaller, 0 unchanged
    QTest::addColumn<bool>("toDrawingArea");
    const struct {
      const char* name;
      int key;
      const char* text;
      int steps;
    } keys[] = {
        {"D", Qt::Key_D, "D", -1},
        {"U", Qt::Key_U, "U", 1},
        {"d", Qt::Key_D, "d", -1},
        {"u", Qt::Key_U, "u", 1},
        {"Cyrillic VE on D", 0x0412, "В", -1},
        {"Cyrillic ve on D", 0x0412, "в", -1},
        {"Cyrillic GHE on U", 0x0413, "Г", 1},
        {"Cyrillic ghe on U", 0x0413, "г", 1},
        {"A", Qt::Key_A, "a", 0},
        {"Cyrillic u on E", 0x0423, "у", 0},
        {"space", Qt::Key_Space, " ", 0},
        {"F1", Qt::Key_F1, "", 0},
    };
    for (bool toDrawingArea : {false, true})
      for (const auto& key : keys)
        QTest::addRow("%s to the %s", key.name, toDrawingArea ? "drawing area" : "main window")
            << key.key << QString::fromUtf8(key.text) << QString() << key.steps << toDrawingArea;
    QTest::newRow("menu smaller") << 0 << QString() << QString("N6") << -1 << false;
    QTest::newRow("menu larger") << 0 << QString() << QString("N7") << 1 << false;
  }

  void zoomCommandsAndKeys() {
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(QString, menuItem);
    QFETCH(int, steps);
    QFETCH(bool, toDrawingArea);
    const auto window = ShowNewWindow();
    RenderFrame(*window);
    const float before = ViewScale(*window);
    const Qt::KeyboardModifiers modifiers =
        text.size() == 1 && text[0].isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
    for (int press = 0; press < 3; ++press) {
      if (!menuItem.isEmpty()) {
        TriggerMenuItem(*window, qPrintable(menuItem));
      } else if (toDrawingArea) {
        QTest::sendKeyEvent(QTest::Click, window->SceneView(), Qt::Key(key), text, modifiers);
      } else {
        QTest::sendKeyEvent(QTest::Click, window.get(), Qt::Key(key), text, modifiers);
      }
    }
    RenderFrame(*window);
    const double expected = std::pow(1.01, 3 * steps);
    QVERIFY2(std::abs(ViewScale(*window) / before - expected) < 1e-5,
             qPrintable(QString::number(ViewScale(*window) / before, 'g', 9)));
    QVERIFY(window->isVisible());
  }

  // Keys typed while the drawing area, a native window of its own, has the
  // focus reach the window's commands.
  void focusedWindowTakesKeys() {
    if (!WindowSystem::ProgramActivatesWindows()) QSKIP(DrawingAreaKeyboardOnlyOnX);
    const auto window = ShowNewWindow();
    QVERIFY(FocusDrawingArea(*window));
    QWindow* focused = window->SceneView();
    RenderFrame(*window);
    const float before = ViewScale(*window);
    QTest::keyClick(focused, Qt::Key_U);
    RenderFrame(*window);
    QVERIFY(std::abs(ViewScale(*window) / before - 1.01) < 1e-5);

    QTest::keyClick(focused, Qt::Key_Escape);
    QVERIFY(!window->isVisible());
  }

  // One notch (120) is ten steps of U or D; smooth-scrolling devices send
  // parts of a notch, which add up.
  void wheelZoomsAsKeys_data() {
    QTest::addColumn<QList<int>>("turns");  // angle deltas, positive forward
    QTest::addColumn<int>("steps");
    QTest::newRow("notch forward") << QList<int>{120} << 10;
    QTest::newRow("notch back") << QList<int>{-120} << -10;
    QTest::newRow("forward and back") << QList<int>{120, -120} << 0;
    QTest::newRow("two notches") << QList<int>{240} << 20;
    QTest::newRow("touchpad eighths") << QList<int>(8, 15) << 10;
    QTest::newRow("part of a step") << QList<int>{11} << 0;
    QTest::newRow("parts kept") << QList<int>{5, 5, 5, 5} << 1;
    QTest::newRow("parts back") << QList<int>{-7, -7, 2} << -1;
  }

  void wheelZoomsAsKeys() {
    QFETCH(QList<int>, turns);
    QFETCH(int, steps);
    const auto window = ShowNewWindow();
    QWindow* view = window->SceneView();
    RenderFrame(*window);
    const float before = ViewScale(*window);
    for (int turn : turns) {
      const QPointF at(view->width() / 2.0, view->height() / 2.0);
      QWheelEvent wheel(at, view->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, turn),
                        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      QVERIFY(QCoreApplication::sendEvent(view, &wheel));
    }
    // The same extended-precision value as the same number of key presses.
    long double pressed = 1.0L;
    for (int step = 0; step < steps; ++step) pressed = pressed * 1.01L;
    for (int step = 0; step > steps; --step) pressed = pressed / 1.01L;
    // Turns both ways are checked on the picture alone: in extended precision
    // a division does not always undo a multiplication to the last bit.
    const bool oneWay = std::all_of(turns.begin(), turns.end(),
                                    [&](int turn) { return (turn > 0) == (turns.front() > 0); });
    if (oneWay) QCOMPARE(ZoomFactor, pressed);
    RenderFrame(*window);
    QVERIFY2(std::abs(ViewScale(*window) / before - std::pow(1.01, steps)) < 1e-5,
             qPrintable(QString::number(ViewScale(*window) / before, 'g', 9)));
  }

  // F10 puts the keyboard in the menu bar as Alt does; the arrows then walk it,
  // and Escape leaves it without closing the window.
  void menuBarReachableByKey_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("fromDrawingArea");
    for (bool fromDrawingArea : {false, true}) {
      const char* where = fromDrawingArea ? "drawing area" : "main window";
      QTest::addRow("F10 in the %s", where) << int(Qt::Key_F10) << fromDrawingArea;
      QTest::addRow("Alt in the %s", where) << int(Qt::Key_Alt) << fromDrawingArea;
    }
  }

  void menuBarReachableByKey() {
    QFETCH(int, key);
    QFETCH(bool, fromDrawingArea);
    if (fromDrawingArea && !WindowSystem::ProgramActivatesWindows())
      QSKIP(DrawingAreaKeyboardOnlyOnX);
    const auto window = ShowNewWindow();
    QVERIFY(WaitForKeyboard(*window));
    if (fromDrawingArea) {
      QVERIFY(FocusDrawingArea(*window));
      QTest::keyClick(window->SceneView(), Qt::Key(key));
    } else {
      QTest::keyClick(window.get(), Qt::Key(key));
    }
    QTRY_COMPARE(QApplication::focusWidget(), window->menuBar());
    QCOMPARE(window->menuBar()->activeAction()->objectName(), QString("N1"));
    QTest::keyClick(window->menuBar(), Qt::Key_Right);
    QCOMPARE(window->menuBar()->activeAction()->objectName(), QString("N2"));
    QTest::keyClick(window->menuBar(), Qt::Key_Escape);
    QVERIFY(window->isVisible());
    QCOMPARE(window->menuBar()->activeAction(), nullptr);
  }

  // Once a command has run from the menu bar by keyboard, or the bar was
  // left, the window's own keys work again, Escape among them, as after a
  // click on a menu item. Keys go where the user's would: to the window that
  // has the keyboard.
  void windowKeysWorkAfterMenuBar_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("fromDrawingArea");
    QTest::addColumn<QList<int>>("keysInBar");
    QTest::addColumn<int>("cubes");     // 1 once Прочитать has run
    QTest::addColumn<double>("scale");  // 1/1.01 once Уменьшить has run
    const struct {
      const char* name;
      QList<int> keys;
      int cubes;
      double scale;
    } choices[] = {
        {"Return on Прочитать", {Qt::Key_Return}, 1, 1.0},
        // Leftwards past the plain items, so that at most one menu opens. Alt
        // in the main window only walks the bar: the first Return opens the
        // menu and the second runs Уменьшить. Entered otherwise the bar opens
        // each menu it reaches: the first Return runs Уменьшить and the second
        // reaches the window, where Return does nothing.
        {"Уменьшить from Размер",
         {Qt::Key_Left, Qt::Key_Left, Qt::Key_Left, Qt::Key_Return, Qt::Key_Return},
         0,
         1.0 / 1.01},
        {"bar left by Escape", {Qt::Key_Escape}, 0, 1.0},
    };
    for (bool fromDrawingArea : {false, true})
      for (int key : {int(Qt::Key_F10), int(Qt::Key_Alt)})
        for (const auto& choice : choices)
          QTest::addRow("%s in the %s, %s", key == Qt::Key_F10 ? "F10" : "Alt",
                        fromDrawingArea ? "drawing area" : "main window", choice.name)
              << key << fromDrawingArea << choice.keys << choice.cubes << choice.scale;
  }

  void windowKeysWorkAfterMenuBar() {
    QFETCH(int, key);
    QFETCH(bool, fromDrawingArea);
    QFETCH(QList<int>, keysInBar);
    QFETCH(int, cubes);
    QFETCH(double, scale);
    if (fromDrawingArea && !WindowSystem::ProgramActivatesWindows())
      QSKIP(DrawingAreaKeyboardOnlyOnX);
    const auto window = ShowNewWindow();
    QVERIFY(WaitForKeyboard(*window));
    if (fromDrawingArea) QVERIFY(FocusDrawingArea(*window));
    RenderFrame(*window);
    const float before = ViewScale(*window);
    // While a menu opens or closes, a compositor can leave no window with the
    // keyboard for a moment; the next key waits for one, as the user's would.
    const auto typeKey = [](int typed) {
      if (!QTest::qWaitFor([] { return QGuiApplication::focusWindow() != nullptr; },
                           WindowWaitMilliseconds))
        return false;
      QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key(typed));
      return true;
    };
    QVERIFY(typeKey(key));
    QTRY_COMPARE(QApplication::focusWidget(), window->menuBar());
    // From the drawing area the keyboard moves to the main window through the
    // X server, which can take a while on a busy machine.
    QTRY_COMPARE(QGuiApplication::focusWindow(), window->windowHandle());
    QCOMPARE(window->menuBar()->activeAction()->objectName(), QString("N1"));
    for (int typed : keysInBar) QVERIFY(typeKey(typed));
    QCOMPARE(CubeCount, cubes);
    RenderFrame(*window);
    QVERIFY2(std::abs(ViewScale(*window) / before - scale) < 1e-5,
             qPrintable(QString::number(ViewScale(*window) / before, 'g', 9)));
    QCOMPARE(window->menuBar()->activeAction(), nullptr);
    QVERIFY(window->isVisible());

    QVERIFY(typeKey(Qt::Key_Escape));
    QVERIFY(!window->isVisible());
  }

  void dragRotatesAboutYThenX() {
    const auto window = ShowNewWindow();
    QWindow* view = window->SceneView();
    RenderFrame(*window);
    const QMatrix4x4 base = ContextMatrix(*window, GL_MODELVIEW_MATRIX);

    QTest::mouseMove(view, QPoint(300, 200));  // no press: nothing happens
    QCOMPARE(ContextMatrix(*window, GL_MODELVIEW_MATRIX), base);
    QCOMPARE(LastMouseX, 0);
    QCOMPARE(LastMouseY, 0);

    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(200, 200));
    QTest::mouseMove(view, QPoint(210, 205));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(210, 205));
    QMatrix4x4 expected = base;
    expected.rotate(10.0f, 0.0f, 1.0f, 0.0f);
    expected.rotate(5.0f, 1.0f, 0.0f, 0.0f);
    QVERIFY(NearMatrix(ContextMatrix(*window, GL_MODELVIEW_MATRIX), expected, 1e-6f));
    QCOMPARE(QPoint(LastMouseX, LastMouseY), QPoint(210, 205));

    QTest::mouseMove(view, QPoint(400, 100));  // released: no rotation
    QVERIFY(NearMatrix(ContextMatrix(*window, GL_MODELVIEW_MATRIX), expected, 1e-6f));
    QCOMPARE(QPoint(LastMouseX, LastMouseY), QPoint(210, 205));
  }

  void colourCommands() {
    const auto window = ShowNewWindow();
    TriggerMenuItem(*window, "N1");
    QColor offered;
    auto answer = [&offered](const QColor& pick, bool confirm) {
      AnswerNextModal([&offered, pick, confirm](QWidget* modal) {
        auto* dialog = qobject_cast<QColorDialog*>(modal);
        QVERIFY(dialog != nullptr);
        offered = dialog->currentColor();
        dialog->setCurrentColor(pick);
        confirm ? dialog->accept() : dialog->reject();
      });
    };

    answer(QColor(0, 255, 0), true);
    TriggerMenuItem(*window, "N4");
    QCOMPARE(offered, QColor(Qt::black));
    QCOMPARE(window->PaintedCubeColor().g, 1.0f);
    QCOMPARE(window->PaintedCubeColor().r, 0.0f);
    const QColor centre = CentrePixel(RenderFrame(*window));
    QVERIFY2(centre.green() > 150 && centre.red() < 20, qPrintable(centre.name()));

    answer(QColor(255, 255, 255), false);
    TriggerMenuItem(*window, "N3");
    QCOMPARE(offered, QColor(0, 255, 0));  // the last confirmed colour
    QCOMPARE(window->PaintedBackColor().r, 0.4f);
    QCOMPARE(window->PaintedBackColor().b, 0.9f);

    answer(QColor(51, 0, 255), true);
    TriggerMenuItem(*window, "N3");
    QCOMPARE(offered, QColor(0, 255, 0));  // cancel kept the earlier choice
    QCOMPARE(window->PaintedBackColor().r, 0.2f);
    QCOMPARE(window->PaintedBackColor().g, 0.0f);
    QCOMPARE(window->PaintedBackColor().b, 1.0f);
    const QImage frame = RenderFrame(*window);
    QCOMPARE(frame.pixelColor(2, 2), QColor(51, 0, 255));
  }

  void refiningPastCapacityShowsErrorAndGoesOn() {
    const auto window = ShowNewWindow();
    TriggerMenuItem(*window, "N1");
    for (int step = 0; step < 4; ++step) TriggerMenuItem(*window, "Zelvra1");
    const long double edge = CubeEdge;
    const TCubeCentre last = CubeCentres[160000];

    QString text, title;
    QWidget* parent = nullptr;
    QRect boxFrame;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    bool answered = false;
    AnswerNextModal([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      QVERIFY(box != nullptr);
      text = box->text();
      title = box->windowTitle();
      icon = box->icon();
      buttons = box->standardButtons();
      parent = box->parentWidget();
      // As the user sees it, once the manager (if any) has framed it.
      // Only X lets a program place its windows and read back their place.
      if (WindowSystem::ProgramPlacesWindows() && WaitForFrame(*box))
        boxFrame = SettledFrameOnScreen(*box, CentredOver(*box, *window));
      box->button(QMessageBox::Ok)->click();
      answered = true;
    });
    TriggerMenuItem(*window, "Zelvra1");
    QTRY_VERIFY(answered);
    QCOMPARE(text, QString("Range check error."));
    QCOMPARE(title, QString("commands_test"));
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // A child of the main window, its outer frame centred over the main
    // window's on the screen.
    QCOMPARE(parent, window.get());
    if (WindowSystem::ProgramPlacesWindows()) {
      QVERIFY(!boxFrame.isNull());
      QCOMPARE(boxFrame.center(), FrameOnScreen(*window).center());
    }

    QCOMPARE(CubeCount, 160000);
    QCOMPARE(CubeEdge, edge);
    QCOMPARE(CubeCentres[160000].x, last.x);
    QVERIFY(window->isVisible());
    TriggerMenuItem(*window, "N1");
    QCOMPARE(CubeCount, 1);
  }

  // Centred over a main window larger than the screen, the box would open out
  // of sight and block the program; it opens on the screen instead.
  void errorBoxOverHugeWindowStaysOnScreen() {
    if (!WindowSystem::ProgramPlacesWindows()) QSKIP("only X lets a program place its windows");
    const auto window = ShowNewWindow();
    const QRect screen = window->screen()->geometry();
    const QRect designed = FrameOnScreen(*window);
    window->resize(screen.width() * 3, screen.height() * 3);
    // The manager answers by letting the window grow, or by fitting it into
    // the screen; either way its frame changes.
    QVERIFY(QTest::qWaitFor([&] { return FrameOnScreen(*window) != designed; },
                            WindowWaitMilliseconds));
    if (!QTest::qWaitFor([&] { return FrameOnScreen(*window).width() > screen.width() * 2; }, 500))
      QSKIP("this window manager keeps windows within the screen");
    TriggerMenuItem(*window, "N1");
    for (int step = 0; step < 4; ++step) TriggerMenuItem(*window, "Zelvra1");

    QRect boxFrame;
    bool answered = false;
    AnswerNextModal([&](QWidget* box) {
      if (WaitForFrame(*box)) {
        QRect expected = FrameOnScreen(*box);
        expected.moveTopLeft(screen.topLeft() +
                             QPoint(std::max(0, screen.width() - expected.width()),
                                    std::max(0, screen.height() - expected.height())));
        boxFrame = SettledFrameOnScreen(*box, expected);
      }
      qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
      answered = true;
    });
    TriggerMenuItem(*window, "Zelvra1");
    QTRY_VERIFY(answered);
    QVERIFY(!boxFrame.isNull());
    QVERIFY2(screen.contains(boxFrame), qPrintable(QString("box at %1,%2 %3 x %4")
                                                       .arg(boxFrame.x())
                                                       .arg(boxFrame.y())
                                                       .arg(boxFrame.width())
                                                       .arg(boxFrame.height())));
  }

  // A double click on a colour item sends its second click while the chooser
  // the first one opened is already up; no command may run then.
  void commandWhileModalDialogIsOpenDoesNothing_data() {
    QTest::addColumn<QString>("opening");   // the item whose command opens a modal window
    QTest::addColumn<QString>("arriving");  // the item chosen while it is open
    QTest::newRow("double click on Поликуба") << "N4"
                                              << "N4";
    QTest::newRow("Фона over the chooser") << "N4"
                                           << "N3";
    QTest::newRow("Zelvra over the chooser") << "N3"
                                             << "Zelvra1";
    QTest::newRow("Поликуба over an error box") << "Zelvra1"
                                                << "N4";
    QTest::newRow("Прочитать over an error box") << "Zelvra1"
                                                 << "N1";
  }

  void commandWhileModalDialogIsOpenDoesNothing() {
    QFETCH(QString, opening);
    QFETCH(QString, arriving);
    const auto window = ShowNewWindow();
    TFrmGL& form = *window;
    TriggerMenuItem(form, "N1");
    // From the largest sponge "Zelvra" opens the range error's box.
    if (opening == "Zelvra1")
      for (int step = 0; step < 4; ++step) TriggerMenuItem(form, "Zelvra1");
    const int count = CubeCount;
    const std::uint64_t version = CubeListVersion;
    QTest::failOnWarning(QRegularExpression("QDialog::exec"));

    QWidget* first = nullptr;
    QWidget* nested = nullptr;
    AnswerNextModal([&](QWidget* modal) {
      first = modal;
      // Anything that opens on top of it is noted and closed at once.
      QTimer watch;
      QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* top = QApplication::activeModalWidget();
        if (top == nullptr || top == first || !top->isVisible()) return;
        nested = top;
        if (auto* dialog = qobject_cast<QDialog*>(top)) dialog->reject();
      });
      watch.start(5);
      TriggerMenuItem(form, qPrintable(arriving));
      QTest::qWait(50);
      watch.stop();
      if (auto* dialog = qobject_cast<QDialog*>(first)) dialog->reject();
    });
    TriggerMenuItem(form, qPrintable(opening));
    QTRY_VERIFY(first != nullptr);
    QTRY_COMPARE(QApplication::activeModalWidget(), nullptr);

    QCOMPARE(nested, nullptr);
    QCOMPARE(CubeCount, count);
    QCOMPARE(CubeListVersion, version);
    QCOMPARE(form.PaintedCubeColor().r, 1.0f);
    QCOMPARE(form.PaintedBackColor().b, 0.9f);
    // Once the dialog is closed, commands work again.
    TriggerMenuItem(form, "N1");
    QCOMPARE(CubeListVersion, version + 1);
  }

  // Under a Russian locale Qt's own dialogs speak Russian; the program's own
  // captions stay as they are.
  void toolkitDialogsSpeakTheUserLanguage() {
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    PrepareApplication();
    const auto window = ShowNewWindow();
    QStringList buttons;
    AnswerNextModal([&](QWidget* modal) {
      for (QAbstractButton* button : modal->findChildren<QDialogButtonBox*>().value(0)->buttons())
        buttons << button->text().remove('&');
      static_cast<QDialog*>(modal)->reject();
    });
    TriggerMenuItem(*window, "N3");
    QTRY_VERIFY(!buttons.isEmpty());
    QVERIFY2(buttons.contains("Отмена"), qPrintable(buttons.join(", ")));
    QVERIFY(!buttons.contains("Cancel"));
    QCOMPARE(window->findChild<QAction*>("N2")->text(), QString("Цвет "));
    QCOMPARE(window->findChild<QAction*>("N8")->text(), QString("Форма выдачи"));
    QCOMPARE(window->DisplayModeDialog()->Button1->text(), QString("Ok"));
  }

  // Last: ends the event loop of this process.
  void escapeEndsProgramWithStatusZero() {
    const auto window = ShowNewWindow();
    TriggerMenuItem(*window, "N8");  // an open dialog does not keep the program alive
    QTRY_VERIFY(window->DisplayModeDialog()->isVisible());
    QTimer::singleShot(0, window.get(), [&] { QTest::keyClick(window.get(), Qt::Key_Escape); });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(10000);
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(!window->isVisible());
  }

 private:
  QLocale StartLocale;
  QList<QTranslator*> StartTranslators;
};

ZELVRA_GUI_TEST_MAIN(CommandsTest)
#include "commands_test.moc"
