#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Keeps a top-level window's outer frame, window-manager decoration included,
// at its place from its first show on. Window managers report their frame at
// different times, some before the window is mapped, many only afterwards, so
// the window is fitted again whenever the reported frame changes, as long as
// it still stands where the last fit put it: once the user has moved or
// resized it, the place is theirs. Where the compositor places every window
// (Wayland), only the size is kept.
class TOuterFrameKeeper : public QObject {
 public:
  // Keeps the outer frame of `window`, which owns the keeper, at `position`
  // with `outerSize`.
  TOuterFrameKeeper(QWidget& window, QPoint position, QSize outerSize);
  // Keeps the outer frame of `window`, at the window's own size, centred over
  // the outer frame of `owner`; it is centred again when the window changes
  // its own size.
  TOuterFrameKeeper(QWidget& window, const QWidget& owner);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Decoration widths on each side; null while the manager has reported none.
  QMargins FrameMargins() const;
  // Where the outer frame belongs when the decoration is `frame`.
  QRect WantedFrame(const QMargins& frame) const;
  bool StandsWhereFitted() const;
  void Fit(const QMargins& frame);

  QWidget& Window;
  const QPoint Position;
  const QSize OuterSize;
  const QWidget* const Owner = nullptr;
  bool Fitted = false;
  QMargins FittedFrame;
  QRect FittedOuter;
};
