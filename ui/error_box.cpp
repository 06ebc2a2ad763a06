#include "error_box.h"

#include <QApplication>
#include <QFileInfo>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>

QString ErrorBoxText(const QString& message) {
  if (!message.isEmpty() && message.back() > QChar('.')) return message + '.';
  return message;
}

QString ApplicationTitle(const QString& executablePath) {
  const QString fileName = QFileInfo(executablePath).fileName();
  const QString title = fileName.section('.', 0, 0);
  if (title.isEmpty()) return title;
  return title.left(1) + title.mid(1).toLower();
}

namespace {

// The window the box belongs to: the program's main window while one is shown.
QWidget* MainWindow() {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (qobject_cast<QMainWindow*>(window) != nullptr && window->isVisible()) return window;
  return nullptr;
}

}  // namespace

void ReportError(const std::exception& error) {
  const QString text = ErrorBoxText(QString::fromUtf8(error.what()));
  QTimer::singleShot(0, qApp, [text] {
    // Parented, the box is centred over the main window and kept above it.
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(QApplication::applicationFilePath()),
                    text, QMessageBox::Ok, MainWindow());
    box.setObjectName("ErrorBox");
    box.exec();
  });
}
