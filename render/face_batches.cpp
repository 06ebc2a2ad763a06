/*
 * Turns a list of equal cubes into rectangles of visible and buried faces, plus tables leading
 * from a cell's face to its rectangle. Build first has MapCells put the cubes on a padded grid,
 * then NumberCells number the filled cells, and last AddPlanes go over the grid lines of each
 * axis. From there AddTiles cuts a plane into tiles, AddRectangles covers a tile's faces greedily,
 * and MapFaces records where each face went. The steps share the builder's working arrays, so
 * their order matters: the planes read the filled cells, and the face tables need the cell
 * numbers.
 */
#include "face_batches.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A sponge refined as far as the list allows spans 81 cells per axis; this
// leaves room for any list on one grid while keeping the cell map small.
constexpr std::int64_t MaxGridCells = std::int64_t{1} << 24;
// Grid lines are numbered in 16 bits.
constexpr int MaxCellsPerAxis = std::numeric_limits<std::uint16_t>::max();
constexpr int TileCells = TFaceBatches::TileCells;

}  // namespace

void TFaceBatchBuilder::Build(const TCubeSet& cubes, TFaceBatches& batches) {
  batches.Tiles.clear();
  batches.Rectangles.clear();
  batches.FacePlace.clear();
  batches.OpenFaces.clear();
  const int count = cubes.Count();
  const auto size = static_cast<float>(cubes.Edge);
  const std::array<std::span<const float>, 3> coords = {cubes.XCoords, cubes.YCoords,
                                                        cubes.ZCoords};
  // An empty set counts as on the grid and yields no tiles. Comparing with `size > 0.0f` also
  // turns away an edge that is not a number, before MapCells divides by it.
  batches.OnGrid =
      count == 0 || (size > 0.0f && std::isfinite(size) && MapCells(coords, size, batches));
  if (count == 0 || !batches.OnGrid) return;

  // Room for the most there can be, reserved once: only the pages filled are
  // touched, and the arrays never move while they grow.
  std::size_t tiles = 0;
  for (int axis = 0; axis < 3; ++axis) {
    batches.BoxMin[axis] = batches.GridLines[axis].front();
    batches.BoxMax[axis] = batches.GridLines[axis].back();
    const auto tilesAcross = [&](int other) { return (Size[other] + TileCells - 1) / TileCells; };
    batches.TilesAcrossP[axis] = tilesAcross((axis + 1) % 3);
    batches.TilesAcrossQ[axis] = tilesAcross((axis + 2) % 3);
    // Outer tiles in both directions, and buried ones.
    const std::size_t planeTiles = 3 * static_cast<std::size_t>(Size[axis] + 1) *
                                   batches.TilesAcrossP[axis] * batches.TilesAcrossQ[axis];
    // Slots start at -1 and AddTiles fills in those of tiles that hold faces. For 81 cells per
    // axis this makes 3 * 82 * 9 * 9 = 19926 slots an axis.
    batches.PlaneFirstRectangles[axis].assign(planeTiles, -1);
    tiles += planeTiles;
  }
  batches.Tiles.reserve(tiles);
  // Each face of a cube is outer or one of a buried pair, kept once: at most
  // six slots a cube.
  batches.Rectangles.reserve(6 * static_cast<std::size_t>(count));
  // Must follow MapCells, which fills the blocks, and precede AddPlanes, which writes by cell
  // number. The tables are sized by filled cells, not cubes, since two cubes in one cell count
  // once.
  const int cells = NumberCells(batches);
  batches.FacePlace.assign(6 * static_cast<std::size_t>(cells), 0);
  batches.OpenFaces.assign(cells, 0);
  batches.CellSide = size;
  // N cells have N + 1 grid lines. At the first and last, one of the two layers compared is
  // padding.
  for (int axis = 0; axis < 3; ++axis)
    for (int line = 0; line <= Size[axis]; ++line) AddPlanes(axis, line, batches);
}

