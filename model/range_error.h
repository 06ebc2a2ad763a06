#pragma once

#include <stdexcept>

// Raised when an index leaves the declared range of a fixed-size array.
// The message text is shown to the user as it stands.
class RangeError : public std::runtime_error {
 public:
  RangeError() : std::runtime_error("Range check error") {}
};
