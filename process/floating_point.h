#pragma once

// Sets the x87 control word to 0x133F: all six exceptions masked, 64-bit
// (extended) precision, round to nearest. With exceptions masked a division by
// zero gives an infinity or NaN quietly. SSE exceptions stay masked.
void MaskFloatingPointExceptions();
