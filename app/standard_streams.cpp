#include "standard_streams.h"

#include <fcntl.h>

#include <cerrno>
#include <csignal>

void OpenClosedStandardStreams() {
  for (int stream = 0; stream <= 2; ++stream) {
    if (fcntl(stream, F_GETFD) != -1 || errno != EBADF) continue;
    // Descriptors below `stream` are open by now, so open takes the lowest free one: `stream`.
    open("/dev/null", O_RDWR);
  }
}

void IgnoreClosedPipes() { std::signal(SIGPIPE, SIG_IGN); }
