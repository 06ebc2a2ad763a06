#include "command_room.h"

#include <QDialog>
#include <new>

#include "window_system.h"

namespace {

TFrameRoom* FrameRoom = nullptr;

void LendFrameRoom() {
  if (FrameRoom != nullptr) FrameRoom->LendFrameRoom();
}

}  // namespace

void SetCommandFrameRoom(TFrameRoom* room) { FrameRoom = room; }

void HoldCommandRoom() {
  if (!HoldErrorBoxRoom()) throw std::bad_alloc();
  if (FrameRoom != nullptr && !FrameRoom->FrameRoomHeld()) throw std::bad_alloc();
}

void ShowDialog(QWidget& dialog) {
  WindowSystem::ShowWhenReady(dialog, [&dialog] {
    LendFrameRoom();
    dialog.show();
    // Held again quietly: the dialog shows whatever comes; a frame that finds
    // its memory short waits for it.
    if (FrameRoom != nullptr) FrameRoom->FrameRoomHeld();
  });
}

int RunDialog(QDialog& dialog) {
  LendFrameRoom();
  const int result = dialog.exec();
  HoldCommandRoom();
  return result;
}
