#pragma once

#include <map>
#include <tuple>

#include "face_batches.h"

// The kinds of faces on a plane: looking down the axis, up it, or buried.
enum TPlaneKind { LookingDown = 0, LookingUp = 1, BuriedFaces = 2 };
// The kind of the faces looking along `direction`; 0 for buried ones.
inline TPlaneKind PlaneKind(int direction) {
  return direction == 0 ? BuriedFaces : direction > 0 ? LookingUp : LookingDown;
}

// Which rectangle of the face batches holds each face, found from the tiles'
// planes and the rectangles' grid lines alone, apart from the batches' own
// lookups, so that tests can check those against it.
class TFaceRectangleMap {
 public:
  explicit TFaceRectangleMap(const TFaceBatches& batches);

  // The rectangle holding the face on grid line `line` across `axis`, in
  // slot (p, q) of the plane, of the faces of `kind`; -1 when none does.
  int At(int axis, int line, TPlaneKind kind, int p, int q) const;
  // Faces that more than one rectangle holds.
  int FacesHeldTwice() const { return HeldTwice; }
  // Every face some rectangle holds, with its rectangle.
  using TFace = std::tuple<int, int, int, int, int>;  // axis, line, kind, p, q
  const std::map<TFace, int>& Faces() const { return Rectangles; }

 private:
  std::map<TFace, int> Rectangles;
  int HeldTwice = 0;
};
