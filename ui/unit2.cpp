#include "unit2.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>

#include "error_box.h"
#include "form_layout.h"
#include "keyboard_focus.h"
#include "outer_frame_keeper.h"
#include "window_frame.h"
#include "window_system.h"

namespace {

const QPoint OuterPosition(496, 185);
const QSize DesignedOuterSize(141, 171);

int BoldTitleWidth(const QString& title) {
  QFont titleFont = QGuiApplication::font();
  titleFont.setBold(true);
  return QFontMetrics(titleFont).horizontalAdvance(title);
}

// Qt's own title bar on Wayland keeps its three buttons at the right whatever
// the window's flags, about 80 pixels of it, and centres the title on the
// whole bar; there the dialog is made wide enough for the title to clear them.
int WidthClearingQtTitleBar(const QString& title) {
  constexpr int TitleBarButtons = 80;
  constexpr int Gap = 8;
  return 2 * (TitleBarButtons + Gap) + BoldTitleWidth(title);
}

// A window manager's title bar (on X) has the window-menu button, or the
// window's icon, at its left and its other buttons at its right, each with its
// spacing about 0.85 of the bar's height. Most managers centre the title on
// the whole bar and shorten it, or show only "…", once it would reach the
// buttons; the window is then made wide enough for the title, measured in the
// program's own bold font, to clear the wider side with a little room. KWin
// instead moves a title that does not fit there into the room between the
// buttons, keeping a margin on either side of it, which takes less width.
// `frame` is the decoration as published: its top holds the bar above a border
// as wide as the narrowest side; `buttons` is how many the bar shows.
int WidthClearingManagerTitleBar(const QString& title, const QMarginsF& frame, int buttons,
                                 bool titleMovesAside) {
  constexpr qreal ButtonShareOfBar = 0.85;
  const qreal bar = frame.top() - std::min({frame.left(), frame.right(), frame.bottom()});
  if (bar <= 0 || buttons == 0) return 0;
  const qreal button = ButtonShareOfBar * bar;
  qreal besideTitle = 0;
  if (titleMovesAside) {
    constexpr qreal Margin = 8;
    besideTitle = frame.left() + frame.right() + buttons * button + 2 * Margin;
  } else {
    constexpr qreal Gap = 5;
    const qreal widerSide = std::max(frame.left(), frame.right()) + (buttons - 1) * button;
    besideTitle = 2 * (widerSide + Gap);
  }
  return static_cast<int>(std::ceil(besideTitle)) + BoldTitleWidth(title);
}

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

  move(OuterPosition);
  resize(OuterSize(QMarginsF()));
  new TOuterFrameKeeper(*this, OuterPosition,
                        [this](const QMarginsF& frame) { return OuterSize(frame); });
}

QSize TForm2::OuterSize(const QMarginsF& frame) const {
  if (!ProgramPlacesWindows())
    return DesignedOuterSize.expandedTo(QSize(WidthClearingQtTitleBar(windowTitle()), 0));
  const bool titleMovesAside = WindowManagerName() == "KWin";
  const int titleWidth =
      WidthClearingManagerTitleBar(windowTitle(), frame, TitleBarButtons(*this), titleMovesAside);
  return DesignedOuterSize.expandedTo(QSize(titleWidth, 0));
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
  QDialog::setVisible(visible);
  QWidget* const mainForm = parentWidget();
  if (hadKeyboard && mainForm->isVisible() && ProgramActivatesWindows()) {
    mainForm->activateWindow();
    NoteKeyboardOnServer(*mainForm);
  }
}
