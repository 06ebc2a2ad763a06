#include <GL/gl.h>

#include <QMatrix4x4>
#include <QVector4D>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <random>
#include <string>

#include "cube_list.h"
#include "gui_harness.h"

namespace {

// The batched drawing may differ from the per-cube drawing in no more than
// this share of the pixels; colours are computed the same way on both paths,
// so only rasterisation at the edges of shapes differs.
constexpr double MostDifferingShare = 0.005;
constexpr int ColorTolerance = 2;

// One press of the zoom-in key.
constexpr long double ZoomStep = 1.01L;
// Half the side of the sponge, centred on the origin.
constexpr float SpongeHalfSide = 0.9f;

bool IsBackground(const QImage& picture, int x, int y) {
  return NearColor(picture.pixelColor(x, y), DefaultBackground, ColorTolerance);
}

// Pixels that show the background in `actual` although `expected` shows
// something there and all around them: holes, as opposed to the edges of
// shapes, where rasterisation may differ by a pixel.
int Holes(const QImage& expected, const QImage& actual) {
  int holes = 0;
  for (int y = 1; y + 1 < expected.height(); ++y)
    for (int x = 1; x + 1 < expected.width(); ++x) {
      if (!IsBackground(actual, x, y)) continue;
      bool surrounded = true;
      for (int dy = -1; dy <= 1 && surrounded; ++dy)
        for (int dx = -1; dx <= 1 && surrounded; ++dx)
          surrounded = !IsBackground(expected, x + dx, y + dy);
      holes += surrounded ? 1 : 0;
    }
  return holes;
}

// Compares the batched picture of the current list with the reference one.
void ExpectSamePicture(TFrmGL& form, const TSceneView& view, const QString& replay = {}) {
  const QImage expected = PictureOf(form, TCubeDrawing::Reference, view);
  const QImage actual = PictureOf(form, TCubeDrawing::Batched, view);
  const double share = DifferingPixelShare(expected, actual, ColorTolerance);
  QVERIFY2(share <= MostDifferingShare, qPrintable(QString("%1 % of pixels differ in view %2 %3")
                                                       .arg(100.0 * share)
                                                       .arg(view.Name)
                                                       .arg(replay)));
  // The edges-only picture shows the background between lines.
  if (!NormalView) return;
  const int holes = Holes(expected, actual);
  QVERIFY2(holes == 0, qPrintable(QString("%1 background pixels inside the sponge in view %2 %3")
                                      .arg(holes)
                                      .arg(view.Name)
                                      .arg(replay)));
}

// True when the near plane of the window's last frame passes through the
// sponge's box, so that the frame looked into cut cubes.
bool NearPlaneCutsSponge(TFrmGL& form) {
  const QMatrix4x4 clip =
      ContextMatrix(form, GL_PROJECTION_MATRIX) * ContextMatrix(form, GL_MODELVIEW_MATRIX);
  bool nearer = false;
  bool beyond = false;
  for (int corner = 0; corner < 8; ++corner) {
    const QVector4D point = clip * QVector4D(corner & 1 ? SpongeHalfSide : -SpongeHalfSide,
                                             corner & 2 ? SpongeHalfSide : -SpongeHalfSide,
                                             corner & 4 ? SpongeHalfSide : -SpongeHalfSide, 1.0f);
    (point.z() < -point.w() ? nearer : beyond) = true;
  }
  return nearer && beyond;
}

// Random views, the same for one seed, so that every run checks the same
// views: set ZELVRA_VIEW_SEED to replay another run or to vary them.
unsigned ViewSeed() {
  constexpr unsigned DefaultSeed = 20261215;
  static const unsigned seed = qEnvironmentVariableIsSet("ZELVRA_VIEW_SEED")
                                   ? qEnvironmentVariableIntValue("ZELVRA_VIEW_SEED")
                                   : DefaultSeed;
  return seed;
}

// A drag about a random axis and a number of zoom-in presses drawn from
// [fewestPresses, mostPresses].
TSceneView RandomView(std::mt19937& random, int fewestPresses, int mostPresses) {
  std::normal_distribution<float> component;
  std::uniform_real_distribution<float> degrees(0.0f, 360.0f);
  std::uniform_int_distribution<int> presses(fewestPresses, mostPresses);
  TSceneView view = {
      "random", degrees(random), {component(random), component(random), component(random)}, 1.0L};
  view.Zoom = std::pow(ZoomStep, presses(random));
  return view;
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

  // Views no drawing data was prepared for, from outside and zoomed in so far
  // (100 presses and more) that the near plane cuts the cubes open and their
  // insides show.
  void drawsReferencePictureInRandomViews_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("filled");
    QTest::addColumn<bool>("cutOpen");
    QTest::addColumn<int>("row");
    int row = 0;
    for (int level = 2; level <= 4; ++level)
      for (bool filled : {true, false})
        for (bool cutOpen : {false, true})
          for (int view = 0; view < (level == 4 ? 2 : 3); ++view)
            QTest::addRow("level %d, %s, %s %d", level, filled ? "filled" : "edges",
                          cutOpen ? "cut open" : "outside", view)
                << level << filled << cutOpen << row++;
  }

  void drawsReferencePictureInRandomViews() {
    QFETCH(int, level);
    QFETCH(bool, filled);
    QFETCH(bool, cutOpen);
    QFETCH(int, row);
    std::mt19937 random(ViewSeed() + row);
    const TSceneView view = cutOpen ? RandomView(random, 100, 160) : RandomView(random, -20, 20);
    const QString replay = QString("(ZELVRA_VIEW_SEED=%1)").arg(ViewSeed());
    const auto window = ShowNewWindow();
    BuildSponge(*window, level);
    NormalView = filled;
    ExpectSamePicture(*window, view, replay);
    QVERIFY2(NearPlaneCutsSponge(*window) == cutOpen,
             qPrintable(QString("the near plane %1 the sponge %2")
                            .arg(cutOpen ? "missed" : "cut")
                            .arg(replay)));
    const TFrameReport report = window->SceneView()->PaintNow();
    QVERIFY2(report.Path == TCubeDrawing::Batched && report.RectanglesSent > 0,
             qPrintable("the batches were not used " + replay));
  }

  // Where the near plane cuts cubes open, the eye looks into them, where two
  // touching cubes lay two faces on one another. Unless the faces seen from
  // behind are culled, the depth test keeps one or the other pixel by pixel,
  // as the order of the list and the rounding of the vertices fall: a noise
  // of lit and dark patches. Culled, the picture is the same in any order.
  void cutOpenPictureIgnoresListOrder() {
    const auto window = ShowNewWindow();
    TFrmGL& form = *window;
    BuildSponge(form, 2);
    const TSceneView view = {"cut open", 0.0f, {0.0f, 1.0f, 0.0f}, std::pow(ZoomStep, 100)};
    const QImage listed = PictureOf(form, TCubeDrawing::Reference, view);
    QVERIFY2(NearPlaneCutsSponge(form), "the near plane missed the sponge");
    std::reverse(CubeCentres.Data(), CubeCentres.Data() + CubeCount);
    const QImage reversed = PictureOf(form, TCubeDrawing::Reference, view);
    const double share = DifferingPixelShare(listed, reversed, ColorTolerance);
    QVERIFY2(share < 0.0001, qPrintable(QString("%1 % of pixels differ").arg(100.0 * share)));
    ExpectSamePicture(form, view);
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
