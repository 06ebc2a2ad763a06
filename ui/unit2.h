#pragma once

#include <QWidget>

class QPushButton;
class QRadioButton;
class TFrmGL;

// The display-mode dialog: a small modeless window with a choice between the
// normal view and the edges-only view. Created hidden with the main window and
// kept until the program ends; "Ok" and the close box only hide it.
class TForm2 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm2(TFrmGL& mainForm);
  ~TForm2() override;

  void RadioButton1Click();
  void RadioButton2Click();
  void Button1Click();

  QRadioButton* RadioButton1 = nullptr;
  QRadioButton* RadioButton2 = nullptr;
  QPushButton* Button1 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TFrmGL& MainForm;
  bool OuterFrameFitted = false;
};

// The one display-mode dialog of the program, or null while there is none.
extern TForm2* Form2;
