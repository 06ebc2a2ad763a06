// Frame benchmark: drives the real main window through levels 0 to 4 and many
// views (the fixed ones, zoomed in until the near plane cuts the sponge, zoomed
// out, seeded random orientations), times the batched drawing in every view
// and the reference per-cube drawing in the base view in the same run, times
// an empty frame in a plain window as the floor, counts the rectangles each
// view sends against those it really shows, and compares the pictures of both
// drawings in every view and both display modes.
//
// For profiling, `--frames LEVEL VIEW FRAMES` only draws frames of one view,
// `--shown LEVEL VIEW FRAMES` only has the renderer draw what one view shows,
// and `--rebuilds ROUNDS` only times preparing the largest sponge's drawing.
#include <GL/gl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QOpenGLContext>
#include <QProcess>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "cube_list.h"
#include "gui_harness.h"
#include "visible_rectangles.h"

namespace {

constexpr int MaxLevel = 4;
// Fewer reference frames where one takes most of a second.
constexpr int ReferenceFramesPerView[MaxLevel + 1] = {15, 15, 15, 7, 3};
constexpr int BatchedFramesPerView = 9;
constexpr int FloorFrames = 60;
// One press of the zoom keys.
constexpr long double ZoomStep = 1.01L;
constexpr int RandomViews = 20;
constexpr unsigned RandomViewSeed = 20261215;
// Channel tolerance of the picture comparison: colours are computed the same
// way on both paths, so only rasterisation differences remain.
constexpr int ColorTolerance = 2;

// Measurements that gave no reading; the run then ends with status 1.
int FailedMeasurements = 0;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double Mean(const std::vector<double>& values) {
  return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

struct TTimedFrame {
  double Milliseconds;
  TFrameReport Report;
};

// One frame drawn and presented the way a repaint request does it; the clock
// stops once the renderer has finished.
TTimedFrame TimedFrame(TFrmGL& form, TCubeDrawing drawing = TCubeDrawing::Batched) {
  QElapsedTimer timer;
  timer.start();
  const TFrameReport report = form.SceneView()->PaintNow(drawing);
  form.SceneView()->makeCurrent();
  glFinish();
  form.SceneView()->doneCurrent();
  return {static_cast<double>(timer.nsecsElapsed()) / 1e6, report};
}

// One frame drawn into the window's buffer and finished by the renderer, but
// not presented: the CPU and GL share.
double DrawingMilliseconds(TFrmGL& form) {
  form.SceneView()->makeCurrent();
  QElapsedTimer timer;
  timer.start();
  form.PaintScene(TCubeDrawing::Batched);
  glFinish();
  const double milliseconds = static_cast<double>(timer.nsecsElapsed()) / 1e6;
  form.SceneView()->doneCurrent();
  return milliseconds;
}

struct TBenchView {
  std::string Name;  // one word, for the summary line
  TSceneView View;
};

// Every view the benchmark goes through: the fixed ones, zoomed in from the
// base view by 30, 60 and 120 presses of the zoom-in key (the near plane cuts
// the sponge from about 30 on), zoomed out by 60 presses, and seeded random
// orientations.
std::vector<TBenchView> BenchViews() {
  std::vector<TBenchView> views;
  for (const TSceneView& view : SceneViews) views.push_back({view.Name, view});
  for (int presses : {30, 60, 120})
    views.push_back({"in" + std::to_string(presses),
                     {"", 0.0f, {0.0f, 1.0f, 0.0f}, std::pow(ZoomStep, presses)}});
  views.push_back({"out60", {"", 0.0f, {0.0f, 1.0f, 0.0f}, std::pow(ZoomStep, -60)}});
  std::mt19937 random(RandomViewSeed);
  std::normal_distribution<float> component;
  std::uniform_real_distribution<float> degrees(0.0f, 360.0f);
  for (int i = 1; i <= RandomViews; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "random%02d", i);
    const float angle = degrees(random);
    views.push_back(
        {name, {"", angle, {component(random), component(random), component(random)}, 1.0L}});
  }
  return views;
}

// Clearing and presenting an empty frame of `size` device pixels in a plain
// window with its own context: what any frame costs at the least. Median;
// none when the window or its context cannot be made.
std::optional<double> FloorMilliseconds(QSize size) {
  QWindow window;
  window.setSurfaceType(QSurface::OpenGLSurface);
  window.setFormat(QSurfaceFormat::defaultFormat());
  window.resize(size / window.devicePixelRatio());
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return std::nullopt;
  QOpenGLContext context;
  context.setFormat(window.requestedFormat());
  if (!context.create()) return std::nullopt;
  std::vector<double> times;
  for (int frame = 0; frame <= FloorFrames; ++frame) {
    QElapsedTimer timer;
    timer.start();
    context.makeCurrent(&window);
    glClearColor(0.4f, 0.7f, 0.9f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    context.swapBuffers(&window);
    glFinish();
    // The first frame sets the surface up.
    if (frame > 0) times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  context.doneCurrent();
  return Median(times);
}

struct TLevelTimings {
  double Frame;       // median over every frame of every view, presenting included
  double WorstFrame;  // the slowest view's median
  std::string WorstView;
  double Deciding;  // median time a frame spends deciding what to send
  double Drawing;   // median frame without presenting
};

// The batched drawing, `frames` frames per view after one that takes up the
// pending zoom.
TLevelTimings BatchedMilliseconds(TFrmGL& form, const std::vector<TBenchView>& views, int frames) {
  TLevelTimings timings{0.0, -1.0, "", 0.0, 0.0};
  std::vector<double> frameTimes;
  std::vector<double> decidingTimes;
  std::vector<double> drawingTimes;
  for (const TBenchView& view : views) {
    SetSceneView(form, view.View);
    TimedFrame(form);
    std::vector<double> viewTimes;
    for (int frame = 0; frame < frames; ++frame) {
      const TTimedFrame timed = TimedFrame(form);
      viewTimes.push_back(timed.Milliseconds);
      decidingTimes.push_back(timed.Report.DecidingMilliseconds);
      drawingTimes.push_back(DrawingMilliseconds(form));
    }
    frameTimes.insert(frameTimes.end(), viewTimes.begin(), viewTimes.end());
    const double viewMedian = Median(viewTimes);
    if (viewMedian > timings.WorstFrame) {
      timings.WorstFrame = viewMedian;
      timings.WorstView = view.Name;
    }
  }
  timings.Frame = Median(frameTimes);
  timings.Deciding = Median(decidingTimes);
  timings.Drawing = Median(drawingTimes);
  return timings;
}

// The reference drawing in the base view, median.
double ReferenceMilliseconds(TFrmGL& form, int frames) {
  SetSceneView(form, SceneViews[0]);
  TimedFrame(form, TCubeDrawing::Reference);
  std::vector<double> times;
  for (int frame = 0; frame < frames; ++frame)
    times.push_back(TimedFrame(form, TCubeDrawing::Reference).Milliseconds);
  return Median(times);
}

// Peak resident memory of this process so far, in MB; none when the system
// does not tell.
std::optional<double> PeakResidentMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return std::nullopt;
}

// The viewer as a person runs it, with the sponge at `level` shown in every
// view and both display modes, never drawn one cube at a time.
void ShowLevelBatched(TFrmGL& form, int level) {
  BuildSponge(form, level);
  for (bool filled : {true, false}) {
    NormalView = filled;
    for (const TBenchView& view : BenchViews()) PictureOf(form, TCubeDrawing::Batched, view.View);
  }
  NormalView = true;
}

// The largest share of pixels that differ between the two drawings over every
// view, in the current display mode, and the view it is in.
std::pair<double, std::string> WorstDifference(TFrmGL& form, const std::vector<TBenchView>& views) {
  std::pair<double, std::string> worst{-1.0, ""};
  for (const TBenchView& view : views) {
    const QImage expected = PictureOf(form, TCubeDrawing::Reference, view.View);
    const QImage actual = PictureOf(form, TCubeDrawing::Batched, view.View);
    const double share = DifferingPixelShare(expected, actual, ColorTolerance);
    if (share > worst.first) worst = {share, view.Name};
  }
  return worst;
}

// Peak memory of a fresh copy of this program that only shows `level`, as the
// column shows it: "failed" when the copy did not run through or gave no
// reading, with the reason on standard error.
std::string PeakMegabytesShowing(int level) {
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QCoreApplication::applicationFilePath(), {"--peak-memory", QString::number(level)});
  const bool ranThrough = child.waitForFinished(-1) && child.exitStatus() == QProcess::NormalExit &&
                          child.exitCode() == 0;
  bool isNumber = false;
  const double megabytes = child.readAllStandardOutput().trimmed().toDouble(&isNumber);
  if (!ranThrough || !isNumber) {
    std::fprintf(stderr, "memory probe at level %d failed: %s, exit code %d\n", level,
                 qPrintable(child.errorString()), child.exitCode());
    ++FailedMeasurements;
    return "failed";
  }
  char column[32];
  std::snprintf(column, sizeof column, "%.0f", megabytes);
  return column;
}

struct TRectangleCount {
  int Sent = 0;
  int Visible = 0;
  std::string View;
  // A view that shows nothing (from inside the one cube) counts as showing one.
  double Ratio() const { return static_cast<double>(Sent) / std::max(Visible, 1); }
};
struct TLevelRectangles {
  TRectangleCount Base;
  TRectangleCount Worst;  // the view with the most sent for each one shown
  // Drawing only what each view shows, with nothing decided: the median over
  // the views, and the slowest view.
  double ShownOnly = 0.0;
  double WorstShownOnly = -1.0;
  std::string WorstShownOnlyView;
};

// The counter builds its own batches from the cube list, as the window does.
void PrepareCounter(TVisibleRectangleCounter& counter) {
  std::vector<float> xs(CubeCount);
  std::vector<float> ys(CubeCount);
  std::vector<float> zs(CubeCount);
  for (int i = 0; i < CubeCount; ++i) {
    xs[i] = CubeCentres[i + 1].x;
    ys[i] = CubeCentres[i + 1].y;
    zs[i] = CubeCentres[i + 1].z;
  }
  counter.Prepare({xs, ys, zs, CubeEdge, CubeListVersion});
}

// In every view, the rectangles the batched frame sends and those it really
// shows, counted by the benchmark alone from a picture of rectangle numbers,
// and the time the renderer alone needs to draw those it shows.
TLevelRectangles CountRectangles(TFrmGL& form, const std::vector<TBenchView>& views,
                                 TVisibleRectangleCounter& counter) {
  TLevelRectangles counts;
  counts.Worst.Sent = -1;
  std::vector<double> shownOnly;
  for (const TBenchView& view : views) {
    SetSceneView(form, view.View);
    TRectangleCount count{TimedFrame(form).Report.RectanglesSent, 0, view.Name};
    form.SceneView()->makeCurrent();
    count.Visible = counter.CountInCurrentView();
    std::vector<double> frames;
    for (int frame = 0; frame < BatchedFramesPerView; ++frame)
      frames.push_back(counter.ShownOnlyMilliseconds());
    shownOnly.push_back(Median(frames));
    form.SceneView()->doneCurrent();
    if (view.Name == SceneViews[0].Name) counts.Base = count;
    if (counts.Worst.Sent < 0 || count.Ratio() > counts.Worst.Ratio()) counts.Worst = count;
    if (shownOnly.back() > counts.WorstShownOnly) {
      counts.WorstShownOnly = shownOnly.back();
      counts.WorstShownOnlyView = view.Name;
    }
  }
  counts.ShownOnly = Median(shownOnly);
  return counts;
}

// A drag as a person makes it: the mouse pressed in the base view and moved
// DragSteps times by DragPixels, each move turning the view a little from the
// last (a degree a pixel) before the frame is drawn. The sequence is gone
// through DragPasses times, and each step's median counts, so that no frame
// draws the view of the frame before it.
constexpr int DragSteps = 40;
constexpr int DragPasses = 5;
constexpr int DragPixels[2] = {3, 1};

struct TDragTimings {
  double Frame = 0.0;        // median over every frame of every pass
  double WorstFrame = -1.0;  // the slowest step's median
  int WorstStep = 0;
  // The renderer alone in each step's view, as in TLevelRectangles.
  double ShownOnly = 0.0;
  double WorstShownOnly = -1.0;
  int WorstShownOnlyStep = 0;
};

// Calls `atStep` after each move of one drag from the base view.
template <typename AtStep>
void Drag(TFrmGL& form, AtStep atStep) {
  SetSceneView(form, SceneViews[0]);
  TimedFrame(form);
  int x = form.SceneView()->ClientWidth() / 4;
  int y = form.SceneView()->ClientHeight() / 4;
  form.FormMouseDown(x, y);
  for (int step = 0; step < DragSteps; ++step) {
    x += DragPixels[0];
    y += DragPixels[1];
    form.FormMouseMove(x, y);
    atStep(step);
  }
  form.FormMouseUp();
}

TDragTimings DragMilliseconds(TFrmGL& form, TVisibleRectangleCounter& counter) {
  TDragTimings timings;
  std::vector<std::vector<double>> stepTimes(DragSteps);
  std::vector<double> frameTimes;
  for (int pass = 0; pass < DragPasses; ++pass)
    Drag(form, [&](int step) {
      stepTimes[step].push_back(TimedFrame(form).Milliseconds);
      frameTimes.push_back(stepTimes[step].back());
    });
  for (int step = 0; step < DragSteps; ++step) {
    const double stepMedian = Median(stepTimes[step]);
    if (stepMedian > timings.WorstFrame) {
      timings.WorstFrame = stepMedian;
      timings.WorstStep = step + 1;
    }
  }
  timings.Frame = Median(frameTimes);
  std::vector<double> shownOnly;
  Drag(form, [&](int step) {
    TimedFrame(form);
    form.SceneView()->makeCurrent();
    counter.CountInCurrentView();
    std::vector<double> frames;
    for (int frame = 0; frame < DragPasses; ++frame)
      frames.push_back(counter.ShownOnlyMilliseconds());
    form.SceneView()->doneCurrent();
    shownOnly.push_back(Median(frames));
    if (shownOnly.back() > timings.WorstShownOnly) {
      timings.WorstShownOnly = shownOnly.back();
      timings.WorstShownOnlyStep = step + 1;
    }
  });
  timings.ShownOnly = Median(shownOnly);
  return timings;
}

std::string RectangleRow(int level, const TLevelRectangles& counts) {
  char row[160];
  std::snprintf(row, sizeof row, "%-5d %6d/%6d %6.2f %6d/%6d %6.2f %-10s %6.1f %6.1f %s", level,
                counts.Base.Sent, counts.Base.Visible, counts.Base.Ratio(), counts.Worst.Sent,
                counts.Worst.Visible, counts.Worst.Ratio(), counts.Worst.View.c_str(),
                counts.ShownOnly, counts.WorstShownOnly, counts.WorstShownOnlyView.c_str());
  return row;
}

// The largest share of differing pixels, in each display mode, as table rows.
std::vector<std::string> PictureRows(TFrmGL& form, const std::vector<TBenchView>& views,
                                     int level) {
  std::vector<std::string> rows;
  for (bool filled : {true, false}) {
    NormalView = filled;
    const auto [share, view] = WorstDifference(form, views);
    char row[128];
    std::snprintf(row, sizeof row, "%-5d %-7s %7.3f%% %s", level, filled ? "filled" : "edges",
                  100.0 * share, view.c_str());
    rows.push_back(row);
  }
  NormalView = true;
  return rows;
}

// The main window showing the sponge at `level` in every view and both modes,
// as a fresh viewer does; prints its peak memory in MB.
int ProbePeakMemory(TFrmGL& form, int level) {
  ShowLevelBatched(form, level);
  const std::optional<double> peak = PeakResidentMegabytes();
  if (!peak) {
    std::fprintf(stderr, "no VmHWM line in /proc/self/status\n");
    return 1;
  }
  std::printf("%.1f\n", *peak);
  return 0;
}

// Times the empty frame and prints the run's first line; 0 when it failed.
double MeasureFloor(TFrmGL& form, const std::vector<TBenchView>& views) {
  const QSize size(form.SceneView()->ClientWidth(), form.SceneView()->ClientHeight());
  const std::optional<double> floor = FloorMilliseconds(size);
  if (!floor) {
    std::fprintf(stderr, "the empty frame could not be drawn: no window or context\n");
    ++FailedMeasurements;
  }
  std::printf("%zu views (random ones from seed %u); floor: %.1f ms for an empty %dx%d frame\n\n",
              views.size(), RandomViewSeed, floor.value_or(0.0), size.width(), size.height());
  return floor.value_or(0.0);
}

struct TPreparing {
  double Milliseconds;
  long PageFaults;
};

// Preparing the drawing of the window's cube list, as a command that changed
// it does, with the page faults that took.
TPreparing TimedPreparing(TFrmGL& form) {
  rusage before{};
  rusage after{};
  getrusage(RUSAGE_SELF, &before);
  QElapsedTimer preparing;
  preparing.start();
  form.PrepareCubeDrawing();
  const double milliseconds = static_cast<double>(preparing.nsecsElapsed()) / 1e6;
  getrusage(RUSAGE_SELF, &after);
  return {milliseconds, after.ru_minflt - before.ru_minflt};
}

struct TLevelResult {
  double Rebuild;  // preparing the drawing after the command changed the list
  int BaseSent;
  double Reference;
  TLevelTimings Batched;
};

// Makes the sponge of `level` from the one before and times its frames.
TLevelResult MeasureLevel(TFrmGL& form, int level, const std::vector<TBenchView>& views) {
  if (level == 0) {
    ResetCubes();
  } else {
    RefineCubes();
  }
  TLevelResult result{};
  // What the command adds to the change of the list: preparing its drawing.
  result.Rebuild = TimedPreparing(form).Milliseconds;
  SetSceneView(form, SceneViews[0]);
  result.BaseSent = TimedFrame(form).Report.RectanglesSent;
  result.Reference = ReferenceMilliseconds(form, ReferenceFramesPerView[level]);
  result.Batched = BatchedMilliseconds(form, views, BatchedFramesPerView);
  return result;
}

void PrintTimingRow(int level, const TLevelResult& result, double levelZeroFrame) {
  const TLevelTimings& batched = result.Batched;
  std::printf("%-5d %7d %6d/%6d %8.1f %8.1f %8.1f %-9s %7.1f %9.1f %8.1f %8.1f %10.1f %8s\n", level,
              CubeCount, 6 * CubeCount, result.BaseSent, result.Reference, batched.Frame,
              batched.WorstFrame, batched.WorstView.c_str(), result.Reference / batched.WorstFrame,
              batched.Deciding, batched.Drawing, batched.Frame / levelZeroFrame, result.Rebuild,
              PeakMegabytesShowing(level).c_str());
  std::fflush(stdout);
}

void PrintTables(const std::vector<std::string>& rectangleRows,
                 const std::vector<std::string>& pictureRows) {
  std::printf(
      "\nfaces sent: reference / batched rectangles, base view; ref ms: reference, base view; "
      "fast ms: batched, median over every view; worst ms, view: the slowest view's median; "
      "ratio: ref ms over worst ms; decide ms: deciding what to send; draw ms: the frame without "
      "presenting; vs lvl 0: fast ms over level 0's; peak MB: a fresh viewer showing that level "
      "in every view and mode; sent/vis: rectangles the frame sends / those a picture of "
      "rectangle numbers shows (at least 1), base view and the view with the largest ratio; "
      "shown ms: clearing and drawing only what the view shows, with nothing decided (what "
      "the renderer alone needs; compare draw ms), median over the views, and the slowest view\n");
  std::printf("\n%-5s %13s %6s %13s %6s %-10s %6s %6s %s\n", "level", "base sent/vis", "ratio",
              "worst sent/vis", "ratio", "worst view", "shown", "worst", "shown view");
  for (const std::string& row : rectangleRows) std::printf("%s\n", row.c_str());
  std::printf("\n%-5s %-7s %8s %s\n", "level", "mode", "differ", "worst view");
  for (const std::string& row : pictureRows) std::printf("%s\n", row.c_str());
  std::printf("\n");
}

void PrintDrag(const TDragTimings& drag) {
  std::printf(
      "drag at level %d: %d moves of %d and %d pixels from the base view, %d times over; "
      "frame median %.1f ms, worst step %.1f ms (move %d); shown median %.1f ms, worst %.1f ms "
      "(move %d); frame over shown: median %.2f, worst %.2f\n\n",
      MaxLevel, DragSteps, DragPixels[0], DragPixels[1], DragPasses, drag.Frame, drag.WorstFrame,
      drag.WorstStep, drag.ShownOnly, drag.WorstShownOnly, drag.WorstShownOnlyStep,
      drag.Frame / drag.ShownOnly, drag.WorstFrame / drag.WorstShownOnly);
}

void PrintSummary(const TLevelResult& largest, double levelZero, double floor,
                  const TLevelRectangles& largestRectangles, const TDragTimings& drag) {
  const TLevelTimings& batched = largest.Batched;
  std::printf(
      "summary: level4_worst_ms=%.1f level4_worst_view=%s level0_ms=%.1f floor_ms=%.1f "
      "reference_level4_ms=%.1f level4_median_ms=%.1f sent_over_visible=%.2f "
      "level4_median_over_shown=%.2f level4_worst_over_shown=%.2f drag_median_ms=%.1f "
      "drag_worst_ms=%.1f drag_median_over_shown=%.2f drag_worst_over_shown=%.2f "
      "reference_over_median=%.1f reference_over_worst=%.1f\n",
      batched.WorstFrame, batched.WorstView.c_str(), levelZero, floor, largest.Reference,
      batched.Frame, largestRectangles.Worst.Ratio(), batched.Frame / largestRectangles.ShownOnly,
      batched.WorstFrame / largestRectangles.WorstShownOnly, drag.Frame, drag.WorstFrame,
      drag.Frame / drag.ShownOnly, drag.WorstFrame / drag.WorstShownOnly,
      largest.Reference / batched.Frame, largest.Reference / batched.WorstFrame);
}

// For profiling: `rounds` times, builds the sponge of level 3, refines it to
// level 4 and times preparing its drawing, with the page faults that took.
int RepeatRebuilds(TFrmGL& form, int rounds) {
  for (int round = 0; round < rounds; ++round) {
    BuildSponge(form, MaxLevel - 1);
    RefineCubes();
    const TPreparing preparing = TimedPreparing(form);
    std::printf("rebuild_ms=%.1f page_faults=%ld\n", preparing.Milliseconds, preparing.PageFaults);
  }
  return 0;
}

// The view named `viewName` for a profiling run of `frames` frames; nullptr,
// said on standard error, when there is no such view or no frame to draw.
const TBenchView* ProfiledView(const std::vector<TBenchView>& views, const std::string& viewName,
                               int frames) {
  const auto view = std::find_if(views.begin(), views.end(), [&](const TBenchView& candidate) {
    return candidate.Name == viewName;
  });
  if (view == views.end() || frames <= 0) {
    std::fprintf(stderr, "no view named %s, or no frames\n", viewName.c_str());
    return nullptr;
  }
  return &*view;
}

// Milliseconds the threads of this process have spent on a processor so far:
// the viewer's own (the main thread), and the renderer's drawing threads
// together. Read from the scheduler's account of each thread.
struct TThreadTimes {
  double Viewer = 0.0;
  double Drawing = 0.0;
};
TThreadTimes ThreadTimes() {
  TThreadTimes times;
  const std::string self = std::to_string(getpid());
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream schedstat(task.path() / "schedstat");
    std::ifstream comm(task.path() / "comm");
    double nanoseconds = 0.0;
    std::string name;
    if (!(schedstat >> nanoseconds) || !std::getline(comm, name)) continue;
    if (task.path().filename() == self) {
      times.Viewer += nanoseconds / 1e6;
    } else if (name.rfind("llvmpipe", 0) == 0) {
      times.Drawing += nanoseconds / 1e6;
    }
  }
  return times;
}

