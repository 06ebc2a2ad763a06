#pragma once

#include <array>
#include <vector>

#include "face_batches.h"
#include "screen_projection.h"

// One cube face: on the plane across Axis at Position, spanning one cell of
// the plane's grid.
struct TCellFace {
  int Axis;
  float Position;
  TGridRectangle Rectangle;
};

// Where the near plane cuts into the sponge, the frame looks into the cubes it
// cuts and sees their own faces from inside, among them faces buried between
// two cubes, which the face batches leave out. There two faces with opposite
// normals lie on one another, and which of them the depth test (GL_LESS)
// keeps, pixel by pixel, depends on the order the two cubes come in the list
// and on the rounding of their vertices. So these cubes and their neighbours
// are drawn the way the per-cube drawing draws them, in list order. This finds
// them, within the view, for a frame. Storage lasts from frame to frame.
class TCutOpenCubes {
 public:
  // Makes room for the most a frame of `batches` can find, so that Gather
  // never allocates.
  void Reserve(const TFaceBatches& batches, int cubeCount);

  void Gather(const TFaceBatches& batches, const TScreenProjection& projection);

  // List numbers, ascending, of the cubes the near plane cuts within the view
  // and of the cubes next to them.
  const std::vector<int>& Cubes() const { return ListNumbers; }
  // Every face of the cut cubes: what the frame shows there hides what lies
  // behind, whichever of two coinciding faces wins.
  const std::vector<TCellFace>& Faces() const { return CellFaces; }

 private:
  using TCell = std::array<int, 3>;

  // True when the near plane passes through the cell and the cell reaches
  // into the view; errs towards true.
  bool Cut(const TCell& cell) const;
  void AddCube(const TCell& cell);

  const TFaceBatches* Batches = nullptr;
  TScreenProjection::TPlane Near{};
  std::array<TScreenProjection::TPlane, 4> Sides{};
  std::vector<int> ListNumbers;
  std::vector<TCellFace> CellFaces;
};
