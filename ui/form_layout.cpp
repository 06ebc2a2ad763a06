#include "form_layout.h"

#include <QWidget>

QFont FormFont() {
  QFont font("MS Sans Serif");
  font.setPixelSize(11);
  return font;
}

void FitOuterFrame(QWidget& window, QPoint position, QSize outerSize) {
  const QSize frame = window.frameGeometry().size() - window.geometry().size();
  window.resize(outerSize - frame);
  window.move(position);
}
