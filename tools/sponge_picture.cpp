// Draws a sponge in the real main window and writes the window's framebuffer to
// a PNG file, for tests that compare pictures made at another device pixel
// ratio than their own:
//   sponge_picture OUTPUT.png CLIENT_WIDTH CLIENT_HEIGHT REFINE_STEPS
// The client size is in device-independent pixels.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "gl_view.h"
#include "gui_harness.h"
#include "process_set_up.h"
#include "zelvra.h"

int main(int argc, char* argv[]) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s OUTPUT.png CLIENT_WIDTH CLIENT_HEIGHT REFINE_STEPS\n", argv[0]);
    return 2;
  }
  PrepareGraphics();
  QApplication application(argc, argv);

  const QSize clientSize(std::atoi(argv[2]), std::atoi(argv[3]));
  const std::unique_ptr<TFrmGL> form(new TFrmGL);
  form->show();
  if (!QTest::qWaitForWindowExposed(form.get()) || !ResizeClientArea(*form, clientSize)) {
    std::fprintf(stderr, "the window did not reach a client area of %dx%d\n", clientSize.width(),
                 clientSize.height());
    return 1;
  }
  if (!SpongeFrame(*form, std::atoi(argv[4])).save(argv[1])) {
    std::fprintf(stderr, "could not write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
