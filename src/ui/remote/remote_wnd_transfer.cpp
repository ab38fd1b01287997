// The remote pane's transfers (downloads by command, double click or drag,
// uploads of files dropped from a file manager) and its search.
#include <QFileInfo>
#include <QUrl>

#include "engine/listing/text_pattern.h"
#include "engine/remote/remote_operations.h"
#include "engine/remote/remote_path.h"
#include "engine/session/engine_assembly.h"
#include "res/strings_remote.h"
#include "store/app_settings_store.h"
#include "store/cache_search.h"
#include "ui/command_ids.h"
#include "ui/dialogs/run_modal.h"
#include "ui/main_frame.h"
#include "ui/qt_text.h"
#include "ui/remote/remote_wnd.h"
#include "ui/remote/search_dialog.h"
#include "ui/remote/small_dialogs.h"

namespace velkaro {

namespace {

// The offline walk's view of the pane: a folder is shown from the cache as
// the pane shows any cached folder, matches marked and reported by the
// model while the walk flag is on.
class PaneCachedFolderView : public CachedFolderView {
 public:
  PaneCachedFolderView(RemoteFolderModel& model, SessionLog& log) : model_(model), log_(log) {}
  bool showCachedFolder(const std::u16string& path, std::vector<RemoteRow>& shown) override {
    if (!model_.showCachedFolder(path)) return false;
    model_.listingDone();
    log_.append(fillPattern(str::kRemoteCachedListing, {std::u16string_view(path)}),
                LogColor::Blue);
    shown = model_.rows();
    return true;
  }

 private:
  RemoteFolderModel& model_;
  SessionLog& log_;
};

}  // namespace

std::u16string CRemoteWnd::localFolder() const {
  const std::u16string& shown = frame_.engine().localModel().currentFolder();
  return shown.empty() ? frame_.settings().download : shown;
}

bool CRemoteWnd::confirmTransfer(bool upload) {
  return runModal(
      new TransferConfirmDialog(upload ? TransferDirection::Upload : TransferDirection::Download,
                                this),
      [](TransferConfirmDialog& d) { return d.result() == QDialog::Accepted; }, false);
}

void CRemoteWnd::download() {
  if (!confirmTransfer(false)) return;
  queueSelectedDownloads();
  postToFrame(cmd::kStartTransfer);
}

void CRemoteWnd::queueSelectedDownloads() {
  TransferQueue& queue = frame_.engine().queue();
  const std::u16string& folder = model_.currentPath();
  const std::u16string destination = localFolder();
  for (int index : model_.selectedRows()) {
    const RemoteRow& row = model_.row(index);
    if (row.name == u"." || row.name == u"..") continue;
    queue.AddDownload(joinRemotePath(folder, row.name), row.sizeText, destination, row.mayEnter());
  }
  frame_.updateCommands();
}

void CRemoteWnd::uploadDroppedFiles(const QList<QUrl>& files) {
  if (files.isEmpty() || !confirmTransfer(true)) return;
  TransferQueue& queue = frame_.engine().queue();
  const std::u16string& folder = model_.currentPath();
  for (const QUrl& url : files) {
    const QFileInfo info(url.toLocalFile());
    const std::u16string path = toU16(info.absoluteFilePath());
    if (info.isDir()) {
      queue.AddUpload(path, u"", folder, true);
    } else if (info.isFile() && info.size() > 0) {
      // An empty file (or one that is gone) is not queued.
      queue.AddUpload(path, formatSizeText(static_cast<std::uint64_t>(info.size())), folder, false);
    }
  }
  frame_.updateCommands();
  postToFrame(cmd::kStartTransfer);
}

// --- Search ------------------------------------------------------------------------------

void CRemoteWnd::search() {
  if (!connected() || busy()) return;
  AppSettings& settings = frame_.settings();
  auto* dialog = new SearchDialog(
      searchWords_, settings.searchCache,
      [&settings](bool on) {
        settings.searchCache = on;
        if (!settings.programFolder.empty()) saveSearchCacheSetting(settings);
      },
      this);
  struct Answer {
    bool ok = false;
    QString word;
    bool inCache = false;
  };
  const Answer answer = runModal(
      dialog,
      [](SearchDialog& d) {
        return Answer{d.result() == QDialog::Accepted, d.word(), d.searchInCache()};
      },
      Answer{});
  if (!answer.ok) return;
  pushSearchWord(searchWords_, toU16(answer.word));
  saveSearchHistory();
  // An empty word would match nothing and only clear the results.
  if (answer.word.isEmpty() || !connected() || busy()) return;
  frame_.engine().searchResults().clear();
  model_.setSearchWord(toU16(answer.word));
  if (answer.inCache) {
    offlineSearchWalk();
  } else {
    frame_.engine().session().submitJob(SessionJobKind::SearchServer);
  }
  frame_.updateCommands();
}

void CRemoteWnd::offlineSearchWalk() {
  EngineAssembly& engine = frame_.engine();
  const std::u16string start = model_.currentPath();
  model_.setSearchWalkActive(true);
  PaneCachedFolderView view(model_, engine.log());
  SearchResultList found;  // the model reports the same matches to the results
  walkCachedFolders(view, start, found);
  engine.searchResults().searchFinished();
  model_.setSearchWalkActive(false);
  if (model_.currentPath() == start) return;
  std::vector<RemoteRow> shown;
  if (!view.showCachedFolder(start, shown)) changeFolderAndList(start);
}

}  // namespace velkaro
