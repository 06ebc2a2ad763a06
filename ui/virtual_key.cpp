#include "virtual_key.h"

#include <QChar>
#include <QString>
#include <Qt>

namespace {

constexpr int VkEscape = 27;

// The Cyrillic letters on the keys A to Z of the standard Russian layout.
const QString RussianLettersOnLatinKeys = QStringLiteral("ФИСВУАПРШОЛДЬТЩЗЙКЫЕГМЦЧНЯ");

}  // namespace

int VirtualKeyFromQtKey(int qtKey) {
  if (qtKey == Qt::Key_Escape) return VkEscape;
  if (qtKey < 0 || qtKey > 0xFFFF) return 0;
  const QChar letter = QChar(static_cast<char16_t>(qtKey)).toUpper();
  if (letter >= QChar('A') && letter <= QChar('Z')) return letter.unicode();
  const qsizetype latinIndex = RussianLettersOnLatinKeys.indexOf(letter);
  if (latinIndex >= 0) return 'A' + static_cast<int>(latinIndex);
  return 0;
}
