/*
 * Queries an X server over xcb in blocking round trips: a request goes out and Reply waits for its
 * answer at once, owning the memory. Property reads and SendMessage first turn their name into an
 * atom, which costs a round trip of its own. A failed request comes back as an empty value, so
 * callers cannot tell it from an unset property.
 */
#include "x_connection.h"

#include <cstring>

namespace {

// Longer than any property read here (in 32-bit units), icons included.
constexpr uint32_t WholeProperty = 1 << 22;

}  // namespace

TXConnection::TXConnection(const QString& display)
    : Connection(xcb_connect(qPrintable(display), nullptr)) {
  // xcb_connect returns an object even on failure, so the error is asked for here; root and size
  // then stay 0.
  if (!Connected()) return;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(Connection)).data;
  RootWindow = screen->root;
  Width = screen->width_in_pixels;
  Height = screen->height_in_pixels;
}

TXConnection::~TXConnection() { xcb_disconnect(Connection); }

bool TXConnection::Connected() const { return xcb_connection_has_error(Connection) == 0; }

xcb_atom_t TXConnection::Atom(const char* name) const {
  const auto reply =
      Reply(xcb_intern_atom_reply,
            xcb_intern_atom(Connection, 0, static_cast<uint16_t>(std::strlen(name)), name));
  // The request creates unknown names, so XCB_ATOM_NONE here means that the request failed.
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

QByteArray TXConnection::AtomName(xcb_atom_t atom) const {
  const auto reply = Reply(xcb_get_atom_name_reply, xcb_get_atom_name(Connection, atom));
  if (!reply) return {};
  // The name in the reply has no terminating null, hence the explicit length.
  return QByteArray(xcb_get_atom_name_name(reply.get()),
                    xcb_get_atom_name_name_length(reply.get()));
}

std::vector<uint32_t> TXConnection::PropertyItems(xcb_window_t window, const char* name,
                                                  xcb_atom_t type) const {
  const auto reply =
      Reply(xcb_get_property_reply,
            xcb_get_property(Connection, 0, window, Atom(name), type, 0, WholeProperty));
  // An unset property has format 0 and ends here too.
  if (!reply || reply->format != 32) return {};
  const auto* items = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
  // The length is in bytes: 16 bytes give 4 items.
  return {items, items + xcb_get_property_value_length(reply.get()) / 4};
}

QByteArray TXConnection::TextProperty(xcb_window_t window, const char* name,
                                      xcb_atom_t type) const {
  const auto reply =
      Reply(xcb_get_property_reply,
            xcb_get_property(Connection, 0, window, Atom(name), type, 0, WholeProperty));
  if (!reply || reply->format != 8) return {};
  return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                    xcb_get_property_value_length(reply.get()));
}

bool TXConnection::Tree(xcb_window_t window, xcb_window_t* parent,
                        std::vector<xcb_window_t>* children) const {
  const auto tree = Reply(xcb_query_tree_reply, xcb_query_tree(Connection, window));
  if (!tree) return false;
  if (parent != nullptr) *parent = tree->parent;
  if (children != nullptr) {
    const xcb_window_t* first = xcb_query_tree_children(tree.get());
    // Copied because the reply is freed on return.
    children->assign(first, first + xcb_query_tree_children_length(tree.get()));
  }
  return true;
}

void TXConnection::SendMessage(xcb_window_t destination, uint32_t mask, xcb_window_t window,
                               const char* type, const std::vector<uint32_t>& data) const {
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = Atom(type);
  // The message holds five items: further ones are dropped, missing ones stay 0.
  for (std::size_t i = 0; i < data.size() && i < 5; ++i) message.data.data32[i] = data[i];
  xcb_send_event(Connection, 0, destination, mask, reinterpret_cast<const char*>(&message));
  // No reply is awaited, so without the flush the event could stay in xcb's buffer.
  xcb_flush(Connection);
}

void TXConnection::Sync() const {
  // The server answers a connection's requests in order, so this reply proves the earlier ones
  // done; the focus itself is discarded.
  std::free(xcb_get_input_focus_reply(Connection, xcb_get_input_focus(Connection), nullptr));
}

const TXConnection& TestDisplay() {
  static const TXConnection display(qEnvironmentVariable("DISPLAY"));
  return display;
}
