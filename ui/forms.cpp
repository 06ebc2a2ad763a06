#include "forms.h"

#include <QSurfaceFormat>

#include "floating_point.h"
#include "gl_view.h"
#include "unit2.h"
#include "zelvra.h"

void PrepareGraphics() {
  MaskFloatingPointExceptions();
  QSurfaceFormat::setDefaultFormat(GLView::SceneSurfaceFormat());
}

TFrmGL* CreateForms() {
  auto* mainForm = new TFrmGL;
  new TForm2(*mainForm);
  return mainForm;
}
