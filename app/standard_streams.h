#pragma once

// Opens /dev/null on standard input, output or error where the program was
// started with it closed. Call first thing, before anything opens a file or a
// connection: the lowest free descriptor goes to whatever opens next, and the
// X connection on descriptor 2 would take the program's message lines into
// its stream and hang it. A closed stream then only loses what is written to it.
void OpenClosedStandardStreams();

// Lets a write to a pipe whose reader has gone fail instead of ending the
// program: started as `zelvra 2>&1 | true`, the message lines (its own and
// Qt's) would otherwise kill it with SIGPIPE before its window or error box
// shows.
void IgnoreClosedPipes();
