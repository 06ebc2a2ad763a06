#include "outer_frame_keeper.h"

#include <QEvent>
#include <QWidget>

#include "window_system.h"

TOuterFrameKeeper::TOuterFrameKeeper(QWidget& window, QPoint position, QSize outerSize)
    : QObject(&window), Window(window), Position(position), OuterSize(outerSize) {
  window.installEventFilter(this);
}

TOuterFrameKeeper::TOuterFrameKeeper(QWidget& window, const QWidget& owner)
    : QObject(&window), Window(window), Owner(&owner) {
  window.installEventFilter(this);
}

bool TOuterFrameKeeper::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // A frame that comes around a window left where it stands moves and resizes
  // nothing; the window learns of it when it is first painted or activated.
  const bool geometryNews = type == QEvent::Show || type == QEvent::Move ||
                            type == QEvent::Resize || type == QEvent::Paint ||
                            type == QEvent::WindowActivate;
  // A hidden window has no decoration; its margins say nothing about the next show.
  if (watched != &Window || !geometryNews || !Window.isVisible()) return false;
  const QMargins frame = FrameMargins();
  if (!Fitted) {
    Fit(frame);
  } else if (frame != FittedFrame && !frame.isNull() && StandsWhereFitted()) {
    // Null margins after a decorated fit only mean that the manager has not
    // yet reported the frame of a window shown again.
    Fit(frame);
  } else if (Owner && type == QEvent::Resize && WantedFrame(frame) != Window.frameGeometry()) {
    // A centred window that grows to fit its contents after the show (a
    // message box does) would otherwise hang off-centre; its size is its own.
    Fit(frame.isNull() ? FittedFrame : frame);
  }
  return false;
}

QMargins TOuterFrameKeeper::FrameMargins() const {
  const QRect outer = Window.frameGeometry();
  const QRect client = Window.geometry();
  return QMargins(client.left() - outer.left(), client.top() - outer.top(),
                  outer.right() - client.right(), outer.bottom() - client.bottom());
}

QRect TOuterFrameKeeper::WantedFrame(const QMargins& frame) const {
  if (!Owner) return QRect(Position, OuterSize);
  QRect outer(QPoint(), Window.size().grownBy(frame));
  outer.moveCenter(Owner->frameGeometry().center());
  return outer;
}

// Managers place the decoration differently: some keep the frame where it was
// asked for, others keep the client area there.
bool TOuterFrameKeeper::StandsWhereFitted() const {
  // Where the compositor places windows, their place says nothing of the user.
  if (!ProgramPlacesWindows()) return Window.size() == FittedOuter.size().shrunkBy(FittedFrame);
  const QPoint clientPosition =
      FittedOuter.topLeft() + QPoint(FittedFrame.left(), FittedFrame.top());
  return Window.size() == FittedOuter.size().shrunkBy(FittedFrame) &&
         (Window.frameGeometry().topLeft() == FittedOuter.topLeft() ||
          Window.geometry().topLeft() == clientPosition);
}

void TOuterFrameKeeper::Fit(const QMargins& frame) {
  Fitted = true;
  FittedFrame = frame;
  FittedOuter = WantedFrame(frame);
  Window.resize(FittedOuter.size().shrunkBy(frame));
  Window.move(FittedOuter.topLeft());
}
