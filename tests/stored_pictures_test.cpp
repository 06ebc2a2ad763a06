// Compares the sponge as the window draws it, batched and cube by cube, with
// pictures stored in tests/pictures: levels 1 to 3, the base view and the
// sponge turned half round, filled and edges only. The other picture tests compare the two
// drawings with each other; these catch what both would share, such as a
// wrong view set-up or a missing cube face.
//
// The stored pictures are the cube-by-cube drawing of the program as it was
// when they were made, with Mesa's software renderer under Xvfb. After a
// change meant to change the picture, draw them again with
//   ZELVRA_STORE_PICTURES=1 scripts/with-display build-test/tests/stored_pictures_test
// and look at every one of them before committing them.
#include <QDir>
#include <iterator>

#include "gui_harness.h"

namespace {

// Small enough to store, large enough that a level-3 cube covers pixels.
const QSize ClientSize(400, 300);

// Half a turn about (1, -1, 0) maps the sponge onto itself and shows the three
// faces of every cube that the base view hides, so the two views draw all six.
constexpr TSceneView HalfTurned = {"turned", 180.0f, {1.0f, -1.0f, 0.0f}, 1.0L};
const TSceneView* const Views[] = {&SceneViews[0], &HalfTurned};

// The renderer rounds a little differently from one build to the next; a
// wrong view or a lost face changes far more than this.
constexpr double MostDifferingShare = 0.005;
constexpr int ColorTolerance = 8;

QString PicturePath(int level, const TSceneView& view, bool filled) {
  return QDir(ZELVRA_PICTURES_DIR)
      .filePath(
          QString("level%1-%2-%3.png").arg(level).arg(view.Name).arg(filled ? "filled" : "edges"));
}

}  // namespace

class StoredPicturesTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { ResetStartState(); }

  void drawingMatchesStoredPicture_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("view");
    QTest::addColumn<bool>("filled");
    for (int level = 1; level <= 3; ++level)
      for (int view = 0; view < int(std::size(Views)); ++view)
        for (bool filled : {true, false})
          QTest::addRow("level %d, %s, %s", level, Views[view]->Name, filled ? "filled" : "edges")
              << level << view << filled;
  }

  void drawingMatchesStoredPicture() {
    QFETCH(int, level);
    QFETCH(int, view);
    QFETCH(bool, filled);
    const auto window = ShowNewWindow();
    QVERIFY(ResizeClientArea(*window, ClientSize));
    BuildSponge(*window, level);
    NormalView = filled;
    const TSceneView& scene = *Views[view];
    const QString path = PicturePath(level, scene, filled);
    if (qEnvironmentVariableIsSet("ZELVRA_STORE_PICTURES")) {
      QVERIFY(PictureOf(*window, TCubeDrawing::Reference, scene).save(path));
      QSKIP(qPrintable("stored " + path));
    }
    const QImage stored(path);
    QVERIFY2(!stored.isNull(), qPrintable(path));
    for (TCubeDrawing drawing : {TCubeDrawing::Reference, TCubeDrawing::Batched}) {
      const QImage drawn = PictureOf(*window, drawing, scene);
      // The same frame again, in the same view and state, tells which drawing
      // made the picture: a batched row that fell back to the reference
      // would prove nothing about the batches.
      QCOMPARE(window->SceneView()->PaintNow(drawing).Path, drawing);
      QCOMPARE(drawn.size(), stored.size());
      const double share = DifferingPixelShare(drawn, stored, ColorTolerance);
      QVERIFY2(share <= MostDifferingShare,
               qPrintable(QString("%1 % of the %2 drawing's pixels differ from %3")
                              .arg(100.0 * share)
                              .arg(drawing == TCubeDrawing::Batched ? "batched" : "cube-by-cube")
                              .arg(path)));
    }
  }
};

ZELVRA_GUI_TEST_MAIN(StoredPicturesTest)
#include "stored_pictures_test.moc"
