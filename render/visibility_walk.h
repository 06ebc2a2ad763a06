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
//
// What it promises: every rectangle with a face that covers a pixel centre
// in front of everything else is sent. A rectangle is sent only when one of
// its faces turned to the eye comes within `Reach` pixels of a pixel centre
// that nothing offered before its cell covers by more than the record's edge
// margin.
class TVisibilityWalk {
 public:
  // The plane of a rectangle that shows: across `Axis` at grid line `Line`,
  // seen from its side `Direction` along the axis (+1 or -1).
  struct TShownRectangle {
    int Axis;
    int Direction;
    int Line;
  };
  // Told of each rectangle as soon as the walk finds that it shows.
  class TListener {
   public:
    virtual void RectangleShows(std::int32_t rectangle, const TShownRectangle& seen) = 0;

   protected:
    ~TListener() = default;
  };

  // The view one run decides for.
  struct TView {
    const TScreenProjection& Projection;
    // The near plane may cut cubes open: the buried faces seen from inside
    // them are offered too.
    bool NearPlaneCuts;
    // How far, in pixels, what the frame draws for a face can stray outside
    // it: the face shows when a pixel within this reach is not yet covered.
    double Reach;
  };

  // Makes room for `batches`, so that Run never allocates. Call whenever the
  // batches change.
  void Prepare(const TFaceBatches& batches);

  // Tells `listener` of each rectangle of the batches, prepared for, that can
  // show in `view`, once, nearest first, using `mask` (cleared for the view)
  // as its record.
  void Run(const TFaceBatches& batches, const TView& view, TCoverageMask& mask,
           TListener& listener);

 private:
  using TCell = std::array<int, 3>;
  // One run's inputs and working state; defined with the walk itself.
  class TRun;

  // Per block of 3^level cells, from level 2 up to the block holding the
  // whole grid, a byte that tells whether a cell in it is filled; the
  // batches' own blocks tell for level 1.
  std::vector<std::vector<std::uint8_t>> BlockFilled;
  std::vector<TCell> BlocksPerAxis;
  int TopLevel = 0;
  // Storage each run fills, kept from run to run so that runs never
  // allocate: a bit per rectangle, set once it is sent; what each grid line
  // adds to the clip coordinates of the points on it; and per axis and cell
  // number along it, the side of the cells there that the eye sees (+1 or -1
  // along the axis, 0 when it lies between their two sides).
  std::vector<std::uint64_t> Sent;
  std::array<std::vector<TScreenProjection::TClip>, 3> LineClip;
  std::array<std::vector<std::int8_t>, 3> SideSeen;
};
