/*
 * Asks the X server which window has the focus and, only on an exact match, sends that window a
 * focus-in event.
 */
#include "keyboard_focus.h"

#include <QWidget>
#include <cstdlib>
#include <memory>

#include "qt_x_connection.h"

void NoteKeyboardOnServer(const QWidget& window) {
  xcb_connection_t* const connection = QtXConnection();
  const xcb_window_t id = QtXWindow(window);
  if (connection == nullptr || id == XCB_WINDOW_NONE) return;
  // This waits for the server's answer; xcb allocates the reply with malloc, hence free.
  const std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> focus(
      xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr), &std::free);
  if (focus == nullptr || focus->focus != id) return;
  xcb_focus_in_event_t event{};
  event.response_type = XCB_FOCUS_IN;
  event.detail = XCB_NOTIFY_DETAIL_NONLINEAR;
  event.event = id;
  event.mode = XCB_NOTIFY_MODE_NORMAL;
  xcb_send_event(connection, false, id, XCB_EVENT_MASK_FOCUS_CHANGE,
                 reinterpret_cast<const char*>(&event));
  // xcb only queues requests, so without a flush the event could linger unsent.
  xcb_flush(connection);
}
