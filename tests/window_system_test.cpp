// The window-system decisions on their own: no window, no display. Frames and
// places are the ones the GUI runs met under the managers, written out by hand.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "frame_fit.h"
#include "frame_geometry.h"
#include "title_bar.h"

using namespace WindowSystem;

namespace {

// The main window's outer frame.
const QRect MainOuter(37, 5, 948, 728);

// A frame of 4 pixels around a title bar of 37, as a manager publishes it.
const QMarginsF Bar37(4, 37, 4, 4);
const QMarginsF Bar35(4, 35, 4, 4);
// The client areas the main window is fitted to within them.
const QRect InBar37(41, 42, 940, 687);
const QRect InBar35(41, 40, 940, 689);

struct TStep {
  const char* what;
  TWindowNews news;
  QRect client;  // where the window stands as the news comes
  QMarginsF frame;
  std::optional<QRect> fitted;  // the client area asked for, if any
};

// Feeds `steps` to `fit` in turn and checks each answer.
void FollowAll(TFrameFit& fit, const std::vector<TStep>& steps) {
  for (const TStep& step : steps) {
    const std::optional<TFit> answer = fit.Follow(step.news, {true, step.client, {step.frame}});
    ASSERT_EQ(answer.has_value(), step.fitted.has_value()) << step.what;
    if (answer) {
      EXPECT_EQ(answer->Client, *step.fitted) << step.what;
    }
  }
}

TFrameFit KeptAt(const QRect& outer, bool programPlaces = true) {
  return TFrameFit([outer](const TDecoration&, QSize) { return outer; }, TFrameFit::TSize::Kept,
                   programPlaces);
}

}  // namespace

TEST(FrameFit, FollowsTheFrameAsTheManagerPublishesItAndChangesIt) {
  TFrameFit fit = KeptAt(MainOuter);
  FollowAll(fit, {
                     {"first show, frame unknown", TWindowNews::Shown, MainOuter, {}, MainOuter},
                     {"nothing new", TWindowNews::Painted, MainOuter, {}, std::nullopt},
                     {"framed with 37", TWindowNews::FrameChanged, MainOuter, Bar37, InBar37},
                     {"moved where fitted", TWindowNews::Moved, InBar37, Bar37, std::nullopt},
                     {"then with 35", TWindowNews::FrameChanged, InBar37, Bar35, InBar35},
                     {"painted", TWindowNews::Painted, InBar35, Bar35, std::nullopt},
                 });
}

// The manager tells where it put the window for the unframed fit after the
// fit for its frame was asked for: no move of the user's.
TEST(FrameFit, LateAnswerToAnEarlierFitIsNoMoveOfTheUsers) {
  TFrameFit fit = KeptAt(MainOuter);
  FollowAll(
      fit, {
               {"first show", TWindowNews::Shown, MainOuter, {}, MainOuter},
               {"framed with 37", TWindowNews::FrameChanged, MainOuter, Bar37, InBar37},
               {"late answer to the first fit", TWindowNews::Moved, MainOuter, Bar37, std::nullopt},
               {"frame changes meanwhile", TWindowNews::FrameChanged, MainOuter, Bar35, InBar35},
           });
}

TEST(FrameFit, PlaceMovedOrSizeChangedByTheUserIsTheirs) {
  const QRect moved(141, 142, 940, 687);
  const QRect resized(41, 42, 700, 500);
  for (const QRect& users : {moved, resized}) {
    TFrameFit fit = KeptAt(MainOuter);
    FollowAll(fit, {
                       {"first show", TWindowNews::Shown, MainOuter, {}, MainOuter},
                       {"framed", TWindowNews::FrameChanged, MainOuter, Bar37, InBar37},
                       {"the user's change", TWindowNews::Moved, users, Bar37, std::nullopt},
                       {"frame changes", TWindowNews::FrameChanged, users, Bar35, std::nullopt},
                   });
    fit.Hidden({true, users, {Bar35}});
    const std::optional<TFit> back = fit.ShownAgain();
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->Client, users);
    EXPECT_EQ(back->Corner, QPointF(users.topLeft()));
  }
}

