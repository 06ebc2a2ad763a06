#include "outer_frame_keeper.h"

#include <QEvent>
#include <QWidget>

#include "window_system.h"

OuterFrameKeeper::OuterFrameKeeper(QWidget& window, QPoint position, QSize outerSize)
    : QObject(&window), Window(window), Position(position), OuterSize(outerSize) {
  window.installEventFilter(this);
}

bool OuterFrameKeeper::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  const bool geometryNews = type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize;
  // A hidden window has no decoration; its margins say nothing about the next show.
  if (watched != &Window || !geometryNews || !Window.isVisible()) return false;
  const QMargins frame = FrameMargins();
  if (!Fitted) {
    Fit(frame);
  } else if (frame != FittedFrame && !frame.isNull() && StandsWhereFitted()) {
    // Null margins after a decorated fit only mean that the manager has not
    // yet reported the frame of a window shown again.
    Fit(frame);
  }
  return false;
}

QMargins OuterFrameKeeper::FrameMargins() const {
  const QRect outer = Window.frameGeometry();
  const QRect client = Window.geometry();
  return QMargins(client.left() - outer.left(), client.top() - outer.top(),
                  outer.right() - client.right(), outer.bottom() - client.bottom());
}

// Managers place the decoration differently: some keep the frame where it was
// asked for, others keep the client area there.
bool OuterFrameKeeper::StandsWhereFitted() const {
  const QSize clientSize = OuterSize.shrunkBy(FittedFrame);
  // Where the compositor places windows, their place says nothing of the user.
  if (!ProgramPlacesWindows()) return Window.size() == clientSize;
  const QPoint clientPosition = Position + QPoint(FittedFrame.left(), FittedFrame.top());
  return Window.size() == clientSize && (Window.frameGeometry().topLeft() == Position ||
                                         Window.geometry().topLeft() == clientPosition);
}

void OuterFrameKeeper::Fit(const QMargins& frame) {
  Fitted = true;
  FittedFrame = frame;
  Window.resize(OuterSize.shrunkBy(frame));
  Window.move(Position);
}
