#include "ui/local/local_folder_watcher.h"

#include <algorithm>

namespace velkaro {

LocalFolderWatcher::LocalFolderWatcher(QObject* parent) : QObject(parent) {
  settle_.setSingleShot(true);
  connect(&settle_, &QTimer::timeout, this, &LocalFolderWatcher::folderChanged);
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &LocalFolderWatcher::changed);
}

void LocalFolderWatcher::watch(const QString& folder) {
  // The same folder again keeps its watch (re-armed should it have gone).
  if (folder == folder_ && watcher_.directories().contains(folder)) return;
  if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
  folder_ = folder;
  cancelPending();
  // A folder that cannot be watched (no rights, no inotify watches left) is
  // simply not refreshed by itself; F5 still works.
  if (!folder_.isEmpty()) watcher_.addPath(folder_);
}

void LocalFolderWatcher::cancelPending() {
  settle_.stop();
}

void LocalFolderWatcher::askAgainLater() {
  settle_.start(kSettleMs);
}

void LocalFolderWatcher::changed() {
  if (!settle_.isActive()) firstChange_.start();
  const qint64 waited = firstChange_.elapsed();
  const qint64 left = std::max<qint64>(0, kLongestWaitMs - waited);
  settle_.start(static_cast<int>(std::min<qint64>(kSettleMs, left)));
}

}  // namespace velkaro
