/*
 * Checks line-edit fields and reports a failure as a FieldProblem naming the field and the
 * message; showFieldProblem shows that message modally and then returns the focus to the field.
 */
#include "ui/dialogs/field_checks.h"

#include <QLineEdit>
#include <QMessageBox>

#include "res/strings_settings.h"
#include "res/strings_ui.h"
#include "ui/qt_text.h"

namespace velkaro {

std::optional<FieldProblem> checkWholeNumber(QLineEdit* field, int low, int high, int* value) {
  bool ok = false;
  // Parsing as long long lets text such as 99999999999 read as a number and get the range message
  // rather than the not-a-number one.
  const long long number = field->text().trimmed().toLongLong(&ok);
  if (!ok) return FieldProblem{field, toQString(str::kEnterInteger)};
  if (number < low || number > high) {
    return FieldProblem{field, toQString(str::kEnterIntegerBetween).arg(low).arg(high)};
  }
  *value = static_cast<int>(number);
  return std::nullopt;
}

std::optional<FieldProblem> checkLength(QLineEdit* field, int maxChars) {
  // Counts UTF-16 code units, so a character outside the basic plane counts as two.
  if (field->text().size() <= maxChars) return std::nullopt;
  return FieldProblem{field, toQString(str::kEnterAtMostChars).arg(maxChars)};
}

void showFieldProblem(QWidget* parent, const FieldProblem& problem) {
  QMessageBox box(QMessageBox::Warning, toQString(str::kAppTitle), problem.message, QMessageBox::Ok,
                  parent);
  box.setObjectName(QString::fromLatin1(kFieldProblemBoxName));
  box.exec();
  // Focus goes back only after exec returns, and only when the problem names a field.
  if (problem.field) {
    problem.field->activateWindow();
    problem.field->setFocus(Qt::OtherFocusReason);
    problem.field->selectAll();
  }
}

}  // namespace velkaro