// Places every cube in a cell; false when one lies off the grid or the grid
// would be too large.
bool TFaceBatchBuilder::MapCells(const std::array<std::span<const float>, 3>& coords, float size,
                                 TFaceBatches& batches) {
  const int count = static_cast<int>(coords[0].size());
  std::array<float, 3> low{};
  std::int64_t paddedCells = 1;
  for (int axis = 0; axis < 3; ++axis) {
    const std::span<const float> values = coords[axis];
    float lowest = values[0];
    float highest = values[0];
    for (int i = 1; i < count; ++i) {
      lowest = values[i] < lowest ? values[i] : lowest;
      highest = values[i] > highest ? values[i] : highest;
    }
    const float span = (highest - lowest) / size;
    // Written as a negated test so that a span that is not a number fails too. The bound keeps
    // Size at 65535 or less, so the last grid line's number still fits in 16 bits.
    if (!(span < MaxCellsPerAxis - 1)) return false;
    low[axis] = lowest;
    // Rounds to the nearest whole step, then counts both ends: centres from 0 to 2 with edge 1
    // give a span of 2 and 3 cells.
    Size[axis] = static_cast<int>(span + 0.5f) + 1;
    paddedCells *= Size[axis] + 2;
  }
  if (paddedCells > MaxGridCells) return false;
  // Steps through Filled for one cell along x, y and z, padding included. A grid of 3 x 3 x 3
  // cells is stored as 5 x 5 x 5, with strides 25, 5 and 1.
  Stride = {static_cast<std::size_t>(Size[1] + 2) * (Size[2] + 2),
            static_cast<std::size_t>(Size[2] + 2), 1};
  Filled.assign(paddedCells, 0);
  batches.CellsPerAxis = Size;
  // Rounds up, so that a last block only partly inside the grid still gets its place: 4 cells need
  // 2 blocks.
  for (int axis = 0; axis < 3; ++axis) batches.BlocksPerAxis[axis] = (Size[axis] + 2) / 3;
  const TFaceBatches::TCellBlock empty;
  batches.CellBlocks.assign(static_cast<std::size_t>(batches.BlocksPerAxis[0]) *
                                batches.BlocksPerAxis[1] * batches.BlocksPerAxis[2],
                            empty);

  for (int axis = 0; axis < 3; ++axis) {
    std::vector<float>& lines = batches.GridLines[axis];
    lines.resize(Size[axis] + 1);
    for (int line = 0; line <= Size[axis]; ++line) lines[line] = low[axis] + (line - 0.5f) * size;
  }
  for (int i = 0; i < count; ++i) {
    std::size_t offset = 0;
    int cells[3];
    for (int axis = 0; axis < 3; ++axis) {
      const float centre = coords[axis][i];
      const float position = (centre - low[axis]) / size;
      const int cell = static_cast<int>(position + 0.5f);
      // A centre may stray from its cell's by a hundredth of the edge. With edge 1 and the lowest
      // centre at 0, 1.005 lands in cell 1, while 1.3 rejects the whole list.
      if (!(std::fabs(position - cell) <= 0.01f) || cell >= Size[axis]) return false;
      // The faces lie where the cubes' own centres put them in the per-cube
      // drawing.
      batches.GridLines[axis][cell] = centre - size / 2;
      batches.GridLines[axis][cell + 1] = centre + size / 2;
      offset += (cell + 1) * Stride[axis];
      cells[axis] = cell;
    }
    Filled[offset] = 1;
    // Sets the bit of the cell's part in its block: cell (4, 0, 2) is part 1 * 9 + 0 * 3 + 2 = 11
    // of block (1, 0, 0). Setting it twice for cubes in the same cell changes nothing.
    batches.CellBlocks[batches.BlockNumber(cells[0] / 3, cells[1] / 3, cells[2] / 3)].Filled |=
        std::uint32_t{1} << (cells[0] % 3 * 9 + cells[1] % 3 * 3 + cells[2] % 3);
  }
  return true;
}

int TFaceBatchBuilder::NumberCells(TFaceBatches& batches) {
  const std::array<std::size_t, 3> blockStride = {
      static_cast<std::size_t>(batches.BlocksPerAxis[1]) * batches.BlocksPerAxis[2],
      static_cast<std::size_t>(batches.BlocksPerAxis[2]), 1};
  // Splits the place of a cell into one share per axis, so that MapFaces finds block and part by
  // adding three entries instead of dividing for every face. Along x, cell 5 adds one block stride
  // and part 2 * 9 = 18.
  for (int axis = 0; axis < 3; ++axis) {
    Places[axis].resize(Size[axis]);
    for (int i = 0; i < Size[axis]; ++i)
      Places[axis][i] = {i / 3 * blockStride[axis], i % 3 * (axis == 0 ? 9 : axis == 1 ? 3 : 1)};
  }
  // A running total: blocks with 20 and 5 filled parts start at 0 and 20, and the result is 25.
  // CellNumber adds the filled parts that come before a cell in its block.
  int number = 0;
  for (TFaceBatches::TCellBlock& block : batches.CellBlocks) {
    block.FirstCell = number;
    number += TFaceBatches::TCellBlock::PartsFilled(block.Filled);
  }
  return number;
}

