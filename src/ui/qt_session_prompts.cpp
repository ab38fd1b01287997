/*
 * Asks for the password with a PasswordDialog over the stored window, and passes an empty string
 * as the default answer.
 */
#include "ui/qt_session_prompts.h"

#include "ui/dialogs/password_dialog.h"
#include "ui/dialogs/run_modal.h"

namespace velkaro {

QtSessionPrompts::QtSessionPrompts(QWidget* parent) : parent_(parent) {}

std::u16string QtSessionPrompts::askPassword() {
  return runModal(
      new PasswordDialog(parent_), [](const PasswordDialog& dialog) { return dialog.password(); },
      std::u16string());
}

}  // namespace velkaro
