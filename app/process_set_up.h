#pragma once

// What the process needs before and around the program's windows, shared by
// the program and by everything that drives its real window (tests, the
// benchmark, the screenshot maker).

// Readies the process for the program's windows: masks floating-point
// exceptions, keeps the renderer's large per-frame blocks in memory for reuse,
// leaves a software renderer's drawing threads one core short of all, so that
// the frame's own thread keeps one, and makes the scene's OpenGL surface
// format the default. Call before the application object exists.
void PrepareGraphics();

// Gives the application object, once it exists, what the desktop expects of
// it: Qt's own translations for the user's locale, so that the colour dialog
// and the message box speak the user's language (the program's own captions
// are fixed and stay as they are), the program's icon on every window, and the
// name of its desktop entry, by which taskbars group its windows with it.
void PrepareApplication();
