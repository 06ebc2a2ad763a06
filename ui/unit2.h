#pragma once

#include <QDialog>

class QPushButton;
class QRadioButton;

// The display-mode dialog: a small modeless tool window of the main window,
// kept above it, with a choice between the normal view and the edges-only
// view. Created hidden with the main window and kept until the program ends;
// "Ok", Escape and the close box only hide it, Enter presses "Ok". The main
// window that owns it learns of the choice through DisplayModeChosen.
class TForm2 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm2(QWidget& mainForm);

  // Checks the radio button of the mode given, without telling anyone.
  void ShowChosenMode(bool normalView);

  void RadioButton1Click();
  void RadioButton2Click();
  void Button1Click();

  QRadioButton* RadioButton1 = nullptr;
  QRadioButton* RadioButton2 = nullptr;
  QPushButton* Button1 = nullptr;

 signals:
  // A radio button became checked: true for the normal view, false for the
  // edges only.
  void DisplayModeChosen(bool normalView);

 public:
  // Hiding gives the keyboard back to the main window when the dialog had it.
  void setVisible(bool visible) override;

 private:
  // Makes `button` run `handler` whenever it becomes checked, whatever checked
  // it: a click, the arrow keys or an assistive client.
  void OnChecked(QRadioButton* button, void (TForm2::*handler)());
};
