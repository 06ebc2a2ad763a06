#pragma once

#include <QString>
#include <QSurfaceFormat>

// True when a context made with `format` on a window of the running window
// system can draw the scene, as the context itself reports: it draws to a
// back buffer (double buffering), with RGBA colour and a depth buffer.
bool OpenGlFitForScene(const QSurfaceFormat& format);

// True when the application object has a screen that Qt's own painting, and
// OpenGL, can draw on: one with a true-colour visual.
bool ScreenPaintable();

// Call once the application object exists. Empty when the screen and OpenGL
// are fit for the program; otherwise the one line that says what is missing
// and what to try.
QString ScreenAndOpenGlProblem();