// Shown again, a window comes back where its last fit put it, to the device
// pixel, also when it was hidden before the manager had carried that fit out.
TEST(FrameFit, ShownAgainComesBackWhereLastFitted) {
  const struct {
    const char* what;
    QRect standingWhenHidden;
  } cases[] = {
      {"hidden where fitted", InBar37},
      {"hidden before the manager carried out the fit", MainOuter},
  };
  for (const auto& c : cases) {
    TFrameFit fit = KeptAt(MainOuter);
    FollowAll(fit, {
                       {"first show", TWindowNews::Shown, MainOuter, {}, MainOuter},
                       {"framed", TWindowNews::FrameChanged, MainOuter, Bar37, InBar37},
                   });
    fit.Hidden({true, c.standingWhenHidden, {Bar37}});
    const std::optional<TFit> back = fit.ShownAgain();
    ASSERT_TRUE(back.has_value()) << c.what;
    EXPECT_EQ(back->Client, InBar37) << c.what;
    EXPECT_EQ(back->Corner, QPointF(41, 42)) << c.what;
    EXPECT_FALSE(fit.ShownAgain().has_value()) << c.what << ": only once";
  }
}

// Hidden, a window has no decoration: what Qt or the server then tell of it
// says nothing about the next show. Shown again before the manager has
// published its frame, it stays where it was put back.
TEST(FrameFit, HiddenWindowIsNeverFitted) {
  TFrameFit fit = KeptAt(MainOuter);
  FollowAll(fit, {
                     {"first show", TWindowNews::Shown, MainOuter, {}, MainOuter},
                     {"framed", TWindowNews::FrameChanged, MainOuter, Bar37, InBar37},
                 });
  EXPECT_FALSE(fit.Follow(TWindowNews::FrameChanged, {false, InBar37, {}}).has_value());
  fit.Hidden({true, InBar37, {Bar37}});
  ASSERT_TRUE(fit.ShownAgain().has_value());
  FollowAll(fit, {{"shown, frame not yet published", TWindowNews::Shown, InBar37, {}, std::nullopt},
                  {"published again", TWindowNews::FrameChanged, InBar37, Bar37, std::nullopt}});
}

// Where the compositor places windows (Wayland), only the size is kept and a
// place says nothing of the user.
TEST(FrameFit, CompositorPlacingWindowsLeavesOnlyTheSize) {
  const QMarginsF qtBar(0, 37, 0, 0);
  const QMarginsF qtBarTaller(0, 40, 0, 0);
  TFrameFit fit = KeptAt(MainOuter, false);
  FollowAll(fit,
            {
                {"first show", TWindowNews::Shown, QRect(0, 0, 948, 728), {}, MainOuter},
                {"placed by the compositor",
                 TWindowNews::Moved,
                 QRect(200, 100, 948, 728),
                 {},
                 std::nullopt},
                {"decoration drawn", TWindowNews::Painted, QRect(200, 100, 948, 728), qtBar,
                 QRect(37, 42, 948, 691)},
                {"placed again", TWindowNews::Moved, QRect(300, 50, 948, 691), qtBar, std::nullopt},
                {"decoration taller", TWindowNews::Activated, QRect(300, 50, 948, 691), qtBarTaller,
                 QRect(37, 45, 948, 688)},
            });
  fit.Hidden({true, QRect(300, 50, 948, 688), {qtBarTaller}});
  EXPECT_FALSE(fit.ShownAgain().has_value());
}

