#pragma once
// "작업 선택": what to do with a file that is already there. A view of
// FileExistsDialogModel, which holds the answer, the enabled state of the
// resume button and the self-confirmation after a minute.
#include "engine/queue/queue_dialogs.h"
#include "ui/dialogs/self_confirming_dialog.h"

class QCheckBox;
class QPushButton;

namespace velkaro {

class FileExistsDialog : public SelfConfirmingDialog {
  Q_OBJECT

 public:
  explicit FileExistsDialog(const FileExistsQuestion& question, QWidget* parent = nullptr);

  // The model's answer: the button pressed (None while open and after a close
  // without a choice) and the "전부" box.
  FileExistsAnswer answer() const { return model_.answer(); }
  const FileExistsDialogModel& model() const { return model_; }

 protected:
  void openModel() override { model_.open(); }
  void closeModel() override { model_.close(); }
  void modelTimerFired() override { model_.timerFired(); }
  bool modelFinished() const override { return model_.finished(); }

 private:
  QPushButton* addChoice(FileExistsChoice choice, const QString& text, const char* name,
                         Qt::Key mnemonic);
  void press(FileExistsChoice choice);
  void setApplyToAll(bool on);

  FileExistsDialogModel model_;
  QPushButton* resumeButton_ = nullptr;
  QCheckBox* applyToAll_ = nullptr;
};

}  // namespace velkaro
