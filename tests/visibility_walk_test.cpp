// The visibility walk against a picture of face numbers cast on the CPU, one
// ray through each pixel centre, over seeded random views of sponges of one to
// three refinements: from outside, and zoomed in until the near plane cuts
// cubes open or the eye stands inside the sponge. The window is small (100 x
// 75 pixels, rows longer than one word of the record) so that faces range from
// a fraction of a pixel to most of the window.
//
// Exact means: every rectangle with a face that the picture shows is sent, and
// a rectangle sent while none of its faces shows is one the walk could not
// rule out, because one of its faces turned to the eye comes within the
// frame's reach of a pixel centre that nothing in front of it covers firmly
// (more than the record's edge margin inside).
#include "visibility_walk.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "coverage_mask.h"
#include "cube_list_fixture.h"
#include "face_batches.h"
#include "face_rectangle_map.h"
#include "screen_projection.h"

namespace {

constexpr int Width = 100;
constexpr int Height = 75;
constexpr double NearDepth = 7.0;
constexpr double FarDepth = 10.0;
constexpr double EyeDistance = 9.0;
// The frame's reach for filled faces and for edges, in pixels.
constexpr double FaceReach = 0.0;
constexpr double EdgeReach = 0.5 + 1.0 / 16;
// The record counts a pixel covered only when its centre lies this far
// inside a face, and a face's reach stretches up to this factor along the
// diagonal.
constexpr double EdgeMargin = 1.0 / 256;
constexpr double Tolerance = 1e-3;

using TMatrix = TScreenProjection::TMatrix;
using TCell = TCubeListFixture::TCell;
using TPoint2 = std::array<double, 2>;
using TPoint3 = std::array<double, 3>;

// Column-major products and the matrices the view set-up makes.
TMatrix Multiply(const TMatrix& a, const TMatrix& b) {
  TMatrix product{};
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 4; ++row) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += a[k * 4 + row] * b[column * 4 + k];
      product[column * 4 + row] = sum;
    }
  return product;
}

TMatrix Rotation(double degrees, double x, double y, double z) {
  const double length = std::sqrt(x * x + y * y + z * z);
  x /= length;
  y /= length;
  z /= length;
  const double c = std::cos(degrees * std::numbers::pi / 180);
  const double s = std::sin(degrees * std::numbers::pi / 180);
  const double t = 1 - c;
  return {static_cast<float>(t * x * x + c),
          static_cast<float>(t * x * y + s * z),
          static_cast<float>(t * x * z - s * y),
          0.0f,
          static_cast<float>(t * x * y - s * z),
          static_cast<float>(t * y * y + c),
          static_cast<float>(t * y * z + s * x),
          0.0f,
          static_cast<float>(t * x * z + s * y),
          static_cast<float>(t * y * z - s * x),
          static_cast<float>(t * z * z + c),
          0.0f,
          0.0f,
          0.0f,
          0.0f,
          1.0f};
}

// A view as the frame sees it: tilted, turned about y and x, zoomed.
struct TView {
  TMatrix ModelView;
  TMatrix Projection;
};

TView MakeView(double aboutY, double aboutX, double zoom) {
  const double f = 1.0 / std::tan(9.0 * std::numbers::pi / 180);
  const double aspect = static_cast<double>(Width) / Height;
  TMatrix projection{};
  projection[0] = static_cast<float>(f / aspect);
  projection[5] = static_cast<float>(f);
  projection[10] = static_cast<float>((FarDepth + NearDepth) / (NearDepth - FarDepth));
  projection[11] = -1.0f;
  projection[14] = static_cast<float>(2 * FarDepth * NearDepth / (NearDepth - FarDepth));
  TMatrix translation = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  translation[14] = static_cast<float>(-EyeDistance);
  TMatrix scale{};
  scale[0] = scale[5] = scale[10] = static_cast<float>(zoom);
  scale[15] = 1.0f;
  TMatrix modelView = Multiply(translation, Rotation(30.0, 1, 0, 1));
  modelView = Multiply(modelView, Rotation(aboutY, 0, 1, 0));
  modelView = Multiply(modelView, Rotation(aboutX, 1, 0, 0));
  return {Multiply(modelView, scale), projection};
}

