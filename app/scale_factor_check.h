#pragma once

#include <QString>

// Qt multiplies every size of the program by QT_SCALE_FACTOR. At 0 no window
// is mapped at all, at 1000 the main window is larger than the X protocol can
// carry and Qt aborts; negative or not-a-number factors make no window either.
// Empty when QT_SCALE_FACTOR is unset, not a number (Qt then ignores it), or a
// number that gives a window a person can use; otherwise the line that says
// what to do.
QString ScaleFactorProblem();
