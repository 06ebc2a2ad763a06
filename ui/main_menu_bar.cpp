#include "main_menu_bar.h"

TMainMenuBar::TMainMenuBar(QWidget* parent) : QMenuBar(parent) {
  // A command chosen in one of the menus reaches the bar only through this
  // signal, after the menu has closed and given the keyboard back to the bar.
  connect(this, &QMenuBar::triggered, this, &TMainMenuBar::LetGoOfKeyboardOnceLeft);
}

void TMainMenuBar::keyPressEvent(QKeyEvent* event) {
  QMenuBar::keyPressEvent(event);
  LetGoOfKeyboardOnceLeft();
}

// With no item active the bar is left; a bar item's own command has run by then.
void TMainMenuBar::LetGoOfKeyboardOnceLeft() {
  if (hasFocus() && activeAction() == nullptr) clearFocus();
}
