#include "x11_requests.h"

#include <QTest>
#include <QWidget>

#include "x11_window.h"

namespace {

// What a message to the window manager is sent with, so that it reaches the
// manager that redirects the root's children.
constexpr uint32_t ToManager =
    XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;

}  // namespace

void Close(const TXConnection& display, xcb_window_t window) {
  display.SendMessage(window, XCB_EVENT_MASK_NO_EVENT, window, "WM_PROTOCOLS",
                      {display.Atom("WM_DELETE_WINDOW"), XCB_CURRENT_TIME});
}

int CloseAll(const TXConnection& display, const QByteArray& title) {
  const QList<xcb_window_t> windows = ShownTitled(display, title);
  for (const xcb_window_t window : windows) Close(display, window);
  return static_cast<int>(windows.size());
}

void Resize(const TXConnection& display, xcb_window_t window, const QRect& place) {
  const uint32_t values[] = {static_cast<uint32_t>(place.x()), static_cast<uint32_t>(place.y()),
                             static_cast<uint32_t>(place.width()),
                             static_cast<uint32_t>(place.height())};
  xcb_configure_window(display.Handle(), window,
                       XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                           XCB_CONFIG_WINDOW_HEIGHT,
                       values);
  display.Sync();
}

void MoveFrameAsUser(const QWidget& window, QPoint topLeft) {
  const qreal ratio = window.devicePixelRatioF();
  // Static gravity: the place given is the client's, which managers read
  // alike (they read a frame corner differently); from a pager, as a taskbar
  // or a person's drag asks.
  constexpr uint32_t Static = 10, XGiven = 1 << 8, YGiven = 1 << 9, FromPager = 2 << 12;
  const auto frame = FrameExtentsOnServer(window);
  const int left = frame.empty() ? 0 : static_cast<int>(frame[0]);
  const int top = frame.empty() ? 0 : static_cast<int>(frame[2]);
  TestDisplay().SendMessage(TestDisplay().Root(), ToManager, XWindowOf(window),
                            "_NET_MOVERESIZE_WINDOW",
                            {Static | XGiven | YGiven | FromPager,
                             static_cast<uint32_t>(qRound(topLeft.x() * ratio) + left),
                             static_cast<uint32_t>(qRound(topLeft.y() * ratio) + top)});
}

bool RequestFrameExtents(const QWidget& window) {
  TestDisplay().SendMessage(TestDisplay().Root(), ToManager, XWindowOf(window),
                            "_NET_REQUEST_FRAME_EXTENTS", {});
  return QTest::qWaitFor([&] { return !FrameExtentsOnServer(window).empty(); });
}
