#pragma once

#include <cstdint>

#include "checked_array.h"

// The sponge as a flat list of axis-aligned cubes sharing one edge length.
// Only centres are stored. The list is module-level state: zero (empty, edge 0)
// when the program loads and kept until it exits.

inline constexpr int MaxCubes = 1'000'000;

// One cube centre in single precision; 12 bytes, no other fields.
struct TCubeCentre {
  float x;
  float y;
  float z;
};
static_assert(sizeof(TCubeCentre) == 12);

using TCubeCentres = TCheckedArray<TCubeCentre, 1, MaxCubes>;

// Entries 1..CubeCount are the current cubes in the order the last operation
// produced them; entries beyond CubeCount are stale and never read.
extern TCubeCentres CubeCentres;
// Number of current cubes, 0 <= CubeCount <= MaxCubes.
extern std::int32_t CubeCount;
// Edge length of every cube, in 80-bit extended precision.
extern long double CubeEdge;
// Goes up by one whenever ResetCubes or RefineCubes changes the list, so work
// derived from the list alone can tell when it is out of date. Starts at 0.
extern std::uint64_t CubeListVersion;

// Puts back the single starting cube: one cube at the origin with edge 1.8.
// Nothing else changes apart from CubeListVersion. Never fails.
void ResetCubes();

// One step of the Menger construction: every cube is replaced, in list order,
// by the 20 sub-cubes that remain when it is cut into 3 x 3 x 3 and its body
// centre and six face centres are removed. CubeEdge is divided by three
// (extended precision), CubeCount multiplied by 20 and CubeListVersion
// advanced. A sub-centre coordinate with offset -1 or +1 is computed in
// extended precision from the single source coordinate and rounded to single;
// offset 0 copies the source coordinate.
//
// When the result would exceed MaxCubes the step raises RangeError before
// touching anything: CubeCentres, CubeCount, CubeEdge and CubeListVersion stay
// as they were.
void RefineCubes();

// Puts the list back as the program starts with it: no cubes, edge 0, and no
// change to take back. CubeListVersion advances rather than going back to 0,
// so that drawing prepared for an earlier list never takes a later one for
// it. Entries of CubeCentres stay as they are; beyond CubeCount they are never
// read. Never fails.
void ClearCubeList();

// Takes back the last ResetCubes or RefineCubes, for a command that cannot
// finish once the list has changed (the drawing for the new list could not be
// prepared). CubeCount, CubeEdge, CubeListVersion and entries 1..CubeCount of
// CubeCentres become exactly what they were before that call: a refinement is
// undone from the sub-cubes that copied their parent's coordinates. Only the
// one change right before may be taken back; a second call, or one after a
// step that raised RangeError, changes nothing. Never fails.
void UndoCubeChange();
