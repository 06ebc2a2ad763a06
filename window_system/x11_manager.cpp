/*
 * Talks to the X server over the connection Qt holds: property readers wait for a reply and turn
 * it into frames, button counts and names, while the senders queue a request and flush it. The
 * helpers in the unnamed namespace do the raw reads, and a failed read comes out as an empty
 * value, so callers test for emptiness and not for errors. Two sequences span several calls:
 * AskFrame before the first map, then IsFrameChange on incoming events, then PublishedFrame; and,
 * after hiding, IsReleaseNews on events, then Released. No window state is kept between calls;
 * only a few atoms are cached in function statics.
 */
#include "x11_manager.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "frame_geometry.h"

namespace WindowSystem::X11 {

namespace {

// The native interface is null when Qt runs on another platform plugin, and callers take the null
// connection as "not on X". The connection stays Qt's and must not be closed here.
xcb_connection_t* QtXConnection() {
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->connection() : nullptr;
}

// winId() would create a missing native window as a side effect, so the attribute is tested first
// and a mere query leaves the widget as it was. AskFrame calls winId() directly because it wants
// that creation.
xcb_window_t QtXWindow(const QWidget& window) {
  return window.testAttribute(Qt::WA_WState_Created) ? static_cast<xcb_window_t>(window.winId())
                                                     : xcb_window_t{XCB_WINDOW_NONE};
}

xcb_window_t RootWindow(xcb_connection_t* connection) {
  return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// Blocks for one round trip to the server. With only_if_exists false an unknown name is created,
// so XCB_ATOM_NONE comes back only when the request itself fails. The reply is allocated with
// malloc by xcb, hence free as the deleter.
xcb_atom_t AtomNamed(xcb_connection_t* connection, const char* name) {
  const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, false, std::strlen(name), name),
                            nullptr),
      &std::free);
  return reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The 32-bit items of a window's property of type `type`; empty when unset.
std::vector<uint32_t> PropertyItems(xcb_connection_t* connection, xcb_window_t window,
                                    xcb_atom_t property, xcb_atom_t type) {
  // Counted in units of 32 bits, so at most 4096 bytes are read and items beyond the first 1024
  // are dropped.
  constexpr uint32_t Longest = 1024;
  const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
      xcb_get_property_reply(
          connection, xcb_get_property(connection, false, window, property, type, 0, Longest),
          nullptr),
      &std::free);
  // An unset property answers with format 0. One of another type keeps its own format but carries
  // no value, so it ends as an empty list either here or through the zero length below.
  if (reply == nullptr || reply->format != 32) return {};
  const auto* items = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
  // The length is in bytes: four 32-bit items give 16, and 16 / 4 = 4.
  return {items, items + xcb_get_property_value_length(reply.get()) / 4};
}

// The published frame in device pixels: left, right, top, bottom.
std::vector<uint32_t> PublishedExtents(xcb_connection_t* connection, xcb_window_t window) {
  const std::vector<uint32_t> extents = PropertyItems(
      connection, window, AtomNamed(connection, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL);
  // Callers index 0 to 3 after checking only for emptiness, so a list of any other length must
  // become empty here.
  return extents.size() == 4 ? extents : std::vector<uint32_t>{};
}

bool ManagerAnswersFrameRequests(xcb_connection_t* connection) {
  const std::vector<uint32_t> supported = PropertyItems(
      connection, RootWindow(connection), AtomNamed(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
  return std::ranges::find(supported, AtomNamed(connection, "_NET_REQUEST_FRAME_EXTENTS")) !=
         supported.end();
}

// A property of text (UTF8_STRING); empty when unset.
QString TextProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property) {
  // Again in 32-bit units: up to 1024 bytes of text.
  constexpr uint32_t Longest = 256;
  const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
      xcb_get_property_reply(connection,
                             xcb_get_property(connection, false, window, property,
                                              AtomNamed(connection, "UTF8_STRING"), 0, Longest),
                             nullptr),
      &std::free);
  if (reply == nullptr || reply->format != 8) return {};
  return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply.get())),
                           xcb_get_property_value_length(reply.get()));
}

