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

float Shifted(float source, int offset, long double step) {
  if (offset == 0) return source;
  return static_cast<float>(static_cast<long double>(source) + offset * step);
}

}  // namespace

void ResetCubes() {
  CubeCount = 1;
  CubeCentres[1] = TCubeCentre{0.0f, 0.0f, 0.0f};
  CubeEdge = 1.8L;
  ++CubeListVersion;
}

void RefineCubes() {
  // Check the capacity first so that a failed step leaves the sponge intact.
  const std::int64_t refinedCount = static_cast<std::int64_t>(CubeCount) * SubCubesPerCube;
  if (refinedCount > MaxCubes) throw RangeError();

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
