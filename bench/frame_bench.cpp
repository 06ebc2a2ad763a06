// Frame benchmark: drives the real main window through levels 0 to 4 and the
// fixed views, times the reference per-cube drawing and the batched drawing in
// the same run, and compares their pictures in both display modes.
#include <GL/gl.h>

#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "cube_list.h"
#include "gui_harness.h"

namespace {

constexpr int MaxLevel = 4;
// Fewer reference frames where one takes most of a second.
constexpr int ReferenceFramesPerView[MaxLevel + 1] = {15, 15, 15, 7, 3};
constexpr int BatchedFramesPerView = 15;
// Channel tolerance of the picture comparison: colours are computed the same
// way on both paths, so only rasterisation differences remain.
constexpr int ColorTolerance = 2;

// Memory probes that gave no reading; the run then ends with status 1.
int FailedMemoryProbes = 0;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct TTimedFrame {
  double Milliseconds;
  TFrameReport Report;
};

// One frame drawn and presented the way a repaint request does it; the clock
// stops once the renderer has finished.
TTimedFrame TimedFrame(TFrmGL& form) {
  QElapsedTimer timer;
  timer.start();
  const TFrameReport report = form.SceneView()->PaintNow();
  form.SceneView()->makeCurrent();
  glFinish();
  form.SceneView()->doneCurrent();
  return {static_cast<double>(timer.nsecsElapsed()) / 1e6, report};
}

struct TTimings {
  double Frame;    // whole frame, presenting included
  double Sorting;  // the batched drawing deciding what to send
};

// Medians over every view, `frames` frames per view, after one frame that
// takes up the pending zoom.
TTimings MedianMilliseconds(TFrmGL& form, TCubeDrawing drawing, int frames) {
  form.CubeDrawing = drawing;
  std::vector<double> frameTimes;
  std::vector<double> sortingTimes;
  for (const TSceneView& view : SceneViews) {
    SetSceneView(form, view);
    TimedFrame(form);
    for (int frame = 0; frame < frames; ++frame) {
      const TTimedFrame timed = TimedFrame(form);
      frameTimes.push_back(timed.Milliseconds);
      sortingTimes.push_back(timed.Report.DecidingMilliseconds);
    }
  }
  return {Median(frameTimes), Median(sortingTimes)};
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
    for (const TSceneView& view : SceneViews) PictureOf(form, TCubeDrawing::Batched, view);
  }
  NormalView = true;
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
    ++FailedMemoryProbes;
    return "failed";
  }
  char column[32];
  std::snprintf(column, sizeof column, "%.0f", megabytes);
  return column;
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
  if (arguments.size() == 3 && arguments[1] == "--peak-memory") {
    ShowLevelBatched(form, arguments[2].toInt());
    const std::optional<double> peak = PeakResidentMegabytes();
    if (!peak) {
      std::fprintf(stderr, "no VmHWM line in /proc/self/status\n");
      return 1;
    }
    std::printf("%.1f\n", *peak);
    return 0;
  }

  std::printf("%-5s %7s %13s %8s %8s %7s %8s %8s %10s %9s\n", "level", "cubes", "faces sent",
              "ref ms", "fast ms", "ratio", "sort ms", "vs lvl 0", "rebuild ms", "peak MB");
  std::vector<std::string> pictureRows;
  double levelZeroFrame = 0.0;
  for (int level = 0; level <= MaxLevel; ++level) {
    if (level == 0) {
      ResetCubes();
    } else {
      RefineCubes();
    }
    // What the command adds to the change of the list: preparing its drawing.
    QElapsedTimer preparing;
    preparing.start();
    form.PrepareCubeDrawing();
    const double rebuild = static_cast<double>(preparing.nsecsElapsed()) / 1e6;
    form.CubeDrawing = TCubeDrawing::Batched;
    SetSceneView(form, SceneViews[0]);
    const TFrameReport first = TimedFrame(form).Report;
    const int sent = first.RectanglesSent;

    const double reference =
        MedianMilliseconds(form, TCubeDrawing::Reference, ReferenceFramesPerView[level]).Frame;
    const TTimings batched = MedianMilliseconds(form, TCubeDrawing::Batched, BatchedFramesPerView);
    if (level == 0) levelZeroFrame = batched.Frame;
    std::printf("%-5d %7d %6d/%6d %8.1f %8.1f %7.1f %8.1f %8.1f %10.1f %9s\n", level, CubeCount,
                6 * CubeCount, sent, reference, batched.Frame, reference / batched.Frame,
                batched.Sorting, batched.Frame / levelZeroFrame, rebuild,
                PeakMegabytesShowing(level).c_str());
    std::fflush(stdout);

    for (bool filled : {true, false}) {
      NormalView = filled;
      for (const TSceneView& view : SceneViews) {
        const QImage expected = PictureOf(form, TCubeDrawing::Reference, view);
        const QImage actual = PictureOf(form, TCubeDrawing::Batched, view);
        char row[128];
        std::snprintf(row, sizeof row, "%-5d %-7s %-7s %6.3f%%", level, filled ? "filled" : "edges",
                      view.Name, 100.0 * DifferingPixelShare(expected, actual, ColorTolerance));
        pictureRows.push_back(row);
      }
    }
    NormalView = true;
  }

  std::printf(
      "\nfaces sent: reference / batched rectangles, base view; ms: median per frame; sort ms: "
      "the batched frame deciding what to send; vs lvl 0: batched frame over the level-0 one; "
      "peak MB: a fresh viewer showing that level in every view and mode\n");
  std::printf("\n%-5s %-7s %-7s %7s\n", "level", "mode", "view", "differ");
  for (const std::string& row : pictureRows) std::printf("%s\n", row.c_str());
  return FailedMemoryProbes == 0 ? 0 : 1;
}
