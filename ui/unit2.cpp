#include "unit2.h"

#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include "error_box.h"
#include "form_layout.h"
#include "window_system.h"

namespace {

// The outer frame, decoration included, as designed.
const QRect OuterFrame(496, 185, 141, 171);

}  // namespace

// A child of the main window so that it goes away with it; as a tool window of
// the main window it stays above it and is hidden along with it. A dialog of
// fixed design has nothing to minimise or maximise: without those buttons the
// narrow title bar has room for the title, where the manager honours that.
TForm2::TForm2(QWidget& mainForm)
    : QDialog(&mainForm, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                             Qt::WindowCloseButtonHint) {
  setObjectName("Form2");
  setWindowTitle("Form2");
  setFont(FormFont());
  // Only the main window's closing ends the program.
  setAttribute(Qt::WA_QuitOnClose, false);

  RadioButton1 = new QRadioButton("Обычный Вид", this);
  RadioButton1->setObjectName("RadioButton1");
  RadioButton1->setGeometry(8, 24, 113, 17);
  RadioButton1->setChecked(true);
  OnChecked(RadioButton1, &TForm2::RadioButton1Click);

  RadioButton2 = new QRadioButton("Толко ребра кубов", this);
  RadioButton2->setObjectName("RadioButton2");
  RadioButton2->setGeometry(8, 56, 113, 17);
  OnChecked(RadioButton2, &TForm2::RadioButton2Click);

  Button1 = new QPushButton("Ok", this);
  Button1->setObjectName("Button1");
  Button1->setGeometry(24, 96, 75, 25);
  Button1->setDefault(true);
  ConnectHandler(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });

  for (QWidget* control : {static_cast<QWidget*>(RadioButton1), static_cast<QWidget*>(RadioButton2),
                           static_cast<QWidget*>(Button1)})
    GrowToFitCaption(*control);

  WindowSystem::KeepOuterFrameShowingTitle(*this, OuterFrame);
}

void TForm2::OnChecked(QRadioButton* button, void (TForm2::*handler)()) {
  connect(button, &QRadioButton::toggled, this, [this, handler](bool checked) {
    if (checked) RunHandler([this, handler] { (this->*handler)(); });
  });
}

void TForm2::ShowChosenMode(bool normalView) {
  const QSignalBlocker first(RadioButton1);
  const QSignalBlocker second(RadioButton2);
  (normalView ? RadioButton1 : RadioButton2)->setChecked(true);
}

void TForm2::RadioButton1Click() { emit DisplayModeChosen(true); }

void TForm2::RadioButton2Click() { emit DisplayModeChosen(false); }

void TForm2::Button1Click() { hide(); }

// Window managers and compositors may leave the keyboard nowhere, or with
// another program, when the dialog that had it goes; the user typing on
// expects the main window to have it again.
void TForm2::setVisible(bool visible) {
  // Asked before hiding: once the dialog is gone, Qt may already have taken
  // the activation from it.
  const bool hadKeyboard = !visible && isVisible() && isActiveWindow();
  QWidget* const mainForm = parentWidget();
  // Hidden after the main window, as the program ends, it hides at once: the
  // wait between frames would drop the quit Qt has posted for the main
  // window's closing.
  if (visible || !mainForm->isVisible())
    QDialog::setVisible(visible);
  else
    WindowSystem::HideBetweenFrames(*this, [this] { QDialog::setVisible(false); });
  if (hadKeyboard && mainForm->isVisible()) WindowSystem::GiveKeyboardBack(*mainForm);
}
