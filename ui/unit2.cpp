#include "unit2.h"

#include <QPushButton>
#include <QRadioButton>

#include "error_box.h"
#include "form_layout.h"
#include "zelvra.h"

TForm2* Form2 = nullptr;

namespace {

const QPoint OuterPosition(496, 185);
const QSize OuterSize(141, 171);

}  // namespace

// A child of the main window so it goes away with it, but a window of its own.
TForm2::TForm2(TFrmGL& mainForm) : QWidget(&mainForm, Qt::Window), MainForm(mainForm) {
  setObjectName("Form2");
  setWindowTitle("Form2");
  setFont(FormFont());
  // Only the main window's closing ends the program.
  setAttribute(Qt::WA_QuitOnClose, false);

  RadioButton1 = new QRadioButton("Обычный Вид", this);
  RadioButton1->setObjectName("RadioButton1");
  RadioButton1->setGeometry(8, 24, 113, 17);
  RadioButton1->setChecked(true);
  ConnectHandler(RadioButton1, &QRadioButton::clicked, this, [this] { RadioButton1Click(); });

  RadioButton2 = new QRadioButton("Толко ребра кубов", this);
  RadioButton2->setObjectName("RadioButton2");
  RadioButton2->setGeometry(8, 56, 113, 17);
  ConnectHandler(RadioButton2, &QRadioButton::clicked, this, [this] { RadioButton2Click(); });

  Button1 = new QPushButton("Ok", this);
  Button1->setObjectName("Button1");
  Button1->setGeometry(24, 96, 75, 25);
  ConnectHandler(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });

  move(OuterPosition);
  resize(OuterSize);
  Form2 = this;
}

TForm2::~TForm2() {
  if (Form2 == this) Form2 = nullptr;
}

void TForm2::RadioButton1Click() {
  NormalView = true;
  MainForm.Repaint();
}

void TForm2::RadioButton2Click() {
  NormalView = false;
  MainForm.Repaint();
}

void TForm2::Button1Click() { hide(); }

void TForm2::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (OuterFrameFitted) return;
  OuterFrameFitted = true;
  FitOuterFrame(*this, OuterPosition, OuterSize);
}
