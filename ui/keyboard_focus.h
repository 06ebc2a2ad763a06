#pragma once

class QWidget;

// Makes sure Qt knows that the shown top-level `window` has the keyboard when
// the X server has it there. A manager may leave the keyboard in the main
// window while Qt takes a dialog of it for the active window; when the dialog
// goes, the keyboard has never left the main window, so the server sends no
// focus event and Qt would go on sending keys to the hidden dialog. Qt is then
// told with the event the server would have sent. Does nothing elsewhere.
void NoteKeyboardOnServer(const QWidget& window);
