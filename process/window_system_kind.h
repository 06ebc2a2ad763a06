#pragma once

#include <QString>

// The one answer, for the program, its tests and its benchmark, to whether a
// window-system plug-in of Qt's is Wayland's: "wayland" or one of its variants
// ("wayland-egl", "wayland-brcm", ...), never "xcb" or the plug-ins that show
// no window.
bool IsWaylandPlatform(const QString& platform);

// True when the running application object talks to a Wayland compositor
// natively, not through an X display (XWayland).
bool OnWayland();
