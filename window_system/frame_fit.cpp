#include "frame_fit.h"

#include <utility>

#include "frame_geometry.h"

namespace WindowSystem {

TFrameFit::TFrameFit(TWantedFrame wanted, TSize size, bool programPlacesWindows)
    : Wanted(std::move(wanted)), Size(size), ProgramPlacesWindows(programPlacesWindows) {}

std::optional<TFit> TFrameFit::Follow(TWindowNews news, const TWindowStand& now) {
  if (!now.Visible) return std::nullopt;
  const QMarginsF& frame = now.Decoration.Frame;
  if (!HasFit) return Fit(now.Decoration, now.Client.size());
  // Null margins after a decorated fit only mean that the manager has not yet
  // published the frame of a window shown again. The same frame may want
  // another size once the manager tells what it shows in it.
  const bool wantsOtherSize =
      Size == TSize::Kept && Wanted(now.Decoration, now.Client.size()).size() != FittedOuter.size();
  if ((frame != FittedFrame || wantsOtherSize) && !frame.isNull() && StandsWhereFitted(now))
    return Fit(now.Decoration, now.Client.size());
  // A centred window that grows to fit its contents after the show would
  // otherwise hang off-centre.
  if (Size == TSize::WindowsOwn && news == TWindowNews::Resized &&
      now.Client.size() != LastFit.Client.size())
    return Fit({frame.isNull() ? FittedFrame : frame, now.Decoration.TitleBarButtons,
                now.Decoration.TitleBar},
               now.Client.size());
  return std::nullopt;
}

void TFrameFit::Hidden(const TWindowStand& now) {
  if (!HasFit) return;
  StandWhenHidden =
      StandsWhereFitted(now) ? LastFit : TFit{now.Client, QPointF(now.Client.topLeft())};
}

std::optional<TFit> TFrameFit::ShownAgain() {
  if (!ProgramPlacesWindows || !StandWhenHidden) return std::nullopt;
  const TFit stand = *std::exchange(StandWhenHidden, std::nullopt);
  return TFit{QRect(stand.Corner.toPoint(), stand.Client.size()), stand.Corner};
}

// The client area is placed, not the frame: Qt would place a frame by its own
// idea of the decoration.
TFit TFrameFit::Fit(const TDecoration& decoration, QSize client) {
  FittedFrame = decoration.Frame;
  FittedOuter = Wanted(decoration, client);
  const QRectF inside = ClientInside(FittedOuter, decoration.Frame);
  EarlierFittedClient = HasFit ? LastFit.Client : inside.toRect();
  HasFit = true;
  LastFit = {inside.toRect(), inside.topLeft()};
  return LastFit;
}

bool TFrameFit::StandsWhereFitted(const TWindowStand& now) const {
  const QRect& client = now.Client;
  if (NearlyEqual(client.size(), EarlierFittedClient.size()) &&
      (!ProgramPlacesWindows || NearlyEqual(client.topLeft(), EarlierFittedClient.topLeft())))
    return true;
  if (!NearlyEqual(client.size(), LastFit.Client.size())) return false;
  // Where the compositor places windows, their place says nothing of the user.
  if (!ProgramPlacesWindows) return true;
  const QMarginsF& frame = now.Decoration.Frame;
  const QPoint frameCorner = client.topLeft() - QPointF(frame.left(), frame.top()).toPoint();
  return NearlyEqual(client.topLeft(), LastFit.Client.topLeft()) ||
         NearlyEqual(frameCorner, FittedOuter.topLeft());
}

}  // namespace WindowSystem
