#pragma once

#include <xcb/xcb.h>

#include <QByteArray>
#include <QString>
#include <cstdlib>
#include <memory>
#include <vector>

// A connection of the test's own to an X server, apart from the toolkit's, so
// that what it reads or sends never disturbs the program's. Windows read may
// vanish meanwhile (a manager stopping, a window closing): a failed request
// then finds nothing rather than ending the test.
class TXConnection {
 public:
  // To `display` (":N"); an empty name connects nowhere.
  explicit TXConnection(const QString& display);
  ~TXConnection();
  TXConnection(const TXConnection&) = delete;
  TXConnection& operator=(const TXConnection&) = delete;

  bool Connected() const;
  xcb_connection_t* Handle() const { return Connection; }
  xcb_window_t Root() const { return RootWindow; }
  // The size of the screen, in device pixels.
  int ScreenWidth() const { return Width; }
  int ScreenHeight() const { return Height; }

  // The reply of a request sent on this connection; null when it failed.
  template <typename TReply, typename TCookie>
  std::unique_ptr<TReply, decltype(&std::free)> Reply(TReply* (*wait)(xcb_connection_t*, TCookie,
                                                                      xcb_generic_error_t**),
                                                      TCookie cookie) const {
    xcb_generic_error_t* error = nullptr;
    TReply* reply = wait(Connection, cookie, &error);
    std::free(error);
    return {reply, &std::free};
  }

  xcb_atom_t Atom(const char* name) const;
  // The name of `atom`, such as "_NET_WM_WINDOW_TYPE_UTILITY".
  QByteArray AtomName(xcb_atom_t atom) const;
  // The items of a 32-bit property (windows, atoms, cardinals); empty when unset.
  std::vector<uint32_t> PropertyItems(xcb_window_t window, const char* name, xcb_atom_t type) const;
  // An 8-bit property of `window` (a text), empty when unset.
  QByteArray TextProperty(xcb_window_t window, const char* name, xcb_atom_t type) const;
  // The parent and children (bottom to top) of `window`; false when it is gone.
  bool Tree(xcb_window_t window, xcb_window_t* parent, std::vector<xcb_window_t>* children) const;

  // Sends a 32-bit client message of `type` about `window` to `destination`
  // with `mask`, as window managers and their clients talk.
  void SendMessage(xcb_window_t destination, uint32_t mask, xcb_window_t window, const char* type,
                   const std::vector<uint32_t>& data) const;
  // Returns once the server has carried out every request sent so far, input
  // included: what it sent to a program is then on its way.
  void Sync() const;

 private:
  xcb_connection_t* Connection;
  xcb_window_t RootWindow = XCB_WINDOW_NONE;
  int Width = 0;
  int Height = 0;
};

// The connection to the display the test shows its own windows on ($DISPLAY
// when first used).
const TXConnection& TestDisplay();
