#include "run_program.h"

#include <QApplication>
#include <QSurfaceFormat>

#include "floating_point.h"
#include "forms.h"
#include "gl_view.h"
#include "zelvra.h"

int RunProgram(int& argc, char* argv[]) {
  MaskFloatingPointExceptions();
  QSurfaceFormat::setDefaultFormat(GLView::SceneSurfaceFormat());
  QApplication application(argc, argv);

  TFrmGL* FrmGL = CreateForms();
  FrmGL->show();

  const int exitCode = application.exec();
  delete FrmGL;
  return exitCode;
}
