#include "window_system.h"

#include <QGuiApplication>

namespace {

bool OnWayland() { return QGuiApplication::platformName().startsWith("wayland"); }

}  // namespace

bool ProgramPlacesWindows() { return !OnWayland(); }

bool ProgramActivatesWindows() { return !OnWayland(); }

bool BuffersTakeSizeWhenPresented() { return OnWayland(); }
