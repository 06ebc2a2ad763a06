#include "process_preparation.h"

#include <malloc.h>

#include <QByteArray>
#include <QThread>
#include <QtGlobal>

#include "floating_point.h"

namespace {

// Lets every thread allocate from the one heap of the main thread. Each
// thread that allocates (the software renderer has one per processor) would
// otherwise reserve a heap of 64 MB of address space of its own, and where
// those land decides, from run to run, whether a limit on the address space
// is met: with one heap the program takes about 360 MB at start-up instead of
// 830.
void ShareOneHeap() { mallopt(M_ARENA_MAX, 1); }

// Mesa's software renderer allocates and frees buffers of several megabytes
// for each draw. With glibc's defaults they come from fresh mappings or from
// heap memory handed back to the system between frames, so every frame
// touches thousands of new pages again: about 2,800 page faults in every
// frame of the largest sponge, a large share of its time. These limits keep
// such blocks in the heap and the heap's free top in memory, where the next
// frame reuses them; what stays held is memory the heap has used before.
void KeepLargeBlocksForReuse() {
  constexpr int LargestHeapBlock = 32 << 20;  // the most glibc allows
  constexpr int KeptFreeTop = 512 << 20;
  mallopt(M_MMAP_THRESHOLD, LargestHeapBlock);
  mallopt(M_TRIM_THRESHOLD, KeptFreeTop);
}

// Mesa's software renderer draws on as many threads as there are cores,
// while the frame's own thread goes on deciding what to hand them: on two
// cores the three contend. Leaving one core to the frame's thread made frames
// of the largest sponge 5 to 10 % faster on such a machine, with less
// processor time in all. A count the user set stays; other drivers never read
// it.
void LeaveACoreToTheFrame() {
  const int cores = QThread::idealThreadCount();
  if (cores < 2 || qEnvironmentVariableIsSet("LP_NUM_THREADS")) return;
  qputenv("LP_NUM_THREADS", QByteArray::number(cores - 1));
}

}  // namespace

void PrepareProcess() {
  MaskFloatingPointExceptions();
  ShareOneHeap();
  KeepLargeBlocksForReuse();
  LeaveACoreToTheFrame();
}
