#include "window_system_kind.h"

#include <QGuiApplication>

bool IsWaylandPlatform(const QString& platform) {
  return platform == "wayland" || platform.startsWith("wayland-");
}

bool OnWayland() { return IsWaylandPlatform(QGuiApplication::platformName()); }
