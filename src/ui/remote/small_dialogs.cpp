/*
 * Builds the Yes/No prompt shown before a transfer. The direction only chooses the message text,
 * and the title and buttons are shared. The caller treats an Accepted result as consent.
 */
#include "ui/remote/small_dialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "res/strings_remote_pane.h"
#include "ui/dialogs/dialog_parts.h"
#include "ui/qt_text.h"
#include "ui/remote/dialog_buttons.h"

namespace velkaro {

TransferConfirmDialog::TransferConfirmDialog(TransferDirection direction, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(toQString(str::kTransferConfirmTitle));
  const auto text =
      direction == TransferDirection::Download ? str::kConfirmDownload : str::kConfirmUpload;
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(
      messageRow(this, QStyle::SP_MessageBoxQuestion, toQString(text), QStringLiteral("message")));
  layout->addLayout(acceptRejectRow(this, toQString(str::kYes), toQString(str::kNo)));
  setMinimumWidth(300);
}

}  // namespace velkaro
