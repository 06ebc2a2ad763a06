#include "cut_open_cubes.h"

#include <algorithm>
#include <cmath>

namespace {

// Widens the tests on a cell's box by this share, against rounding: a cell
// taken for cut that is not costs only a few faces that the depth test hides.
constexpr double Slack = 1e-6;

// Gather walks at most this many cells of a column: the near plane crosses a
// column within three cell lengths, and one more cell is taken at either end.
constexpr int MostCellsPerColumn = 7;

}  // namespace

void TCutOpenCubes::Reserve(const TFaceBatches& batches, int cubeCount) {
  const std::array<int, 3>& cells = batches.CellsPerAxis;
  const std::size_t columns = static_cast<std::size_t>(
      std::max({cells[0] * cells[1], cells[1] * cells[2], cells[2] * cells[0]}));
  const std::size_t cut = std::min(columns * MostCellsPerColumn, std::size_t(cubeCount));
  // Each cut cube adds itself, up to six neighbours and its six faces.
  ListNumbers.reserve(7 * cut);
  CellFaces.reserve(6 * cut);
}

void TCutOpenCubes::Gather(const TFaceBatches& batches, const TScreenProjection& projection) {
  ListNumbers.clear();
  CellFaces.clear();
  Batches = &batches;
  Near = projection.NearPlane();
  Sides = projection.SidePlanes();

  // Walk the columns of cells along the axis the near plane is most nearly
  // square to: each column meets the plane in a few cells, found directly.
  const std::array<double, 3> normal = {Near.A, Near.B, Near.C};
  int along = 0;
  for (int axis = 1; axis < 3; ++axis)
    if (std::abs(normal[axis]) > std::abs(normal[along])) along = axis;
  if (!(std::abs(normal[along]) > 0.0)) return;
  const int first = (along + 1) % 3;
  const int second = (along + 2) % 3;
  const std::vector<float>& alongLines = batches.GridLines[along];
  const int alongCells = batches.CellsPerAxis[along];
  const double low = alongLines.front();
  const double step = (alongLines.back() - low) / alongCells;
  const double alongReach = std::abs(normal[along]) * step / 2;

  TCell cell{};
  for (cell[first] = 0; cell[first] < batches.CellsPerAxis[first]; ++cell[first]) {
    const double firstLow = batches.GridLines[first][cell[first]];
    const double firstHigh = batches.GridLines[first][cell[first] + 1];
    for (cell[second] = 0; cell[second] < batches.CellsPerAxis[second]; ++cell[second]) {
      const double secondLow = batches.GridLines[second][cell[second]];
      const double secondHigh = batches.GridLines[second][cell[second] + 1];
      // The near plane's value at a cell centre of the column, but for the
      // term along the column, and how far it strays over a cell.
      const double base = normal[first] * (firstLow + firstHigh) / 2 +
                          normal[second] * (secondLow + secondHigh) / 2 + Near.D;
      const double reach = std::abs(normal[first]) * (firstHigh - firstLow) / 2 +
                           std::abs(normal[second]) * (secondHigh - secondLow) / 2 + alongReach;
      double from = (-reach - base) / normal[along];
      double to = (reach - base) / normal[along];
      if (from > to) std::swap(from, to);
      // One cell more on either side covers the grid's uneven spacing.
      const int start = std::max(static_cast<int>(std::floor((from - low) / step)) - 1, 0);
      const int end = std::min(static_cast<int>(std::floor((to - low) / step)) + 1, alongCells - 1);
      for (cell[along] = start; cell[along] <= end; ++cell[along]) {
        if (batches.CubeIn(cell) == 0 || !Cut(cell)) continue;
        AddCube(cell);
      }
    }
  }
  std::sort(ListNumbers.begin(), ListNumbers.end());
  ListNumbers.erase(std::unique(ListNumbers.begin(), ListNumbers.end()), ListNumbers.end());
}

bool TCutOpenCubes::Cut(const TCell& cell) const {
  TVertex centre{};
  TVertex half{};
  for (int axis = 0; axis < 3; ++axis) {
    const float lowLine = Batches->GridLines[axis][cell[axis]];
    const float highLine = Batches->GridLines[axis][cell[axis] + 1];
    centre[axis] = (lowLine + highLine) / 2;
    half[axis] = (highLine - lowLine) / 2;
  }
  const double nearReach = Near.Spread(half) * (1 + Slack);
  if (!(std::abs(Near.At(centre)) <= nearReach)) return false;
  return std::all_of(Sides.begin(), Sides.end(), [&](const TScreenProjection::TPlane& side) {
    return side.At(centre) + side.Spread(half) * (1 + Slack) >= 0.0;
  });
}

void TCutOpenCubes::AddCube(const TCell& cell) {
  ListNumbers.push_back(Batches->CubeIn(cell));
  for (int axis = 0; axis < 3; ++axis) {
    const auto p = static_cast<std::uint16_t>(cell[(axis + 1) % 3]);
    const auto q = static_cast<std::uint16_t>(cell[(axis + 2) % 3]);
    for (int direction : {-1, 1}) {
      TCell neighbour = cell;
      neighbour[axis] += direction;
      if (const int number = Batches->CubeIn(neighbour); number != 0) ListNumbers.push_back(number);
      const int line = cell[axis] + (direction > 0 ? 1 : 0);
      CellFaces.push_back(
          {axis,
           Batches->GridLines[axis][line],
           {p, q, static_cast<std::uint16_t>(p + 1), static_cast<std::uint16_t>(q + 1)}});
    }
  }
}
