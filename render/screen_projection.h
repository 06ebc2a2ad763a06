#pragma once

#include <array>

#include "vertex.h"

// Where points of the model land in the window, from the model-view and
// projection matrices and the viewport of the current context. Read once per
// frame.
class TScreenProjection {
 public:
  // A point in window pixels (x to the right, y up from the viewport's corner)
  // and its distance in front of the eye along the view axis.
  struct TWindowPoint {
    float X;
    float Y;
    float Depth;
    bool BeyondFar;  // behind the far plane, so the frame does not show it
  };

  // Reads the matrices and viewport. False when the model-view matrix has no
  // inverse, so that no eye position can be found.
  bool ReadFromContext();

  // The eye in model coordinates.
  const TVertex& Eye() const { return EyeInModel; }
  int Width() const { return ViewportWidth; }
  int Height() const { return ViewportHeight; }

  // True when some corner of the box lies nearer than the near plane (or
  // behind the eye), where the frame shows the cubes cut open.
  bool NearPlaneCuts(const TVertex& low, const TVertex& high) const;

  // Only for points in front of the near plane.
  TWindowPoint Project(const TVertex& point) const;

 private:
  std::array<double, 16> ModelViewProjection{};  // columns first
  TVertex EyeInModel{};
  int ViewportWidth = 0;
  int ViewportHeight = 0;
};
