#include "color_triple.h"

namespace {

float Channel(int byteValue) {
  return static_cast<float>(static_cast<long double>(byteValue) / 255);
}

}  // namespace

TColorTriple ColorToFloats(int packedColor) {
  return TColorTriple{Channel(packedColor % 256), Channel((packedColor / 256) % 256),
                      Channel(packedColor / 65536)};
}
