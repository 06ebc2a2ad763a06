/*
 * Works an X display from outside the program shown on it, over a separate XCB connection, and can
 * start an Xvfb server to serve as that display. Window searches start from the direct children of
 * the root window, keep the viewable ones, and then read names or match a title. Input is faked
 * through XTEST and ends in Sync, so the server has handled it when the call returns. The server
 * having handled a request doesn't mean the program has reacted, so callers still have to wait for
 * the effect. A window may vanish between two requests; the queries then yield false, an empty
 * name or a null image.
 */
#include "program_windows.h"

#include <xcb/xtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// XCB allocates replies with malloc and leaves them to the caller, hence free as the deleter.
template <typename T>
using TReply = std::unique_ptr<T, decltype(&std::free)>;

// Takes ownership of `reply`. Null, which XCB returns for a failed request, is accepted and must
// be tested by the caller.
template <typename T>
TReply<T> Reply(T* reply) {
  return TReply<T>(reply, &std::free);
}

// The 0 passed as only_if_exists makes the server create the atom if it isn't there yet, so
// XCB_ATOM_NONE comes back only when the request fails.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const auto reply = Reply(xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
      nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Reads at most 256 four-byte units, thus 1024 bytes. A WM_NAME that is absent or not of type
// STRING gives an empty name, like a failed request.
QByteArray WindowName(xcb_connection_t* connection, xcb_window_t window) {
  const auto reply = Reply(xcb_get_property_reply(
      connection,
      xcb_get_property(connection, 0, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 256), nullptr));
  if (!reply) return {};
  // The value has no terminating zero, so its length is passed; the bytes are copied before the
  // reply is freed.
  return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                    xcb_get_property_value_length(reply.get()));
}

// Viewable means that the window and its ancestors are mapped. A window that no longer exists
// gives no reply and counts as not viewable.
bool Viewable(xcb_connection_t* connection, xcb_window_t window) {
  const auto reply = Reply(xcb_get_window_attributes_reply(
      connection, xcb_get_window_attributes(connection, window), nullptr));
  return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

}  // namespace

bool TXServer::Start(int depth) {
  // Only its display number is read; its log must not fill a pipe.
  Server.setStandardErrorFile(QProcess::nullDevice());
  // The server is not under test: no sanitizer runtime preloaded into it.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove("LD_PRELOAD");
  Server.setProcessEnvironment(environment);
  // Without -noreset the server starts over whenever its last client leaves,
  // and refuses connections meanwhile.
  Server.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-noreset", "-screen", "0",
                        QString("1024x768x%1").arg(depth)});
  if (!Server.waitForStarted()) return false;
  // The number may arrive in pieces, so this waits for a whole line. The time limit applies to
  // each wait, and a server that exits early also ends in false.
  while (!Server.canReadLine())
    if (!Server.waitForReadyRead(ProcessMilliseconds)) return false;
  // With -displayfd 1 the server writes its number to standard output: "99" and a newline become
  // ":99".
  Display = ":" + QString::fromLatin1(Server.readLine()).trimmed();
  return true;
}

TXServer::~TXServer() {
  // Waiting after the request to quit keeps QProcess from being destroyed while the server still
  // runs.
  Server.terminate();
  Server.waitForFinished();
}

// xcb_connect returns an object even when it fails, so failure shows through Connected(), and the
// destructor can disconnect in either case. Root stays 0 without a connection.
TProgramWindows::TProgramWindows(const QString& display)
    : Connection(xcb_connect(qPrintable(display), nullptr)) {
  if (Connected()) Root = xcb_setup_roots_iterator(xcb_get_setup(Connection)).data->root;
}

TProgramWindows::~TProgramWindows() { xcb_disconnect(Connection); }

bool TProgramWindows::Connected() const { return xcb_connection_has_error(Connection) == 0; }

bool TProgramWindows::IsShown(xcb_window_t window) {
  return Connected() && Viewable(Connection, window);
}

QList<xcb_window_t> TProgramWindows::Shown(const QByteArray& title) {
  QList<xcb_window_t> shown;
  for (const xcb_window_t window : ShownTopLevels())
    if (WindowName(Connection, window) == title) shown << window;
  return shown;
}

QList<QByteArray> TProgramWindows::ShownNames() {
  QList<QByteArray> names;
  for (const xcb_window_t window : ShownTopLevels()) names << WindowName(Connection, window);
  return names;
}

QList<xcb_window_t> TProgramWindows::ShownTopLevels() {
  QList<xcb_window_t> shown;
  if (!Connected()) return shown;
  const auto tree =
      Reply(xcb_query_tree_reply(Connection, xcb_query_tree(Connection, Root), nullptr));
  // The children lie inside the reply, so `tree` has to outlive the loop.
  const xcb_window_t* children = tree ? xcb_query_tree_children(tree.get()) : nullptr;
  for (int i = 0; tree && i < xcb_query_tree_children_length(tree.get()); ++i)
    if (Viewable(Connection, children[i])) shown << children[i];
  return shown;
}

