#include "x11_window.h"

#include <QTest>
#include <QWidget>
#include <vector>

// Last: Xlib defines macros (Bool, Status) that clash with Qt's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// A connection of the tests' own, so that reading never disturbs Qt's.
Display* Connection() {
  static Display* const display = [] {
    // Windows read here may vanish meanwhile (a manager stopping, a window
    // closing); a failed read then finds nothing rather than ending the test.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    return XOpenDisplay(nullptr);
  }();
  return display;
}

// Longer than any property read here (in 32-bit units), icons included.
constexpr long WholeProperty = 1 << 22;

Atom AtomNamed(const char* name) { return XInternAtom(Connection(), name, False); }

// The items of a 32-bit property (windows, atoms, cardinals); empty when unset.
std::vector<unsigned long> PropertyItems(Window window, const char* name, Atom type) {
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> items;
  if (XGetWindowProperty(Connection(), window, AtomNamed(name), 0, WholeProperty, False, type,
                         &actualType, &format, &count, &remaining, &data) == Success &&
      format == 32 && data != nullptr) {
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    items.assign(values, values + count);
  }
  if (data != nullptr) XFree(data);
  return items;
}

// A text property of `window` (UTF8_STRING or STRING), empty when unset.
QByteArray TextProperty(Window window, const char* name, Atom type) {
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  QByteArray text;
  if (XGetWindowProperty(Connection(), window, AtomNamed(name), 0, WholeProperty, False, type,
                         &actualType, &format, &count, &remaining, &data) == Success &&
      format == 8 && data != nullptr)
    text = QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(count));
  if (data != nullptr) XFree(data);
  return text;
}

Window XWindowOf(const QWidget& widget) { return static_cast<Window>(widget.winId()); }

// The child of the root window that holds `window`: the manager's frame, or
// the window itself when nothing decorates it.
Window TopLevelAncestor(Window window) {
  for (;;) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(Connection(), window, &root, &parent, &children, &count)) return 0;
    if (children != nullptr) XFree(children);
    if (parent == root) return window;
    window = parent;
  }
}

// `window`'s outer rectangle on the root, in device pixels.
QRect RootGeometry(Window window) {
  Window root = 0, child = 0;
  int x = 0, y = 0, rootX = 0, rootY = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  if (!XGetGeometry(Connection(), window, &root, &x, &y, &width, &height, &border, &depth) ||
      !XTranslateCoordinates(Connection(), window, root, 0, 0, &rootX, &rootY, &child))
    return {};
  // The translated origin is the inside of the border; the rectangle starts outside it.
  const int outer = static_cast<int>(border);
  return QRect(rootX - outer, rootY - outer, static_cast<int>(width) + 2 * outer,
               static_cast<int>(height) + 2 * outer);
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
  Display* display = Connection();
  if (display == nullptr) return {};
  const auto check =
      PropertyItems(DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  if (check.empty()) return {};
  // A manager that has gone may leave the root's note behind; a live one's
  // check window points to itself.
  if (PropertyItems(check.front(), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW) != check) return {};
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  QString name;
  if (XGetWindowProperty(display, check.front(), AtomNamed("_NET_WM_NAME"), 0, 256, False,
                         AtomNamed("UTF8_STRING"), &actualType, &format, &count, &remaining,
                         &data) == Success &&
      data != nullptr)
    name = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(count));
  if (data != nullptr) XFree(data);
  // A manager that names itself nothing still manages the screen.
  return name.isEmpty() ? QString("unnamed") : name;
}

QStringList WindowTypes(const QWidget& window) {
  QStringList types;
  for (unsigned long type : PropertyItems(XWindowOf(window), "_NET_WM_WINDOW_TYPE", XA_ATOM)) {
    char* name = XGetAtomName(Connection(), type);
    types << QString::fromLatin1(name);
    XFree(name);
  }
  return types;
}

bool TransientFor(const QWidget& window, const QWidget& owner) {
  Window transientFor = 0;
  return XGetTransientForHint(Connection(), XWindowOf(window), &transientFor) &&
         transientFor == XWindowOf(owner);
}

bool HasWindowProperty(const QWidget& window, const char* name) {
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  const bool found = XGetWindowProperty(Connection(), XWindowOf(window), AtomNamed(name), 0, 0,
                                        False, AnyPropertyType, &actualType, &format, &count,
                                        &remaining, &data) == Success &&
                     actualType != None;
  if (data != nullptr) XFree(data);
  return found;
}

