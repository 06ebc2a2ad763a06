#pragma once

// The whole life of the viewer: masks floating-point exceptions, sets the
// surface format, creates the main window and the hidden display-mode dialog,
// runs the event loop until the main window closes, destroys the windows and
// gives back the loop's exit code. `argc` must outlive the call (the
// application object keeps a reference).
int RunProgram(int& argc, char* argv[]);
