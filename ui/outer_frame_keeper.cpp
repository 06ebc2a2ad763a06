#include "outer_frame_keeper.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <utility>

#include "window_frame.h"
#include "window_system.h"

namespace {

// Device-independent places at a fractional scale are rounded one way by the
// program and perhaps the other way when read back from the server.
constexpr int RoundingSlack = 1;

bool Near(QPoint a, QPoint b) {
  return std::abs(a.x() - b.x()) <= RoundingSlack && std::abs(a.y() - b.y()) <= RoundingSlack;
}

bool Near(QSize a, QSize b) {
  return std::abs(a.width() - b.width()) <= RoundingSlack &&
         std::abs(a.height() - b.height()) <= RoundingSlack;
}

}  // namespace

TOuterFrameKeeper::TOuterFrameKeeper(QWidget& window, QPoint position, QSize outerSize)
    : TOuterFrameKeeper(window, position, [outerSize](const QMarginsF&) { return outerSize; }) {}

TOuterFrameKeeper::TOuterFrameKeeper(QWidget& window, QPoint position,
                                     std::function<QSize(const QMarginsF& frame)> outerSize)
    : QObject(&window), Window(window), Position(position), OuterSize(std::move(outerSize)) {
  window.installEventFilter(this);
  QCoreApplication::instance()->installNativeEventFilter(this);
}

TOuterFrameKeeper::TOuterFrameKeeper(QWidget& window, const QWidget& owner)
    : QObject(&window), Window(window), Owner(&owner) {
  window.installEventFilter(this);
  QCoreApplication::instance()->installNativeEventFilter(this);
}

TOuterFrameKeeper::~TOuterFrameKeeper() {
  QCoreApplication::instance()->removeNativeEventFilter(this);
}

// The manager publishing a new frame moves and resizes nothing, so Qt sends
// the window no event for it; it is followed here. The fit waits for Qt's own
// handling of the event.
bool TOuterFrameKeeper::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (IsFrameChange(eventType, message, Window))
    QTimer::singleShot(0, this, [this] { Follow(QEvent::None); });
  return false;
}

bool TOuterFrameKeeper::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched != &Window) return false;
  // Sent before the window is mapped: the manager can still be asked for the
  // frame it will give it.
  if (type == QEvent::Show && !Fitted) AskFrameBeforeMap(Window);
  // A window shown again comes back where it stood when hidden, fitted or
  // placed by the user: some managers leave a withdrawn window where its
  // frame's corner was, and would frame it a title bar higher when it maps.
  // A window hidden before the manager carried out its last fit belongs where
  // that fit put it.
  if (type == QEvent::Hide && Fitted)
    StandWhenHidden = StandsWhereFitted(WindowFrameMargins(Window))
                          ? Stand{FittedPlace, FittedClient.size()}
                          : Stand{QPointF(Window.geometry().topLeft()), Window.size()};
  if (type == QEvent::Show && StandWhenHidden && ProgramPlacesWindows()) {
    const Stand stand = *std::exchange(StandWhenHidden, std::nullopt);
    AwaitWithdrawal(Window);
    Window.setGeometry(QRect(stand.place.toPoint(), stand.size));
    PlaceOnServer(Window, stand.place);
  }
  // Where the program draws the frame itself, it is known only once painted
  // or activated.
  if (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize ||
      type == QEvent::Paint || type == QEvent::WindowActivate)
    Follow(type);
  return false;
}

void TOuterFrameKeeper::Follow(QEvent::Type news) {
  // A hidden window has no decoration; its margins say nothing about the next show.
  if (!Window.isVisible()) return;
  const QMarginsF frame = WindowFrameMargins(Window);
  if (!Fitted) {
    Fit(frame);
  } else if ((frame != FittedFrame || (!Owner && OuterSize(frame) != FittedOuter.size())) &&
             !frame.isNull() && StandsWhereFitted(frame)) {
    // Null margins after a decorated fit only mean that the manager has not
    // yet published the frame of a window shown again. The same frame may
    // want another size once the manager tells what it shows in it.
    Fit(frame);
  } else if (Owner && news == QEvent::Resize && Window.size() != FittedClient.size()) {
    // A centred window that grows to fit its contents after the show (a
    // message box does) would otherwise hang off-centre; its size is its own.
    Fit(frame.isNull() ? FittedFrame : frame);
  }
}

QRect TOuterFrameKeeper::WantedFrame(const QMarginsF& frame) const {
  if (!Owner) return QRect(Position, OuterSize(frame));
  QRect outer(QPoint(), Window.size().grownBy(frame.toMargins()));
  outer.moveCenter(
      QRectF(Owner->geometry()).marginsAdded(WindowFrameMargins(*Owner)).toRect().center());
  return KeptOnScreen(outer, *Owner);
}

// Centred over an owner larger than its screen, a box would open where nobody
// can see or answer it, and it blocks the program until answered.
QRect TOuterFrameKeeper::KeptOnScreen(QRect outer, const QWidget& owner) {
  const QScreen* screen = owner.screen();
  if (!screen) return outer;
  const QRect room = screen->availableGeometry();
  outer.moveLeft(std::clamp(outer.left(), room.left(),
                            std::max(room.left(), room.right() + 1 - outer.width())));
  outer.moveTop(std::clamp(outer.top(), room.top(),
                           std::max(room.top(), room.bottom() + 1 - outer.height())));
  return outer;
}

// Managers place the decoration differently: some keep the client area where
// it was asked for and put the frame around it, others put the frame there.
// And a manager may tell where it put the window for one fit after the next
// fit was asked for: standing where the fit before put it is no move of the
// user's either.
bool TOuterFrameKeeper::StandsWhereFitted(const QMarginsF& frame) const {
  if (Near(Window.size(), EarlierFittedClient.size()) &&
      (!ProgramPlacesWindows() || Near(Window.geometry().topLeft(), EarlierFittedClient.topLeft())))
    return true;
  if (!Near(Window.size(), FittedClient.size())) return false;
  // Where the compositor places windows, their place says nothing of the user.
  if (!ProgramPlacesWindows()) return true;
  const QPoint frameCorner =
      Window.geometry().topLeft() - QPointF(frame.left(), frame.top()).toPoint();
  return Near(Window.geometry().topLeft(), FittedClient.topLeft()) ||
         Near(frameCorner, FittedOuter.topLeft());
}

// The client area is placed, not the frame: Qt would place a frame by its own
// idea of the decoration.
void TOuterFrameKeeper::Fit(const QMarginsF& frame) {
  FittedFrame = frame;
  FittedOuter = WantedFrame(frame);
  const QRectF client = QRectF(FittedOuter).marginsRemoved(frame);
  FittedPlace = client.topLeft();
  EarlierFittedClient = Fitted ? FittedClient : client.toRect();
  Fitted = true;
  FittedClient = client.toRect();
  if (ProgramPlacesWindows()) {
    Window.setGeometry(FittedClient);
    PlaceOnServer(Window, FittedPlace);
  } else {
    Window.resize(FittedClient.size());
  }
}
