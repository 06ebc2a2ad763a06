// Opens the real main window, builds a level-3 sponge and saves a picture of
// the whole window for the README.
#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <cstdio>

#include "gui_harness.h"
#include "process_set_up.h"
#include "zelvra.h"

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
    return 2;
  }
  PrepareGraphics();
  QApplication application(argc, argv);

  TFrmGL* FrmGL = new TFrmGL;
  FrmGL->show();
  if (!QTest::qWaitForWindowExposed(FrmGL)) return 1;
  BuildSponge(*FrmGL, 3);
  FrmGL->Repaint();
  QTest::qWait(200);

  // What the screen shows: the drawing area is a native window of its own,
  // which a picture of the widgets alone would leave out.
  const bool saved = FrmGL->screen()->grabWindow(FrmGL->winId()).save(argv[1]);
  delete FrmGL;
  if (!saved) std::fprintf(stderr, "could not write %s\n", argv[1]);
  return saved ? 0 : 1;
}