// The name the running manager gives itself (_NET_WM_NAME of its
// _NET_SUPPORTING_WM_CHECK window); empty where there is none.
QString WindowManagerName(xcb_connection_t* connection) {
  const xcb_atom_t checkAtom = AtomNamed(connection, "_NET_SUPPORTING_WM_CHECK");
  // The root property names the check window, whose own copy of the property must hold the same
  // id. If that window is gone the second read fails and gives an empty list, which differs from
  // this one, so the stale note is rejected.
  const std::vector<uint32_t> check =
      PropertyItems(connection, RootWindow(connection), checkAtom, XCB_ATOM_WINDOW);
  // A manager that has gone may leave the root's note behind; a live one's
  // check window points to itself.
  if (check.empty() ||
      PropertyItems(connection, check.front(), checkAtom, XCB_ATOM_WINDOW) != check)
    return {};
  return TextProperty(connection, check.front(), AtomNamed(connection, "_NET_WM_NAME"));
}

}  // namespace

bool Connected() { return QtXConnection() != nullptr; }

QMarginsF PublishedFrame(const QWidget& window) {
  xcb_connection_t* const connection = QtXConnection();
  const xcb_window_t id = QtXWindow(window);
  if (connection == nullptr || id == XCB_WINDOW_NONE) return {};
  const std::vector<uint32_t> extents = PublishedExtents(connection, id);
  if (extents.empty()) return {};
  return PossibleFrame(
      FrameFromDevicePixels(static_cast<int>(extents[0]), static_cast<int>(extents[1]),
                            static_cast<int>(extents[2]), static_cast<int>(extents[3]),
                            window.devicePixelRatioF()),
      window.size());
}

int TitleBarButtonsShown(const QWidget& window) {
  xcb_connection_t* const connection = QtXConnection();
  const xcb_window_t id = QtXWindow(window);
  if (connection == nullptr || id == XCB_WINDOW_NONE) return 0;
  const std::vector<uint32_t> allowed = PropertyItems(
      connection, id, AtomNamed(connection, "_NET_WM_ALLOWED_ACTIONS"), XCB_ATOM_ATOM);
  // Each call interns its atom with a round trip of its own. An unset property leaves the list
  // empty, so the answer is then false for any action.
  const auto allows = [&](const char* action) {
    return std::ranges::find(allowed, AtomNamed(connection, action)) != allowed.end();
  };
  // Being allowed to maximize in one direction is enough to count as maximizable.
  return TitleBarButtons(
      allows("_NET_WM_ACTION_MINIMIZE"),
      allows("_NET_WM_ACTION_MAXIMIZE_HORZ") || allows("_NET_WM_ACTION_MAXIMIZE_VERT"));
}

TTitleBarKind ManagerTitleBar() {
  xcb_connection_t* const connection = QtXConnection();
  if (connection != nullptr && WindowManagerName(connection) == "KWin")
    return TTitleBarKind::BetweenButtons;
  // Also the answer without a connection, or when the manager gives no name.
  return TTitleBarKind::CentredOnBar;
}

bool AskFrame(QWidget& window) {
  xcb_connection_t* const connection = QtXConnection();
  if (connection == nullptr || !ManagerAnswersFrameRequests(connection)) return false;
  // Made before the show only where a manager is asked: on an X server
  // without one, the main window took no keys after a dialog made so had
  // closed (why was not found).
  const auto id = static_cast<xcb_window_t>(window.winId());
  // With a frame already published no request goes out, so false here means that no answer should
  // be waited for.
  if (!PublishedExtents(connection, id).empty()) return false;
  xcb_client_message_event_t request{};
  request.response_type = XCB_CLIENT_MESSAGE;
  request.format = 32;
  request.window = id;
  request.type = AtomNamed(connection, "_NET_REQUEST_FRAME_EXTENTS");
  // The event names the client window but is sent to the root with the substructure masks, because
  // that is where a window manager listens for such requests.
  xcb_send_event(connection, false, RootWindow(connection),
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&request));
  // xcb buffers requests and nothing here waits for a reply, so without the flush the message
  // could stay unsent while the caller waits for its answer.
  xcb_flush(connection);
  return true;
}

