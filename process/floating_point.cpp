/*
 * Loads the control word into the calling thread's x87 unit.
 */
#include "floating_point.h"

#include <fpu_control.h>

void MaskFloatingPointExceptions() {
  const fpu_control_t controlWord = 0x133F;
  _FPU_SETCW(controlWord);
}
