/*
 * Asks the desktop's folder dialog for a directory, showing folders only; a cancel gives an empty
 * string, and any choice comes back in native separators.
 */
#include "ui/dialogs/folder_picker.h"

#include <QDir>
#include <QFileDialog>

#include "res/strings_settings.h"
#include "ui/qt_text.h"

namespace velkaro {

QString pickFolder(QWidget* parent, const QString& start) {
  const QString chosen = QFileDialog::getExistingDirectory(
      parent, toQString(str::kChooseFolderTitle), start, QFileDialog::ShowDirsOnly);
  return chosen.isEmpty() ? QString() : QDir::toNativeSeparators(chosen);
}

}  // namespace velkaro
