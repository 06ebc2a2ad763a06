#include "face_batches.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// A sponge refined as far as the list allows spans 81 cells per axis; this
// leaves room for any list on one grid while keeping the cell map small.
constexpr std::int64_t MaxGridCells = std::int64_t{1} << 24;

// The cubes as cells of a grid whose spacing is the cube edge.
class TGrid {
 public:
  // False when some cube is off the grid or the grid would be too large.
  bool Build(const TCoordArray* coords[3], int count, float size) {
    std::array<float, 3> low{};
    low.fill(std::numeric_limits<float>::infinity());
    for (int axis = 0; axis < 3; ++axis)
      for (int i = 1; i <= count; ++i) low[axis] = std::fmin(low[axis], (*coords[axis])[i]);

    std::int64_t cells = 1;
    for (int axis = 0; axis < 3; ++axis) {
      Cells[axis].resize(count);
      int highest = 0;
      for (int i = 1; i <= count; ++i) {
        const float offset = ((*coords[axis])[i] - low[axis]) / size;
        if (!(offset < MaxGridCells)) return false;
        const int cell = static_cast<int>(std::lround(offset));
        if (std::fabs(offset - cell) > 0.01f) return false;
        Cells[axis][i - 1] = cell;
        if (cell > highest) highest = cell;
      }
      Size[axis] = highest + 1;
      cells *= Size[axis] + 2;
      if (cells > MaxGridCells) return false;

      // Lines of the grid, where the cube faces lie, taken from the cubes'
      // own centres so that they fall where the per-cube drawing puts them.
      Lines[axis].assign(Size[axis] + 1, 0.0f);
      for (int line = 0; line <= Size[axis]; ++line)
        Lines[axis][line] = low[axis] + (line - 0.5f) * size;
      for (int i = 1; i <= count; ++i) {
        const int cell = Cells[axis][i - 1];
        Lines[axis][cell] = (*coords[axis])[i] - size / 2;
        Lines[axis][cell + 1] = (*coords[axis])[i] + size / 2;
      }
    }

    Filled.assign(cells, 0);
    for (int i = 0; i < count; ++i) Filled[Index({Cells[0][i], Cells[1][i], Cells[2][i]})] = 1;
    return true;
  }

  // Cells are numbered 0..Size-1 per axis; one step outside is empty.
  bool IsFilled(const std::array<int, 3>& cell) const { return Filled[Index(cell)] != 0; }

  std::array<int, 3> Size{};
  std::array<std::vector<float>, 3> Lines;  // Size + 1 per axis

 private:
  std::size_t Index(const std::array<int, 3>& cell) const {
    return (static_cast<std::size_t>(cell[0] + 1) * (Size[1] + 2) + (cell[1] + 1)) * (Size[2] + 2) +
           (cell[2] + 1);
  }

  std::array<std::vector<int>, 3> Cells;
  std::vector<std::uint8_t> Filled;
};

// One plane across the grid, seen as a Width x Height map of face slots.
// Axis a is crossed; the plane's own axes are u = a + 1 and v = a + 2 (mod 3).
struct TPlaneMaps {
  int Width = 0;                        // slots along u
  int Height = 0;                       // slots along v
  std::vector<std::uint8_t> Shown;      // a face a person can see
  std::vector<std::uint8_t> Coverable;  // shown, or hidden inside the solid
};

class TBatchBuilder {
 public:
  TBatchBuilder(const TGrid& grid, TFaceBatches& batches) : Grid(grid), Batches(batches) {}

  void AddPlane(int axis, int direction, int line) {
    const int inner = direction > 0 ? line - 1 : line;
    const int outer = direction > 0 ? line : line - 1;
    if (!MapPlane(axis, inner, outer)) return;

    TFacePlane plane;
    plane.Axis = axis;
    plane.Direction = direction;
    plane.Position = Grid.Lines[axis][line];
    plane.FirstQuadVertex = static_cast<int>(Batches.QuadVertices.size());
    plane.FirstLineVertex = static_cast<int>(Batches.LineVertices.size());
    AddEdgeRuns(plane);
    AddRectangles(plane);
    plane.QuadVertexCount = static_cast<int>(Batches.QuadVertices.size()) - plane.FirstQuadVertex;
    plane.LineVertexCount = static_cast<int>(Batches.LineVertices.size()) - plane.FirstLineVertex;
    Batches.Planes.push_back(plane);
  }

 private:
  // Fills the maps for the plane between cell layers `inner` (the solid side)
  // and `outer`; false when no face of it shows.
  bool MapPlane(int axis, int inner, int outer) {
    Maps.Width = Grid.Size[(axis + 1) % 3];
    Maps.Height = Grid.Size[(axis + 2) % 3];
    Maps.Shown.assign(Maps.Width * Maps.Height, 0);
    Maps.Coverable.assign(Maps.Width * Maps.Height, 0);
    bool any = false;
    for (int a = 0; a < Maps.Width; ++a) {
      for (int b = 0; b < Maps.Height; ++b) {
        const bool innerFilled = Grid.IsFilled(CellAt(axis, inner, a, b));
        const bool outerFilled = Grid.IsFilled(CellAt(axis, outer, a, b));
        Maps.Shown[a * Maps.Height + b] = innerFilled && !outerFilled;
        // A face slot with a cube on either side lies in or against the solid:
        // drawing it hides nothing a person could see.
        Maps.Coverable[a * Maps.Height + b] = innerFilled || outerFilled;
        any = any || (innerFilled && !outerFilled);
      }
    }
    return any;
  }

