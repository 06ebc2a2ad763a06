#pragma once

#include <QMenuBar>

// The main window's menu bar, which lets go of the keyboard once the user has
// left it or run one of its commands, so that the window's own keys (Escape
// among them) work again, as after a click on a menu item. Qt hands the
// keyboard back from a bar only to a widget that held it before, and none in
// the main window ever does: the window takes its keys itself, and the
// drawing area is a window of its own.
class TMainMenuBar : public QMenuBar {
 public:
  explicit TMainMenuBar(QWidget* parent);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void LetGoOfKeyboardOnceLeft();
};
