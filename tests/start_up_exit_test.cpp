// Runs the program's own start-up and exit, ending it by Escape once the main
// window has shown a frame. The test passes when the program ends by itself
// with exit code 0; in the sanitizer build LeakSanitizer then checks that
// nothing the program allocated is left over.
#include <QApplication>
#include <QTest>
#include <QTimer>

#include "gl_view.h"
#include "run_program.h"
#include "zelvra.h"

namespace {

TFrmGL* FindMainWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* form = qobject_cast<TFrmGL*>(widget)) return form;
  return nullptr;
}

// Runs inside the application object's constructor, before the main window
// exists: waits for the window, then presses Escape right after its next frame.
void PressEscapeAfterFirstFrame() {
  auto* poll = new QTimer(QCoreApplication::instance());
  QObject::connect(poll, &QTimer::timeout, [poll] {
    TFrmGL* form = FindMainWindow();
    if (form == nullptr || !form->isVisible()) return;
    poll->stop();
    QObject::connect(
        form->SceneView(), &GLView::frameSwapped, form,
        [form] { QTest::keyClick(form, Qt::Key_Escape); }, Qt::QueuedConnection);
    form->Repaint();
  });
  poll->start(20);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(PressEscapeAfterFirstFrame)

int main(int, char* argv[]) { return RunProgram(argv[0]); }
