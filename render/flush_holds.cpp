#include "flush_holds.h"

#include <algorithm>

namespace {

bool Done(GLsync probe) {
  const GLenum status = glClientWaitSync(probe, 0, 0);
  return status == GL_ALREADY_SIGNALED || status == GL_CONDITION_SATISFIED;
}

}  // namespace

void TFlushHolds::Flush() {
  glFlush();
  LetGoOfFinished();
  if (HeldCount == MostHeld) {
    // Far behind: wait until the renderer is done with the latest flush.
    glClientWaitSync(Held[HeldCount - 1].Probe, 0, GL_TIMEOUT_IGNORED);
    LetGoOfFinished();
  }
  // Made after the flush, both take the fence of the part just flushed.
  Held[HeldCount++] = {glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0),
                       glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0)};
}

void TFlushHolds::LetGoOfFinished() {
  for (std::size_t i = HeldCount; i-- > 0;)
    if (Done(Held[i].Probe)) {
      LetGoOfFirst(i);
      return;
    }
}

void TFlushHolds::LetGoOfFirst(std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    glDeleteSync(Held[i].Holder);
    glDeleteSync(Held[i].Probe);
  }
  std::move(Held.begin() + static_cast<std::ptrdiff_t>(count),
            Held.begin() + static_cast<std::ptrdiff_t>(HeldCount), Held.begin());
  HeldCount -= count;
}
