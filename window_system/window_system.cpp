/*
 * Connects the program's windows to the frame fitting. Each call that keeps a frame supplies two
 * callbacks, one reading the window's decoration and one answering the outer frame wanted for it,
 * and hands them to a TFrameKeeper, which calls them again as news of the window arrives. The
 * window owns its keeper as a child object, and ShowWhenReady finds it there.
 */
#include "window_system.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "frame_geometry.h"
#include "frame_keeper.h"
#include "title_bar.h"
#include "x11_manager.h"

namespace WindowSystem {

namespace {

// Qt's own idea of the frame: on X a guess, on Wayland, where the program
// draws the decoration itself, the frame.
QMarginsF QtFrame(const QWidget& window) {
  const QRect outer = window.frameGeometry();
  const QRect client = window.geometry();
  // Right and bottom edges are inclusive in both rectangles, so their differences need no
  // correction.
  return PossibleFrame(QMarginsF(client.left() - outer.left(), client.top() - outer.top(),
                                 outer.right() - client.right(), outer.bottom() - client.bottom()),
                       window.size());
}

QMarginsF FrameOf(const QWidget& window) {
  return X11::Connected() ? X11::PublishedFrame(window) : QtFrame(window);
}

// Title bars draw the title in the program's font, bold.
int BoldTitleWidth(const QString& title) {
  QFont titleFont = QGuiApplication::font();
  titleFont.setBold(true);
  return QFontMetrics(titleFont).horizontalAdvance(title);
}

void Keep(QWidget& window, const QRect& outer, TFrameFit::TWantedFrame wanted,
          std::function<TDecoration()> decoration) {
  // Placed and sized before the keeper exists, so its event filter sees neither change. The
  // explicit size also keeps the keeper from adjusting the window to its contents before the first
  // show.
  window.move(outer.topLeft());
  window.resize(wanted(decoration(), outer.size()).size());
  new TFrameKeeper(window, std::move(wanted), TFrameFit::TSize::Kept, std::move(decoration));
}

}  // namespace

void KeepOuterFrame(QWidget& window, const QRect& outer) {
  Keep(
      window, outer, [outer](const TDecoration&, QSize) { return outer; },
      [&window] { return TDecoration{FrameOf(window)}; });
}

void KeepOuterFrameShowingTitle(QWidget& window, const QRect& outer) {
  const auto wanted = [&window, outer](const TDecoration& decoration, QSize) {
    // The title is read at each call, so a changed title counts from the next fit on.
    const int titleWidth = BoldTitleWidth(window.windowTitle());
    const int width = WidthShowingTitle(decoration.TitleBar, titleWidth, decoration.Frame,
                                        decoration.TitleBarButtons);
    // A height of 0 leaves the height alone, and a width of 0 leaves both: 300 by 200 with a
    // needed width of 376 gives 376 by 200.
    return QRect(outer.topLeft(), outer.size().expandedTo(QSize(width, 0)));
  };
  Keep(window, outer, wanted, [&window] {
    if (!ProgramPlacesWindows()) return TDecoration{QtFrame(window), 0, TTitleBarKind::QtOwn};
    return TDecoration{FrameOf(window), X11::TitleBarButtonsShown(window), X11::ManagerTitleBar()};
  });
}

void KeepCentredOver(QWidget& window, const QWidget& owner) {
  // The owner is held by reference and asked for its place at each fit, so it must live as long as
  // the keeper can still call this.
  const auto wanted = [&owner](const TDecoration& decoration, QSize client) {
    const QRect ownerOuter = QRectF(owner.geometry()).marginsAdded(FrameOf(owner)).toRect();
    const QScreen* screen = owner.screen();
    return CentredOver(ownerOuter, client.grownBy(decoration.Frame.toMargins()),
                       screen != nullptr ? screen->availableGeometry() : QRect());
  };
  new TFrameKeeper(window, wanted, TFrameFit::TSize::WindowsOwn,
                   [&window] { return TDecoration{FrameOf(window)}; });
}

void ShowWhenReady(QWidget& window, std::function<void()> show) {
  // Only direct children are searched, so the keeper of a window nested deeper is not taken for
  // this one's.
  auto* const keeper = window.findChild<TFrameKeeper*>(QString(), Qt::FindDirectChildrenOnly);
  if (keeper != nullptr && X11::Connected())
    keeper->ShowWhenReady(std::move(show));
  else
    show();
}

void GiveKeyboard(QWidget& window) {
  if (ProgramActivatesWindows()) window.activateWindow();
}

void GiveKeyboardBack(QWidget& window) {
  if (!ProgramActivatesWindows()) return;
  window.activateWindow();
  X11::NoteKeyboardOnServer(window);
}

bool IsWaylandPlatform(const QString& platform) {
  // The hyphen keeps out a name that merely begins with the same letters.
  return platform == "wayland" || platform.startsWith("wayland-");
}

bool OnWayland() { return IsWaylandPlatform(QGuiApplication::platformName()); }

bool ProgramPlacesWindows() { return !OnWayland(); }

bool ProgramActivatesWindows() { return !OnWayland(); }

bool BuffersTakeSizeWhenPresented() { return OnWayland(); }

}  // namespace WindowSystem
