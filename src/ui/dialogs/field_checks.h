#pragma once
// The checks a dialog runs on its fields when they are confirmed: a whole
// number within a range, a text of limited length. A failed check names the
// field and says what is wrong; the dialog shows that and stays open on it.
#include <QString>

#include <optional>

class QLineEdit;
class QWidget;

namespace velkaro {

struct FieldProblem {
  QLineEdit* field = nullptr;
  QString message;
};

// The number in the field, or the problem: "정수를 입력하십시오." for text that
// is no whole number, the range message for one outside [low, high].
std::optional<FieldProblem> checkWholeNumber(QLineEdit* field, int low, int high, int* value);
// The problem when the field holds more than `maxChars` characters.
std::optional<FieldProblem> checkLength(QLineEdit* field, int maxChars);

// A warning box with the message; afterwards the field has the focus with its
// text selected, so the user can type the right value at once. The box's
// object name is kFieldProblemBoxName.
void showFieldProblem(QWidget* parent, const FieldProblem& problem);

inline constexpr char kFieldProblemBoxName[] = "fieldProblemBox";

}  // namespace velkaro
