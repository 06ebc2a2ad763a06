#pragma once

#include <QObject>
#include <QString>
#include <exception>

// Errors that leave a command are reported here, once, at the boundary between
// the program's handlers and Qt: exceptions must not travel through Qt's own
// frames. The box is shown from the event loop right after the handler has
// returned, so it never opens inside a paint.

// The box text: the message with a full stop appended when its last character
// sorts after ".".
QString ErrorBoxText(const QString& message);

// The application's title: the executable's file name up to its first full
// stop, every letter after the first in lower case.
QString ApplicationTitle(const QString& executablePath);

// Shows a modal box with the error icon and one OK button, captioned with the
// application's title, with ErrorBoxText(message); returns once it is closed.
// While the main window is shown the box is its child, centred over it. The
// room held for it is given back first, so the box opens however little
// memory is left, and taken again once it has closed.
void ShowErrorBox(const QString& message);

// Holds the room the next error box needs, unless it is held already; false
// when that much memory is not free. A command that could run out of memory
// makes sure of it first.
bool HoldErrorBoxRoom();

// The text an error is reported with: the exception's message, except that
// running out of memory says "Out of memory".
QString ErrorMessage(const std::exception& error);

// Queues ShowErrorBox(ErrorMessage(error)), unless a box is already on its
// way or open: one failure shows one box.
void ReportError(const std::exception& error);

// True from the moment an error is reported until its box has closed. The
// user's commands are dropped meanwhile, those already queued when the error
// came included, so that clicks in quick succession cannot stack boxes.
bool ErrorBoxPending();
// Puts that back as the program starts, with no box on its way, for the
// tests that open one window after another in one process.
void ResetErrorBoxPending();

// Runs one handler; an exception leaving it is reported and the program goes on.
template <typename Handler>
void RunHandler(Handler&& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    ReportError(error);
  }
}

// Connects `signal` of `sender` to `handler` through RunHandler.
template <typename Sender, typename Signal, typename Handler>
void ConnectHandler(Sender* sender, Signal signal, QObject* context, Handler handler) {
  QObject::connect(sender, signal, context, [handler] { RunHandler(handler); });
}