// The picture cast on the CPU: for each pixel, the depth of what is nearest
// at its centre and the rectangle holding that face (-1 for the
// background), and the depth behind which nothing lies firmly over it.
class TCastPicture {
 public:
  TCastPicture(const TCubeListFixture& fixture, const TFaceBatches& batches, const TView& view)
      : Batches(batches), Map(batches), View(view) {
    // The eye and the model's directions of eye space, from the upper 3 x 3
    // of the model-view matrix.
    const TMatrix& m = view.ModelView;
    double a[3][3];
    for (int row = 0; row < 3; ++row)
      for (int column = 0; column < 3; ++column) a[row][column] = m[column * 4 + row];
    const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                       a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                       a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    for (int row = 0; row < 3; ++row)
      for (int column = 0; column < 3; ++column) {
        const int r1 = (column + 1) % 3, r2 = (column + 2) % 3;
        const int c1 = (row + 1) % 3, c2 = (row + 2) % 3;
        Inverse[row][column] = (a[r1][c1] * a[r2][c2] - a[r1][c2] * a[r2][c1]) / det;
      }
    for (int axis = 0; axis < 3; ++axis)
      Eye[axis] = -(Inverse[axis][0] * m[12] + Inverse[axis][1] * m[13] + Inverse[axis][2] * m[14]);

    Depth.assign(Width * Height, Infinity);
    Owner.assign(Width * Height, -1);
    FirmDepth.assign(Width * Height, Infinity);
    FacesOf.resize(batches.Rectangles.size());
    for (const TCell& cell : fixture.Cells())
      for (int axis = 0; axis < 3; ++axis)
        for (int direction : {-1, 1}) CastFace(fixture, cell, axis, direction);
  }

  struct TFace {
    int Axis;
    int Direction;
    double Plane;  // coordinate along Axis
    TPoint3 Low;   // corner of the face's box
    TPoint3 High;
  };

  // Rectangles with a pixel in the picture.
  std::vector<bool> Shown() const {
    std::vector<bool> shown(Batches.Rectangles.size(), false);
    for (int owner : Owner)
      if (owner >= 0) shown[owner] = true;
    return shown;
  }

  // True when `rectangle` has a face turned to the eye on the plane across
  // `axis` at `plane`, looking along `direction`.
  bool TurnsFaceToEye(int rectangle, int axis, int direction, double plane) const {
    for (const TFace& face : FacesOf[rectangle])
      if (face.Axis == axis && face.Direction == direction && face.Plane == plane) return true;
    return false;
  }

  // True when a face of `rectangle` turned to the eye comes within `reach`
  // of a pixel centre over which nothing in front of the face lies firmly.
  bool MayShow(int rectangle, double reach) const {
    for (const TFace& face : FacesOf[rectangle])
      if (FaceMayShow(face, reach)) return true;
    return false;
  }

 private:
  static constexpr double Infinity = std::numeric_limits<double>::infinity();
  // The centre and eight points round it: a face that holds all of them
  // holds the centre more than the record's edge margin inside, however its
  // sides run.
  static constexpr int Samples = 9;

  TPoint2 SamplePoint(int x, int y, int sample) const {
    const double offset = sample == 0 ? 0.0 : EdgeMargin * 1.6;
    const double angle = sample * std::numbers::pi / 4;
    return {x + 0.5 + offset * std::cos(angle), y + 0.5 + offset * std::sin(angle)};
  }

  // The ray through window point `point`, in model coordinates: its
  // direction, scaled so that a step of 1 goes 1 deeper in eye space.
  TPoint3 RayDirection(const TPoint2& point) const {
    const TMatrix& p = View.Projection;
    const double eyeDirection[3] = {(2 * point[0] / Width - 1) / p[0],
                                    (2 * point[1] / Height - 1) / p[5], -1.0};
    TPoint3 direction{};
    for (int axis = 0; axis < 3; ++axis)
      for (int k = 0; k < 3; ++k) direction[axis] += Inverse[axis][k] * eyeDirection[k];
    return direction;
  }

  // The depth at which the ray through `point` meets the face's plane, and
  // whether it meets the face itself within the near and far planes.
  bool Hit(const TFace& face, const TPoint2& point, double& depth) const {
    const TPoint3 direction = RayDirection(point);
    depth = (face.Plane - Eye[face.Axis]) / direction[face.Axis];
    if (!std::isfinite(depth)) return false;
    for (int axis = 0; axis < 3; ++axis) {
      if (axis == face.Axis) continue;
      const double along = Eye[axis] + depth * direction[axis];
      if (along < face.Low[axis] || along > face.High[axis]) return false;
    }
    return depth >= NearDepth && depth <= FarDepth;
  }

