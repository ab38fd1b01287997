/*
 * Implements the queue run's pane access over the program's folder models and remote operations.
 * Reads and local-pane changes run on the UI thread through ui_.call, which returns only after the
 * lambda has run, so the lambdas can write into the caller's locals by reference. Entering a
 * remote folder and the two folder expansions go straight to RemoteOperations on the calling
 * worker thread. Dropping a cached folder is posted and not waited for, and the end-of-run restore
 * runs only when a callback was given.
 */
#include "engine/queue/queue_run_model_panes.h"

#include "engine/front_end/ui_dispatcher.h"
#include "engine/models/local_folder_model.h"
#include "engine/models/remote_folder_model.h"
#include "engine/remote/remote_operations.h"

namespace velkaro {

ModelQueueRunPanes::ModelQueueRunPanes(UiDispatcher& ui, RemoteOperations& operations,
                                       RemoteFolderModel& remote, LocalFolderModel& local,
                                       std::function<void()> restoreWindow)
    : ui_(ui),
      operations_(operations),
      remote_(remote),
      local_(local),
      restoreWindow_(std::move(restoreWindow)) {}

std::u16string ModelQueueRunPanes::remoteFolder() {
  std::u16string path;
  ui_.call([&] { path = remote_.currentPath(); });
  return path;
}

bool ModelQueueRunPanes::enterRemoteFolder(std::u16string_view path) {
  return operations_.enterRemoteFolder(path);
}

// Compares names exactly and stops at the first matching row; with no match the result stays
// nullopt.
std::optional<std::u16string> ModelQueueRunPanes::remoteSizeText(std::u16string_view name) {
  std::optional<std::u16string> size;
  ui_.call([&] {
    for (const RemoteRow& row : remote_.rows()) {
      if (row.name == name) {
        size = row.sizeText;
        break;
      }
    }
  });
  return size;
}

std::u16string ModelQueueRunPanes::localFolder() {
  std::u16string folder;
  ui_.call([&] { folder = local_.currentFolder(); });
  return folder;
}

void ModelQueueRunPanes::goToLocalFolder(std::u16string_view path) {
  ui_.call([&] { local_.showFolder(path); });
}

void ModelQueueRunPanes::refreshLocal() {
  ui_.call([&] { local_.refresh(); });
}

void ModelQueueRunPanes::dropCachedFolder(std::u16string_view path) {
  // Not waited for: whatever reads the cache later comes after it in the
  // dispatcher's order.
  ui_.post([this, folder = std::u16string(path)] { remote_.dropCachedFolder(folder, false); });
}

bool ModelQueueRunPanes::expandDownloadFolder() {
  return operations_.expandDownloadFolder();
}

bool ModelQueueRunPanes::expandUploadFolder() {
  return operations_.expandUploadFolder();
}

void ModelQueueRunPanes::restoreAfterRun() {
  // An empty restoreWindow means there is nothing to put back, so no UI trip is made.
  if (restoreWindow_) ui_.call(restoreWindow_);
}

}  // namespace velkaro
