#include "view_zoom.h"

#include <algorithm>
#include <cmath>

namespace {

// Far from where extended precision overflows, so that the zoom asked for can
// always be undone step by step.
constexpr long double LargestAsked = 1e4000L;

}  // namespace

void TViewZoom::Reset() { Asked = Held = 1.0L; }

long double TViewZoom::Fold(long double pending) {
  if (!std::isfinite(pending) || !(pending > 0.0L)) return 1.0L;
  Asked = std::clamp(Asked * pending, 1.0L / LargestAsked, LargestAsked);
  const long double held = std::clamp(Asked, SmallestScale, LargestScale);
  const long double scale = held / Held;
  Held = held;
  return scale;
}
