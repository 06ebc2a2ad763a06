#pragma once

#include <QMarginsF>

// How wide a window must be for a title bar to show its whole title, over
// plain values: the title's width, the frame, what the bar shows beside it.
// In device-independent pixels.
namespace WindowSystem {

// Where a title bar puts a title that is too long for the middle of the bar.
enum class TTitleBarKind {
  // Qt's own, drawn by the program on Wayland: three buttons at the right,
  // whatever the window's flags, the title centred on the whole bar.
  QtOwn,
  // Most managers on X: the title centred on the whole bar, shortened (or
  // shown only as "…") once it would reach the buttons.
  CentredOnBar,
  // KWin: a title that does not fit in the middle moves into the room between
  // the buttons, with a margin on either side of it.
  BetweenButtons,
};

// How many buttons a manager's title bar shows beside the title on X: a
// window-menu button (or the window's icon) and a close button always, and
// one each for minimising and maximising where it allows them
// (_NET_WM_ALLOWED_ACTIONS).
int TitleBarButtons(bool minimiseAllowed, bool maximiseAllowed);

// The outer width at which a title bar of `kind` shows a title `titleWidth`
// wide (in the bold font managers draw titles in) whole; 0 where the bar says
// too little to tell (no bar above the frame's border, no buttons known).
// `frame` is the decoration as published: its top holds the bar above a
// border as wide as the frame's narrowest side. Each of the `buttons` takes,
// with its spacing, about 0.85 of the bar's height. Qt's own bar needs no
// frame: its buttons take 80 pixels.
int WidthShowingTitle(TTitleBarKind kind, int titleWidth, const QMarginsF& frame, int buttons);

}  // namespace WindowSystem
