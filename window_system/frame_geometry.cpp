/*
 * Stateless arithmetic that turns decoration margins into client areas and device pixels, and
 * compares places loosely enough to survive rounding.
 */
#include "frame_geometry.h"

#include <algorithm>
#include <cstdlib>

namespace WindowSystem {

namespace {

// Device-independent places at a fractional scale are rounded one way by the
// program and perhaps the other way when read back from the server.
constexpr int RoundingSlack = 1;

}  // namespace

QMarginsF FrameFromDevicePixels(int left, int right, int top, int bottom, qreal ratio) {
  return QMarginsF(left / ratio, top / ratio, right / ratio, bottom / ratio);
}

QMarginsF PossibleFrame(const QMarginsF& frame, QSize client) {
  const bool possible = frame.left() >= 0 && frame.top() >= 0 && frame.right() >= 0 &&
                        frame.bottom() >= 0 && frame.left() + frame.right() <= client.width() &&
                        frame.top() + frame.bottom() <= client.height();
  return possible ? frame : QMarginsF();
}

QRectF ClientInside(const QRect& outer, const QMarginsF& frame) {
  return QRectF(outer).marginsRemoved(frame);
}

QPoint DevicePlace(QPointF place, qreal ratio) {
  // A corner between two pixels survives the scaling: at ratio 2 a place of 10.5 becomes device
  // pixel 21.
  return QPoint(qRound(place.x() * ratio), qRound(place.y() * ratio));
}

QRect CentredOver(const QRect& owner, QSize size, const QRect& screen) {
  QRect outer(QPoint(), size);
  outer.moveCenter(owner.center());
  if (screen.isNull()) return outer;
  // QRect's right edge is inclusive, hence the 1 added: on a screen from 0 to 1919, a frame 400
  // wide may start at 1520 at most. The inner max keeps the upper bound from falling below the
  // lower one, which std::clamp does not allow; a frame wider than the screen then starts at its
  // left edge.
  outer.moveLeft(std::clamp(outer.left(), screen.left(),
                            std::max(screen.left(), screen.right() + 1 - outer.width())));
  outer.moveTop(std::clamp(outer.top(), screen.top(),
                           std::max(screen.top(), screen.bottom() + 1 - outer.height())));
  return outer;
}

bool NearlyEqual(QPoint a, QPoint b) {
  return std::abs(a.x() - b.x()) <= RoundingSlack && std::abs(a.y() - b.y()) <= RoundingSlack;
}

bool NearlyEqual(QSize a, QSize b) {
  return std::abs(a.width() - b.width()) <= RoundingSlack &&
         std::abs(a.height() - b.height()) <= RoundingSlack;
}

}  // namespace WindowSystem
