#pragma once

// A colour as three single-precision channels, each from 0.0 to 1.0.
struct TColorTriple {
  float r;
  float g;
  float b;
};

// Converts a colour packed as red in bits 0-7, green in bits 8-15 and blue in
// bits 16-23 into channels from 0 to 1 (each byte divided by 255).
TColorTriple ColorToFloats(int packedColor);