// Where cell (0, 0) of a layer lies in Filled, past the padding on the other two axes. Layers -1
// and Size[axis] are the padding itself and valid here, which AddPlanes relies on at the outermost
// lines.
std::size_t TFaceBatchBuilder::CellOffset(int axis, int layer) const {
  return (layer + 1) * Stride[axis] + Stride[(axis + 1) % 3] + Stride[(axis + 2) % 3];
}

// Both planes on grid line `line` across `axis`: the faces looking down the
// axis and those looking up it, and the faces buried there.
void TFaceBatchBuilder::AddPlanes(int axis, int line, TFaceBatches& batches) {
  const std::size_t strideP = Stride[(axis + 1) % 3];
  const std::size_t strideQ = Stride[(axis + 2) % 3];
  const int width = Size[(axis + 1) % 3];
  const int height = Size[(axis + 2) % 3];
  ShownDown.resize(width * height);
  ShownUp.resize(width * height);
  ShownBuried.resize(width * height);
  const std::uint8_t* below = &Filled[CellOffset(axis, line - 1)];
  const std::uint8_t* above = &Filled[CellOffset(axis, line)];
  bool anyDown = false;
  bool anyUp = false;
  bool anyBuried = false;
  for (int p = 0; p < width; ++p) {
    for (int q = 0; q < height; ++q) {
      const std::size_t offset = p * strideP + q * strideQ;
      // A filled cell above an empty one shows its lower face, which looks down; the reverse case
      // looks up. Two filled cells bury the face between them, and two empty ones leave the slot
      // unset in all three maps.
      const bool down = above[offset] && !below[offset];
      const bool up = below[offset] && !above[offset];
      const bool buried = above[offset] && below[offset];
      ShownDown[p * height + q] = down;
      ShownUp[p * height + q] = up;
      ShownBuried[p * height + q] = buried;
      anyDown = anyDown || down;
      anyUp = anyUp || up;
      anyBuried = anyBuried || buried;
    }
  }
  const auto addTiles = [&](const std::vector<std::uint8_t>& shown, const std::uint8_t* front,
                            int direction) {
    // Open is a copy that AddRectangles uses up, while `shown` stays whole for HidesWidening.
    Open = shown;
    AddTiles({axis, line, direction, width, height, shown, front, strideP, strideQ}, batches);
  };
  if (anyDown) addTiles(ShownDown, below, -1);
  if (anyUp) addTiles(ShownUp, above, 1);
  if (anyBuried) addTiles(ShownBuried, nullptr, 0);
}

void TFaceBatchBuilder::AddTiles(const TPlane& plane, TFaceBatches& batches) {
  const TFaceBatches::TPlaneKind kind = TFaceBatches::PlaneKind(plane.Direction);
  for (int p0 = 0; p0 < plane.Width; p0 += TileCells) {
    for (int q0 = 0; q0 < plane.Height; q0 += TileCells) {
      TFaceTile tile;
      tile.Axis = plane.Axis;
      tile.Direction = plane.Direction;
      tile.Position = batches.GridLines[plane.Axis][plane.Line];
      // Taken before AddRectangles appends, so the tile's rectangles form one unbroken run from
      // here.
      tile.FirstRectangle = static_cast<int>(batches.Rectangles.size());
      AddRectangles(plane, p0, q0, tile.FirstRectangle, batches);
      tile.RectangleCount = static_cast<int>(batches.Rectangles.size()) - tile.FirstRectangle;
      // An empty tile is dropped and its slot stays -1.
      if (tile.RectangleCount == 0) continue;
      batches.PlaneFirstRectangles[plane.Axis][batches.PlaneTileSlot(plane.Axis, plane.Line, kind,
                                                                     p0, q0)] = tile.FirstRectangle;
      batches.Tiles.push_back(tile);
    }
  }
}

