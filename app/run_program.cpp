#include "run_program.h"

#include <QApplication>

#include "forms.h"
#include "zelvra.h"

int RunProgram(int& argc, char* argv[]) {
  PrepareGraphics();
  QApplication application(argc, argv);
  PrepareApplication();

  TFrmGL* FrmGL = CreateForms();
  FrmGL->show();

  const int exitCode = application.exec();
  delete FrmGL;
  return exitCode;
}
