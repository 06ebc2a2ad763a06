#include <GL/gl.h>

#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include "cube_list.h"
#include "gui_harness.h"
#include "unit2.h"

namespace {

const QColor UnlitRed(255, 0, 0);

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
    QVERIFY(Form2 != nullptr);
    QVERIFY(!Form2->isVisible());
    TriggerMenuItem(*window, "N8");
    QVERIFY(QTest::qWaitForWindowExposed(Form2));
    QCOMPARE(Form2->objectName(), QString("Form2"));
    QCOMPARE(Form2->windowTitle(), QString("Form2"));
    QCOMPARE(Form2->frameGeometry(), QRect(496, 185, 141, 171));
    QVERIFY(Form2->RadioButton1->isChecked());
    QVERIFY(!Form2->RadioButton2->isChecked());
    const struct {
      QWidget* control;
      QRect geometry;
      QString caption;
    } controls[] = {
        {Form2->RadioButton1, QRect(8, 24, 113, 17), "Обычный Вид"},
        {Form2->RadioButton2, QRect(8, 56, 113, 17), "Толко ребра кубов"},
        {Form2->Button1, QRect(24, 96, 75, 25), "Ok"},
    };
    for (const auto& expected : controls) {
      QCOMPARE(expected.control->geometry(), expected.geometry);
      QCOMPARE(expected.control->property("text").toString(), expected.caption);
    }
  }

  void choiceSurvivesHidingAndReopening() {
    const auto window = ShowNewWindow();
    const QPointer<TForm2> dialog = Form2;
    TriggerMenuItem(*window, "N8");
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QTest::mouseClick(dialog->RadioButton2, Qt::LeftButton);
    QVERIFY(!NormalView);
    QVERIFY(!dialog->RadioButton1->isChecked());
    QTest::mouseClick(dialog->Button1, Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    QVERIFY(window->isVisible());

    TriggerMenuItem(*window, "N8");
    TriggerMenuItem(*window, "N8");  // already open: still one dialog
    QVERIFY(dialog->isVisible());
    QCOMPARE(Form2, dialog.data());
    QCOMPARE(window->findChildren<TForm2*>().size(), 1);
    QVERIFY(dialog->RadioButton2->isChecked());
    QVERIFY(!NormalView);

    dialog->close();  // the close box only hides
    QVERIFY(!dialog.isNull());
    QVERIFY(!dialog->isVisible());
    TriggerMenuItem(*window, "N8");
    QVERIFY(dialog->isVisible());
    QTest::mouseClick(dialog->RadioButton1, Qt::LeftButton);
    QVERIFY(NormalView);
  }

  void edgesOnlyShowsVisibleEdgesAndBack() {
    const auto window = ShowNewWindow();
    TriggerMenuItem(*window, "N1");
    TriggerMenuItem(*window, "Zelvra1");
    TriggerMenuItem(*window, "N8");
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
    window->CubeDrawing = TCubeDrawing::Reference;
    const QImage visibleEdges = RenderFrame(*window);
    window->SceneView()->makeCurrent();
    glDisable(GL_DEPTH_TEST);
    const QImage allEdges = RenderFrame(*window);
    window->SceneView()->makeCurrent();
    glEnable(GL_DEPTH_TEST);
    window->CubeDrawing = TCubeDrawing::Batched;
    QCOMPARE(LinePixelsMissingFrom(allEdges, visibleEdges), 0);
    QVERIFY(CountMiddle(allEdges).unlitRed > edgesCensus.unlitRed * 3 / 2);

    QTest::mouseClick(Form2->RadioButton1, Qt::LeftButton);
    QCOMPARE(RenderFrame(*window), filled);
  }
};

ZELVRA_GUI_TEST_MAIN(DisplayModeTest)
#include "display_mode_test.moc"
