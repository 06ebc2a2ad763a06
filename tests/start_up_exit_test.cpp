// Runs the program's own start-up and exit, ending it by Escape once the main
// window has shown a frame. The test passes when the program ends by itself
// with exit code 0; in the sanitizer build LeakSanitizer then checks that
// nothing the program allocated is left over. Started with Qt's own options
// (as CTest does in a second run) it also checks that none of them took
// effect. Under a Wayland compositor it checks that the program runs there
// natively and, through CTest, that it says nothing on standard error.
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <cstdio>

#include "gl_view.h"
#include "gui_harness.h"
#include "run_program.h"
#include "zelvra.h"

namespace {

// What the command-line arguments changed, seen from inside the program.
QStringList ArgumentEffects;

TFrmGL* FindMainWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* form = qobject_cast<TFrmGL*>(widget)) return form;
  return nullptr;
}

void NoteArgumentEffects(TFrmGL& form) {
  if (QCoreApplication::arguments().size() > 1)
    ArgumentEffects << "Qt was given: " + QCoreApplication::arguments().join(' ');
  if (!qApp->styleSheet().isEmpty()) ArgumentEffects << "a style sheet was read";
  if (QGuiApplication::layoutDirection() != Qt::LeftToRight)
    ArgumentEffects << "the layout runs right to left";
  if (form.frameGeometry().size() != QSize(948, 728))
    ArgumentEffects << QString("the window is %1 x %2")
                           .arg(form.frameGeometry().width())
                           .arg(form.frameGeometry().height());
}

// Runs inside the application object's constructor, before the main window
// exists: waits until the window's drawing area is on screen, shows a frame
// there, then presses Escape.
void PressEscapeAfterFirstFrame() {
  auto* poll = new QTimer(QCoreApplication::instance());
  QObject::connect(poll, &QTimer::timeout, [poll] {
    TFrmGL* form = FindMainWindow();
    if (form == nullptr || !form->isVisible() || !form->SceneView()->isExposed()) return;
    poll->stop();
    if (!OnRequestedWindowSystem()) ArgumentEffects << "the program does not run natively";
    form->SceneView()->PaintNow();
    NoteArgumentEffects(*form);
    QTest::keyClick(form, Qt::Key_Escape);
  });
  poll->start(20);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(PressEscapeAfterFirstFrame)

int main(int, char* argv[]) {
  const TTestCompositor compositor;
  if (!compositor.Ready()) return 1;
  const int exitCode = RunProgram(argv[0]);
  for (const QString& effect : ArgumentEffects) std::fprintf(stderr, "%s\n", qPrintable(effect));
  return ArgumentEffects.isEmpty() ? exitCode : 3;
}
