#include "face_batches.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// A sponge refined as far as the list allows spans 81 cells per axis; this
// leaves room for any list on one grid while keeping the cell map small.
constexpr std::int64_t MaxGridCells = std::int64_t{1} << 24;
// Cells per side of a tile: a ninth of the largest sponge's side, small enough
// to be hidden whole behind the faces in front of it.
constexpr int TileCells = 9;

// The cubes as filled cells of a grid whose spacing is the cube edge.
class TGrid {
 public:
  // False when some cube is off the grid or the grid would be too large.
  bool Build(const TCoordArray* coords[3], int count, float size) {
    std::array<float, 3> low{};
    std::int64_t paddedCells = 1;
    for (int axis = 0; axis < 3; ++axis) {
      low[axis] = std::numeric_limits<float>::infinity();
      for (int i = 1; i <= count; ++i) low[axis] = std::fmin(low[axis], (*coords[axis])[i]);
      CellOf[axis].resize(count);
      int highest = 0;
      for (int i = 1; i <= count; ++i) {
        const float offset = ((*coords[axis])[i] - low[axis]) / size;
        if (!(offset < MaxGridCells)) return false;
        const int cell = static_cast<int>(std::lround(offset));
        if (std::fabs(offset - cell) > 0.01f) return false;
        CellOf[axis][i - 1] = cell;
        if (cell > highest) highest = cell;
      }
      Size[axis] = highest + 1;
      paddedCells *= Size[axis] + 2;
      if (paddedCells > MaxGridCells) return false;
    }
    Stride = {(Size[1] + 2) * (Size[2] + 2), Size[2] + 2, 1};

    for (int axis = 0; axis < 3; ++axis) {
      // Grid lines, where the cube faces lie, taken from the cubes' own
      // centres so that they fall where the per-cube drawing puts them.
      Lines[axis].resize(Size[axis] + 1);
      for (int line = 0; line <= Size[axis]; ++line)
        Lines[axis][line] = low[axis] + (line - 0.5f) * size;
      for (int i = 1; i <= count; ++i) {
        const int cell = CellOf[axis][i - 1];
        Lines[axis][cell] = (*coords[axis])[i] - size / 2;
        Lines[axis][cell + 1] = (*coords[axis])[i] + size / 2;
      }
    }

    Filled.assign(paddedCells, 0);
    for (int i = 0; i < count; ++i) Filled[Offset({CellOf[0][i], CellOf[1][i], CellOf[2][i]})] = 1;
    return true;
  }

  // Cells are numbered 0..Size-1 per axis; one step outside is empty.
  std::size_t Offset(const std::array<int, 3>& cell) const {
    return (cell[0] + 1) * Stride[0] + (cell[1] + 1) * Stride[1] + (cell[2] + 1) * Stride[2];
  }

  std::array<int, 3> Size{};
  std::array<std::size_t, 3> Stride{};
  std::array<std::vector<float>, 3> Lines;  // Size + 1 per axis
  std::vector<std::uint8_t> Filled;

 private:
  std::array<std::vector<int>, 3> CellOf;
};

// Builds the tiles of one plane after another. A plane across axis a has its
// own axes u = a + 1 and v = a + 2 (mod 3); its face slots form a
// Width x Height map, slot (p, q) at p * Height + q.
class TBatchBuilder {
 public:
  TBatchBuilder(const TGrid& grid, TFaceBatches& batches) : Grid(grid), Batches(batches) {}

  // Both planes on grid line `line` across `axis`: the faces looking down the
  // axis and those looking up it.
  void AddPlanes(int axis, int line) {
    const int u = (axis + 1) % 3;
    const int v = (axis + 2) % 3;
    Width = Grid.Size[u];
    Height = Grid.Size[v];
    ShownDown.assign(Width * Height, 0);
    ShownUp.assign(Width * Height, 0);
    const std::uint8_t* below = &Grid.Filled[Grid.Offset(Cell(axis, line - 1, 0, 0))];
    const std::uint8_t* above = &Grid.Filled[Grid.Offset(Cell(axis, line, 0, 0))];
    bool anyDown = false;
    bool anyUp = false;
    for (int p = 0; p < Width; ++p) {
      for (int q = 0; q < Height; ++q) {
        const std::size_t offset = p * Grid.Stride[u] + q * Grid.Stride[v];
        const bool down = above[offset] && !below[offset];
        const bool up = below[offset] && !above[offset];
        ShownDown[p * Height + q] = down;
        ShownUp[p * Height + q] = up;
        anyDown = anyDown || down;
        anyUp = anyUp || up;
      }
    }
    if (anyDown) AddTiles(axis, -1, Grid.Lines[axis][line], ShownDown);
    if (anyUp) AddTiles(axis, 1, Grid.Lines[axis][line], ShownUp);
  }

 private:
  static std::array<int, 3> Cell(int axis, int layer, int p, int q) {
    std::array<int, 3> cell{};
    cell[axis] = layer;
    cell[(axis + 1) % 3] = p;
    cell[(axis + 2) % 3] = q;
    return cell;
  }

