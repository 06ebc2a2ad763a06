#include "process_set_up.h"

#include <malloc.h>

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QSurfaceFormat>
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

}  // namespace

void PrepareGraphics() {
  MaskFloatingPointExceptions();
  KeepLargeBlocksForReuse();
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
