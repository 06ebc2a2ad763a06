/*
 * Sets process-wide Qt defaults in two steps, one on each side of the application object's
 * construction.
 */
#include "process_set_up.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QSurfaceFormat>
#include <QTranslator>

#include "gl_view.h"
#include "process_preparation.h"

void PrepareGraphics() {
  PrepareProcess();
  QSurfaceFormat::setDefaultFormat(TGLView::SceneSurfaceFormat());
}

void PrepareApplication() {
  // The application object owns the translator, so an installed one lives as long as it does.
  auto* translator = new QTranslator(qApp);
  if (translator->load(QLocale(), "qtbase", "_",
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(translator);
  else
    delete translator;
  QApplication::setWindowIcon(QIcon(":/zelvra.png"));
  QGuiApplication::setDesktopFileName("zelvra");
}
