#include "cube_list.h"

#include <cstring>

TCubeCentres CubeCentres;
std::int32_t CubeCount = 0;
long double CubeEdge = 0.0L;
std::uint64_t CubeListVersion = 0;

namespace {

// Working buffer of RefineCubes; nothing else touches it.
TCubeCentres NewCentres;

constexpr int SubCubesPerCube = 20;

struct TOffset {
  int dx, dy, dz;
};

// x varies slowest, then y, then z; the body centre and the six face centres
// (two or three zero offsets) are left out.
constexpr TOffset SubCubeOffsets[SubCubesPerCube] = {
    {-1, -1, -1}, {-1, -1, 0}, {-1, -1, 1}, {-1, 0, -1}, {-1, 0, 1},  //
    {-1, 1, -1},  {-1, 1, 0},  {-1, 1, 1},  {0, -1, -1}, {0, -1, 1},  //
    {0, 1, -1},   {0, 1, 1},   {1, -1, -1}, {1, -1, 0},  {1, -1, 1},  //
    {1, 0, -1},   {1, 0, 1},   {1, 1, -1},  {1, 1, 0},   {1, 1, 1},
};

// The first sub-cube that keeps its parent's coordinate along `axis` (offset
// 0), numbered from 1 as the sub-cubes are written.
constexpr int CopyingSubCube(int axis) {
  for (int i = 0; i < SubCubesPerCube; ++i) {
    const TOffset& offset = SubCubeOffsets[i];
    if ((axis == 0 ? offset.dx : axis == 1 ? offset.dy : offset.dz) == 0) return i + 1;
  }
  return 0;
}

// What the last change of the list overwrote, kept so that it can be taken
// back.
struct TLastChange {
  enum class TKind { None, Reset, Refine } Kind = TKind::None;
  std::int32_t Count = 0;
  long double Edge = 0.0L;
  std::uint64_t Version = 0;
  TCubeCentre First{};
};
TLastChange LastChange;

void RememberChange(TLastChange::TKind kind) {
  LastChange = {kind, CubeCount, CubeEdge, CubeListVersion, CubeCentres[1]};
}

float Shifted(float source, int offset, long double step) {
  if (offset == 0) return source;
  return static_cast<float>(static_cast<long double>(source) + offset * step);
}

}  // namespace

void ResetCubes() {
  RememberChange(TLastChange::TKind::Reset);
  CubeCount = 1;
  CubeCentres[1] = TCubeCentre{0.0f, 0.0f, 0.0f};
  CubeEdge = 1.8L;
  ++CubeListVersion;
}

void RefineCubes() {
  // Check the capacity first so that a failed step leaves the sponge intact.
  const std::int64_t refinedCount = static_cast<std::int64_t>(CubeCount) * SubCubesPerCube;
  if (refinedCount > MaxCubes) {
    LastChange.Kind = TLastChange::TKind::None;
    throw RangeError();
  }
  RememberChange(TLastChange::TKind::Refine);

  CubeEdge = CubeEdge / 3;
  const long double step = CubeEdge;
  int written = 0;
  for (int j = 1; j <= CubeCount; ++j) {
    const TCubeCentre source = CubeCentres[j];
    for (const TOffset& offset : SubCubeOffsets) {
      NewCentres[written + 1] =
          TCubeCentre{Shifted(source.x, offset.dx, step), Shifted(source.y, offset.dy, step),
                      Shifted(source.z, offset.dz, step)};
      ++written;
    }
  }
  std::memcpy(CubeCentres.Data(), NewCentres.Data(), sizeof(CubeCentres.Items));
  CubeCount = written;
  ++CubeListVersion;
}

void ClearCubeList() {
  CubeCount = 0;
  CubeEdge = 0.0L;
  ++CubeListVersion;
  LastChange = {};
}

void UndoCubeChange() {
  if (LastChange.Kind == TLastChange::TKind::Refine) {
    // Parent j wrote its sub-cubes to 20 (j - 1) + 1 .. 20 j, all at or after
    // j, so going up from 1 reads each before it is overwritten.
    constexpr int fromX = CopyingSubCube(0);
    constexpr int fromY = CopyingSubCube(1);
    constexpr int fromZ = CopyingSubCube(2);
    for (int j = 1; j <= LastChange.Count; ++j) {
      const int first = (j - 1) * SubCubesPerCube;
      CubeCentres[j] = TCubeCentre{CubeCentres[first + fromX].x, CubeCentres[first + fromY].y,
                                   CubeCentres[first + fromZ].z};
    }
  } else if (LastChange.Kind == TLastChange::TKind::Reset) {
    CubeCentres[1] = LastChange.First;
  } else {
    return;
  }
  CubeCount = LastChange.Count;
  CubeEdge = LastChange.Edge;
  CubeListVersion = LastChange.Version;
  LastChange.Kind = TLastChange::TKind::None;
}
