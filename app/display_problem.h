#pragma once

#include <QString>

// Why no window system could be started, once Qt has tried every plug-in
// QT_QPA_PLATFORM lists and given up: the display or compositor that could
// not be reached, or Qt's missing Wayland plug-in, and what to try.
QString NoDisplayProblem();
