/*
 * Estimates the outer width a title needs by adding the room taken beside it to its own width.
 */
#include "title_bar.h"

#include <algorithm>
#include <cmath>

namespace WindowSystem {

int TitleBarButtons(bool minimiseAllowed, bool maximiseAllowed) {
  constexpr int MenuAndClose = 2;
  return MenuAndClose + (minimiseAllowed ? 1 : 0) + (maximiseAllowed ? 1 : 0);
}

int WidthShowingTitle(TTitleBarKind kind, int titleWidth, const QMarginsF& frame, int buttons) {
  if (kind == TTitleBarKind::QtOwn) {
    constexpr int QtButtons = 80;
    constexpr int Gap = 8;
    // The room is taken on both sides because the title is centred: a title of 200 needs 2 * 88 +
    // 200 = 376.
    return 2 * (QtButtons + Gap) + titleWidth;
  }
  constexpr qreal ButtonShareOfBar = 0.85;
  const qreal bar = frame.top() - std::min({frame.left(), frame.right(), frame.bottom()});
  if (bar <= 0 || buttons == 0) return 0;
  const qreal button = ButtonShareOfBar * bar;
  qreal besideTitle = 0;
  if (kind == TTitleBarKind::BetweenButtons) {
    constexpr qreal Margin = 8;
    besideTitle = frame.left() + frame.right() + buttons * button + 2 * Margin;
  } else {
    // The title, centred on the whole bar, clears the wider side.
    constexpr qreal Gap = 5;
    // One button is counted on the other side. With side and bottom edges of 1, a top of 37 and 4
    // buttons, a button takes 30.6 and this side 92.8, so 196 is added to the title.
    const qreal widerSide = std::max(frame.left(), frame.right()) + (buttons - 1) * button;
    besideTitle = 2 * (widerSide + Gap);
  }
  return static_cast<int>(std::ceil(besideTitle)) + titleWidth;
}

}  // namespace WindowSystem