// Greedy cover of the tile's open slots: from each, the longest open run
// along q, then as many such runs side by side along p. Closes what it covers.
void TFaceBatchBuilder::AddRectangles(const TPlane& plane, int p0, int q0, int firstRectangle,
                                      TFaceBatches& batches) {
  const int width = plane.Width;
  const int height = plane.Height;
  const int pEnd = std::min(p0 + TileCells, width);
  const int qEnd = std::min(q0 + TileCells, height);
  for (int p = p0; p < pEnd; ++p) {
    for (int q = q0; q < qEnd; ++q) {
      if (!Open[p * height + q]) continue;
      // Suppose row p = 0 is open at q = 0 and 1, and row 1 at q = 0, 1 and 2. The first run ends
      // at q1 = 2, row 1 continues it, and a 2 x 2 rectangle results; slot (1, 2) is left for a
      // rectangle of its own.
      int q1 = q + 1;
      while (q1 < qEnd && Open[p * height + q1]) ++q1;
      int p1 = p + 1;
      while (p1 < pEnd && RunOpen(plane, p1, q, q1)) ++p1;
      for (int x = p; x < p1; ++x) std::fill_n(&Open[x * height + q], q1 - q, 0);
      // Each test looks at the strip one slot wide beyond a side, across tile borders too. At the
      // edge of the grid there is no such strip, and the side stays an outer edge.
      std::uint8_t hiddenSides = 0;
      if (p > 0 && HidesWidening(plane, p - 1, p, q, q1)) hiddenSides |= TGridRectangle::HiddenP0;
      if (p1 < width && HidesWidening(plane, p1, p1 + 1, q, q1))
        hiddenSides |= TGridRectangle::HiddenP1;
      if (q > 0 && HidesWidening(plane, p, p1, q - 1, q)) hiddenSides |= TGridRectangle::HiddenQ0;
      if (q1 < height && HidesWidening(plane, p, p1, q1, q1 + 1))
        hiddenSides |= TGridRectangle::HiddenQ1;
      // Called before the push, while the array's size is still the number the new rectangle will
      // get.
      MapFaces(plane, static_cast<int>(batches.Rectangles.size()), firstRectangle, p, p1, q, q1,
               batches);
      batches.Rectangles.push_back({static_cast<std::uint16_t>(p), static_cast<std::uint16_t>(q),
                                    static_cast<std::uint16_t>(p1), static_cast<std::uint16_t>(q1),
                                    hiddenSides});
    }
  }
}

void TFaceBatchBuilder::MapFaces(const TPlane& plane, int rectangle, int firstRectangle, int p0,
                                 int p1, int q0, int q1, TFaceBatches& batches) const {
  // At most TileCells * TileCells rectangles a tile.
  const auto place = static_cast<std::uint8_t>(rectangle - firstRectangle);
  const int axis = plane.Axis;
  // The cube below the plane owns the face looking up, the one above the face
  // looking down; a buried face belongs to both.
  const auto map = [&](int layer, int direction) {
    const int face = TFaceBatches::FaceIndex(axis, direction);
    const TCellPlace& across = Places[axis][layer];
    const std::vector<TCellPlace>& alongP = Places[(axis + 1) % 3];
    const std::vector<TCellPlace>& alongQ = Places[(axis + 2) % 3];
    for (int p = p0; p < p1; ++p)
      for (int q = q0; q < q1; ++q) {
        // The three shares add up to the block and the part, whichever axis the plane crosses.
        const std::size_t number =
            batches.CellBlocks[across.Block + alongP[p].Block + alongQ[q].Block].CellNumber(
                across.Part + alongP[p].Part + alongQ[q].Part);
        batches.FacePlace[number * 6 + face] = place;
        // Buried faces get a place but no open bit. The upper face along y has index 3 and so sets
        // bit value 8.
        if (plane.Direction != 0) batches.OpenFaces[number] |= static_cast<std::uint8_t>(1 << face);
      }
  };
  // A buried plane, with direction 0, passes both tests, so the two cells that share a face both
  // point to the same rectangle.
  if (plane.Direction >= 0) map(plane.Line - 1, 1);
  if (plane.Direction <= 0) map(plane.Line, -1);
}

// Reads Open rather than Shown, so a rectangle never grows over slots an earlier one has taken.
bool TFaceBatchBuilder::RunOpen(const TPlane& plane, int p, int q0, int q1) const {
  return std::all_of(&Open[p * plane.Height + q0], &Open[p * plane.Height + q1],
                     [](std::uint8_t open) { return open != 0; });
}

// One such slot is enough, even if the rest of the strip is bare. Shown is read because slots
// already covered by another rectangle still count.
bool TFaceBatchBuilder::HidesWidening(const TPlane& plane, int p0, int p1, int q0, int q1) {
  for (int p = p0; p < p1; ++p)
    for (int q = q0; q < q1; ++q)
      if (plane.Shown[p * plane.Height + q] ||
          (plane.Front && plane.Front[p * plane.StrideP + q * plane.StrideQ]))
        return true;
  return false;
}
