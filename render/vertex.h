#pragma once

#include <array>

// A point of the sponge's model space, x, y, z in single precision as OpenGL
// receives it.
using TVertex = std::array<float, 3>;
