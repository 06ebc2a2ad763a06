// Runs with QT_SCALE_FACTOR=2 (set by CTest), so every device-independent pixel
// of the client area is 2 x 2 device pixels.
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

#include "gui_harness.h"
#include "program_launch.h"

namespace {

constexpr int Ratio = 2;
const QSize ClientSize(320, 240);  // device-independent pixels

// The picture of a sponge refined `steps` times in a client area of ClientSize,
// made by a separate process at device pixel ratio 1.
QImage PictureAtRatioOne(int steps) {
  QTemporaryDir folder;
  const QString path = folder.filePath("ratio-one.png");
  QProcess process;
  if (!StartProgram(process,
                    {.Program = SPONGE_PICTURE_PROGRAM,
                     .Arguments = {path, QString::number(ClientSize.width()),
                                   QString::number(ClientSize.height()), QString::number(steps)},
                     .Settings = {"QT_SCALE_FACTOR=1"},
                     .ForwardOutput = true}) ||
      !process.waitForFinished(300'000) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0)
    return {};
  return QImage(path).convertToFormat(QImage::Format_RGB32);
}

double BackgroundShare(const QImage& picture) {
  QImage background(picture.size(), QImage::Format_RGB32);
  background.fill(DefaultBackground);
  return 1.0 - DifferingPixelShare(picture, background, 1);
}

}  // namespace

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
    QCOMPARE(ContextViewport(form), QRect(QPoint(0, 0), ClientSize * Ratio));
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
    const double differing = DifferingPixelShare(frame, scaled, 24);
    QVERIFY2(differing < 0.02, qPrintable(QString::number(differing)));
  }
};

ZELVRA_GUI_TEST_MAIN(HighDpiTest)
#include "high_dpi_test.moc"
