#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "window_system.h"

namespace WindowSystem {

namespace {

// Longest wait for the compositor's answer to the last frame. Once a frame
// has gone unanswered for Qt's frame timeout, Qt delivers no update request
// until the window draws again, which it does not here: the wait then ends
// at this limit.
constexpr int AnswerWaitMilliseconds = 500;

// Qt's Wayland client delivers a window's update request only while none of
// its frames awaits the compositor's answer, or right after the answer, from
// the handler it queues then. That handler may run late, after the window
// has drawn a new frame; but once the window draws no more, that can happen
// once only, so the second request delivered is always one delivered with no
// frame on its way. Ends `loop` there, the requests kept from the window.
class TFrameAnswerWatch : public QObject {
 public:
  TFrameAnswerWatch(QWindow& window, QEventLoop& loop) : Window(window), Loop(loop) {
    window.installEventFilter(this);
    window.requestUpdate();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != &Window || event->type() != QEvent::UpdateRequest) return false;
    if (++Delivered == 2)
      Loop.quit();
    else
      Window.requestUpdate();
    return true;
  }

 private:
  QWindow& Window;
  QEventLoop& Loop;
  int Delivered = 0;
};

}  // namespace

void HideBetweenFrames(QWidget& window, const std::function<void()>& hide) {
  QWindow* const handle = window.windowHandle();
  if (!OnWayland() || handle == nullptr || !window.isVisible()) {
    hide();
    return;
  }
  const QPointer<QWidget> alive(&window);
  const bool updatesEnabled = window.updatesEnabled();
  // A frame drawn now would start a new wait for an answer.
  window.setUpdatesEnabled(false);
  {
    QEventLoop loop;
    const TFrameAnswerWatch watch(*handle, loop);
    QTimer::singleShot(AnswerWaitMilliseconds, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  }
  if (alive.isNull()) return;
  hide();
  window.setUpdatesEnabled(updatesEnabled);
}

}  // namespace WindowSystem
