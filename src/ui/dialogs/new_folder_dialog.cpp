/*
 * A prompt titled for a new folder with no caption above its box, run modally by
 * runNewFolderDialog.
 */
#include "ui/dialogs/new_folder_dialog.h"

#include "res/strings_remote_pane.h"
#include "ui/dialogs/run_modal.h"
#include "ui/qt_text.h"

namespace velkaro {

NewFolderDialog::NewFolderDialog(QWidget* parent)
    : TextPromptDialog(toQString(str::kNewFolderTitle), QString(), parent) {
  setObjectName(QStringLiteral("newFolderDialog"));
}

QString runNewFolderDialog(QWidget* parent) {
  return runModal(
      new NewFolderDialog(parent),
      [](NewFolderDialog& dialog) {
        // Blanks at either end are dropped, so "  docs " gives "docs" and a name of only blanks
        // gives empty.
        return dialog.result() == QDialog::Accepted ? dialog.text().trimmed() : QString();
      },
      QString());
}

}  // namespace velkaro
