#pragma once
// The question at the end of a queue run whether to carry out the action the
// user chose for it (disconnect, power off). A view of
// AfterTransferDialogModel: "예" confirms, "아니오" and any other close do
// not, and nobody answering for a minute confirms.
#include "engine/queue/queue_dialogs.h"
#include "ui/dialogs/self_confirming_dialog.h"

class QPushButton;

namespace velkaro {

class AfterTransferDialog : public SelfConfirmingDialog {
  Q_OBJECT

 public:
  explicit AfterTransferDialog(AfterTransferQuestion question, QWidget* parent = nullptr);

  bool confirmed() const { return model_.confirmed(); }
  const AfterTransferDialogModel& model() const { return model_; }

 protected:
  void openModel() override;
  void closeModel() override { model_.close(); }
  void modelTimerFired() override { model_.timerFired(); }
  bool modelFinished() const override { return model_.finished(); }

 private:
  QPushButton* addAnswer(bool yes);

  AfterTransferDialogModel model_;
};

}  // namespace velkaro
