#include "forms.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QSurfaceFormat>
#include <QTranslator>

#include "floating_point.h"
#include "gl_view.h"
#include "unit2.h"
#include "zelvra.h"

void PrepareGraphics() {
  MaskFloatingPointExceptions();
  QSurfaceFormat::setDefaultFormat(GLView::SceneSurfaceFormat());
}

void PrepareApplication() {
  auto* translator = new QTranslator(qApp);
  if (translator->load(QLocale(), "qtbase", "_",
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(translator);
  else
    delete translator;
  QApplication::setWindowIcon(QIcon(":/zelvra.png"));
  QGuiApplication::setDesktopFileName("zelvra");
}

TFrmGL* CreateForms() {
  auto* mainForm = new TFrmGL;
  new TForm2(*mainForm);
  return mainForm;
}
