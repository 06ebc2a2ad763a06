#pragma once

#include <QMarginsF>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>

// Geometry of outer frames over plain values, in device-independent pixels
// unless said otherwise: no window, no display.
namespace WindowSystem {

// The decoration a window manager publishes in device pixels (left, right,
// top, bottom, the order of _NET_FRAME_EXTENTS), in device-independent pixels
// at `ratio` device pixels to one. A frame with an odd number of device
// pixels on an edge at ratio 2 has a half pixel on that edge.
QMarginsF FrameFromDevicePixels(int left, int right, int top, int bottom, qreal ratio);

// `frame` where a window with client area `client` could have it, null
// otherwise: no edge negative, none wider or taller than the window.
QMarginsF PossibleFrame(const QMarginsF& frame, QSize client);

// The client area inside the outer frame `outer` decorated by `frame`, its
// corner to the device pixel (a fraction of a device-independent pixel where
// the frame has one).
QRectF ClientInside(const QRect& outer, const QMarginsF& frame);

// Where the server puts the client area's corner `place`, in device pixels.
QPoint DevicePlace(QPointF place, qreal ratio);

// An outer frame of `size` centred over the outer frame `owner`, moved onto
// `screen` (the room windows may take) as far as it fits there: centred over
// an owner larger than its screen, a modal box would open where nobody can
// see or answer it. A null `screen` moves nothing.
QRect CentredOver(const QRect& owner, QSize size, const QRect& screen);

// Equal but for the one pixel a fractional scale may round either way.
bool NearlyEqual(QPoint a, QPoint b);
bool NearlyEqual(QSize a, QSize b);

}  // namespace WindowSystem
