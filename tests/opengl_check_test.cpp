// The start-up check judges an OpenGL context by what the context itself
// reports, not by the format Qt says it made: EGL-based window systems report
// no swap behaviour although their window surfaces draw to a back buffer.
#include <QTest>

#include "gui_harness.h"
#include "graphics_check.h"

class OpenGlCheckTest : public QObject {
  Q_OBJECT

 private slots:
  // The scene's own format on the window system in use, Wayland included.
  void sceneFormatIsFit() {
    qInfo("window system: %s", qPrintable(QGuiApplication::platformName()));
    QVERIFY(OpenGlFitForScene(QSurfaceFormat::defaultFormat()));
  }

  // A context that draws straight to the front buffer would show every frame
  // while it is drawn.
  void singleBufferedContextIsRefused() {
    if (QGuiApplication::platformName() != "xcb")
      QSKIP("only GLX offers windows without a back buffer");
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSwapBehavior(QSurfaceFormat::SingleBuffer);
    QVERIFY(!OpenGlFitForScene(format));
  }

  void contextWithoutDepthBufferIsRefused() {
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setDepthBufferSize(0);
    format.setStencilBufferSize(0);
    QVERIFY(!OpenGlFitForScene(format));
  }
};

ZELVRA_GUI_TEST_MAIN(OpenGlCheckTest)
#include "opengl_check_test.moc"
