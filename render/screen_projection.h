#pragma once

#include <array>
#include <cmath>

#include "vertex.h"

// Where points of the model land in the window, from the model-view and
// projection matrices and the viewport's size. Made once per frame from what
// the frame's context holds; knows nothing of OpenGL itself.
class TScreenProjection {
 public:
  // A 4 x 4 matrix column by column, as OpenGL keeps it.
  using TMatrix = std::array<float, 16>;

  // A point in window pixels, x to the right and y up from the viewport's
  // corner.
  struct TWindowPoint {
    float X;
    float Y;
  };

  // An affine function of model points, A x + B y + C z + D: its sign tells
  // on which side of a plane a point lies.
  struct TPlane {
    double A, B, C, D;
    double At(const TVertex& point) const { return A * point[0] + B * point[1] + C * point[2] + D; }
    // How far it can stray, within a box reaching `half` along each axis from
    // its centre, from its value at the centre.
    double Spread(const TVertex& half) const {
      return std::abs(A) * half[0] + std::abs(B) * half[1] + std::abs(C) * half[2];
    }
  };

  // A projection with no eye, until one is assigned.
  TScreenProjection() = default;
  // `width` x `height`: the viewport's size in pixels.
  TScreenProjection(const TMatrix& modelView, const TMatrix& projection, int width, int height);

  // False when the model-view matrix has no inverse, so that no eye position
  // can be found; nothing else may then be asked.
  bool HasEye() const { return EyeFound; }

  // The eye in model coordinates.
  const TVertex& Eye() const { return EyeInModel; }
  int Width() const { return ViewportWidth; }
  int Height() const { return ViewportHeight; }

  // True when some corner of the box lies nearer than the near plane (or
  // behind the eye), where the frame shows the cubes cut open.
  bool NearPlaneCuts(const TVertex& low, const TVertex& high) const;

  // Negative for points nearer than the near plane (or behind the eye), which
  // the frame clips away.
  TPlane NearPlane() const { return ClipPlane(2, 1.0); }
  // Negative for points beyond the far plane, which the frame clips away.
  TPlane FarPlane() const { return ClipPlane(2, -1.0); }

  // Model units to one pixel's width at `depth` in front of the eye.
  double UnitsPerPixelAt(double depth) const;
  // The largest depth of a corner of the box.
  double FarthestDepth(const TVertex& low, const TVertex& high) const;

  // Only for points at or beyond the near plane.
  TWindowPoint Project(const TVertex& point) const;

  // Clip coordinates (x, y, z, w): a point's are the sum of ClipConstant and
  // ClipTerm for each of its coordinates.
  using TClip = std::array<double, 4>;
  TClip ClipTerm(int axis, double coordinate) const {
    const auto& m = ModelViewProjection;
    return {m[axis * 4] * coordinate, m[axis * 4 + 1] * coordinate, m[axis * 4 + 2] * coordinate,
            m[axis * 4 + 3] * coordinate};
  }
  TClip ClipConstant() const {
    const auto& m = ModelViewProjection;
    return {m[12], m[13], m[14], m[15]};
  }
  // The window point of clip coordinates with w > 0 (z plays no part).
  TWindowPoint FromClip(const TClip& clip) const {
    const double inverse = 1.0 / clip[3];
    return {static_cast<float>((clip[0] * inverse + 1.0) * 0.5 * ViewportWidth),
            static_cast<float>((clip[1] * inverse + 1.0) * 0.5 * ViewportHeight)};
  }

 private:
  // w + sign * (row `row`) of the clip coordinates, as a function of the model point.
  TPlane ClipPlane(int row, double sign) const {
    const auto& m = ModelViewProjection;
    return {m[3] + sign * m[row], m[7] + sign * m[4 + row], m[11] + sign * m[8 + row],
            m[15] + sign * m[12 + row]};
  }

  std::array<double, 16> ModelViewProjection{};  // columns first
  TVertex EyeInModel{};
  bool EyeFound = false;
  int ViewportWidth = 0;
  int ViewportHeight = 0;
};
