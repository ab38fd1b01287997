#include "ui/dialogs/self_confirming_dialog.h"

namespace velkaro {

SelfConfirmingDialog::SelfConfirmingDialog(QWidget* parent)
    : QDialog(parent),
      timer_(
          [this] {
            modelTimerFired();
            endIfFinished();
          },
          this) {
  timer_.qtimer().setObjectName(QString::fromLatin1(kTimerName));
}

void SelfConfirmingDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The minute runs from the first time the user could see the question.
  if (!opened_) {
    opened_ = true;
    openModel();
  }
}

void SelfConfirmingDialog::endIfFinished() {
  if (modelFinished()) QDialog::done(QDialog::Accepted);
}

void SelfConfirmingDialog::done(int result) {
  // Any way out that the model did not choose is the model's close.
  if (!modelFinished()) closeModel();
  QDialog::done(result);
}

}  // namespace velkaro
