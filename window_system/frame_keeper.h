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
// Where the window must wait for the manager before it maps (its frame asked
// for, or its letting go of a window hidden a moment ago), the answer comes
// as an X event through the native event filter, and a timer covers a
// manager that never answers; nothing sleeps or polls.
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
  // Waits, without blocking, until `answered` holds or the manager has been
  // given long enough to answer.
  void AwaitManager(const std::function<bool()>& answered);
  TWindowStand StandNow() const;
  void Apply(const TFit& fit);

  QWidget& Window;
  TFrameFit Fit;
  const std::function<TDecoration()> ReadDecoration;
  // What decorates the window, as last read.
  TDecoration Decoration;
  // Looks whether what AwaitManager waits for has come; set while it waits.
  std::function<void()> AwaitedNews;
};

}  // namespace WindowSystem
