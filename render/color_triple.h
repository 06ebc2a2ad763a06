#pragma once

// A colour as three single-precision channels, each from 0.0 to 1.0.
struct TColorTriple {
  float r;
  float g;
  float b;
};
