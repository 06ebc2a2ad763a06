#include "x11_window.h"

#include <QTest>
#include <QWidget>
#include <cstring>

namespace {

const TXConnection& X() { return TestDisplay(); }

// The child of the root window that holds `window`: the manager's frame, or
// the window itself when nothing decorates it.
xcb_window_t TopLevelAncestor(xcb_window_t window) {
  for (;;) {
    xcb_window_t parent = XCB_WINDOW_NONE;
    if (!X().Tree(window, &parent, nullptr)) return XCB_WINDOW_NONE;
    if (parent == X().Root()) return window;
    window = parent;
  }
}

// `window`'s outer rectangle on the root, in device pixels.
QRect RootGeometry(xcb_window_t window) {
  xcb_connection_t* const connection = X().Handle();
  const auto geometry = X().Reply(xcb_get_geometry_reply, xcb_get_geometry(connection, window));
  if (!geometry) return {};
  const auto origin =
      X().Reply(xcb_translate_coordinates_reply,
                xcb_translate_coordinates(connection, window, geometry->root, 0, 0));
  if (!origin) return {};
  // The translated origin is the inside of the border; the rectangle starts outside it.
  const int outer = geometry->border_width;
  return QRect(origin->dst_x - outer, origin->dst_y - outer, geometry->width + 2 * outer,
               geometry->height + 2 * outer);
}

// From the server's device pixels to the device-independent pixels Qt places
// windows in (one screen at the origin, a whole scale factor).
QRect Logical(const QRect& device, const QWidget& window) {
  const qreal ratio = window.devicePixelRatioF();
  return QRect(qRound(device.x() / ratio), qRound(device.y() / ratio),
               qRound(device.width() / ratio), qRound(device.height() / ratio));
}

}  // namespace

