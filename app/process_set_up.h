#pragma once

// What the process needs before and around the program's windows, shared by
// the program and by everything that drives its real window (tests, the
// benchmark, the screenshot maker).

// Readies the process for the program's windows, the one preparation the
// program, its tests, the benchmark and the screenshot maker all make: the
// process as the program runs it (PrepareProcess: floating point, one heap
// kept for reuse, the renderer's threads), and the scene's OpenGL surface
// format as the default. Call first, before any thread starts and before the
// application object exists.
void PrepareGraphics();

// Gives the application object, once it exists, what the desktop expects of
// it: Qt's own translations for the user's locale, so that the colour dialog
// and the message box speak the user's language (the program's own captions
// are fixed and stay as they are), the program's icon on every window, and the
// name of its desktop entry, by which taskbars group its windows with it.
void PrepareApplication();
