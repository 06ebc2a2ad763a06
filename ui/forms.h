#pragma once

class TFrmGL;

// Readies the process for the program's windows: masks floating-point
// exceptions, keeps the renderer's large per-frame blocks in memory for reuse
// and makes the scene's OpenGL surface format the default. Call before the
// application object exists.
void PrepareGraphics();

// Creates the program's windows: the main window and, hidden, the display-mode
// dialog, which goes away with it. The caller owns the main window and shows it.
TFrmGL* CreateForms();
