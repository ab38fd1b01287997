#pragma once
// Watches the folder the local pane shows and says, once things have
// settled, that it changed. A change starts a one-second wait that every
// further change starts again, so a burst of changes (a download writing ten
// thousand files) ends in one re-read instead of ten thousand. A burst that
// never pauses is still re-read at least every few seconds, so the list does
// not stay stale for the length of a long download.
#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

namespace velkaro {

class LocalFolderWatcher : public QObject {
  Q_OBJECT

 public:
  static constexpr int kSettleMs = 1000;
  static constexpr int kLongestWaitMs = 5000;

  explicit LocalFolderWatcher(QObject* parent = nullptr);

  // Watches this folder from now on (nothing for the same folder); a change
  // still pending for the old one is dropped.
  void watch(const QString& folder);
  const QString& folder() const { return folder_; }
  // Drops a pending change (the folder was just read anyway).
  void cancelPending();
  // Says folderChanged again once another settling wait has passed (the
  // pane could not re-read the folder just now).
  void askAgainLater();
  bool pending() const { return settle_.isActive(); }

 signals:
  void folderChanged();

 private:
  void changed();

  QFileSystemWatcher watcher_;
  QTimer settle_;
  QElapsedTimer firstChange_;
  QString folder_;
};

}  // namespace velkaro
