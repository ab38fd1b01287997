#pragma once
// The log-on password, asked when the site has a user but no stored
// password. The box shows no characters.
#include "ui/dialogs/text_prompt_dialog.h"

namespace velkaro {

class PasswordDialog : public TextPromptDialog {
  Q_OBJECT

 public:
  explicit PasswordDialog(QWidget* parent = nullptr);

  // The text of the box, however the dialog was closed: the log-on goes on
  // with it either way.
  std::u16string password() const;
};

}  // namespace velkaro
