#pragma once

#include <QString>

// How the start-up problems reach the user: one line on standard error,
// "zelvra: " and the problem, and an error box where there is a screen to
// show one on.

// `text` in double quotes, as the lines quote the settings they name.
QString Quoted(const QString& text);

// Writes `problem` to standard error and, once the application object exists,
// shows it in an error box when Qt can paint on the screen.
void ReportProblem(const QString& problem);

// Writes `problem` to standard error only, for when memory is too short for a
// box or there is no screen yet.
void TellProblem(const QString& problem);
