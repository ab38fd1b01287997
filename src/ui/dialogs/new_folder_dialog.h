#pragma once
// "새 폴더 생성": the name of a folder to make in the folder shown, for the
// local and the remote pane alike.
#include <QString>

#include "ui/dialogs/text_prompt_dialog.h"

namespace velkaro {

class NewFolderDialog : public TextPromptDialog {
  Q_OBJECT

 public:
  explicit NewFolderDialog(QWidget* parent = nullptr);
  // The name as typed.
  QString name() const { return text(); }
};

// The name given, or empty when the dialog was closed without "확인".
QString runNewFolderDialog(QWidget* parent);

}  // namespace velkaro