// A box centred over its owner grows to fit its text after the show: it is
// centred again at its own size.
TEST(FrameFit, CentredWindowFollowsItsOwnSize) {
  const QRect owner(37, 5, 948, 728);
  const QRect screen(0, 0, 1024, 768);
  TFrameFit fit(
      [&](const TDecoration& decoration, QSize client) {
        return CentredOver(owner, client.grownBy(decoration.Frame.toMargins()), screen);
      },
      TFrameFit::TSize::WindowsOwn, true);
  const QMarginsF frame(1, 20, 1, 1);
  FollowAll(fit,
            {
                {"shown, unframed",
                 TWindowNews::Shown,
                 QRect(0, 0, 200, 100),
                 {},
                 QRect(411, 319, 200, 100)},
                {"framed", TWindowNews::FrameChanged, QRect(411, 319, 200, 100), frame,
                 QRect(411, 328, 200, 100)},
                {"grown to its text", TWindowNews::Resized, QRect(411, 328, 300, 120), frame,
                 QRect(361, 318, 300, 120)},
                {"painted", TWindowNews::Painted, QRect(361, 318, 300, 120), frame, std::nullopt},
            });
}

TEST(CentredOver, CentresOnTheOwnerAndStaysOnTheScreen) {
  const QRect screen(0, 0, 1024, 768);
  const struct {
    const char* what;
    QRect owner;
    QSize size;
    QRect outer;
  } cases[] = {
      {"over the main window", QRect(37, 5, 948, 728), QSize(300, 120), QRect(361, 309, 300, 120)},
      {"owner reaching below the screen", QRect(-500, 600, 2000, 400), QSize(300, 120),
       QRect(350, 648, 300, 120)},
      {"owner left of the screen", QRect(-900, 100, 600, 400), QSize(300, 120),
       QRect(0, 240, 300, 120)},
      {"larger than the screen", QRect(0, 0, 1024, 768), QSize(1200, 900), QRect(0, 0, 1200, 900)},
  };
  for (const auto& c : cases) EXPECT_EQ(CentredOver(c.owner, c.size, screen), c.outer) << c.what;
  EXPECT_EQ(CentredOver(QRect(-900, 100, 600, 400), QSize(300, 120), QRect()),
            QRect(-749, 240, 300, 120));
}

// At scales 1.5 and 2 managers publish frames in device pixels, some edges
// odd: the client area's corner then falls between two device-independent
// pixels, and the server is told it to the device pixel so that the frame
// stands exactly where it belongs, as Qt's whole pixels could not.
TEST(FrameGeometry, FrameOfOddDevicePixelsStandsToTheDevicePixel) {
  const struct {
    const char* what;
    qreal ratio;
    int left, right, top, bottom;  // device pixels, as published
    QRect outer;                   // wanted, device-independent
    QPoint deviceCorner;           // the client area's corner on the server
    QRect qtClient;                // the client area Qt is asked for
  } cases[] = {
      {"dialog at 2, xfwm4's odd title bar", 2, 5, 5, 27, 5, QRect(496, 185, 141, 171),
       QPoint(997, 397), QRect(499, 199, 136, 155)},
      {"main window at 2, even edges", 2, 4, 4, 36, 4, QRect(37, 5, 948, 728), QPoint(78, 46),
       QRect(39, 23, 944, 708)},
      {"main window at 1.5, odd edges of whole pixels", 1.5, 3, 3, 33, 3, QRect(37, 5, 948, 728),
       QPoint(59, 41), QRect(39, 27, 944, 704)},
      {"dialog at 1.5, mutter's title bar", 1.5, 0, 0, 57, 0, QRect(496, 185, 141, 171),
       QPoint(744, 335), QRect(496, 223, 141, 133)},
  };
  for (const auto& c : cases) {
    const QMarginsF frame = FrameFromDevicePixels(c.left, c.right, c.top, c.bottom, c.ratio);
    const QRectF client = ClientInside(c.outer, frame);
    EXPECT_EQ(DevicePlace(client.topLeft(), c.ratio), c.deviceCorner) << c.what;
    EXPECT_EQ(client.toRect(), c.qtClient) << c.what;
    // The frame around the corner told to the server is the one wanted.
    EXPECT_EQ(c.deviceCorner - QPoint(c.left, c.top),
              DevicePlace(QPointF(c.outer.topLeft()), c.ratio))
        << c.what;
  }
}

