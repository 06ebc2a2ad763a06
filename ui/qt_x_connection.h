#pragma once

#include <xcb/xcb.h>

class QWidget;

// The connection Qt holds to the X server the program's windows are on; null
// when the program runs elsewhere.
xcb_connection_t* QtXConnection();

// The X window of the top-level `window`, none until Qt has created it.
xcb_window_t QtXWindow(const QWidget& window);
