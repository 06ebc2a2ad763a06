#pragma once

#include <QMarginsF>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <functional>
#include <optional>

#include "title_bar.h"

// Keeping a top-level window's outer frame, decoration included, where it
// belongs, as decisions over plain values: what the window system tells of
// the window goes in, the place and size to ask for come out. No window, no
// display; FrameKeeper feeds it from Qt and the X server.
//
// Managers publish the frame at different times: some before the window is
// mapped, when asked, many only afterwards, and some change it later (a title
// bar of 37 pixels, then of 35). So the window is fitted again whenever the
// frame changes, as long as it still stands where the last fit put it: once
// the user has moved or resized it, the place is theirs. Where the compositor
// places every window (Wayland), only the size is kept.
namespace WindowSystem {

// What has just happened to the window.
enum class TWindowNews { Shown, Moved, Resized, Painted, Activated, FrameChanged };

// What decorates the window: the frame as published (null while unknown),
// how many buttons the title bar shows beside the title (0 where unknown) and
// how the bar makes room for a long title.
struct TDecoration {
  QMarginsF Frame;
  int TitleBarButtons = 0;
  TTitleBarKind TitleBar = TTitleBarKind::CentredOnBar;
};

// How the window stands now, in device-independent pixels.
struct TWindowStand {
  bool Visible = false;
  // The client area as Qt has it, at whole pixels.
  QRect Client;
  TDecoration Decoration;
};

// A fit: the client area for Qt, at whole pixels, and its corner to the
// device pixel for the server (a frame with an odd number of device pixels on
// an edge puts it between two device-independent pixels). Where the compositor
// places windows only the size is to be asked for.
struct TFit {
  QRect Client;
  QPointF Corner;
};

class TFrameFit {
 public:
  // The outer frame the window belongs in when decorated by `decoration`,
  // with a client area of `client` size now.
  using TWantedFrame = std::function<QRect(const TDecoration& decoration, QSize client)>;
  // Whether the outer size is the fit's to keep, or the window's own (a box
  // that grows to fit its text is centred again at its new size).
  enum class TSize { Kept, WindowsOwn };

  TFrameFit(TWantedFrame wanted, TSize size, bool programPlacesWindows);

  // The fit to make after `news`, with the window standing as `now`; none
  // when the window stays as it is. The first news of a shown window always
  // fits it. A hidden window has no decoration, and its margins say nothing
  // about the next show: it is never fitted.
  std::optional<TFit> Follow(TWindowNews news, const TWindowStand& now);

  // The window has been hidden, standing as `now`. It is to come back where
  // it stood: where it was fitted, to the device pixel, or where the user put
  // it. Some managers leave a withdrawn window where its frame's corner was,
  // and would frame it a title bar higher when it maps; and a window hidden
  // before the manager carried out its last fit belongs where that fit put it.
  void Hidden(const TWindowStand& now);
  // The window is being shown again: where to put it back before it maps, if
  // it had been fitted and the program places windows.
  std::optional<TFit> ShownAgain();

  // True while the window, hidden, is to be put back where it stood when it
  // is shown again (ShownAgain).
  bool ComesBack() const { return ProgramPlacesWindows && StandWhenHidden.has_value(); }

  // True once the window has been fitted for the first time.
  bool Fitted() const { return HasFit; }

 private:
  TFit Fit(const TDecoration& decoration, QSize client);
  // Whether the window, standing as `now`, is where a fit put it: managers
  // place the decoration differently (some keep the client area where it was
  // asked for and put the frame around it, others put the frame there), and a
  // manager may tell where it put the window for one fit after the next fit
  // was asked for.
  bool StandsWhereFitted(const TWindowStand& now) const;

  const TWantedFrame Wanted;
  const TSize Size;
  const bool ProgramPlacesWindows;
  bool HasFit = false;
  QMarginsF FittedFrame;
  QRect FittedOuter;
  TFit LastFit;
  // The client area as the fit before the last one put it.
  QRect EarlierFittedClient;
  std::optional<TFit> StandWhenHidden;
};

}  // namespace WindowSystem
