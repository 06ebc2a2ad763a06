/*
 * Files every grid slot a rectangle covers under its plane and kind, so that finding a face's
 * rectangle is a plain map search.
 */
#include "face_rectangle_map.h"

#include <algorithm>

TFaceRectangleMap::TFaceRectangleMap(const TFaceBatches& batches) {
  for (const TFaceTile& tile : batches.Tiles) {
    const std::vector<float>& lines = batches.GridLines[tile.Axis];
    // A position equal to no grid line gives the number of lines, one past the last.
    const int line =
        static_cast<int>(std::find(lines.begin(), lines.end(), tile.Position) - lines.begin());
    const int kind = tile.Direction == 0  ? TFaceBatches::BuriedFaces
                     : tile.Direction > 0 ? TFaceBatches::LookingUp
                                          : TFaceBatches::LookingDown;
    for (int i = tile.FirstRectangle; i < tile.FirstRectangle + tile.RectangleCount; ++i) {
      const TGridRectangle& rectangle = batches.Rectangles[i];
      // P1 and Q1 are exclusive. A slot met again keeps its first rectangle.
      for (int p = rectangle.P0; p < rectangle.P1; ++p)
        for (int q = rectangle.Q0; q < rectangle.Q1; ++q)
          if (!Rectangles.emplace(TFace{tile.Axis, line, kind, p, q}, i).second) ++HeldTwice;
    }
  }
}

int TFaceRectangleMap::At(int axis, int line, TFaceBatches::TPlaneKind kind, int p, int q) const {
  const auto found = Rectangles.find({axis, line, kind, p, q});
  return found == Rectangles.end() ? -1 : found->second;
}
