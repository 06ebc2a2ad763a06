/*
 * Both ways of reporting write through TellProblem, so the line precedes any error box.
 */
#include "start_up_report.h"

#include <QGuiApplication>
#include <cstdio>

#include "error_box.h"
#include "graphics_check.h"

QString Quoted(const QString& text) { return '"' + text + '"'; }

void ReportProblem(const QString& problem) {
  TellProblem(problem);
  if (qGuiApp != nullptr && ScreenPaintable()) ShowErrorBox(problem);
}

void TellProblem(const QString& problem) {
  // The bytes qPrintable points to last until fputs returns.
  std::fputs(qPrintable("zelvra: " + problem + '\n'), stderr);
  std::fflush(stderr);
}
