#pragma once

#include <QAbstractNativeEventFilter>
#include <QEvent>
#include <QObject>
#include <functional>

#include "frame_fit.h"

class QWidget;

namespace WindowSystem {

// Carries out a TFrameFit for one top-level window, which owns the keeper:
// tells the fit what Qt and the window system say of the window and asks Qt,
// and the X server where Qt cannot, for the fits it wants. The decoration is
// read from the server only when the window is shown or hidden and when the
// manager announces a change; paints, moves and resizes use what was read.
class TFrameKeeper : public QObject, public QAbstractNativeEventFilter {
 public:
  // `decoration` reads what decorates the window now.
  TFrameKeeper(QWidget& window, TFrameFit::TWantedFrame wanted, TFrameFit::TSize size,
               std::function<TDecoration()> decoration);
  ~TFrameKeeper() override;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Follow(TWindowNews news);
  TWindowStand StandNow() const;
  void Apply(const TFit& fit);

  QWidget& Window;
  TFrameFit Fit;
  const std::function<TDecoration()> ReadDecoration;
  // What decorates the window, as last read.
  TDecoration Decoration;
};

}  // namespace WindowSystem
