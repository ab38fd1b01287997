#pragma once
// Copies files dropped from a file manager into the folder the local pane
// shows, each under its own name. Folders are skipped. A file of the same
// name is replaced only when the user says so; a copy goes to a temporary
// file beside its target first, so a cancelled or failed copy never leaves a
// half file behind or spoils the old one. Large copies show their progress
// and can be cancelled; the window keeps answering meanwhile.
#include <QString>
#include <QStringList>

class QProgressDialog;
class QWidget;

namespace velkaro {

struct DroppedCopyResult {
  int copied = 0;
  int skipped = 0;     // folders, files the user kept, the file itself
  QStringList failed;  // sources that could not be copied
  bool cancelled = false;
};

class DroppedFileCopy {
 public:
  // Above this many bytes in all, a progress dialog is shown.
  static constexpr qint64 kProgressFromBytes = 8 * 1024 * 1024;

  DroppedFileCopy(QString targetFolder, QWidget* parent);

  DroppedCopyResult copy(const QStringList& sources);

 private:
  enum class Answer { Replace, Keep, Cancel };
  Answer askReplace(const QString& target);
  bool copyOne(const QString& source, const QString& target, bool replace);

  QString targetFolder_;
  QWidget* parent_;
  QProgressDialog* progress_ = nullptr;  // while a large copy runs
  qint64 done_ = 0;
  qint64 total_ = 0;
  bool cancelled_ = false;
};

}  // namespace velkaro
