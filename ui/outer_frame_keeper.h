#pragma once

#include <QAbstractNativeEventFilter>
#include <QEvent>
#include <QMarginsF>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <functional>
#include <optional>

class QWidget;

// Keeps a top-level window's outer frame, window-manager decoration included,
// at its place from its first show on. The frame is the one the manager
// publishes (see WindowFrameMargins). Managers publish it at different times:
// some before the window is mapped, when asked, many only afterwards, and
// some change it later; so the window is fitted again whenever the frame
// changes, as long as it still stands where the last fit put it: once the
// user has moved or resized it, the place is theirs. Where the compositor
// places every window (Wayland), only the size is kept.
class TOuterFrameKeeper : public QObject, public QAbstractNativeEventFilter {
 public:
  // Keeps the outer frame of `window`, which owns the keeper, at `position`
  // with `outerSize`.
  TOuterFrameKeeper(QWidget& window, QPoint position, QSize outerSize);
  // The same with the outer size the window wants within the decoration
  // `frame`: a window may need more room for what the decoration shows.
  TOuterFrameKeeper(QWidget& window, QPoint position,
                    std::function<QSize(const QMarginsF& frame)> outerSize);
  // Keeps the outer frame of `window`, at the window's own size, centred over
  // the outer frame of `owner`; it is centred again when the window changes
  // its own size.
  TOuterFrameKeeper(QWidget& window, const QWidget& owner);
  ~TOuterFrameKeeper() override;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Follow(QEvent::Type news);
  // Where the outer frame belongs when the decoration is `frame`.
  QRect WantedFrame(const QMarginsF& frame) const;
  static QRect KeptOnScreen(QRect outer, const QWidget& owner);
  // Whether the window, now framed by `frame`, still stands where it was fitted.
  bool StandsWhereFitted(const QMarginsF& frame) const;
  void Fit(const QMarginsF& frame);

  QWidget& Window;
  const QPoint Position;
  const std::function<QSize(const QMarginsF& frame)> OuterSize;
  const QWidget* const Owner = nullptr;
  bool Fitted = false;
  QMarginsF FittedFrame;
  QRect FittedOuter;
  QRect FittedClient;
  // The client area as the fit before the last one put it.
  QRect EarlierFittedClient;
  // The client area's corner as fitted, to the device pixel.
  QPointF FittedPlace;
  // Where the client area stood when the window was last hidden, its corner
  // to the device pixel, until it is shown again.
  struct Stand {
    QPointF place;
    QSize size;
  };
  std::optional<Stand> StandWhenHidden;
};
