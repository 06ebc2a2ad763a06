#include "form_layout.h"

#include <QWidget>

QFont FormFont() {
  QFont font;
  // Where the designed face is missing, a stand-in of about its width, before
  // whatever wider face the system would pick.
  font.setFamilies({"MS Sans Serif", "Liberation Sans", "Nimbus Sans", "Arial"});
  font.setPixelSize(11);
  return font;
}

void GrowToFitCaption(QWidget& control) {
  control.resize(control.size().expandedTo(control.sizeHint()));
}