  void AddTiles(int axis, int direction, float position, const std::vector<std::uint8_t>& shown) {
    Open = shown;
    for (int p0 = 0; p0 < Width; p0 += TileCells) {
      for (int q0 = 0; q0 < Height; q0 += TileCells) {
        TFaceTile tile;
        tile.Axis = axis;
        tile.Direction = direction;
        tile.Position = position;
        tile.Low = Batches.PointAt(tile, p0, q0);
        tile.High = Batches.PointAt(tile, std::min(p0 + TileCells, Width),
                                    std::min(q0 + TileCells, Height));
        tile.FirstRectangle = static_cast<int>(Batches.Rectangles.size());
        tile.FirstEdgeRun = static_cast<int>(Batches.EdgeRuns.size());
        AddRectangles(p0, q0);
        AddEdgeRuns(p0, q0, shown);
        tile.RectangleCount = static_cast<int>(Batches.Rectangles.size()) - tile.FirstRectangle;
        tile.EdgeRunCount = static_cast<int>(Batches.EdgeRuns.size()) - tile.FirstEdgeRun;
        if (tile.RectangleCount > 0) Batches.Tiles.push_back(tile);
      }
    }
  }

  // Greedy cover of the tile's open slots: from each, the longest open run
  // along q, then as many such runs side by side along p. Closes what it covers.
  void AddRectangles(int p0, int q0) {
    const int pEnd = std::min(p0 + TileCells, Width);
    const int qEnd = std::min(q0 + TileCells, Height);
    for (int p = p0; p < pEnd; ++p) {
      for (int q = q0; q < qEnd; ++q) {
        if (!Open[p * Height + q]) continue;
        int q1 = q + 1;
        while (q1 < qEnd && Open[p * Height + q1]) ++q1;
        int p1 = p + 1;
        while (p1 < pEnd && RunOpen(p1, q, q1)) ++p1;
        for (int x = p; x < p1; ++x)
          for (int y = q; y < q1; ++y) Open[x * Height + y] = 0;
        Batches.Rectangles.push_back({p, q, p1, q1});
      }
    }
  }

  bool RunOpen(int p, int q0, int q1) const {
    for (int q = q0; q < q1; ++q)
      if (!Open[p * Height + q]) return false;
    return true;
  }

  // Every edge of a shown face of the tile, joined with its neighbours on the
  // same grid line into one straight run: first the lines along p, then
  // along q. An edge on the tile's border belongs to the tile holding its face.
  void AddEdgeRuns(int p0, int q0, const std::vector<std::uint8_t>& shown) {
    const int pEnd = std::min(p0 + TileCells, Width);
    const int qEnd = std::min(q0 + TileCells, Height);
    auto shownAt = [&](int p, int q) {
      return p >= p0 && q >= q0 && p < pEnd && q < qEnd && shown[p * Height + q];
    };
    for (bool alongP : {true, false}) {
      const int firstLine = alongP ? q0 : p0;
      const int lastLine = alongP ? qEnd : pEnd;
      const int firstSlot = alongP ? p0 : q0;
      const int endSlot = alongP ? pEnd : qEnd;
      // Whether the face slot `slot` on either side of grid line `line` shows.
      auto touches = [&](int line, int slot) {
        return alongP ? shownAt(slot, line - 1) || shownAt(slot, line)
                      : shownAt(line - 1, slot) || shownAt(line, slot);
      };
      auto run = [&](int line, int start, int end) -> TGridRectangle {
        return alongP ? TGridRectangle{start, line, end, line}
                      : TGridRectangle{line, start, line, end};
      };
      for (int line = firstLine; line <= lastLine; ++line) {
        int start = -1;
        for (int slot = firstSlot; slot <= endSlot; ++slot) {
          const bool onEdge = slot < endSlot && touches(line, slot);
          if (onEdge && start < 0) start = slot;
          if (!onEdge && start >= 0) {
            Batches.EdgeRuns.push_back(run(line, start, slot));
            start = -1;
          }
        }
      }
    }
  }

  const TGrid& Grid;
  TFaceBatches& Batches;
  int Width = 0;                        // slots along u
  int Height = 0;                       // slots along v
  std::vector<std::uint8_t> ShownDown;  // faces looking down the axis
  std::vector<std::uint8_t> ShownUp;    // faces looking up the axis
  std::vector<std::uint8_t> Open;       // shown slots of a plane not yet covered
};

}  // namespace

void BuildFaceBatches(const TCoordArray& xs, const TCoordArray& ys, const TCoordArray& zs,
                      int count, long double edge, TFaceBatches& batches) {
  batches.Tiles.clear();
  batches.Rectangles.clear();
  batches.EdgeRuns.clear();
  const auto size = static_cast<float>(edge);
  const TCoordArray* coords[3] = {&xs, &ys, &zs};
  TGrid grid;
  batches.OnGrid =
      count == 0 || (size > 0.0f && std::isfinite(size) && grid.Build(coords, count, size));
  if (count == 0 || !batches.OnGrid) return;

  for (int axis = 0; axis < 3; ++axis) {
    batches.GridLines[axis] = grid.Lines[axis];
    batches.BoxMin[axis] = grid.Lines[axis].front();
    batches.BoxMax[axis] = grid.Lines[axis].back();
  }
  TBatchBuilder builder(grid, batches);
  for (int axis = 0; axis < 3; ++axis)
    for (int line = 0; line <= grid.Size[axis]; ++line) builder.AddPlanes(axis, line);
}