  // Window points of the part of the face the near and far planes leave.
  std::vector<TPoint2> Outline(const TFace& face) const {
    const int u = (face.Axis + 1) % 3;
    const int v = (face.Axis + 2) % 3;
    std::vector<TPoint3> points(4);
    for (int i = 0; i < 4; ++i) {
      points[i][face.Axis] = face.Plane;
      points[i][u] = i == 1 || i == 2 ? face.High[u] : face.Low[u];
      points[i][v] = i >= 2 ? face.High[v] : face.Low[v];
    }
    const TMatrix& m = View.ModelView;
    const auto depthOf = [&](const TPoint3& point) {
      return -(m[2] * point[0] + m[6] * point[1] + m[10] * point[2] + m[14]);
    };
    for (const double sign : {1.0, -1.0}) {
      const double limit = sign > 0 ? NearDepth : FarDepth;
      std::vector<TPoint3> kept;
      for (std::size_t i = 0; i < points.size(); ++i) {
        const TPoint3& a = points[i];
        const TPoint3& b = points[(i + 1) % points.size()];
        const double atA = sign * (depthOf(a) - limit);
        const double atB = sign * (depthOf(b) - limit);
        if (atA >= 0) kept.push_back(a);
        if ((atA >= 0) != (atB >= 0)) {
          const double t = atA / (atA - atB);
          kept.push_back(
              {a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]), a[2] + t * (b[2] - a[2])});
        }
      }
      points = kept;
    }
    std::vector<TPoint2> window;
    const TMatrix& p = View.Projection;
    for (const TPoint3& point : points) {
      double eye[3];
      for (int row = 0; row < 3; ++row)
        eye[row] = m[row] * point[0] + m[4 + row] * point[1] + m[8 + row] * point[2] + m[12 + row];
      window.push_back(
          {(p[0] * eye[0] / -eye[2] + 1) / 2 * Width, (p[5] * eye[1] / -eye[2] + 1) / 2 * Height});
    }
    return window;
  }

  // The pixels of the window within `margin` of the rectangle around the
  // outline.
  struct TPixelBox {
    int FirstX, LastX, FirstY, LastY;
  };
  static TPixelBox PixelsAround(const std::vector<TPoint2>& outline, double margin) {
    double left = Width, right = 0, bottom = Height, top = 0;
    for (const TPoint2& point : outline) {
      left = std::min(left, point[0]);
      right = std::max(right, point[0]);
      bottom = std::min(bottom, point[1]);
      top = std::max(top, point[1]);
    }
    return {std::max(0, static_cast<int>(std::floor(left - margin))),
            std::min(Width - 1, static_cast<int>(std::ceil(right + margin))),
            std::max(0, static_cast<int>(std::floor(bottom - margin))),
            std::min(Height - 1, static_cast<int>(std::ceil(top + margin)))};
  }

  void CastFace(const TCubeListFixture& fixture, const TCell& cell, int axis, int direction) {
    const int line = cell[axis] + (direction > 0 ? 1 : 0);
    TFace face{axis, direction, Batches.GridLines[axis][line], {}, {}};
    for (int other = 0; other < 3; ++other) {
      face.Low[other] = Batches.GridLines[other][cell[other]];
      face.High[other] = Batches.GridLines[other][cell[other] + 1];
    }
    // Culled unless it turns its front to the eye.
    if (!(direction * (Eye[axis] - face.Plane) > 0)) return;
    TCell front = cell;
    front[axis] += direction;
    const bool open = !fixture.Filled(front);
    const TFaceBatches::TPlaneKind kind = TFaceBatches::PlaneKind(open ? direction : 0);
    const int owner = Map.At(axis, line, kind, cell[(axis + 1) % 3], cell[(axis + 2) % 3]);
    ASSERT_GE(owner, 0);
    FacesOf[owner].push_back(face);

    const std::vector<TPoint2> outline = Outline(face);
    if (outline.empty()) return;
    const TPixelBox box = PixelsAround(outline, 1.0);
    for (int y = box.FirstY; y <= box.LastY; ++y)
      for (int x = box.FirstX; x <= box.LastX; ++x) {
        double depth = 0.0;
        if (!Hit(face, SamplePoint(x, y, 0), depth)) continue;
        const int pixel = y * Width + x;
        if (depth < Depth[pixel]) {
          Depth[pixel] = depth;
          Owner[pixel] = owner;
        }
        bool firm = true;
        for (int sample = 1; sample < Samples && firm; ++sample) {
          double around = 0.0;
          firm = Hit(face, SamplePoint(x, y, sample), around);
        }
        if (firm && open) FirmDepth[pixel] = std::min(FirmDepth[pixel], depth);
      }
  }

  bool FaceMayShow(const TFace& face, double reach) const {
    const std::vector<TPoint2> outline = Outline(face);
    if (outline.size() < 3) return false;
    const double within = reach * std::sqrt(2.0) + Tolerance;
    const TPixelBox box = PixelsAround(outline, within + 1.0);
    for (int y = box.FirstY; y <= box.LastY; ++y)
      for (int x = box.FirstX; x <= box.LastX; ++x) {
        const TPoint2 centre = {x + 0.5, y + 0.5};
        if (Distance(outline, centre) > within) continue;
        // How deep the face's plane lies along the ray through the centre.
        const TPoint3 direction = RayDirection(centre);
        const double depth = (face.Plane - Eye[face.Axis]) / direction[face.Axis];
        if (!(depth > 0)) continue;
        // Nothing in front of the face holds the centre firmly.
        if (FirmDepth[y * Width + x] >= depth * (1 - 1e-6)) return true;
      }
    return false;
  }

  // From a point to a convex polygon, 0 inside.
  static double Distance(const std::vector<TPoint2>& polygon, const TPoint2& point) {
    double area = 0.0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
      const TPoint2& a = polygon[i];
      const TPoint2& b = polygon[(i + 1) % polygon.size()];
      area += a[0] * b[1] - b[0] * a[1];
    }
    bool inside = true;
    double nearest = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < polygon.size(); ++i) {
      const TPoint2& a = polygon[i];
      const TPoint2& b = polygon[(i + 1) % polygon.size()];
      const double dx = b[0] - a[0], dy = b[1] - a[1];
      const double cross = dx * (point[1] - a[1]) - dy * (point[0] - a[0]);
      if ((area > 0 ? cross : -cross) < 0) inside = false;
      const double length = dx * dx + dy * dy;
      const double t =
          length > 0
              ? std::clamp(((point[0] - a[0]) * dx + (point[1] - a[1]) * dy) / length, 0.0, 1.0)
              : 0.0;
      nearest = std::min(nearest, std::hypot(point[0] - a[0] - t * dx, point[1] - a[1] - t * dy));
    }
    return inside ? 0.0 : nearest;
  }

  const TFaceBatches& Batches;
  const TFaceRectangleMap Map;
  const TView View;
  double Inverse[3][3];
  TPoint3 Eye{};
  std::vector<double> Depth;
  std::vector<int> Owner;
  // Per pixel, the nearest face with no cube in front of it that holds the
  // centre more than the edge margin inside. A face between two cubes hides
  // what lies behind it, but the walk, which mostly does not offer such
  // faces, need not know that.
  std::vector<double> FirmDepth;
  std::vector<std::vector<TFace>> FacesOf;  // per rectangle, its faces turned to the eye
};