// Sends the message to the client that created the window. It is a request: the program may answer
// late or refuse, and the window can still be there on return.
void TProgramWindows::Close(xcb_window_t window) {
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = Atom(Connection, "WM_PROTOCOLS");
  message.data.data32[0] = Atom(Connection, "WM_DELETE_WINDOW");
  message.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(Connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&message));
  // No reply is awaited here, so without the flush the message could stay in XCB's buffer and be
  // lost when the connection closes.
  xcb_flush(Connection);
}

// Counts windows asked, not windows gone; 0 means that none was shown under that title.
int TProgramWindows::CloseAll(const QByteArray& title) {
  const QList<xcb_window_t> windows = Shown(title);
  for (const xcb_window_t window : windows) Close(window);
  return static_cast<int>(windows.size());
}

QImage TProgramWindows::Picture(xcb_window_t window) {
  const auto geometry =
      Reply(xcb_get_geometry_reply(Connection, xcb_get_geometry(Connection, window), nullptr));
  if (!geometry) return {};
  const auto image =
      Reply(xcb_get_image_reply(Connection,
                                xcb_get_image(Connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                                              geometry->width, geometry->height, ~0u),
                                nullptr));
  if (!image) return {};
  // A 24-bit screen hands over four bytes a pixel, blue first, as QImage's RGB32 holds them.
  QImage picture(geometry->width, geometry->height, QImage::Format_RGB32);
  const int rowBytes = geometry->width * 4;
  // Less data than four bytes a pixel would be read past its end: 400 by 300 needs 480,000 bytes,
  // while two bytes a pixel give 240,000.
  if (xcb_get_image_data_length(image.get()) < rowBytes * geometry->height) return {};
  for (int y = 0; y < geometry->height; ++y)
    std::memcpy(picture.scanLine(y), xcb_get_image_data(image.get()) + y * rowBytes, rowBytes);
  return picture;
}

void TProgramWindows::MovePointer(int x, int y) {
  xcb_test_fake_input(Connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, Root,
                      static_cast<int16_t>(x), static_cast<int16_t>(y), 0);
  Sync();
}

void TProgramWindows::PressKey(unsigned keysym) {
  const xcb_setup_t* setup = xcb_get_setup(Connection);
  // Both ends of the range are valid keycodes, so 8 to 255 makes 248.
  const int count = setup->max_keycode - setup->min_keycode + 1;
  const auto mapping = Reply(xcb_get_keyboard_mapping_reply(
      Connection, xcb_get_keyboard_mapping(Connection, setup->min_keycode, count), nullptr));
  if (!mapping) return;
  const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
  for (int code = 0; code < count; ++code) {
    // The keysyms form one row per keycode, and just the first column, the key without modifiers,
    // is compared. With 7 columns, code 3 is looked up at index 21. A keysym found in no row sends
    // nothing.
    if (keysyms[code * mapping->keysyms_per_keycode] != keysym) continue;
    const auto keycode = static_cast<uint8_t>(setup->min_keycode + code);
    xcb_test_fake_input(Connection, XCB_KEY_PRESS, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(Connection, XCB_KEY_RELEASE, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    Sync();
    return;
  }
}

void TProgramWindows::Click(int count) {
  for (int click = 0; click < count; ++click) {
    xcb_test_fake_input(Connection, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(Connection, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  }
  // Synchronising once after the loop keeps round trips from spacing the clicks out.
  Sync();
}

// A pressed button stays down until a second call releases it, which lets a caller drag; a wheel
// notch takes both calls.
void TProgramWindows::Button(int button, bool pressed) {
  xcb_test_fake_input(Connection, pressed ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE,
                      static_cast<uint8_t>(button), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  Sync();
}

void TProgramWindows::Resize(xcb_window_t window, const QRect& place) {
  // The values must follow the order of the mask bits: x, y, width, height.
  const uint32_t values[] = {static_cast<uint32_t>(place.x()), static_cast<uint32_t>(place.y()),
                             static_cast<uint32_t>(place.width()),
                             static_cast<uint32_t>(place.height())};
  xcb_configure_window(Connection, window,
                       XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                           XCB_CONFIG_WINDOW_HEIGHT,
                       values);
  Sync();
}

void TProgramWindows::Sync() {
  // The server handles a connection's requests in order, so the reply to this cheap query proves
  // the earlier ones done. Waiting for it also flushes the buffer.
  std::free(xcb_get_input_focus_reply(Connection, xcb_get_input_focus(Connection), nullptr));
}

int CloseWindowsTitled(const QString& display, const QByteArray& title) {
  TProgramWindows windows(display);
  return windows.CloseAll(title);
}
