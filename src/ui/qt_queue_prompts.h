#pragma once
// The queue run's questions as modal Qt dialogs on the UI thread.
#include <QPointer>
#include <QWidget>

#include "engine/front_end/queue_prompts.h"

namespace velkaro {

class QtQueuePrompts : public QueuePrompts {
 public:
  // parent: the window the dialogs belong to (null for none). If it goes away
  // while a dialog is open, that dialog counts as closed without an answer.
  explicit QtQueuePrompts(QWidget* parent);

  FileExistsAnswer askFileExists(const FileExistsQuestion& question) override;
  // The edited path after "확인"; empty when the dialog was closed without it.
  std::u16string askRename(std::u16string_view path) override;
  bool confirmAfterTransfer(AfterTransferQuestion question) override;

 private:
  QPointer<QWidget> parent_;
};

}  // namespace velkaro
