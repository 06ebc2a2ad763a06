// Opens the real main window, builds a level-3 sponge and saves a picture of
// the whole window for the README.
#include <QApplication>
#include <QPixmap>
#include <QTest>
#include <cstdio>

#include "forms.h"
#include "zelvra.h"

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
    return 2;
  }
  PrepareGraphics();
  QApplication application(argc, argv);

  TFrmGL* FrmGL = CreateForms();
  FrmGL->show();
  if (!QTest::qWaitForWindowExposed(FrmGL)) return 1;
  FrmGL->N1Click();
  for (int step = 0; step < 3; ++step) FrmGL->Zelvra1Click();
  FrmGL->Repaint();
  QTest::qWait(200);

  const bool saved = FrmGL->grab().save(argv[1]);
  delete FrmGL;
  if (!saved) std::fprintf(stderr, "could not write %s\n", argv[1]);
  return saved ? 0 : 1;
}
