#pragma once

// Opens /dev/null on standard input, output or error where the program was
// started with it closed. Call first thing, before anything opens a file or a
// connection: the lowest free descriptor goes to whatever opens next, and the
// X connection on descriptor 2 would take the program's message lines into
// its stream and hang it. A closed stream then only loses what is written to it.
void OpenClosedStandardStreams();
