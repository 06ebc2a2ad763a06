#pragma once

#include <QString>
#include <QStringList>

// The window-system plug-ins Qt is to try, in order, as QT_QPA_PLATFORM
// lists them ("wayland;xcb"), each without its options ("xcb:..." -> "xcb").
QStringList PlatformsTried();

// True when DISPLAY names an X display to try.
bool XDisplayNamed();

// Call before the application object exists. Chooses the window system Qt is
// to start: the one QT_QPA_PLATFORM names, if it shows windows, or else the
// Wayland session and then the X display. Empty when there is one to try;
// otherwise the one line that says why there is none.
QString ChooseWindowSystem();
