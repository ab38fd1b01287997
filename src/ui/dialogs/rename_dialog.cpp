#include "ui/dialogs/rename_dialog.h"

#include <QFontMetrics>

#include "res/strings_queue_run.h"
#include "ui/qt_text.h"

namespace velkaro {

RenameDialog::RenameDialog(std::u16string_view path, QWidget* parent)
    : TextPromptDialog(toQString(str::kFileExistsRename), QString(), parent) {
  setObjectName(QStringLiteral("renameDialog"));
  const QString text = toQString(path);
  edit()->setText(text);
  // Room for a usual path; a longer one scrolls in the box.
  edit()->setMinimumWidth(edit()->fontMetrics().averageCharWidth() * 60);
  // Remote paths may use either separator.
  const qsizetype nameStart =
      std::max(text.lastIndexOf(QLatin1Char('/')), text.lastIndexOf(QLatin1Char('\\'))) + 1;
  edit()->setSelection(static_cast<int>(nameStart), static_cast<int>(text.size() - nameStart));
}

std::u16string RenameDialog::newPath() const {
  return result() == QDialog::Accepted ? toU16(text()) : std::u16string();
}

}  // namespace velkaro