QString RunningWindowManager() {
  const auto check = X().PropertyItems(X().Root(), "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW);
  if (check.empty()) return {};
  // A manager that has gone may leave the root's note behind; a live one's
  // check window points to itself.
  if (X().PropertyItems(check.front(), "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW) != check)
    return {};
  const QString name =
      QString::fromUtf8(X().TextProperty(check.front(), "_NET_WM_NAME", X().Atom("UTF8_STRING")));
  // A manager that names itself nothing still manages the screen.
  return name.isEmpty() ? QString("unnamed") : name;
}

bool ManagerSupports(const char* hint) {
  const xcb_atom_t wanted = X().Atom(hint);
  for (const uint32_t supported : X().PropertyItems(X().Root(), "_NET_SUPPORTED", XCB_ATOM_ATOM))
    if (supported == wanted) return true;
  return false;
}

xcb_window_t XWindowOf(const QWidget& window) { return static_cast<xcb_window_t>(window.winId()); }

QStringList WindowTypes(const QWidget& window) {
  QStringList types;
  for (const uint32_t type :
       X().PropertyItems(XWindowOf(window), "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM))
    types << QString::fromLatin1(X().AtomName(type));
  return types;
}

bool TransientFor(const QWidget& window, const QWidget& owner) {
  const auto transientFor =
      X().PropertyItems(XWindowOf(window), "WM_TRANSIENT_FOR", XCB_ATOM_WINDOW);
  return !transientFor.empty() && transientFor.front() == XWindowOf(owner);
}

std::vector<uint32_t> FrameExtentsOnServer(const QWidget& window) {
  auto extents = X().PropertyItems(XWindowOf(window), "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL);
  if (extents.size() != 4) extents.clear();
  return extents;
}

QRect FrameOnScreen(const QWidget& window) {
  const xcb_window_t client = XWindowOf(window);
  // Some managers' frame windows reach past the frame a person sees, with
  // borders that only catch the pointer for resizing; the frame they publish
  // is the one seen.
  const auto published = FrameExtentsOnServer(window);
  if (published.empty()) return Logical(RootGeometry(TopLevelAncestor(client)), window);
  const QRect inside = RootGeometry(client);
  return Logical(inside.adjusted(-static_cast<int>(published[0]), -static_cast<int>(published[2]),
                                 static_cast<int>(published[1]), static_cast<int>(published[3])),
                 window);
}

QRect DeviceClientOnScreen(const QWidget& window) { return RootGeometry(XWindowOf(window)); }

QRect SettledFrameOnScreen(const QWidget& window, const QRect& expected) {
  static_cast<void>(QTest::qWaitFor([&] { return FrameOnScreen(window) == expected; }));
  QTest::qWait(250);
  return FrameOnScreen(window);
}

bool StackedAbove(const QWidget& upper, const QWidget& lower) {
  const xcb_window_t upperFrame = TopLevelAncestor(XWindowOf(upper));
  const xcb_window_t lowerFrame = TopLevelAncestor(XWindowOf(lower));
  std::vector<xcb_window_t> children;
  if (!X().Tree(X().Root(), nullptr, &children)) return false;
  // Children come bottom to top.
  int upperIndex = -1, lowerIndex = -1;
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (children[i] == upperFrame) upperIndex = static_cast<int>(i);
    if (children[i] == lowerFrame) lowerIndex = static_cast<int>(i);
  }
  return upperIndex >= 0 && lowerIndex >= 0 && upperIndex > lowerIndex;
}

xcb_window_t ProcessWindow(long long pid, const QString& title) {
  // Managers put the program's window inside frames of their own, a level or
  // two below the root.
  std::vector<xcb_window_t> level{X().Root()};
  for (int depth = 0; depth < 4 && !level.empty(); ++depth) {
    std::vector<xcb_window_t> next;
    for (const xcb_window_t parent : level) {
      std::vector<xcb_window_t> children;
      if (X().Tree(parent, nullptr, &children))
        next.insert(next.end(), children.begin(), children.end());
    }
    for (const xcb_window_t window : next) {
      const auto owner = X().PropertyItems(window, "_NET_WM_PID", XCB_ATOM_CARDINAL);
      if (owner.size() == 1 && static_cast<long long>(owner.front()) == pid &&
          QString::fromUtf8(X().TextProperty(window, "_NET_WM_NAME", X().Atom("UTF8_STRING"))) ==
              title)
        return window;
    }
    level = std::move(next);
  }
  return XCB_WINDOW_NONE;
}

QStringList WindowClass(xcb_window_t window) {
  // Two names, each ended by a zero byte.
  QStringList names =
      QString::fromLocal8Bit(X().TextProperty(window, "WM_CLASS", XCB_ATOM_STRING)).split(QChar(0));
  if (!names.isEmpty() && names.back().isEmpty()) names.removeLast();
  return names;
}

QImage WindowIcon(xcb_window_t window) {
  // Pictures one after another: width, height, then one ARGB value per pixel.
  const auto items = X().PropertyItems(window, "_NET_WM_ICON", XCB_ATOM_CARDINAL);
  QImage largest;
  for (std::size_t at = 0; at + 2 <= items.size();) {
    const auto width = static_cast<int>(items[at]);
    const auto height = static_cast<int>(items[at + 1]);
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (width <= 0 || height <= 0 || at + 2 + pixels > items.size()) break;
    if (width * height > largest.width() * largest.height()) {
      largest = QImage(width, height, QImage::Format_ARGB32);
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
          largest.setPixel(x, y, static_cast<QRgb>(items[at + 2 + y * width + x]));
    }
    at += 2 + pixels;
  }
  return largest;
}

bool IsShown(const TXConnection& display, xcb_window_t window) {
  const auto attributes = display.Reply(xcb_get_window_attributes_reply,
                                        xcb_get_window_attributes(display.Handle(), window));
  return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

QList<xcb_window_t> ShownTopLevels(const TXConnection& display) {
  QList<xcb_window_t> shown;
  std::vector<xcb_window_t> children;
  if (!display.Tree(display.Root(), nullptr, &children)) return shown;
  for (const xcb_window_t window : children)
    if (IsShown(display, window)) shown << window;
  return shown;
}

QList<xcb_window_t> ShownTitled(const TXConnection& display, const QByteArray& title) {
  QList<xcb_window_t> shown;
  for (const xcb_window_t window : ShownTopLevels(display))
    if (display.TextProperty(window, "WM_NAME", XCB_ATOM_STRING) == title) shown << window;
  return shown;
}

QList<QByteArray> ShownNames(const TXConnection& display) {
  QList<QByteArray> names;
  for (const xcb_window_t window : ShownTopLevels(display))
    names << display.TextProperty(window, "WM_NAME", XCB_ATOM_STRING);
  return names;
}

QImage Picture(const TXConnection& display, xcb_window_t window) {
  xcb_connection_t* const connection = display.Handle();
  const auto geometry = display.Reply(xcb_get_geometry_reply, xcb_get_geometry(connection, window));
  if (!geometry) return {};
  const auto image = display.Reply(
      xcb_get_image_reply, xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                                         geometry->width, geometry->height, ~0u));
  if (!image) return {};
  // A 24-bit screen hands over four bytes a pixel, blue first, as QImage's RGB32 holds them.
  QImage picture(geometry->width, geometry->height, QImage::Format_RGB32);
  const int rowBytes = geometry->width * 4;
  if (xcb_get_image_data_length(image.get()) < rowBytes * geometry->height) return {};
  for (int y = 0; y < geometry->height; ++y)
    std::memcpy(picture.scanLine(y), xcb_get_image_data(image.get()) + y * rowBytes, rowBytes);
  return picture;
}
