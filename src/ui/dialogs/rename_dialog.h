#pragma once
// The new path for a file that is already there, after "이름 바꾸기". The box
// starts with the existing path, its name part selected.
#include <string>
#include <string_view>

#include "ui/dialogs/text_prompt_dialog.h"

namespace velkaro {

class RenameDialog : public TextPromptDialog {
  Q_OBJECT

 public:
  explicit RenameDialog(std::u16string_view path, QWidget* parent = nullptr);

  // The edited path once "확인" was pressed. Empty when the dialog was closed
  // without it: the user gave no new name, and the existing file must not be
  // replaced under its old one.
  std::u16string newPath() const;
};

}  // namespace velkaro
