// Runs with QT_SCALE_FACTOR=2 (set by CTest), so every device-independent pixel
// of the client area is 2 x 2 device pixels.
#include <GL/gl.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <memory>

#include "cube_list.h"
#include "gui_harness.h"

namespace {

constexpr int Ratio = 2;
const QSize ClientSize(320, 240);  // device-independent pixels

// Ways in which the client area loses its height and gets it back.
enum class Collapse { Minimise, WindowHeightZero, ClientHeightZero, ViewSetUpForHeightZero };

// The picture of a sponge refined `steps` times in a client area of ClientSize,
// made by a separate process at device pixel ratio 1.
QImage PictureAtRatioOne(int steps) {
  QTemporaryDir folder;
  const QString path = folder.filePath("ratio-one.png");
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_SCALE_FACTOR", "1");
  QProcess process;
  process.setProcessEnvironment(environment);
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  process.start(SPONGE_PICTURE_PROGRAM,
                {path, QString::number(ClientSize.width()), QString::number(ClientSize.height()),
                 QString::number(steps)});
  if (!process.waitForFinished(300'000) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0)
    return {};
  return QImage(path).convertToFormat(QImage::Format_RGB32);
}

// Share of the pixels, from 0 to 1, that differ by more than `tolerance` in
// some channel; both pictures have the same size.
double DifferingShare(const QImage& a, const QImage& b, int tolerance) {
  int differing = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (!NearColor(a.pixelColor(x, y), b.pixelColor(x, y), tolerance)) ++differing;
  return double(differing) / (a.width() * a.height());
}

double BackgroundShare(const QImage& picture) {
  QImage background(picture.size(), QImage::Format_RGB32);
  background.fill(DefaultBackground);
  return 1.0 - DifferingShare(picture, background, 1);
}

QRect Viewport(TFrmGL& form) {
  GLint viewport[4] = {};
  form.SceneView()->makeCurrent();
  glGetIntegerv(GL_VIEWPORT, viewport);
  form.SceneView()->doneCurrent();
  return QRect(viewport[0], viewport[1], viewport[2], viewport[3]);
}

// Takes the client area's height away in the given way and gives it back.
void CollapseAndRestore(TFrmGL& form, Collapse collapse) {
  QWidget& view = *form.centralWidget();
  switch (collapse) {
    case Collapse::Minimise:
      form.showMinimized();
      QTest::qWait(100);
      form.showNormal();
      QVERIFY(QTest::qWaitForWindowExposed(&form));
      break;
    case Collapse::WindowHeightZero:
      // The window system may keep a sliver of the window; either way the
      // size comes back afterwards.
      form.resize(form.width(), 0);
      QTest::qWait(50);
      QVERIFY(ResizeClientArea(form, ClientSize));
      break;
    case Collapse::ClientHeightZero:
      view.resize(ClientSize.width(), 0);
      QTest::qWait(50);
      view.resize(ClientSize);
      break;
    case Collapse::ViewSetUpForHeightZero:
      // The degenerate projection of an infinite aspect ratio, made on purpose.
      view.resize(ClientSize.width(), 0);
      form.SceneView()->makeCurrent();
      form.FormResize();
      form.SceneView()->doneCurrent();
      QCOMPARE(ContextError(form), GLenum(GL_NO_ERROR));
      view.resize(ClientSize);
      // The drawing area is a native window: it learns its size back from the
      // window system, and sets the view up again then.
      QTRY_COMPARE(Viewport(form), QRect(QPoint(0, 0), ClientSize * Ratio));
      break;
  }
}

}  // namespace

Q_DECLARE_METATYPE(Collapse)

class HighDpiTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { ResetStartState(); }

  void framebufferHasFullDeviceResolution() {
    const auto window = ShowNewWindow();
    TFrmGL& form = *window;
    QVERIFY(ResizeClientArea(form, ClientSize));
    QCOMPARE(form.SceneView()->devicePixelRatio(), qreal(Ratio));

    const QImage frame = SpongeFrame(form, 1);
    QCOMPARE(frame.size(), ClientSize * Ratio);
    QCOMPARE(form.SceneView()->ClientWidth(), ClientSize.width() * Ratio);
    QCOMPARE(form.SceneView()->ClientHeight(), ClientSize.height() * Ratio);
    QCOMPARE(Viewport(form), QRect(QPoint(0, 0), ClientSize * Ratio));
  }

  void pictureMatchesRatioOnePictureScaled() {
    const int steps = 2;
    const QImage reference = PictureAtRatioOne(steps);
    QVERIFY2(!reference.isNull(), "the picture at ratio 1 was not made");
    QCOMPARE(reference.size(), ClientSize);
    const double referenceBackground = BackgroundShare(reference);
    QVERIFY2(referenceBackground < 0.8 && referenceBackground > 0.2,
             qPrintable(QString::number(referenceBackground)));

    const auto window = ShowNewWindow();
    TFrmGL& form = *window;
    QVERIFY(ResizeClientArea(form, ClientSize));
    const QImage frame = SpongeFrame(form, steps).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(frame.size(), ClientSize * Ratio);

    // Pixels on the silhouette and on the cube edges may fall either way.
    const QImage scaled =
        reference.scaled(frame.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const double differing = DifferingShare(frame, scaled, 24);
    QVERIFY2(differing < 0.02, qPrintable(QString::number(differing)));
  }

  void clientAreaOfHeightZeroAndBack_data() {
    QTest::addColumn<Collapse>("collapse");
    QTest::newRow("window minimised") << Collapse::Minimise;
    QTest::newRow("window of height 0") << Collapse::WindowHeightZero;
    QTest::newRow("client area of height 0") << Collapse::ClientHeightZero;
    QTest::newRow("view set up for height 0") << Collapse::ViewSetUpForHeightZero;
  }

  void clientAreaOfHeightZeroAndBack() {
    QFETCH(Collapse, collapse);
    const auto window = ShowNewWindow();
    TFrmGL& form = *window;
    QVERIFY(ResizeClientArea(form, ClientSize));
    const QImage before = SpongeFrame(form, 1);
    QCOMPARE(ContextError(form), GLenum(GL_NO_ERROR));

    CollapseAndRestore(form, collapse);
    if (QTest::currentTestFailed()) return;

    QTRY_COMPARE(form.SceneView()->size(), ClientSize);
    const QImage after = RenderFrame(form);
    QCOMPARE(ContextError(form), GLenum(GL_NO_ERROR));
    QCOMPARE(after.size(), before.size());
    QCOMPARE(DifferingShare(after, before, 0), 0.0);
  }
};

ZELVRA_GUI_TEST_MAIN(HighDpiTest)
#include "high_dpi_test.moc"
