#pragma once

// The zoom gathered in the model-view matrix since the view was last set up,
// kept where the single-precision matrix stays finite and invertible.
//
// Every U multiplies the zoom asked for by 1.01 and every D divides it, without
// limit (in extended precision, up to 1e4000 either way). The matrix follows
// the zoom asked for exactly while it lies within 1e-30 to 1e30, 6,943 steps
// either way from the base view, and stays at the nearer bound beyond: there
// the sponge is far larger than the window, or far smaller than a pixel,
// whichever way the zoom went. Zooming back by as many steps as went past
// the bound brings the view back to where it was.
class TViewZoom {
 public:
  // The view was set up afresh: the matrix holds no zoom.
  void Reset();
  // Takes in `pending`, the zoom asked for since the last frame, and returns
  // the uniform scale to multiply onto the matrix now. Zooms that are not a
  // positive finite number are left out.
  long double Fold(long double pending);

  // Most and least the matrix holds.
  static constexpr long double LargestScale = 1e30L;
  static constexpr long double SmallestScale = 1e-30L;

 private:
  long double Asked = 1.0L;
  long double Held = 1.0L;
};
