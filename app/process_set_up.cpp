#include "process_set_up.h"

#include <malloc.h>

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QSurfaceFormat>
#include <QThread>
#include <QTranslator>

#include "floating_point.h"
#include "gl_view.h"

namespace {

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

void PrepareGraphics() {
  MaskFloatingPointExceptions();
  KeepLargeBlocksForReuse();
  LeaveACoreToTheFrame();
  QSurfaceFormat::setDefaultFormat(TGLView::SceneSurfaceFormat());
}

void PrepareApplication() {
  auto* translator = new QTranslator(qApp);
  if (translator->load(QLocale(), "qtbase", "_",
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(translator);
  else
    delete translator;
  QApplication::setWindowIcon(QIcon(":/zelvra.png"));
  QGuiApplication::setDesktopFileName("zelvra");
}
