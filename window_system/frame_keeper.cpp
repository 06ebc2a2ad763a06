#include "frame_keeper.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <utility>

#include "window_system.h"
#include "x11_manager.h"

namespace WindowSystem {

TFrameKeeper::TFrameKeeper(QWidget& window, TFrameFit::TWantedFrame wanted, TFrameFit::TSize size,
                           std::function<TDecoration()> decoration)
    : QObject(&window),
      Window(window),
      Fit(std::move(wanted), size, ProgramPlacesWindows()),
      ReadDecoration(std::move(decoration)) {
  window.installEventFilter(this);
  QCoreApplication::instance()->installNativeEventFilter(this);
  // Long enough for a manager on a loaded machine to answer, short enough not
  // to be noticed.
  constexpr int AnswerMilliseconds = 500;
  ShowDeadline.setSingleShot(true);
  ShowDeadline.setInterval(AnswerMilliseconds);
  connect(&ShowDeadline, &QTimer::timeout, this, [this] {
    AwaitingFrame = false;
    AwaitingRelease = false;
    ShowIfReady();
  });
}

TFrameKeeper::~TFrameKeeper() { QCoreApplication::instance()->removeNativeEventFilter(this); }

// The manager publishing a new frame moves and resizes nothing, so Qt sends
// the window no event for it; it is followed here. The frame is read at once,
// so that the moves, paints and activations that come with the manager's
// framing meet it; the fit itself waits for Qt's own handling of the event.
bool TFrameKeeper::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (X11::IsFrameChange(eventType, message, Window)) {
    Decoration = ReadDecoration();
    AwaitingFrame = false;
    QTimer::singleShot(0, this, [this] {
      Follow(TWindowNews::FrameChanged);
      ShowIfReady();
    });
  } else if (AwaitingRelease && X11::IsReleaseNews(eventType, message, Window)) {
    AwaitingRelease = !X11::Released(Window);
    QTimer::singleShot(0, this, &TFrameKeeper::ShowIfReady);
  }
  return false;
}

void TFrameKeeper::ShowWhenReady(std::function<void()> show) {
  if (Window.isVisible() || PendingShow) return;
  PendingShow = std::move(show);
  // Asking for the frame makes the window on the server. A window never
  // resized takes the size its contents want only as it is shown; made before
  // that, it would be made at Qt's default size, and a manager may report that
  // size back after the show, late, so that it is fitted for a size it never
  // has. It takes its size first, as showing it would make it.
  if (!Window.testAttribute(Qt::WA_Resized)) Window.adjustSize();
  AwaitingFrame = !Fit.Fitted() && X11::AskFrame(Window);
  AwaitingRelease = Fit.ComesBack() && !X11::Released(Window);
  ShowDeadline.start();
  ShowIfReady();
}

void TFrameKeeper::ShowIfReady() {
  if (!PendingShow || AwaitingFrame || AwaitingRelease) return;
  ShowDeadline.stop();
  std::exchange(PendingShow, nullptr)();
}

bool TFrameKeeper::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &Window) return false;
  switch (event->type()) {
    case QEvent::Show:
      // Sent before the window is mapped.
      if (const std::optional<TFit> stand = Fit.ShownAgain()) {
        // Placing it sends moves and resizes at once, which must meet what
        // decorates the window now, not what did when it was hidden.
        Decoration = ReadDecoration();
        Apply(*stand);
      }
      Follow(TWindowNews::Shown);
      break;
    case QEvent::Hide:
      Decoration = ReadDecoration();
      Fit.Hidden(StandNow());
      break;
    case QEvent::Move:
      Follow(TWindowNews::Moved);
      break;
    case QEvent::Resize:
      Follow(TWindowNews::Resized);
      break;
    // Where the program draws the frame itself, it is known only once painted
    // or activated.
    case QEvent::Paint:
      Follow(TWindowNews::Painted);
      break;
    case QEvent::WindowActivate:
      Follow(TWindowNews::Activated);
      break;
    default:
      break;
  }
  return false;
}

void TFrameKeeper::Follow(TWindowNews news) {
  // On X the server's decoration changes only with the news of it; Qt's own
  // idea of the frame, on Wayland, costs nothing to ask.
  if (news == TWindowNews::Shown || news == TWindowNews::FrameChanged || !X11::Connected())
    Decoration = ReadDecoration();
  if (const std::optional<TFit> fit = Fit.Follow(news, StandNow())) Apply(*fit);
}

TWindowStand TFrameKeeper::StandNow() const {
  return {Window.isVisible(), Window.geometry(), Decoration};
}

void TFrameKeeper::Apply(const TFit& fit) {
  if (ProgramPlacesWindows()) {
    Window.setGeometry(fit.Client);
    X11::PlaceOnServer(Window, fit.Corner);
  } else {
    Window.resize(fit.Client.size());
  }
}

}  // namespace WindowSystem
