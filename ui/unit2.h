#pragma once

#include <QDialog>

class QPushButton;
class QRadioButton;
class TFrmGL;

// The display-mode dialog: a small modeless tool window of the main window,
// kept above it, with a choice between the normal view and the edges-only
// view. Created hidden with the main window and kept until the program ends;
// "Ok", Escape and the close box only hide it, Enter presses "Ok".
class TForm2 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm2(TFrmGL& mainForm);
  ~TForm2() override;

  // The outer size, decoration included: 141 x 171, and on Wayland wide
  // enough for the title bar Qt draws to show the whole title.
  QSize OuterSize() const;

  void RadioButton1Click();
  void RadioButton2Click();
  void Button1Click();

  QRadioButton* RadioButton1 = nullptr;
  QRadioButton* RadioButton2 = nullptr;
  QPushButton* Button1 = nullptr;

 protected:
  // Gives the keyboard back to the main window when the dialog had it.
  void hideEvent(QHideEvent* event) override;

 private:
  // Makes `button` run `handler` whenever it becomes checked, whatever checked
  // it: a click, the arrow keys or an assistive client.
  void OnChecked(QRadioButton* button, void (TForm2::*handler)());

  TFrmGL& MainForm;
};

// The one display-mode dialog of the program, or null while there is none.
extern TForm2* Form2;
