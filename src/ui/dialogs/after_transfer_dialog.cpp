/*
 * Shows the end-of-run question as two buttons over AfterTransferDialogModel, which holds the
 * answer and the timeout. The base class drives the timer and asks the model, through the
 * overridden hooks, whether it has finished. Each button passes its answer to the model and then
 * lets the base end the dialog if the model is done.
 */
#include "ui/dialogs/after_transfer_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "res/strings_queue_run.h"
#include "res/strings_ui.h"
#include "ui/dialogs/dialog_parts.h"
#include "ui/qt_text.h"

namespace velkaro {

// The base class is built before model_, so timer() already exists when the model takes it.
AfterTransferDialog::AfterTransferDialog(AfterTransferQuestion question, QWidget* parent)
    : SelfConfirmingDialog(parent), model_(question, timer()) {
  setObjectName(QStringLiteral("afterTransferDialog"));
  setWindowTitle(toQString(str::kAppTitle));

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(messageRow(this, QStyle::SP_MessageBoxInformation, toQString(model_.text()),
                               QStringLiteral("afterTransferText")));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  QPushButton* yes = addAnswer(true);
  buttons->addWidget(yes);
  buttons->addWidget(addAnswer(false));
  buttons->addStretch(1);
  layout->addLayout(buttons);

  // Enter does what the dialog would do by itself after the minute.
  yes->setDefault(true);
  yes->setFocus();
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

QPushButton* AfterTransferDialog::addAnswer(bool yes) {
  auto* button = new QPushButton(toQString(yes ? str::kAnswerYes : str::kAnswerNo), this);
  button->setObjectName(yes ? QStringLiteral("yesButton") : QStringLiteral("noButton"));
  // Alt+Y and Alt+N press the buttons, since their labels carry no mnemonic.
  setMnemonic(button, yes ? Qt::Key_Y : Qt::Key_N);
  // yes is captured by value, so each button reports its own answer.
  connect(button, &QPushButton::clicked, this, [this, yes] {
    model_.answer(yes);
    endIfFinished();
  });
  return button;
}

void AfterTransferDialog::openModel() {
  QApplication::beep();
  model_.open();
}

}  // namespace velkaro
