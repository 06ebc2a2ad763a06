#pragma once

#include <array>

#include "range_error.h"

// A fixed-size array indexed Low..High whose every access is range-checked.
// It has no constructor, so a namespace-scope instance lives zero-filled in
// static storage and costs nothing at start-up.
template <typename T, int Low, int High>
struct TCheckedArray {
  static_assert(Low <= High);
  static constexpr int Size = High - Low + 1;

  T& operator[](int index) {
    CheckIndex(index);
    return Items[index - Low];
  }
  const T& operator[](int index) const {
    CheckIndex(index);
    return Items[index - Low];
  }

  // Raw storage, for block copies and for handing contiguous runs to OpenGL.
  T* Data() { return Items.data(); }
  const T* Data() const { return Items.data(); }

  static void CheckIndex(int index) {
    if (index < Low || index > High) throw RangeError();
  }

  std::array<T, Size> Items;
};
