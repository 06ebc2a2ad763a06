#pragma once

#include <QFont>
#include <QPoint>
#include <QSize>

class QWidget;

// The font every window of the program uses.
QFont FormFont();

// Places a top-level window so that its outer frame, window-manager decoration
// included, starts at `position` and has `outerSize`. Call once the window is
// shown: only then is the frame known.
void FitOuterFrame(QWidget& window, QPoint position, QSize outerSize);