// For profiling: `frames` batched frames of the sponge of `level` in the view
// named `viewName`; prints the medians and the least times, and per frame the
// mean time and the processor time of the viewer's thread and of the
// renderer's drawing threads: what each is left waiting is the frame less it.
int RepeatFrames(TFrmGL& form, int level, const std::vector<TBenchView>& views,
                 const std::string& viewName, int frames) {
  const TBenchView* const view = ProfiledView(views, viewName, frames);
  if (view == nullptr) return 2;
  BuildSponge(form, level);
  SetSceneView(form, view->View);
  std::vector<double> deciding;
  std::vector<double> drawn;
  std::vector<double> handing;
  std::vector<double> firstPart;
  // The first frame takes up the pending zoom and readies the renderer.
  TimedFrame(form);
  const TThreadTimes before = ThreadTimes();
  for (int frame = 0; frame < frames; ++frame) {
    const TTimedFrame timed = TimedFrame(form);
    deciding.push_back(timed.Report.DecidingMilliseconds);
    drawn.push_back(timed.Milliseconds);
    handing.push_back(timed.Report.HandingOverMilliseconds);
    firstPart.push_back(timed.Report.FirstPartMilliseconds);
  }
  const TThreadTimes after = ThreadTimes();
  std::printf(
      "deciding_ms=%.2f frame_ms=%.2f least_deciding_ms=%.2f least_frame_ms=%.2f "
      "handing_over_ms=%.2f first_part_ms=%.2f mean_frame_ms=%.2f viewer_cpu_ms=%.2f "
      "drawing_cpu_ms=%.2f\n",
      Median(deciding), Median(drawn), *std::min_element(deciding.begin(), deciding.end()),
      *std::min_element(drawn.begin(), drawn.end()), Median(handing), Median(firstPart),
      Mean(drawn), (after.Viewer - before.Viewer) / frames,
      (after.Drawing - before.Drawing) / frames);
  return 0;
}

