/*
 * Builds the main window first, because the dialog's constructor needs it.
 */
#include "forms.h"

#include "unit2.h"
#include "zelvra.h"

TFrmGL* CreateForms() {
  auto* mainForm = new TFrmGL;
  new TForm2(*mainForm);
  return mainForm;
}
