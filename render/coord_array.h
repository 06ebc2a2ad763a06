#pragma once

#include "cube_list.h"

// Per-frame copies of the cube centres, structure-of-arrays, indexed
// 0..MaxCubes; entry 0 is never used.
using TCoordArray = TCheckedArray<float, 0, MaxCubes>;
