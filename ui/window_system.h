#pragma once

// What the window system lets the program do with its windows. On Wayland
// the compositor alone places windows and hands out the keyboard: a program
// can neither move its own windows nor activate one, and asking only brings a
// warning. On X both work, with or without a window manager.
bool ProgramPlacesWindows();
bool ProgramActivatesWindows();

// On Wayland a surface's drawing buffers take its new size only when a frame
// has been presented after the change: the frame drawn meanwhile keeps the
// size before.
bool BuffersTakeSizeWhenPresented();
