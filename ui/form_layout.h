#pragma once

#include <QFont>

class QWidget;

// The font every window of the program uses.
QFont FormFont();

// Widens or heightens a control, where needed, until its caption fits in the
// font it actually uses; the designed size is a minimum, the position stays.
// The designed sizes were measured in a font that is seldom installed, and
// its stand-ins are wider.
void GrowToFitCaption(QWidget& control);
