#include <GL/gl.h>

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QScreen>
#include <QWindow>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>

#include "cube_list.h"
#include "gui_harness.h"
#include "program_launch.h"
#include "x11_requests.h"
#include "x11_window.h"

namespace {

// The outer frame from the first show on, decoration included, as the X server
// has it; on a bare server the window itself; on Wayland, where the compositor
// places the window, only its size holds.
const QRect OuterFrame(37, 5, 948, 728);

// Runs `check` inside the first show event of `window`. Filters run newest
// first, so it sees the window before the program's own filters react.
class FirstShowSpy : public QObject {
 public:
  FirstShowSpy(QWidget& window, std::function<void()> check)
      : QObject(&window), Check(std::move(check)) {
    window.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show && Check) std::exchange(Check, nullptr)();
    return false;
  }

 private:
  std::function<void()> Check;
};

// The rectangle of the screen in the start-up background colour, when those
// pixels make up one whole rectangle; null otherwise. Rows with only a few
// such pixels (the window's icon has some) are no part of it.
QRect BackgroundArea(const QImage& screen) {
  constexpr int FewPixels = 64;
  QRect area;
  qint64 count = 0;
  for (int y = 0; y < screen.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
    QRect inRow;
    for (int x = 0; x < screen.width(); ++x)
      if (NearColor(QColor(row[x]), DefaultBackground, 3)) inRow |= QRect(x, y, 1, 1);
    if (inRow.width() < FewPixels) continue;
    for (int x = inRow.left(); x <= inRow.right(); ++x)
      if (NearColor(QColor(row[x]), DefaultBackground, 3)) ++count;
    area |= inRow;
  }
  return count == qint64(area.width()) * area.height() ? area : QRect();
}

// Whether Qt's own idea of the outer frame of `window` is `expected`. Qt
// keeps places in whole device-independent pixels and rounds each edge of the
// frame on its own; at a fractional scale it may be a pixel off the frame the
// server has, with the window standing right.
bool QtSeesFrame(const QWidget& window, const QRect& expected) {
  const QRect seen = window.frameGeometry();
  const qreal ratio = window.devicePixelRatioF();
  const int slack = ratio == std::floor(ratio) ? 0 : 1;
  const QMargins off(seen.left() - expected.left(), seen.top() - expected.top(),
                     seen.right() - expected.right(), seen.bottom() - expected.bottom());
  for (const int edge : {off.left(), off.top(), off.right(), off.bottom()})
    if (std::abs(edge) > slack) {
      qWarning() << "Qt sees the outer frame at" << seen;
      return false;
    }
  return true;
}

}  // namespace

class WindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { ResetStartState(); }

  void windowHasItsNameCaptionAndPlace() {
    const auto window = ShowNewWindow();
    TFrmGL& form = *window;
    QCOMPARE(form.objectName(), QString("FrmGL"));
    QCOMPARE(form.windowTitle(), QString("FrmGL"));
    // Under a manager the frame arrives after the first show.
    QVERIFY(WaitForFrame(form));
    if (QGuiApplication::platformName() != "xcb") {
      QTRY_COMPARE(form.frameGeometry(), ExpectedOuterFrame(form, OuterFrame));
      return;
    }
    QCOMPARE(SettledFrameOnScreen(form, OuterFrame), OuterFrame);
    QVERIFY(QtSeesFrame(form, OuterFrame));
  }

  // Some managers tell a window its frame before it is mapped; the place and
  // size then hold from the first show on.
  void frameKnownBeforeShowIsFittedAtOnce() {
    if (!WindowManagerRequested()) QSKIP("only a window manager frames a window");
    if (!ManagerSupports("_NET_REQUEST_FRAME_EXTENTS"))
      QSKIP("this manager tells the frame only once the window is mapped");
    const std::unique_ptr<TFrmGL> window(new TFrmGL);
    TFrmGL& form = *window;
    form.winId();
    QVERIFY(RequestFrameExtents(form));
    // The answer has reached the manager's property; wait until Qt has read it.
    QVERIFY(QTest::qWaitFor([&] { return !form.windowHandle()->frameMargins().isNull(); }));
    QRect frameAtShow;
    QRect clientAtShow;
    new FirstShowSpy(form, [&] {
      frameAtShow = form.frameGeometry();
      clientAtShow = form.geometry();
    });
    ShowAndWait(form);
    QVERIFY2(frameAtShow != clientAtShow, "the frame was not known at the first show");
    QCOMPARE(SettledFrameOnScreen(form, OuterFrame), OuterFrame);
    QVERIFY(QtSeesFrame(form, OuterFrame));
  }

  // A frame reported late is fitted, but a window the user has moved stays
  // where the user put it.
  void userPlacementOutlivesLateFrame() {
    if (!WindowManagerRequested()) QSKIP("only a window manager frames a window");
    const auto window = ShowNewWindow();
    TFrmGL& form = *window;
    QVERIFY(WaitForFrame(form));
    QCOMPARE(SettledFrameOnScreen(form, OuterFrame), OuterFrame);
    const QRect moved(QPoint(100, 60), OuterFrame.size());
    MoveFrameAsUser(form, moved.topLeft());
    QCOMPARE(SettledFrameOnScreen(form, moved), moved);
    form.hide();
    ShowAndWait(form);
    QCOMPARE(SettledFrameOnScreen(form, moved), moved);
  }

  // The program itself, started as a user starts it, shows the icon the
  // desktop entry names on its window, and the class by which taskbars match
  // the window to the entry (on X they match it to the entry's file name), as
  // the X server has them.
  void windowCarriesIconAndDesktopEntry() {
    if (QGuiApplication::platformName() != "xcb")
      QSKIP(
          "Wayland has no window icons or classes to read back: the compositor takes both "
          "from the desktop entry");
    QProcess program;
    QVERIFY(StartProgram(program, {.Program = ZELVRA_PROGRAM, .ForwardOutput = true}));
    xcb_window_t window = XCB_WINDOW_NONE;
    QTRY_VERIFY_WITH_TIMEOUT((window = ProcessWindow(program.processId(), "FrmGL")) != 0, 30000);
    const QString entry = QFileInfo(ZELVRA_DESKTOP_FILE).completeBaseName();
    QTRY_COMPARE(WindowClass(window), QStringList({entry, entry}));
    QTRY_VERIFY(!WindowIcon(window).isNull());
    const QImage icon = WindowIcon(window);
    program.terminate();
    QVERIFY(program.waitForFinished());

    QImage installed(ZELVRA_ICON_FILE);
    QVERIFY(!installed.isNull());
    const QImage expected =
        installed.scaled(icon.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QVERIFY2(DifferingPixelShare(icon, expected, 8) < 0.01,
             qPrintable(QString("%1 x %2").arg(icon.width()).arg(icon.height())));
  }

  // The program as a person starts it, the pointer resting outside its
  // window: the first picture is the whole drawing area, at its final size
  // and inside the window, with nothing else happening.
  void firstPictureIsTheDrawingAreaInsideTheWindow() {
    if (!CompositorRequested())
      QSKIP("the first picture is read where a Wayland compositor shows it");
    if (PhysicalScreen().isNull()) QSKIP("no screen to read back");
    QVERIFY(ParkPointer());
    QSize drawingArea;
    {
      const auto window = ShowNewWindow();
      QVERIFY(WaitForFrame(*window));
      QVERIFY(WaitForViewSetUp(*window));
      drawingArea = QSize(window->SceneView()->ClientWidth(), window->SceneView()->ClientHeight());
    }
    QVERIFY(QTest::qWaitFor([] { return BackgroundArea(PhysicalScreen()).isNull(); },
                            WindowWaitMilliseconds));
    const QImage before = PhysicalScreen();

    QProcess program;
    QVERIFY(StartProgram(program, {.Program = ZELVRA_PROGRAM, .ForwardOutput = true}));
    QImage screen;
    QRect area;
    const QDeadlineTimer deadline(WindowWaitMilliseconds);
    do {
      QTest::qWait(100);
      screen = PhysicalScreen();
      area = BackgroundArea(screen);
    } while (area.size() != drawingArea && !deadline.hasExpired());
    program.terminate();
    QVERIFY(program.waitForFinished());
    QCOMPARE(area.size(), drawingArea);
    // The program draws the window's frame itself: the window goes on past the
    // drawing area's left, right and bottom edges.
    for (const QPoint outside :
         {QPoint(area.left() - 1, area.center().y()), QPoint(area.right() + 1, area.center().y()),
          QPoint(area.center().x(), area.bottom() + 1)})
      QVERIFY2(
          screen.rect().contains(outside) && screen.pixel(outside) != before.pixel(outside),
          qPrintable(QString("(%1, %2) is not the window's").arg(outside.x()).arg(outside.y())));
  }

  void startsWithBackgroundOnly() {
    const auto window = ShowNewWindow();
    TFrmGL& form = *window;
    const QImage frame = RenderFrame(form);
    QVERIFY(!frame.isNull());
    QCOMPARE(frame.size(),
             QSize(form.SceneView()->ClientWidth(), form.SceneView()->ClientHeight()));
    for (int y = 0; y < frame.height(); ++y)
      for (int x = 0; x < frame.width(); ++x)
        if (!NearColor(frame.pixelColor(x, y), DefaultBackground, 1))
          QFAIL(qPrintable(QString("pixel (%1, %2) is not the background").arg(x).arg(y)));
  }

  void resetShowsLitRedCube() {
    const auto window = ShowNewWindow();
    TFrmGL& form = *window;
    form.N1Click();
    const QImage frame = RenderFrame(form);
    const QColor centre = CentrePixel(frame);
    QVERIFY2(centre.red() > 150 && centre.green() < 20 && centre.blue() < 20,
             qPrintable(centre.name()));
    QVERIFY(NearColor(frame.pixelColor(5, 5), DefaultBackground, 1));
  }

  // Normals are renormalised, so zooming changes the size of the cube, not its shade.
  void zoomLeavesShadingAlone() {
    const auto window = ShowNewWindow();
    TFrmGL& form = *window;
    form.N1Click();
    const QColor before = CentrePixel(RenderFrame(form));
    // Kept small enough that the near plane does not cut into the cube.
    ZoomFactor = std::pow(1.01L, 15);
    const QColor zoomedIn = CentrePixel(RenderFrame(form));
    ZoomFactor = 1.0L / std::pow(1.01L, 45);
    const QColor zoomedOut = CentrePixel(RenderFrame(form));
    QVERIFY2(NearColor(zoomedIn, before, 2), qPrintable(zoomedIn.name() + " vs " + before.name()));
    QVERIFY2(NearColor(zoomedOut, before, 2),
             qPrintable(zoomedOut.name() + " vs " + before.name()));
  }

  void pendingZoomBecomesOneScale() {
    const auto window = ShowNewWindow();
    TFrmGL& form = *window;
    RenderFrame(form);
    const QMatrix4x4 base = ContextMatrix(form, GL_MODELVIEW_MATRIX);
    QVERIFY(NearMatrix(base, ExpectedBaseView(), 1e-5f));

    for (int press = 0; press < 3; ++press) ZoomFactor = ZoomFactor * 1.01L;
    RenderFrame(form);
    QCOMPARE(ZoomFactor, 1.0L);
    const float scale = static_cast<float>(1.01L * 1.01L * 1.01L);
    QMatrix4x4 expected = base;
    expected.scale(scale);
    QVERIFY(NearMatrix(ContextMatrix(form, GL_MODELVIEW_MATRIX), expected, 1e-6f));

    // A frame without pending zoom applies a scale of exactly one.
    RenderFrame(form);
    QVERIFY(NearMatrix(ContextMatrix(form, GL_MODELVIEW_MATRIX), expected, 0.0f));
  }

  void resizeRebuildsBaseViewForFinalSize() {
    const std::unique_ptr<TFrmGL> window(new TFrmGL);
    TFrmGL& form = *window;
    form.resize(500, 300);  // before any context exists
    ShowAndWait(form);
    RenderFrame(form);
    const double f = 1.0 / std::tan(9.0 * M_PI / 180.0);
    auto aspect = [&] {
      return double(form.SceneView()->ClientWidth()) / form.SceneView()->ClientHeight();
    };
    QMatrix4x4 projection = ContextMatrix(form, GL_PROJECTION_MATRIX);
    QVERIFY(std::abs(projection(0, 0) - f / aspect()) < 1e-4);
    QVERIFY(std::abs(projection(1, 1) - f) < 1e-4);

    form.SceneView()->makeCurrent();
    glRotatef(30.0f, 0.0f, 1.0f, 0.0f);
    glScalef(2.0f, 2.0f, 2.0f);
    form.SceneView()->doneCurrent();
    QVERIFY(!NearMatrix(ContextMatrix(form, GL_MODELVIEW_MATRIX), ExpectedBaseView(), 1e-3f));

    form.resize(700, 600);
    QTRY_COMPARE(form.SceneView()->width(), 700);
    QVERIFY(WaitForViewSetUp(form));
    RenderFrame(form);
    QVERIFY(NearMatrix(ContextMatrix(form, GL_MODELVIEW_MATRIX), ExpectedBaseView(), 1e-5f));
    projection = ContextMatrix(form, GL_PROJECTION_MATRIX);
    QVERIFY(std::abs(projection(0, 0) - f / aspect()) < 1e-4);
  }

  // A client area of height 0 gives an infinite aspect ratio: the view set up
  // for it is degenerate but raises no error, and the next set-up for the real
  // size brings the picture back. FormResize is called directly both ways:
  // neither the bare X server nor a window manager hands the window a client
  // area 0 high, so no resize event comes for it nor for the way back.
  void viewSetUpForHeightZeroAndBack() {
    const auto window = ShowNewWindow();
    TFrmGL& form = *window;
    TGLView& view = *form.SceneView();
    // The drawing area is a native window that follows its container.
    QWidget& area = *form.centralWidget();
    const QSize size = area.size();
    const QImage before = SpongeFrame(form, 1);

    area.resize(size.width(), 0);
    QTRY_COMPARE(view.ClientHeight(), 0);
    view.makeCurrent();
    form.FormResize();
    view.doneCurrent();
    QCOMPARE(ContextViewport(form), QRect(0, 0, view.ClientWidth(), 0));
    QCOMPARE(ContextError(form), GLenum(GL_NO_ERROR));

    area.resize(size);
    QTRY_COMPARE(view.size(), size);
    view.makeCurrent();
    form.FormResize();
    view.doneCurrent();
    QCOMPARE(ContextViewport(form), QRect(0, 0, view.ClientWidth(), view.ClientHeight()));
    // The X server takes the native window through the sizes Qt asked for on
    // the way, and the drawing surface follows it a moment later.
    QTRY_COMPARE(DifferingPixelShare(RenderFrame(form), before, 0), 0.0);
    QCOMPARE(ContextError(form), GLenum(GL_NO_ERROR));
  }

  void framesLeaveMatrixStackAsFound() {
    const auto window = ShowNewWindow();
    TFrmGL& form = *window;
    BuildSponge(form, 2);
    RenderFrame(form);
    const int depth = ModelViewStackDepth(form);
    for (int frame = 0; frame < 40; ++frame) RenderFrame(form);
    QCOMPARE(ModelViewStackDepth(form), depth);
    QCOMPARE(depth, 1);
  }

  // Each frame draws exactly the first CubeCount entries as they are then.
  void frameDrawsCurrentListOnly() {
    const auto window = ShowNewWindow();
    TFrmGL& form = *window;
    BuildSponge(form, 1);
    QVERIFY(!NearColor(CentrePixel(RenderFrame(form)), DefaultBackground, 1));
    CubeCount = 0;
    const QImage empty = RenderFrame(form);
    QVERIFY(NearColor(CentrePixel(empty), DefaultBackground, 1));
    QVERIFY(
        NearColor(empty.pixelColor(empty.width() / 3, empty.height() / 3), DefaultBackground, 1));
  }

  // The command that changes the list prepares its drawing; a frame never
  // builds it, and draws a list nobody prepared cube by cube.
  void framesDrawOnlyPreparedLists() {
    const auto window = ShowNewWindow();
    TFrmGL& form = *window;
    BuildSponge(form, 2);
    const TFrameReport coarse = form.SceneView()->PaintNow();
    QCOMPARE(coarse.Path, TCubeDrawing::Batched);

    RefineCubes();
    QCOMPARE(form.SceneView()->PaintNow().Path, TCubeDrawing::Reference);

    form.PrepareCubeDrawing();
    const TFrameReport report = form.SceneView()->PaintNow();
    QCOMPARE(report.Path, TCubeDrawing::Batched);
    // The new list, not the one drawn before the refine.
    QVERIFY2(report.RectanglesSent > coarse.RectanglesSent,
             qPrintable(QString("%1 rectangles after the refine, %2 before")
                            .arg(report.RectanglesSent)
                            .arg(coarse.RectanglesSent)));
  }
};

ZELVRA_GUI_TEST_MAIN(WindowTest)
#include "window_test.moc"