class TSentRectangles : public TVisibilityWalk::TListener {
 public:
  explicit TSentRectangles(std::size_t count) : Sent(count, false), Seen(count) {}
  void RectangleShows(std::int32_t rectangle,
                      const TVisibilityWalk::TShownRectangle& seen) override {
    EXPECT_FALSE(Sent[rectangle]) << "rectangle " << rectangle << " sent twice";
    Sent[rectangle] = true;
    Seen[rectangle] = seen;
  }
  std::vector<bool> Sent;
  // The plane and side the walk told for each rectangle sent.
  std::vector<TVisibilityWalk::TShownRectangle> Seen;
};

struct TWalkResult {
  std::vector<bool> Sent;
  int Shown = 0;
  int ShownButNotSent = 0;
  int SentButNotShown = 0;
  int SentBeyondMargin = 0;
  // Sent with a plane or side that is not one of its faces turned to the eye.
  int SentFacingWrongly = 0;
};

// `checkMargin`: whether to tell which rectangles sent while none of their
// faces shows lie beyond the margin.
TWalkResult Walk(const TCubeListFixture& fixture, const TFaceBatches& batches, const TView& view,
                 double reach, bool checkMargin) {
  const TScreenProjection projection(view.ModelView, view.Projection, Width, Height);
  EXPECT_TRUE(projection.HasEye());
  TVisibilityWalk walk;
  walk.Prepare(batches);
  TCoverageMask mask;
  mask.Clear(Width, Height);
  TSentRectangles sent(batches.Rectangles.size());
  walk.Run(batches,
           {.Projection = projection,
            .NearPlaneCuts = projection.NearPlaneCuts(batches.BoxMin, batches.BoxMax),
            .Reach = reach},
           mask, sent);

  const TCastPicture picture(fixture, batches, view);
  const std::vector<bool> shown = picture.Shown();
  TWalkResult result{sent.Sent};
  for (std::size_t rectangle = 0; rectangle < shown.size(); ++rectangle) {
    const TVisibilityWalk::TShownRectangle& seen = sent.Seen[rectangle];
    if (sent.Sent[rectangle] &&
        !picture.TurnsFaceToEye(static_cast<int>(rectangle), seen.Axis, seen.Direction,
                                batches.GridLines[seen.Axis][seen.Line]))
      ++result.SentFacingWrongly;
    result.Shown += shown[rectangle];
    if (shown[rectangle] && !sent.Sent[rectangle]) ++result.ShownButNotSent;
    if (!shown[rectangle] && sent.Sent[rectangle]) {
      ++result.SentButNotShown;
      if (checkMargin && !picture.MayShow(static_cast<int>(rectangle), reach)) {
        ++result.SentBeyondMargin;
      }
    }
  }
  return result;
}

