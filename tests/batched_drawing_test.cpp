#include <iterator>
#include <memory>

#include "gui_harness.h"

namespace {

// The batched drawing may differ from the per-cube drawing in no more than
// this share of the pixels; colours are computed the same way on both paths,
// so only rasterisation at the edges of shapes differs.
constexpr double MostDifferingShare = 0.005;
constexpr int ColorTolerance = 2;

// Zoomed so far that the near plane cuts into the sponge.
constexpr TSceneView CutOpenView = {"cut open", 0.0f, {0.0f, 1.0f, 0.0f}, 1.6L};

// Compares the batched picture of the current list with the reference one.
void ExpectSamePicture(TFrmGL& form, const TSceneView& view) {
  const QImage expected = PictureOf(form, TCubeDrawing::Reference, view);
  const QImage actual = PictureOf(form, TCubeDrawing::Batched, view);
  const double share = DifferingPixelShare(expected, actual, ColorTolerance);
  QVERIFY2(
      share <= MostDifferingShare,
      qPrintable(QString("%1 % of pixels differ in view %2").arg(100.0 * share).arg(view.Name)));
}

}  // namespace

class BatchedDrawingTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { ResetStartState(); }

  void drawsReferencePicture_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("view");
    QTest::addColumn<bool>("filled");
    for (int level = 0; level <= 3; ++level)
      for (int view = 0; view < int(std::size(SceneViews)); ++view)
        for (bool filled : {true, false})
          QTest::addRow("level %d, %s, %s", level, SceneViews[view].Name,
                        filled ? "filled" : "edges")
              << level << view << filled;
    // The largest sponge takes most of a second per reference frame.
    for (bool filled : {true, false})
      QTest::addRow("level 4, dragged, %s", filled ? "filled" : "edges") << 4 << 1 << filled;
  }

  void drawsReferencePicture() {
    QFETCH(int, level);
    QFETCH(int, view);
    QFETCH(bool, filled);
    const auto window = ShowNewWindow();
    BuildSponge(*window, level);
    NormalView = filled;
    ExpectSamePicture(*window, SceneViews[view]);
    const TFrameReport report = window->SceneView()->PaintNow();
    QVERIFY2(report.Path == TCubeDrawing::Batched && report.RectanglesSent > 0,
             "the batches were not used");
  }

  // Where the near plane cuts the cubes open their insides show, which only
  // the per-cube drawing has.
  void cutOpenViewFallsBackToReference() {
    const auto window = ShowNewWindow();
    BuildSponge(*window, 2);
    ExpectSamePicture(*window, CutOpenView);
    QCOMPARE(window->SceneView()->PaintNow().Path, TCubeDrawing::Reference);
  }

  void refineBetweenFramesDrawsNewList() {
    const auto window = ShowNewWindow();
    TFrmGL& form = *window;
    BuildSponge(form, 1);
    const QImage coarse = PictureOf(form, TCubeDrawing::Batched, SceneViews[0]);
    form.Zelvra1Click();
    const QImage refined = PictureOf(form, TCubeDrawing::Batched, SceneViews[0]);
    QVERIFY(DifferingPixelShare(coarse, refined, ColorTolerance) > 0.01);
    ExpectSamePicture(form, SceneViews[0]);
  }

  void resetAfterLargestDrawsOneCube() {
    const auto window = ShowNewWindow();
    TFrmGL& form = *window;
    BuildSponge(form, 4);
    PictureOf(form, TCubeDrawing::Batched, SceneViews[0]);
    form.N1Click();
    ExpectSamePicture(form, SceneViews[0]);
    // From outside, one cube shows three of its faces.
    QCOMPARE(form.SceneView()->PaintNow().RectanglesSent, 3);
  }
};

ZELVRA_GUI_TEST_MAIN(BatchedDrawingTest)
#include "batched_drawing_test.moc"
