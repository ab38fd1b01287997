/*
 * Provides the shared digits-only edit. Its validator accepts zero to nine decimal digits, so the
 * range is checked only on confirmation.
 */
#include "ui/settings/settings_page.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace velkaro {

QLineEdit* digitsEdit(QWidget* parent, const char* objectName) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(objectName));
  edit->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), edit));
  return edit;
}

}  // namespace velkaro
