#include "error_box.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>
#include <new>

#include "address_room.h"
#include "memory_figures.h"
#include "window_system.h"

QString ErrorBoxText(const QString& message) {
  if (!message.isEmpty() && message.back() > QChar('.')) return message + '.';
  return message;
}

QString ApplicationTitle(const QString& executablePath) {
  const QString fileName = QFileInfo(executablePath).fileName();
  const QString title = fileName.section('.', 0, 0);
  if (title.isEmpty()) return title;
  return title.left(1) + title.mid(1).toLower();
}

namespace {

bool BoxPending = false;

TAddressRoom BoxRoom;

// The window the box belongs to: the program's main window while one is shown.
QWidget* MainWindow() {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (qobject_cast<QMainWindow*>(window) != nullptr && window->isVisible()) return window;
  return nullptr;
}

}  // namespace

void ShowErrorBox(const QString& message) {
  BoxRoom.Release();
  QWidget* const mainWindow = MainWindow();
  QMessageBox box(QMessageBox::Critical, ApplicationTitle(QApplication::applicationFilePath()),
                  ErrorBoxText(message), QMessageBox::Ok, mainWindow);
  box.setObjectName("ErrorBox");
  // Qt centres the client areas and guesses the frames; the user sees the frames.
  if (mainWindow != nullptr) WindowSystem::KeepCentredOver(box, *mainWindow);
  BoxPending = true;
  // Modal as exec() would show it, but shown once the window system is ready
  // for it, so that it maps already centred in its frame.
  box.setWindowModality(Qt::ApplicationModal);
  QEventLoop answered;
  QObject::connect(&box, &QDialog::finished, &answered, &QEventLoop::quit);
  WindowSystem::ShowWhenReady(box, [&box] { box.show(); });
  answered.exec(QEventLoop::DialogExec);
  BoxPending = false;
  HoldErrorBoxRoom();
}

bool HoldErrorBoxRoom() { return BoxRoom.Hold(RoomForErrorBox()); }

QString ErrorMessage(const std::exception& error) {
  if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) return "Out of memory";
  return QString::fromUtf8(error.what());
}

namespace {

// How long a reported box whose room cannot be held waits before it looks again.
constexpr int BoxRoomRetryMilliseconds = 250;

// A box opened with no memory to make its window in crashes the program. Where
// its room could not be held again since the last box closed (memory ran short
// meanwhile and stayed so), the box waits until the room can be held; the
// user's commands are dropped meanwhile, as while it shows.
void ShowReportedBox(const QString& message) {
  if (!HoldErrorBoxRoom()) {
    QTimer::singleShot(BoxRoomRetryMilliseconds, qApp, [message] { ShowReportedBox(message); });
    return;
  }
  ShowErrorBox(message);
}

}  // namespace

void ReportError(const std::exception& error) {
  if (BoxPending) return;
  BoxPending = true;
  const QString message = ErrorMessage(error);
  QTimer::singleShot(0, qApp, [message] { ShowReportedBox(message); });
}

bool ErrorBoxPending() { return BoxPending; }

void ResetErrorBoxPending() { BoxPending = false; }
