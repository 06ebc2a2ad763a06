#pragma once

// The whole life of the viewer: masks floating-point exceptions, sets the
// surface format, makes sure a display and OpenGL are there, creates the main
// window and the hidden display-mode dialog, runs the event loop until the
// main window closes, destroys the windows and gives back the loop's exit
// code, or 1 when the program cannot work here. `programPath` is the path the
// program was started by (argv[0], which may be null); every other argument is
// ignored.
int RunProgram(char* programPath);
