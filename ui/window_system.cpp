/*
 * Derives all three answers from OnWayland() alone, keeping no state.
 */
#include "window_system.h"

#include "window_system_kind.h"

bool ProgramPlacesWindows() { return !OnWayland(); }

bool ProgramActivatesWindows() { return !OnWayland(); }

bool BuffersTakeSizeWhenPresented() { return OnWayland(); }
