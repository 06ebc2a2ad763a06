#include "start_up_check.h"

#include <QGuiApplication>
#include <cstdlib>

#include "display_problem.h"
#include "graphics_check.h"
#include "start_up_report.h"
#include "window_system_choice.h"

namespace {

TStartUpCheck* ActiveCheck = nullptr;

}  // namespace

TStartUpCheck::TStartUpCheck() {
  ActiveCheck = this;
  PreviousHandler = qInstallMessageHandler(&TStartUpCheck::HoldMessage);
}

TStartUpCheck::~TStartUpCheck() {
  if (Holding) qInstallMessageHandler(PreviousHandler);
  ActiveCheck = nullptr;
}

void TStartUpCheck::HoldMessage(QtMsgType type, const QMessageLogContext& context,
                                const QString& message) {
  // Qt would abort right after this call. Before the application object is
  // built it gives up this way only when the window-system plug-in cannot
  // open a display.
  if (type == QtFatalMsg) {
    TellProblem(ActiveCheck->ApplicationBuilt ? message : NoDisplayProblem());
    std::_Exit(EXIT_FAILURE);
  }
  ActiveCheck->Held.push_back({type, QString::fromUtf8(context.category), message});
}

QString TStartUpCheck::GraphicsProblem() {
  ApplicationBuilt = true;
  // Qt reached this plug-in after the first ones on the list failed; what
  // they said is no news to a user whose window opens anyway.
  if (QGuiApplication::platformName() != PlatformsTried().value(0)) Held.clear();
  return ScreenAndOpenGlProblem();
}

void TStartUpCheck::Passed() {
  Holding = false;
  qInstallMessageHandler(PreviousHandler);
  for (const THeldMessage& held : Held) {
    const QByteArray category = held.Category.toUtf8();
    const QMessageLogContext context(nullptr, 0, nullptr, category.constData());
    qt_message_output(held.Type, context, held.Text);
  }
  Held.clear();
}