struct TViewCase {
  int Level;
  double LeastZoom;  // zoomed in at random between these
  double MostZoom;
  int Views;
};

void PrintTo(const TViewCase& viewCase, std::ostream* out) {
  *out << "level " << viewCase.Level << ", " << viewCase.Views << " views zoomed "
       << viewCase.LeastZoom << " to " << viewCase.MostZoom;
}

class VisibilityWalk : public testing::TestWithParam<TViewCase> {};

// Each view offered twice, as the filled frame walks and as the edge frame
// does; the edge frame's wider reach can only send more.
TEST_P(VisibilityWalk, SendsExactlyWhatShows) {
  const TViewCase& viewCase = GetParam();
  const TCubeListFixture sponge = TCubeListFixture::Sponge(viewCase.Level);
  TFaceBatches batches;
  TFaceBatchBuilder().Build(sponge.Cubes(), batches);
  ASSERT_TRUE(batches.OnGrid);
  std::mt19937 random(20261216 + viewCase.Level * 100 + static_cast<int>(viewCase.MostZoom));
  std::uniform_real_distribution<double> angle(0.0, 360.0);
  std::uniform_real_distribution<double> zoom(viewCase.LeastZoom, viewCase.MostZoom);
  int cutOpen = 0;
  int sentButNotShown = 0;
  for (int view = 0; view < viewCase.Views; ++view) {
    const TView v = MakeView(angle(random), angle(random), zoom(random));
    const TScreenProjection projection(v.ModelView, v.Projection, Width, Height);
    cutOpen += projection.NearPlaneCuts(batches.BoxMin, batches.BoxMax);
    const TWalkResult filled = Walk(sponge, batches, v, FaceReach, true);
    ASSERT_GT(filled.Shown, 0) << "view " << view;
    ASSERT_EQ(filled.ShownButNotSent, 0) << "view " << view;
    EXPECT_EQ(filled.SentBeyondMargin, 0) << "view " << view;
    EXPECT_EQ(filled.SentFacingWrongly, 0) << "view " << view;
    sentButNotShown += filled.SentButNotShown;
    const TWalkResult edges = Walk(sponge, batches, v, EdgeReach, false);
    EXPECT_EQ(edges.SentFacingWrongly, 0) << "view " << view;
    for (std::size_t rectangle = 0; rectangle < filled.Sent.size(); ++rectangle)
      ASSERT_TRUE(!filled.Sent[rectangle] || edges.Sent[rectangle]) << "view " << view;
  }
  // The views named cut open are.
  if (viewCase.LeastZoom > 2.0) {
    EXPECT_EQ(cutOpen, viewCase.Views);
  } else {
    EXPECT_EQ(cutOpen, 0);
  }
  RecordProperty("SentButNotShown", sentButNotShown);
}

INSTANTIATE_TEST_SUITE_P(Views, VisibilityWalk,
                         testing::Values(TViewCase{1, 0.6, 1.2, 12}, TViewCase{1, 2.3, 5.0, 12},
                                         TViewCase{2, 0.6, 1.2, 10}, TViewCase{2, 2.3, 5.0, 10},
                                         TViewCase{3, 0.6, 1.2, 6}, TViewCase{3, 2.3, 5.0, 6}),
                         [](const testing::TestParamInfo<TViewCase>& param) {
                           return "Level" + std::to_string(param.param.Level) +
                                  (param.param.LeastZoom > 2.0 ? "CutOpen" : "Whole");
                         });

}  // namespace
