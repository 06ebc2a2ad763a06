/*
 * Readies the standard streams before RunProgram opens anything or writes messages.
 */
#include "run_program.h"
#include "standard_streams.h"

int main(int, char* argv[]) {
  OpenClosedStandardStreams();
  IgnoreClosedPipes();
  return RunProgram(argv[0]);
}
