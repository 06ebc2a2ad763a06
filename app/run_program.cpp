#include "run_program.h"

#include <QApplication>
#include <new>

#include "process_set_up.h"
#include "room_to_start.h"
#include "scale_factor_check.h"
#include "start_up_check.h"
#include "start_up_report.h"
#include "window_system.h"
#include "window_system_choice.h"
#include "zelvra.h"

int RunProgram(char* programPath) {
  PrepareGraphics();
  if (!RoomToStart()) {
    TellProblem(OutOfMemoryToStart());
    return 1;
  }
  if (const QString problem = ScaleFactorProblem(); !problem.isEmpty()) {
    TellProblem(problem);
    return 1;
  }
  TStartUpCheck check;
  if (const QString problem = ChooseWindowSystem(); !problem.isEmpty()) {
    ReportProblem(problem);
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
    ReportProblem(problem);
    return 1;
  }
  check.Passed();

  TFrmGL* FrmGL = nullptr;
  try {
    FrmGL = new TFrmGL;
  } catch (const std::bad_alloc&) {
    TellProblem(OutOfMemoryToStart());
    return 1;
  }
  WindowSystem::ShowWhenReady(*FrmGL, [FrmGL] { FrmGL->show(); });

  const int exitCode = application.exec();
  delete FrmGL;
  return exitCode;
}