bool StackedAbove(const QWidget& upper, const QWidget& lower) {
  const Window upperFrame = TopLevelAncestor(XWindowOf(upper));
  const Window lowerFrame = TopLevelAncestor(XWindowOf(lower));
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(Connection(), DefaultRootWindow(Connection()), &root, &parent, &children, &count))
    return false;
  // Children come bottom to top.
  int upperIndex = -1, lowerIndex = -1;
  for (unsigned i = 0; i < count; ++i) {
    if (children[i] == upperFrame) upperIndex = static_cast<int>(i);
    if (children[i] == lowerFrame) lowerIndex = static_cast<int>(i);
  }
  if (children != nullptr) XFree(children);
  return upperIndex >= 0 && lowerIndex >= 0 && upperIndex > lowerIndex;
}

bool ManagerSupports(const char* hint) {
  const Atom wanted = AtomNamed(hint);
  for (unsigned long supported :
       PropertyItems(DefaultRootWindow(Connection()), "_NET_SUPPORTED", XA_ATOM))
    if (supported == wanted) return true;
  return false;
}

bool RequestFrameExtents(QWidget& window) {
  Display* display = Connection();
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = XWindowOf(window);
  request.xclient.message_type = AtomNamed("_NET_REQUEST_FRAME_EXTENTS");
  request.xclient.format = 32;
  XSendEvent(display, DefaultRootWindow(display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &request);
  XFlush(display);
  return QTest::qWaitFor([&] {
    return PropertyItems(XWindowOf(window), "_NET_FRAME_EXTENTS", XA_CARDINAL).size() == 4;
  });
}

void MoveFrameAsUser(const QWidget& window, QPoint topLeft) {
  Display* display = Connection();
  const qreal ratio = window.devicePixelRatioF();
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = XWindowOf(window);
  request.xclient.message_type = AtomNamed("_NET_MOVERESIZE_WINDOW");
  request.xclient.format = 32;
  // Static gravity: the place given is the client's, which managers read
  // alike (they read a frame corner differently); from a pager, as a taskbar
  // or a person's drag asks.
  constexpr long Static = 10, XGiven = 1 << 8, YGiven = 1 << 9, FromPager = 2 << 12;
  const auto frame = PropertyItems(XWindowOf(window), "_NET_FRAME_EXTENTS", XA_CARDINAL);
  const long left = frame.size() == 4 ? static_cast<long>(frame[0]) : 0;
  const long top = frame.size() == 4 ? static_cast<long>(frame[2]) : 0;
  request.xclient.data.l[0] = Static | XGiven | YGiven | FromPager;
  request.xclient.data.l[1] = qRound(topLeft.x() * ratio) + left;
  request.xclient.data.l[2] = qRound(topLeft.y() * ratio) + top;
  XSendEvent(display, DefaultRootWindow(display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &request);
  XFlush(display);
}

QRect FrameOnScreen(const QWidget& window) {
  const Window client = XWindowOf(window);
  // Some managers' frame windows reach past the frame a person sees, with
  // borders that only catch the pointer for resizing; the frame they publish
  // is the one seen.
  const auto published = PropertyItems(client, "_NET_FRAME_EXTENTS", XA_CARDINAL);
  if (published.size() != 4) return Logical(RootGeometry(TopLevelAncestor(client)), window);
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

unsigned long ProcessWindow(long long pid, const QString& title) {
  Display* display = Connection();
  if (display == nullptr) return 0;
  // Managers put the program's window inside frames of their own, a level or
  // two below the root.
  std::vector<Window> level{DefaultRootWindow(display)};
  for (int depth = 0; depth < 4 && !level.empty(); ++depth) {
    std::vector<Window> next;
    for (Window parent : level) {
      Window root = 0, grandparent = 0;
      Window* children = nullptr;
      unsigned count = 0;
      if (!XQueryTree(display, parent, &root, &grandparent, &children, &count)) continue;
      next.insert(next.end(), children, children + count);
      if (children != nullptr) XFree(children);
    }
    for (Window window : next) {
      const auto owner = PropertyItems(window, "_NET_WM_PID", XA_CARDINAL);
      if (owner.size() == 1 && static_cast<long long>(owner.front()) == pid &&
          QString::fromUtf8(TextProperty(window, "_NET_WM_NAME", AtomNamed("UTF8_STRING"))) ==
              title)
        return window;
    }
    level = std::move(next);
  }
  return 0;
}

QStringList WindowClass(unsigned long window) {
  // Two names, each ended by a zero byte.
  QStringList names =
      QString::fromLocal8Bit(TextProperty(window, "WM_CLASS", XA_STRING)).split(QChar(0));
  if (!names.isEmpty() && names.back().isEmpty()) names.removeLast();
  return names;
}

QImage WindowIcon(unsigned long window) {
  // Pictures one after another: width, height, then one ARGB value per pixel.
  const auto items = PropertyItems(window, "_NET_WM_ICON", XA_CARDINAL);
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
