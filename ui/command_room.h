#pragma once

#include "error_box.h"

class QDialog;
class QWidget;

// Neither Qt nor the software renderer fails gracefully when memory runs out:
// a frame, or the window of a box or dialog, that finds none crashes the
// program. So before a command changes anything, the memory the frame that
// shows its change will take, and the error box should it fail, is held in
// hand; a command that cannot have it changes nothing and the box says
// "Out of memory.". Every command of the user passes through RunCommand and
// opens its dialogs through ShowDialog or RunDialog, which lend the frames'
// memory to Qt for the dialog's window; no command sees to the memory itself.

// Whoever holds the memory the frames take: the drawing area.
class TFrameRoom {
 public:
  // True when the next frame has its memory, held now if it was not.
  virtual bool FrameRoomHeld() = 0;
  // Gives it back until the next frame, or FrameRoomHeld, holds it again.
  virtual void LendFrameRoom() = 0;

 protected:
  ~TFrameRoom() = default;
};

// The drawing area whose frames the commands change; nullptr when it goes.
void SetCommandFrameRoom(TFrameRoom* room);

// Throws std::bad_alloc when the memory a command needs cannot be held.
void HoldCommandRoom();

// Runs `command` once its memory is held, through RunHandler; true when it
// ran to its end, false when it failed and its error was reported.
template <typename Command>
bool RunCommand(Command&& command) {
  bool done = false;
  RunHandler([&] {
    HoldCommandRoom();
    command();
    done = true;
  });
  return done;
}

// Connects `signal` of `sender` to `command` through RunCommand.
template <typename Sender, typename Signal, typename Command>
void ConnectCommand(Sender* sender, Signal signal, QObject* context, Command command) {
  QObject::connect(sender, signal, context, [command] { RunCommand(command); });
}

// Shows a modeless dialog, its window made in the frames' memory, which the
// next frame takes again.
void ShowDialog(QWidget& dialog);

// Runs a modal dialog, its window made in the frames' memory, and returns its
// result; std::bad_alloc once it has closed when the command's memory cannot
// be held again, before the command goes on to change anything.
int RunDialog(QDialog& dialog);
