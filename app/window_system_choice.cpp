#include "window_system_choice.h"

#include "start_up_report.h"
#include "window_system.h"

namespace {

// Only these show a window a person can see and close: every other plug-in
// draws into memory, a framebuffer nobody may be looking at, or a network
// port, and a window there would keep the program running unseen.
bool ShowsWindows(const QString& platform) {
  return platform == "xcb" || WindowSystem::IsWaylandPlatform(platform);
}

bool WaylandSessionRunning() { return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"); }

}  // namespace

QStringList PlatformsTried() {
  QStringList names;
  for (const QString& entry :
       qEnvironmentVariable("QT_QPA_PLATFORM").split(';', Qt::SkipEmptyParts))
    names << entry.section(':', 0, 0);
  return names;
}

bool XDisplayNamed() { return !qEnvironmentVariableIsEmpty("DISPLAY"); }

QString ChooseWindowSystem() {
  const QString chosen = qEnvironmentVariable("QT_QPA_PLATFORM");
  if (!chosen.isEmpty()) {
    for (const QString& platform : PlatformsTried())
      if (!ShowsWindows(platform))
        return QString(
                   "the window system %1 named by QT_QPA_PLATFORM shows no window a person can "
                   "see. Unset QT_QPA_PLATFORM, or set it to wayland in a Wayland session or to "
                   "xcb on an X display.")
            .arg(Quoted(platform));
    return {};
  }
  // As Qt itself would: the Wayland session first, where there is one, and
  // its X display (XWayland) when Qt's Wayland plug-in is not there.
  QStringList platforms;
  if (WaylandSessionRunning()) platforms << "wayland";
  if (XDisplayNamed()) platforms << "xcb";
  if (platforms.isEmpty())
    return "there is no display to open: neither WAYLAND_DISPLAY nor DISPLAY is set. Start "
           "Zelvra in a desktop session, Wayland or X11, or set DISPLAY to a running X server.";
  qputenv("QT_QPA_PLATFORM", platforms.join(';').toLatin1());
  return {};
}
