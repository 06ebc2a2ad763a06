#include "run_program.h"

#include <QApplication>

#include "process_set_up.h"
#include "start_up_check.h"
#include "zelvra.h"

int RunProgram(char* programPath) {
  PrepareGraphics();
  TStartUpCheck check;
  if (const QString problem = check.ChooseWindowSystem(); !problem.isEmpty()) {
    TStartUpCheck::Report(problem);
    return 1;
  }
  // The program takes no arguments: Qt sees only the program's own path, so
  // none of its options (style sheet, geometry, layout direction, display,
  // platform ...) can change what the program does.
  char* qtArguments[] = {programPath, nullptr};
  int qtArgumentCount = programPath != nullptr ? 1 : 0;
  QApplication application(qtArgumentCount, qtArguments);
  PrepareApplication();
  if (const QString problem = check.GraphicsProblem(); !problem.isEmpty()) {
    TStartUpCheck::Report(problem);
    return 1;
  }
  check.Passed();

  TFrmGL* FrmGL = new TFrmGL;
  FrmGL->show();

  const int exitCode = application.exec();
  delete FrmGL;
  return exitCode;
}
