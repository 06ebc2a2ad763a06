#include "display_problem.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include "start_up_report.h"
#include "window_system.h"
#include "window_system_choice.h"

namespace {

// Qt's Wayland plug-in (the package qt6-wayland) among the plug-ins Qt would
// load. Asked only once the application object exists, when the folders Qt
// searches are final.
bool WaylandPluginInstalled() {
  QStringList folders;
  for (const QString& path : QCoreApplication::libraryPaths()) folders << path + "/platforms";
  const QString extra = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
  if (!extra.isEmpty()) folders << extra;
  for (const QString& folder : folders)
    if (!QDir(folder).entryList({"libqwayland-*.so"}, QDir::Files).isEmpty()) return true;
  return false;
}

QString NoXDisplayProblem() {
  const QString display = qEnvironmentVariable("DISPLAY");
  if (display.isEmpty())
    return "there is no X display to open: DISPLAY is not set. Start Zelvra in a desktop session, "
           "or set DISPLAY to a running X server.";
  return QString(
             "the display %1 named by DISPLAY could not be opened. Check that its X server is "
             "running and lets you in, or set DISPLAY to one that is.")
      .arg(Quoted(display));
}

QString NoWaylandPluginProblem() {
  const QString fallBack = XDisplayNamed()
                               ? "or set QT_QPA_PLATFORM to xcb to use the X display (XWayland)"
                               : "or start Zelvra where DISPLAY names an X display (XWayland)";
  return "Qt's Wayland plug-in is not installed, so Zelvra cannot open its window in this "
         "Wayland session. Install the package qt6-wayland, " +
         fallBack + '.';
}

QString NoCompositorProblem() {
  const QString socket = qEnvironmentVariable("WAYLAND_DISPLAY");
  if (socket.isEmpty())
    return "there is no Wayland compositor to connect to: WAYLAND_DISPLAY is not set. Start "
           "Zelvra in a Wayland session, or unset QT_QPA_PLATFORM on an X display.";
  return QString(
             "the Wayland compositor %1 named by WAYLAND_DISPLAY could not be reached. Check "
             "that it is running and that XDG_RUNTIME_DIR names the folder of its socket, or "
             "set WAYLAND_DISPLAY to one that is.")
      .arg(Quoted(socket));
}

}  // namespace

QString NoDisplayProblem() {
  QStringList problems;
  for (const QString& platform : PlatformsTried()) {
    if (!WindowSystem::IsWaylandPlatform(platform)) {
      problems << NoXDisplayProblem();
    } else if (!WaylandPluginInstalled()) {
      // With an X display to fall back on, the missing plug-in only matters
      // when it failed too.
      if (!PlatformsTried().contains("xcb")) problems << NoWaylandPluginProblem();
    } else {
      problems << NoCompositorProblem();
    }
  }
  // Where both a Wayland session and an X display failed, the session comes
  // first, as it did in Qt's tries.
  return problems.value(0, NoXDisplayProblem());
}