bool Released(const QWidget& window) {
  xcb_connection_t* const connection = QtXConnection();
  const xcb_window_t id = QtXWindow(window);
  // Without a native window there is nothing a manager could be holding.
  if (connection == nullptr || id == XCB_WINDOW_NONE) return true;
  // WM_STATE serves as both the property's name and its type, so the same atom is passed twice.
  const xcb_atom_t state = AtomNamed(connection, "WM_STATE");
  constexpr uint32_t Withdrawn = 0;
  const std::vector<uint32_t> items = PropertyItems(connection, id, state, state);
  // A removed property (empty list) and a state of 0 both go on to the parent check; a state of 1,
  // a normal window, stops here as still held.
  if (!items.empty() && items[0] != Withdrawn) return false;
  const std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
      xcb_query_tree_reply(connection, xcb_query_tree(connection, id), nullptr), &std::free);
  // The state alone is not enough: a window still inside a frame has that frame as its parent, not
  // the root. A failed query counts as released.
  return tree == nullptr || tree->parent == RootWindow(connection);
}

bool IsReleaseNews(const QByteArray& eventType, void* message, const QWidget& window) {
  if (eventType != "xcb_generic_event_t") return false;
  const xcb_window_t id = QtXWindow(window);
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The top bit marks events sent by a client instead of generated by the server. Masking it lets
  // both kinds match: 146 & ~0x80 is 18, XCB_UNMAP_NOTIFY.
  switch (event->response_type & ~0x80) {
    case XCB_UNMAP_NOTIFY:
      return static_cast<const xcb_unmap_notify_event_t*>(message)->window == id;
    case XCB_REPARENT_NOTIFY:
      return static_cast<const xcb_reparent_notify_event_t*>(message)->window == id;
    case XCB_PROPERTY_NOTIFY: {
      const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
      xcb_connection_t* const connection = QtXConnection();
      if (connection == nullptr || change->window != id) return false;
      // Looked up once, at the first property change of the window asked about, and after the null
      // check so that the cached atom never comes from a missing connection.
      static const xcb_atom_t state = AtomNamed(connection, "WM_STATE");
      return change->atom == state;
    }
    default:
      return false;
  }
}

void PlaceOnServer(const QWidget& window, QPointF place) {
  xcb_connection_t* const connection = QtXConnection();
  const xcb_window_t id = QtXWindow(window);
  if (connection == nullptr || id == XCB_WINDOW_NONE) return;
  const QPoint device = DevicePlace(place, window.devicePixelRatioF());
  // The values must follow the order of the mask bits, x before y. A negative coordinate keeps its
  // bit pattern through the cast, so -10 travels as 4294967286 and the server reads it as -10
  // again.
  const uint32_t values[] = {static_cast<uint32_t>(device.x()), static_cast<uint32_t>(device.y())};
  xcb_configure_window(connection, id, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
  xcb_flush(connection);
}

// The cheap tests come first, so events of other kinds or other windows are turned away before any
// atom is looked up.
bool IsFrameChange(const QByteArray& eventType, void* message, const QWidget& window) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY) return false;
  const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
  xcb_connection_t* const connection = QtXConnection();
  if (connection == nullptr || change->window != QtXWindow(window)) return false;
  // Asked once: every property change of every window passes here.
  static const xcb_atom_t frameExtents = AtomNamed(connection, "_NET_FRAME_EXTENTS");
  static const xcb_atom_t allowedActions = AtomNamed(connection, "_NET_WM_ALLOWED_ACTIONS");
  return change->atom == frameExtents || change->atom == allowedActions;
}

void NoteKeyboardOnServer(const QWidget& window) {
  xcb_connection_t* const connection = QtXConnection();
  const xcb_window_t id = QtXWindow(window);
  if (connection == nullptr || id == XCB_WINDOW_NONE) return;
  const std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> focus(
      xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr), &std::free);
  // Only an exact match counts. Telling Qt of a focus the server has elsewhere, or nowhere, would
  // make it believe in a keyboard the window does not have.
  if (focus == nullptr || focus->focus != id) return;
  xcb_focus_in_event_t event{};
  event.response_type = XCB_FOCUS_IN;
  event.detail = XCB_NOTIFY_DETAIL_NONLINEAR;
  event.event = id;
  event.mode = XCB_NOTIFY_MODE_NORMAL;
  // The server's focus does not move; the event goes only to clients that selected focus changes
  // on this window, which is how Qt comes to hear of it.
  xcb_send_event(connection, false, id, XCB_EVENT_MASK_FOCUS_CHANGE,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(connection);
}

}  // namespace WindowSystem::X11
