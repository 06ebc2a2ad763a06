#include "scale_factor_check.h"

#include <QByteArray>

namespace {

// From half size (474 x 364 pixels for the main window) to four times (3792 x
// 2912), which covers the scales of every screen in use; beyond that the
// window's frame buffers alone take hundreds of megabytes.
constexpr double SmallestScale = 0.5;
constexpr double LargestScale = 4.0;

}  // namespace

QString ScaleFactorProblem() {
  const QByteArray setting = qgetenv("QT_SCALE_FACTOR");
  bool number = false;
  // Read as Qt reads it.
  const double scale = setting.toDouble(&number);
  if (!number || (scale >= SmallestScale && scale <= LargestScale)) return {};
  return QString(
             "QT_SCALE_FACTOR is \"%1\", a scale at which no usable window can be shown. Set it "
             "to a number from %2 to %3, or unset it.")
      .arg(QString::fromLocal8Bit(setting))
      .arg(SmallestScale)
      .arg(LargestScale);
}
