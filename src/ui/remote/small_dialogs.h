#pragma once
// The remote pane's two small dialogs: the new folder's name ("새 폴더 생성")
// and the transfer confirmation ("파일 전송", Yes and No).
#include <QDialog>

#include "engine/front_end/queue_prompts.h"  // TransferDirection

class QLineEdit;

namespace velkaro {

class NewFolderDialog : public QDialog {
  Q_OBJECT

 public:
  explicit NewFolderDialog(QWidget* parent = nullptr);
  QString name() const;

 private:
  QLineEdit* edit_;
};

class TransferConfirmDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TransferConfirmDialog(TransferDirection direction, QWidget* parent = nullptr);
};

}  // namespace velkaro