// For profiling: `frames` frames of the renderer alone drawing what the view
// named `viewName` of the sponge of `level` shows; prints their median, and
// per frame the mean and the processor time of the threads as RepeatFrames.
int RepeatShownOnly(TFrmGL& form, int level, const std::vector<TBenchView>& views,
                    const std::string& viewName, int frames) {
  const TBenchView* const view = ProfiledView(views, viewName, frames);
  if (view == nullptr) return 2;
  BuildSponge(form, level);
  SetSceneView(form, view->View);
  TimedFrame(form);
  TVisibleRectangleCounter counter;
  PrepareCounter(counter);
  form.SceneView()->makeCurrent();
  counter.CountInCurrentView();
  std::vector<double> times;
  const TThreadTimes before = ThreadTimes();
  for (int frame = 0; frame < frames; ++frame) times.push_back(counter.ShownOnlyMilliseconds());
  const TThreadTimes after = ThreadTimes();
  form.SceneView()->doneCurrent();
  std::printf(
      "shown_ms=%.2f least_shown_ms=%.2f mean_shown_ms=%.2f viewer_cpu_ms=%.2f "
      "drawing_cpu_ms=%.2f\n",
      Median(times), *std::min_element(times.begin(), times.end()), Mean(times),
      (after.Viewer - before.Viewer) / frames, (after.Drawing - before.Drawing) / frames);
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  PrepareGraphics();
  QApplication application(argc, argv);
  std::unique_ptr<TFrmGL> window(new TFrmGL);
  window->show();
  if (!QTest::qWaitForWindowExposed(window.get())) return 1;
  TFrmGL& form = *window;

  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() == 3 && arguments[1] == "--peak-memory")
    return ProbePeakMemory(form, arguments[2].toInt());

  const std::vector<TBenchView> views = BenchViews();
  if (arguments.size() == 3 && arguments[1] == "--rebuilds")
    return RepeatRebuilds(form, arguments[2].toInt());
  if (arguments.size() == 5 && arguments[1] == "--frames")
    return RepeatFrames(form, arguments[2].toInt(), views, arguments[3].toStdString(),
                        arguments[4].toInt());
  if (arguments.size() == 5 && arguments[1] == "--shown")
    return RepeatShownOnly(form, arguments[2].toInt(), views, arguments[3].toStdString(),
                           arguments[4].toInt());
  const double floor = MeasureFloor(form, views);
  std::printf("%-5s %7s %13s %8s %8s %8s %-9s %7s %9s %8s %8s %10s %8s\n", "level", "cubes",
              "faces sent", "ref ms", "fast ms", "worst ms", "view", "ratio", "decide ms",
              "draw ms", "vs lvl 0", "rebuild ms", "peak MB");
  auto counter = std::make_unique<TVisibleRectangleCounter>();
  std::vector<std::string> rectangleRows;
  std::vector<std::string> pictureRows;
  double levelZeroFrame = 0.0;
  TLevelResult largest{};
  TLevelRectangles largestRectangles;
  TDragTimings drag;
  for (int level = 0; level <= MaxLevel; ++level) {
    const TLevelResult result = MeasureLevel(form, level, views);
    if (level == 0) levelZeroFrame = result.Batched.Frame;
    PrintTimingRow(level, result, levelZeroFrame);
    PrepareCounter(*counter);
    const TLevelRectangles rectangles = CountRectangles(form, views, *counter);
    rectangleRows.push_back(RectangleRow(level, rectangles));
    for (const std::string& row : PictureRows(form, views, level)) pictureRows.push_back(row);
    if (level == MaxLevel) {
      largest = result;
      largestRectangles = rectangles;
      drag = DragMilliseconds(form, *counter);
    }
  }
  PrintTables(rectangleRows, pictureRows);
  PrintDrag(drag);
  PrintSummary(largest, levelZeroFrame, floor, largestRectangles, drag);
  return FailedMeasurements == 0 ? 0 : 1;
}