  static std::array<int, 3> CellAt(int axis, int layer, int a, int b) {
    std::array<int, 3> cell{};
    cell[axis] = layer;
    cell[(axis + 1) % 3] = a;
    cell[(axis + 2) % 3] = b;
    return cell;
  }

  TVertex PointAt(const TFacePlane& plane, int lineU, int lineV) const {
    const int u = (plane.Axis + 1) % 3;
    const int v = (plane.Axis + 2) % 3;
    TVertex point{};
    point[plane.Axis] = plane.Position;
    point[u] = Grid.Lines[u][lineU];
    point[v] = Grid.Lines[v][lineV];
    return point;
  }

  // Greedy cover: from each shown slot not yet covered, the longest run of
  // coverable slots along v, then as many such runs side by side along u.
  // Uses up the map of shown slots.
  void AddRectangles(const TFacePlane& plane) {
    std::vector<std::uint8_t>& open = Maps.Shown;  // shown slots still to cover
    for (int a = 0; a < Maps.Width; ++a) {
      for (int b = 0; b < Maps.Height; ++b) {
        if (!open[a * Maps.Height + b]) continue;
        int b1 = b + 1;
        while (b1 < Maps.Height && Maps.Coverable[a * Maps.Height + b1]) ++b1;
        int a1 = a + 1;
        while (a1 < Maps.Width && RunCoverable(a1, b, b1)) ++a1;
        for (int x = a; x < a1; ++x)
          for (int y = b; y < b1; ++y) open[x * Maps.Height + y] = 0;
        Batches.QuadVertices.push_back(PointAt(plane, a, b));
        Batches.QuadVertices.push_back(PointAt(plane, a1, b));
        Batches.QuadVertices.push_back(PointAt(plane, a1, b1));
        Batches.QuadVertices.push_back(PointAt(plane, a, b1));
      }
    }
  }

  bool RunCoverable(int a, int b0, int b1) const {
    for (int b = b0; b < b1; ++b)
      if (!Maps.Coverable[a * Maps.Height + b]) return false;
    return true;
  }

  bool ShownAt(int a, int b) const {
    return a >= 0 && b >= 0 && a < Maps.Width && b < Maps.Height && Maps.Shown[a * Maps.Height + b];
  }

  // Every edge of a shown face, joined with its neighbours on the same grid
  // line into one straight run: first the lines along u, then along v.
  void AddEdgeRuns(const TFacePlane& plane) {
    for (bool alongU : {true, false}) {
      const int lines = alongU ? Maps.Height : Maps.Width;
      const int slots = alongU ? Maps.Width : Maps.Height;
      // The slot `slot` on each side of grid line `line`, named in (a, b).
      auto touches = [&](int line, int slot) {
        return alongU ? ShownAt(slot, line - 1) || ShownAt(slot, line)
                      : ShownAt(line - 1, slot) || ShownAt(line, slot);
      };
      auto point = [&](int line, int slot) {
        return alongU ? PointAt(plane, slot, line) : PointAt(plane, line, slot);
      };
      for (int line = 0; line <= lines; ++line) {
        int start = -1;
        for (int slot = 0; slot <= slots; ++slot) {
          const bool onEdge = slot < slots && touches(line, slot);
          if (onEdge && start < 0) start = slot;
          if (!onEdge && start >= 0) {
            Batches.LineVertices.push_back(point(line, start));
            Batches.LineVertices.push_back(point(line, slot));
            start = -1;
          }
        }
      }
    }
  }

  const TGrid& Grid;
  TFaceBatches& Batches;
  TPlaneMaps Maps;
};

}  // namespace

void BuildFaceBatches(const TCoordArray& xs, const TCoordArray& ys, const TCoordArray& zs,
                      int count, long double edge, TFaceBatches& batches) {
  batches.Planes.clear();
  batches.QuadVertices.clear();
  batches.LineVertices.clear();
  const auto size = static_cast<float>(edge);
  const TCoordArray* coords[3] = {&xs, &ys, &zs};
  TGrid grid;
  batches.OnGrid =
      count == 0 || (size > 0.0f && std::isfinite(size) && grid.Build(coords, count, size));
  if (count == 0 || !batches.OnGrid) return;

  for (int axis = 0; axis < 3; ++axis) {
    batches.BoxMin[axis] = grid.Lines[axis].front();
    batches.BoxMax[axis] = grid.Lines[axis].back();
  }
  TBatchBuilder builder(grid, batches);
  for (int axis = 0; axis < 3; ++axis)
    for (int direction : {-1, 1})
      for (int line = 0; line <= grid.Size[axis]; ++line) builder.AddPlane(axis, direction, line);
}