TEST(FrameGeometry, ImpossibleFramesAreNoFrames) {
  const QSize client(100, 50);
  const struct {
    const char* what;
    QMarginsF frame;
    bool possible;
  } cases[] = {
      {"a manager's frame", QMarginsF(4, 37, 4, 4), true},
      {"negative, as Qt guesses while reparenting", QMarginsF(-100, -50, 0, 0), false},
      {"wider than the window", QMarginsF(60, 10, 60, 10), false},
      {"taller than the window", QMarginsF(1, 40, 1, 20), false},
      {"exactly as wide", QMarginsF(50, 0, 50, 0), true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(!PossibleFrame(c.frame, client).isNull(), c.possible) << c.what;
}

TEST(TitleBar, ButtonsBesideTheTitle) {
  EXPECT_EQ(TitleBarButtons(false, false), 2);
  EXPECT_EQ(TitleBarButtons(true, false), 3);
  EXPECT_EQ(TitleBarButtons(false, true), 3);
  EXPECT_EQ(TitleBarButtons(true, true), 4);
}

// The width at which a title 38 pixels wide, or 71, shows whole.
TEST(TitleBar, WidthShowingTheWholeTitle) {
  const struct {
    const char* what;
    TTitleBarKind kind;
    int titleWidth;
    QMarginsF frame;
    int buttons;
    int width;
  } cases[] = {
      // Bar 20 high above a border of 1: buttons of 17; the wider side holds
      // the border and three buttons, 52, and a gap of 5 either side.
      {"centred, icon and three buttons", TTitleBarKind::CentredOnBar, 38, QMarginsF(1, 21, 1, 1),
       4, 152},
      {"centred, icon and close", TTitleBarKind::CentredOnBar, 38, QMarginsF(1, 21, 1, 1), 2, 84},
      // Bar 30 high, no border: buttons of 25.5 and a margin of 8 either side.
      {"between buttons, too wide for 141", TTitleBarKind::BetweenButtons, 71,
       QMarginsF(0, 30, 0, 0), 3, 164},
      {"between buttons, narrow title", TTitleBarKind::BetweenButtons, 38, QMarginsF(0, 30, 0, 0),
       3, 131},
      {"Qt's own bar, whatever the frame", TTitleBarKind::QtOwn, 38, QMarginsF(), 0, 214},
      {"frame not yet known", TTitleBarKind::CentredOnBar, 38, QMarginsF(), 4, 0},
      {"buttons not yet known", TTitleBarKind::CentredOnBar, 38, QMarginsF(1, 21, 1, 1), 0, 0},
      {"no bar above the border", TTitleBarKind::CentredOnBar, 38, QMarginsF(2, 2, 2, 2), 4, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WidthShowingTitle(c.kind, c.titleWidth, c.frame, c.buttons), c.width) << c.what;
}

// The dialog is fitted again at a new width when the manager tells what its
// title bar shows, within the same frame.
TEST(FrameFit, SameFrameWantsMoreRoomOnceTheButtonsAreKnown) {
  const QRect designed(496, 185, 141, 171);
  TFrameFit fit(
      [&](const TDecoration& decoration, QSize) {
        const int width = WidthShowingTitle(decoration.TitleBar, 38, decoration.Frame,
                                            decoration.TitleBarButtons);
        return QRect(designed.topLeft(), designed.size().expandedTo(QSize(width, 0)));
      },
      TFrameFit::TSize::Kept, true);
  const QMarginsF frame(1, 21, 1, 1);
  const QRect narrow(497, 206, 139, 149);
  ASSERT_TRUE(fit.Follow(TWindowNews::Shown, {true, designed, {}}).has_value());
  const std::optional<TFit> framed =
      fit.Follow(TWindowNews::FrameChanged, {true, designed, {frame, 2}});
  ASSERT_TRUE(framed.has_value());
  EXPECT_EQ(framed->Client, narrow);
  const std::optional<TFit> wider =
      fit.Follow(TWindowNews::FrameChanged, {true, narrow, {frame, 4}});
  ASSERT_TRUE(wider.has_value());
  EXPECT_EQ(wider->Client, QRect(497, 206, 150, 149));
  EXPECT_FALSE(
      fit.Follow(TWindowNews::Painted, {true, QRect(497, 206, 150, 149), {frame, 4}}).has_value());
}
