#include "ui/dialogs/password_dialog.h"

#include "res/strings_dialogs.h"
#include "res/strings_ui.h"
#include "ui/qt_text.h"

namespace velkaro {

PasswordDialog::PasswordDialog(QWidget* parent)
    : TextPromptDialog(toQString(str::kAppTitle), toQString(str::kPasswordLabel), parent) {
  setObjectName(QStringLiteral("passwordDialog"));
  edit()->setEchoMode(QLineEdit::Password);
  edit()->setMinimumWidth(edit()->fontMetrics().averageCharWidth() * 32);
  // No input method composing in a box that shows nothing of what it gets.
  edit()->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
}

std::u16string PasswordDialog::password() const {
  return toU16(text());
}

}  // namespace velkaro
