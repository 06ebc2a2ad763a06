#pragma once

#include "x_connection.h"

// Input sent through the X server's test extension (XTEST), as if from the
// keyboard and mouse of `display`: it reaches whichever window the server, a
// window manager or a compositor showing its screen there hands it to. Each
// returns once the server has carried it out.

// Puts the pointer at (x, y) of the screen.
void MovePointer(const TXConnection& display, int x, int y);

// Presses and releases the key of `keysym` (X's keysym numbers, XK_...);
// false when no key of the keyboard gives it.
bool PressKey(const TXConnection& display, unsigned keysym);

// Presses and releases the first mouse button `count` times in a row, with
// nothing between them.
void Click(const TXConnection& display, int count);

// Presses (or releases) mouse button `button`: 1 the first, 4 and 5 the
// wheel turned forward and back by a notch.
void Button(const TXConnection& display, int button, bool pressed);
