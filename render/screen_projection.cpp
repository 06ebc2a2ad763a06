/*
 * Multiplies the two matrices into one at construction, finds the eye in model space, and then
 * answers questions about points and boxes from that product. The queries change nothing: clip z
 * and w decide whether the near plane cuts, w alone serves as depth, and x and y over w give
 * window positions. A model-view matrix without an inverse leaves the product filled in but the
 * eye unset.
 */
#include "screen_projection.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using TColumn = std::array<double, 3>;

double Determinant(const TColumn& a, const TColumn& b, const TColumn& c) {
  return a[0] * (b[1] * c[2] - b[2] * c[1]) - b[0] * (a[1] * c[2] - a[2] * c[1]) +
         c[0] * (a[1] * b[2] - a[2] * b[1]);
}

}  // namespace

TScreenProjection::TScreenProjection(const TMatrix& modelView, const TMatrix& projection, int width,
                                     int height)
    : ViewportWidth(width), ViewportHeight(height) {
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 4; ++row) {
      double sum = 0.0;
      // Projection times model-view, so a point meets the model-view matrix first; summing in
      // double avoids adding float rounding.
      for (int k = 0; k < 4; ++k)
        sum += double{projection[k * 4 + row]} * modelView[column * 4 + k];
      ModelViewProjection[column * 4 + row] = sum;
    }

  // The eye is the point the model-view matrix takes to the origin: solve
  // A e = -t by Cramer's rule, A being the upper 3 x 3 and t the translation.
  const TColumn columns[3] = {{modelView[0], modelView[1], modelView[2]},
                              {modelView[4], modelView[5], modelView[6]},
                              {modelView[8], modelView[9], modelView[10]}};
  // A pure translation by (0, 0, -5) gives the target (0, 0, 5) and determinant 1, so the eye is
  // (0, 0, 5).
  const TColumn target = {-modelView[12], -modelView[13], -modelView[14]};
  const double determinant = Determinant(columns[0], columns[1], columns[2]);
  if (!std::isfinite(determinant) || determinant == 0.0) return;
  EyeInModel[0] = static_cast<float>(Determinant(target, columns[1], columns[2]) / determinant);
  EyeInModel[1] = static_cast<float>(Determinant(columns[0], target, columns[2]) / determinant);
  EyeInModel[2] = static_cast<float>(Determinant(columns[0], columns[1], target) / determinant);
  // A tiny determinant passes the test above yet can give quotients too large for a float.
  EyeFound =
      std::isfinite(EyeInModel[0]) && std::isfinite(EyeInModel[1]) && std::isfinite(EyeInModel[2]);
}

bool TScreenProjection::NearPlaneCuts(const TVertex& low, const TVertex& high) const {
  for (int corner = 0; corner < 8; ++corner) {
    const TVertex point = BoxCorner(low, high, corner);
    const auto& m = ModelViewProjection;
    const double z = m[2] * point[0] + m[6] * point[1] + m[10] * point[2] + m[14];
    const double w = m[3] * point[0] + m[7] * point[1] + m[11] * point[2] + m[15];
    // Both tests are needed: z = 5, w = -1 passes the first though it lies behind the eye. Written
    // negated, they also count NaN as cut.
    if (!(z >= -w) || !(w > 0.0)) return true;
  }
  return false;
}

TScreenProjection::TWindowPoint TScreenProjection::Project(const TVertex& point) const {
  const auto& m = ModelViewProjection;
  const double x = m[0] * point[0] + m[4] * point[1] + m[8] * point[2] + m[12];
  const double y = m[1] * point[0] + m[5] * point[1] + m[9] * point[2] + m[13];
  const double w = m[3] * point[0] + m[7] * point[1] + m[11] * point[2] + m[15];
  return FromClip({x, y, 0.0, w});
}

double TScreenProjection::UnitsPerPixelAt(double depth) const {
  // A row of the projected model-view matrix stretches model units by its
  // length, whatever the rotation; half the viewport spans one unit of it.
  const auto& m = ModelViewProjection;
  const double across = std::hypot(m[0], m[4], m[8]) * ViewportWidth / 2;
  const double up = std::hypot(m[1], m[5], m[9]) * ViewportHeight / 2;
  // The larger scale gives the finer answer: with both rows of length 1 in an 800 x 600 viewport,
  // depth 4 gives 4 / 400 = 0.01.
  return depth / std::max(across, up);
}

double TScreenProjection::FarthestDepth(const TVertex& low, const TVertex& high) const {
  double farthest = -std::numeric_limits<double>::infinity();
  for (int corner = 0; corner < 8; ++corner) {
    const TVertex point = BoxCorner(low, high, corner);
    const auto& m = ModelViewProjection;
    // w is affine in the point, so its maximum over the box is at a corner.
    farthest = std::max(farthest, m[3] * point[0] + m[7] * point[1] + m[11] * point[2] + m[15]);
  }
  return farthest;
}
