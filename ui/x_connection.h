#pragma once

#include <xcb/xcb.h>

class QWidget;

// The program's own connection to the X server, null when it runs elsewhere.
xcb_connection_t* XConnection();

// The X window of the top-level `window`, none until Qt has created it.
xcb_window_t XWindowOf(const QWidget& window);
