/*
 * Builds the right-aligned OK/Cancel row of the remote pane's dialogs. The buttons belong to the
 * dialog; the returned layout has no parent until the caller adds it. An overriding accept() runs
 * on OK.
 */
#include "ui/remote/dialog_buttons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace velkaro {

QHBoxLayout* acceptRejectRow(QDialog* dialog, const QString& acceptText,
                             const QString& rejectText) {
  auto* ok = new QPushButton(acceptText, dialog);
  ok->setObjectName(QStringLiteral("okButton"));
  ok->setDefault(true);
  ok->setAutoDefault(true);
  auto* cancel = new QPushButton(rejectText, dialog);
  cancel->setObjectName(QStringLiteral("cancelButton"));
  QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(ok);
  row->addWidget(cancel);
  return row;
}

}  // namespace velkaro
