#pragma once
// The queue run's view of the panes as the program has them: the remote and
// local folder models, the remote operations for folder changes, listings
// and expansions, and the main window for what the run puts back at its end.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/queue/queue_run_panes.h"

namespace velkaro {

class LocalFolderModel;
class RemoteFolderModel;
class RemoteOperations;
class UiDispatcher;

class ModelQueueRunPanes : public QueueRunPanes {
 public:
  // restoreWindow runs on the UI thread at the end of every run (status bar
  // redraw, title of a minimized window); it may be empty.
  ModelQueueRunPanes(UiDispatcher& ui, RemoteOperations& operations, RemoteFolderModel& remote,
                     LocalFolderModel& local, std::function<void()> restoreWindow = {});

  std::u16string remoteFolder() override;
  bool enterRemoteFolder(std::u16string_view path) override;
  std::optional<std::u16string> remoteSizeText(std::u16string_view name) override;
  std::u16string localFolder() override;
  void goToLocalFolder(std::u16string_view path) override;
  void refreshLocal() override;
  void dropCachedFolder(std::u16string_view path) override;
  bool expandDownloadFolder() override;
  bool expandUploadFolder() override;
  void restoreAfterRun() override;

 private:
  UiDispatcher& ui_;
  RemoteOperations& operations_;
  RemoteFolderModel& remote_;
  LocalFolderModel& local_;
  std::function<void()> restoreWindow_;
};

}  // namespace velkaro
