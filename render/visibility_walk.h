#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "coverage_mask.h"
#include "face_batches.h"
#include "screen_projection.h"

// Decides which rectangles of the face batches a frame must send. It walks
// the grid's cells strictly from near to far: blocks of 3 x 3 x 3 cells, of 3
// x 3 x 3 such blocks and so on, each visiting its parts by the sum over the
// axes of how many parts lie between them and the eye. Along any line from
// the eye the parts crossed come in that order, so whatever covers a pixel
// first lies in front of everything after it, and a record of covered pixels
// without depth decides exactly. A block whose outline is all covered is
// skipped whole. Each face turned to the eye is tested on its own; a
// rectangle is sent when one of its faces shows. Knows nothing of OpenGL.
class TVisibilityWalk {
 public:
  // Told of each rectangle as soon as the walk finds that it shows.
  class TListener {
   public:
    virtual void RectangleShows(std::int32_t tile, std::int32_t rectangle) = 0;

   protected:
    ~TListener() = default;
  };

  // Makes room for `batches`, so that Run never allocates. Call whenever the
  // batches change.
  void Prepare(const TFaceBatches& batches);

  // Tells `listener` of each rectangle of the batches that can show in the
  // view of `projection`, once, nearest first, using `mask` (cleared for the
  // view) as its record. `reach`: how far, in pixels, what a face draws can
  // stray outside it. With `nearPlaneCuts` the near plane may cut cubes
  // open, and the buried faces seen from inside them are offered too.
  void Run(const TFaceBatches& batches, const TScreenProjection& projection, bool nearPlaneCuts,
           double reach, TCoverageMask& mask, TListener& listener);

 private:
  using TCell = std::array<int, 3>;

  void VisitBlock(int level, const TCell& first);
  // `number`: the filled cell's number in the batches.
  void VisitCell(const TCell& cell, int number);
  // Projects corner `corner` of the block of 3 x 3 x 3 cells being visited,
  // numbered x * 16 + y * 4 + z from its lowest, unless it has been already;
  // false when the near or far plane clips it away.
  bool ProjectBlockCorner(int corner);
  // Offers a face turned to the eye, with its polygon in the window: records
  // what it covers, and sends its rectangle if it shows.
  void OfferFace(int tile, int rectangle, const TCoverageMask::TPolygon& polygon);
  // True when the block of `side` cells from `first` shows nothing: the near
  // plane leaves it whole and its outline in the window is covered (where the
  // far plane cuts it, what that leaves of its faces turned to the eye).
  bool BlockHidden(const TCell& first, int side) const;
  // The window polygon of what the near and far planes leave of the quad;
  // false when they leave nothing.
  bool ProjectShownPart(const std::array<TVertex, 4>& corners,
                        TCoverageMask::TPolygon& polygon) const;
  // The outline of the window points of a box's corners (reordered).
  static void Outline(std::array<TScreenProjection::TWindowPoint, 8>& points,
                      TCoverageMask::TPolygon& outline);
  // The face of the box from `low` to `high` on its side `direction` along
  // `axis`, in order around it.
  static std::array<TVertex, 4> BoxFace(const TVertex& low, const TVertex& high, int axis,
                                        int direction);
  // True when the near plane passes through the cell.
  bool NearPlaneCutsCell(const TCell& cell) const;

  // Per block of 3^level cells, from level 2 up to the block holding the
  // whole grid, a byte that tells whether a cell in it is filled; the
  // batches' own blocks tell for level 1.
  std::vector<std::vector<std::uint8_t>> BlockFilled;
  std::vector<TCell> BlocksPerAxis;
  int TopLevel = 0;
  // A bit per rectangle, set once it is sent this frame.
  std::vector<std::uint64_t> Sent;

  // Per run.
  const TFaceBatches* Batches = nullptr;
  const TScreenProjection* Projection = nullptr;
  TCoverageMask* Mask = nullptr;
  TListener* Listener = nullptr;
  TScreenProjection::TPlane Near{};
  TScreenProjection::TPlane Far{};
  bool NearPlaneCuts = false;
  double Reach = 0.0;
  TCell EyeCell{};  // the cell holding the eye, numbered past the grid where it lies outside
  // What each grid line adds to the clip coordinates of the points on it,
  // the constant part folded into those along x.
  std::array<std::vector<TScreenProjection::TClip>, 3> LineClip;
  // The window points of the corners of the block of cells being visited,
  // shared by its cells: a bit per corner tells whether it is projected, and
  // whether the near and far planes leave it.
  TCell CornersFirst{};
  std::uint64_t CornersProjected = 0;
  std::uint64_t CornersWhole = 0;
  std::array<TScreenProjection::TWindowPoint, 64> BlockCorners{};
};
