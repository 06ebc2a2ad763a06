#pragma once

#include <QString>
#include <QtMessageHandler>
#include <vector>

// Makes sure, before any window of the program is built, that it can work
// here: a window system a person can see (a Wayland compositor or an X
// display, chosen by ChooseWindowSystem), a display it can open and an OpenGL
// context with the pixel format the scene needs. When something is missing
// the user learns what and what to try, in one line on standard error and,
// where there is a screen to show it on, in an error box (ReportProblem); the
// program then ends with status 1 instead of aborting inside Qt or mapping a
// black window.
class TStartUpCheck {
 public:
  // Call before the application object exists. From here until Passed(),
  // Qt's own messages are held back: when a check fails they would only
  // bury the one line that says what to do. When Qt cannot open a display
  // at all (it then gives up for good inside the application object's
  // constructor) the program ends here with that line and status 1.
  TStartUpCheck();
  ~TStartUpCheck();
  TStartUpCheck(const TStartUpCheck&) = delete;
  TStartUpCheck& operator=(const TStartUpCheck&) = delete;

  // Call once the application object exists. Empty when the screen and
  // OpenGL are fit for the program; otherwise the one line that says what is
  // missing and what to try.
  QString GraphicsProblem();

  // The checks are over and passed: Qt's held messages are written out as Qt
  // would have written them, and later ones go straight through.
  void Passed();

 private:
  static void HoldMessage(QtMsgType type, const QMessageLogContext& context,
                          const QString& message);

  struct THeldMessage {
    QtMsgType Type;
    QString Category;
    QString Text;
  };

  QtMessageHandler PreviousHandler = nullptr;
  std::vector<THeldMessage> Held;
  bool Holding = true;
  bool ApplicationBuilt = false;
};
