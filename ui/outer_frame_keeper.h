#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QSize>

class QWidget;

// Keeps a top-level window's outer frame, window-manager decoration included,
// at a given place and size from its first show on. Window managers report
// their frame at different times, some before the window is mapped, many only
// afterwards, so the window is fitted again whenever the reported frame
// changes, as long as it still stands where the last fit put it: once the user
// has moved or resized it, the place is theirs. Where the compositor places
// every window (Wayland), only the size is kept.
class OuterFrameKeeper : public QObject {
 public:
  // Watches `window`, which owns the keeper.
  OuterFrameKeeper(QWidget& window, QPoint position, QSize outerSize);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Decoration widths on each side; null while the manager has reported none.
  QMargins FrameMargins() const;
  bool StandsWhereFitted() const;
  void Fit(const QMargins& frame);

  QWidget& Window;
  const QPoint Position;
  const QSize OuterSize;
  bool Fitted = false;
  QMargins FittedFrame;
};
