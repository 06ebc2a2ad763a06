#pragma once

class TFrmGL;

// Creates the program's windows: the main window and, hidden, the display-mode
// dialog, which goes away with it. The caller owns the main window and shows it.
TFrmGL* CreateForms();
