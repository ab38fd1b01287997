#pragma once
// The remote pane's transfer confirmation ("파일 전송", Yes and No). The new
// folder's name is asked by the dialog both panes share
// (ui/dialogs/new_folder_dialog.h).
#include <QDialog>

#include "engine/front_end/queue_prompts.h"  // TransferDirection

namespace velkaro {

class TransferConfirmDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TransferConfirmDialog(TransferDirection direction, QWidget* parent = nullptr);
};

}  // namespace velkaro
