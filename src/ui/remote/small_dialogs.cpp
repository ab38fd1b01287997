#include "ui/remote/small_dialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "res/strings_remote_pane.h"
#include "ui/dialogs/dialog_parts.h"
#include "ui/qt_text.h"
#include "ui/remote/dialog_buttons.h"

namespace velkaro {

NewFolderDialog::NewFolderDialog(QWidget* parent) : QDialog(parent), edit_(new QLineEdit(this)) {
  setWindowTitle(toQString(str::kNewFolderTitle));
  edit_->setObjectName(QStringLiteral("edit1006"));
  edit_->setMinimumWidth(260);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(edit_);
  layout->addLayout(acceptRejectRow(this, toQString(str::kOk), toQString(str::kCancel)));
  edit_->setFocus();
}

QString NewFolderDialog::name() const {
  return edit_->text();
}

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
