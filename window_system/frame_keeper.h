#pragma once

#include <QAbstractNativeEventFilter>
#include <QEvent>
#include <QObject>
#include <QTimer>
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
  Q_OBJECT

 public:
  // `decoration` reads what decorates the window now.
  TFrameKeeper(QWidget& window, TFrameFit::TWantedFrame wanted, TFrameFit::TSize size,
               std::function<TDecoration()> decoration);
  ~TFrameKeeper() override;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  // Calls `show`, which shows the window, once the manager is ready for it:
  // has answered what frame it will give it, asked before its first show,
  // and has let go of it since it was last hidden. A manager that does not
  // answer within half a second is not waited for: the window maps with the
  // frame it will learn later.
  void ShowWhenReady(std::function<void()> show);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Follow(TWindowNews news);
  TWindowStand StandNow() const;
  void Apply(const TFit& fit);
  void ShowIfReady();

  QWidget& Window;
  TFrameFit Fit;
  const std::function<TDecoration()> ReadDecoration;
  // What decorates the window, as last read.
  TDecoration Decoration;
  // A show asked for, and what it waits for.
  std::function<void()> PendingShow;
  bool AwaitingFrame = false;
  bool AwaitingRelease = false;
  QTimer ShowDeadline;
};

}  // namespace WindowSystem
