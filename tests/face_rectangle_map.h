#pragma once

#include <map>
#include <tuple>

#include "face_batches.h"

// Which rectangle of the face batches holds each face, found from the tiles'
// planes and the rectangles' grid lines alone, apart from the batches' own
// lookups, so that tests can check those against it.
class TFaceRectangleMap {
 public:
  explicit TFaceRectangleMap(const TFaceBatches& batches);

  // The rectangle holding the face on grid line `line` across `axis`, in
  // slot (p, q) of the plane, of the faces of `kind`; -1 when none does.
  int At(int axis, int line, TFaceBatches::TPlaneKind kind, int p, int q) const;
  // Faces that more than one rectangle holds.
  int FacesHeldTwice() const { return HeldTwice; }
  // Every face some rectangle holds, with its rectangle.
  using TFace = std::tuple<int, int, int, int, int>;  // axis, line, kind, p, q
  const std::map<TFace, int>& Faces() const { return Rectangles; }

 private:
  std::map<TFace, int> Rectangles;
  int HeldTwice = 0;
};
