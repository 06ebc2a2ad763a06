// Zooms far in with the mouse wheel and back out by as many notches, drawing
// on the way as the window does. At any zoom the batched drawing must show
// what the per-cube drawing shows, the context must report no error, and the
// sanitizer build must find nothing; once back, the sponge must be where it
// started. The zoom follows 1.01 to the power of the steps taken while the
// matrix can hold it, and stops at the largest scale it can.
#include <GL/gl.h>

#include <QMatrix4x4>
#include <cmath>

#include "gui_harness.h"
#include "view_zoom.h"

namespace {

constexpr int Notch = 120;           // eighths of a degree: ten zoom steps
constexpr int NotchesPerFrame = 50;  // drawn on the way, as a user's wheel lets frames come
constexpr int SpongeLevel = 2;
// As the batched drawing test allows: rasterisation at the edges of shapes.
constexpr double MostDifferingShare = 0.005;
constexpr int ColorTolerance = 2;

// The uniform scale the zoom has left in the model-view matrix, in double
// precision: near the largest scale its square would overflow a float.
double MatrixScale(TFrmGL& form) {
  const QMatrix4x4 modelView = ContextMatrix(form, GL_MODELVIEW_MATRIX);
  return std::hypot(double{modelView(0, 0)}, double{modelView(1, 0)}, double{modelView(2, 0)});
}

// Draws the current view both ways; the batched picture, once it is checked
// against the per-cube one.
QImage CheckedFrame(TFrmGL& form, const QString& where) {
  const QImage batched = RenderFrame(form, TCubeDrawing::Batched);
  const QImage reference = RenderFrame(form, TCubeDrawing::Reference);
  const double share = DifferingPixelShare(reference, batched, ColorTolerance);
  if (share > MostDifferingShare)
    QTest::qFail(qPrintable(QString("%1 % of pixels differ %2").arg(100 * share).arg(where)),
                 __FILE__, __LINE__);
  if (ContextError(form) != GL_NO_ERROR)
    QTest::qFail(qPrintable("OpenGL error " + where), __FILE__, __LINE__);
  return batched;
}

// Turns the wheel `notches` notches (back when negative), drawing as it goes.
void TurnWheel(TFrmGL& form, int notches, const char* way) {
  const int direction = notches > 0 ? 1 : -1;
  for (int notch = 1; notch <= std::abs(notches); ++notch) {
    form.FormMouseWheel(direction * Notch);
    if (notch % NotchesPerFrame == 0 || notch == std::abs(notches)) {
      CheckedFrame(form, QString("%1 notches %2").arg(notch).arg(way));
      if (QTest::currentTestFailed()) return;
    }
  }
}

}  // namespace

class ExtremeZoomTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { ResetStartState(); }

  void zoomingBackBringsTheSpongeBack_data() {
    QTest::addColumn<int>("notches");
    for (const int notches : {200, 900, 2000}) QTest::addRow("%d notches", notches) << notches;
  }

  void zoomingBackBringsTheSpongeBack() {
    QFETCH(int, notches);
    const auto form = ShowNewWindow();
    BuildSponge(*form, SpongeLevel);
    const QImage start = CheckedFrame(*form, "at the start");
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY2(!NearColor(CentrePixel(start), DefaultBackground, ColorTolerance),
             "no sponge at the start");

    TurnWheel(*form, notches, "in");
    QVERIFY(!QTest::currentTestFailed());
    const long double asked = std::pow(1.01L, notches * 10);
    const double expected = static_cast<double>(std::min(asked, TViewZoom::LargestScale));
    QVERIFY2(std::abs(MatrixScale(*form) / expected - 1.0) < 1e-3,
             qPrintable(QString("scale %1, expected %2").arg(MatrixScale(*form)).arg(expected)));

    TurnWheel(*form, -notches, "out");
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY2(std::abs(MatrixScale(*form) - 1.0) < 1e-3,
             qPrintable(QString("scale %1 once back").arg(MatrixScale(*form))));
    const QImage back = RenderFrame(*form);
    const double share = DifferingPixelShare(start, back, ColorTolerance);
    QVERIFY2(share <= MostDifferingShare,
             qPrintable(QString("%1 % of pixels differ from the start").arg(100 * share)));
  }
};

ZELVRA_GUI_TEST_MAIN(ExtremeZoomTest)
#include "extreme_zoom_test.moc"
