#pragma once

#include <cstddef>
#include <vector>

#include "vertex.h"

// Hands vertex arrays to the renderer in parts, each followed by a flush.
// Expects the vertex array enabled in the current context.

// Draws the quads whose corners start at `first` (a multiple of four), each
// as two triangles.
void SendQuadsInParts(const std::vector<TVertex>& corners, std::size_t first = 0);
// Draws the lines between each pair of ends.
void SendLinesInParts(const std::vector<TVertex>& ends);
