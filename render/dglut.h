#pragma once

#include <GL/gl.h>

// The cube primitive, drawn in immediate mode at the origin of the current
// model-view matrix. It is the reference picture other drawing is checked
// against, so it stays exactly as it is.

// Draws a filled, axis-aligned cube of the given edge; the edge is narrowed to
// single precision first.
void SolidCube(double edge);

// Draws a box of edge `size` centred on the origin as six separate primitives
// of `primitiveType`, one per face, each with its outward normal.
void CubeFaces(float size, GLenum primitiveType);
