// Drops on the queue window and the search results' way back to the remote
// pane.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include "engine/models/search_results_model.h"
#include "engine/session/engine_assembly.h"
#include "store/size_text.h"
#include "ui/command_ids.h"
#include "ui/main_frame.h"
#include "ui/qt_text.h"
#include "ui/queue/queue_wnd.h"

namespace velkaro {

namespace {

const QString kRemoteRowsMime = QStringLiteral("application/x-velkaro-remote-rows");
const QString kLocalRowsMime = QStringLiteral("application/x-velkaro-local-rows");

bool acceptable(const QMimeData* data) {
  return data &&
         (data->hasFormat(kRemoteRowsMime) || data->hasFormat(kLocalRowsMime) || data->hasUrls());
}

}  // namespace

void CQueueWnd::dragEnterEvent(QDragEnterEvent* event) {
  if (!shutDown_ && acceptable(event->mimeData())) event->acceptProposedAction();
}

void CQueueWnd::dragMoveEvent(QDragMoveEvent* event) {
  if (!shutDown_ && acceptable(event->mimeData())) event->acceptProposedAction();
}

void CQueueWnd::dropEvent(QDropEvent* event) {
  const QMimeData* dropped = event->mimeData();
  if (shutDown_ || !acceptable(dropped)) return;
  event->acceptProposedAction();
  // The rows of a pane are queued by that pane, which knows its folder and
  // selection.
  if (dropped->hasFormat(kRemoteRowsMime)) {
    frame_.runPaneCommand(CMainFrame::PaneSlot::Remote, cmd::kDownloadQueue);
  } else if (dropped->hasFormat(kLocalRowsMime)) {
    frame_.runPaneCommand(CMainFrame::PaneSlot::Local, cmd::kUploadQueue);
  } else {
    QStringList paths;
    for (const QUrl& url : dropped->urls()) {
      if (url.isLocalFile()) paths.push_back(url.toLocalFile());
    }
    queueLocalPaths(paths);
  }
  showTab(kQueueTab);
}

int CQueueWnd::queueLocalPaths(const QStringList& paths) {
  TransferQueue& queue = frame_.engine().queue();
  const std::u16string remoteFolder = frame_.engine().remoteModel().currentPath();
  int added = 0;
  for (QString path : paths) {
    // "/home/me/photos/" names the folder "/home/me/photos".
    while (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
    const QFileInfo info(path);
    if (info.isDir()) {
      added += queue.AddUpload(toU16(path), u"", remoteFolder, true) ? 1 : 0;
    } else if (info.isFile() && info.size() > 0) {
      const std::u16string size = formatSizeText(static_cast<std::uint64_t>(info.size()));
      added += queue.AddUpload(toU16(path), size, remoteFolder, false) ? 1 : 0;
    }
    // An empty file, or one that cannot be read, is not queued.
  }
  showTab(kQueueTab);
  return added;
}

void CQueueWnd::openSearchResult(int row) {
  if (shutDown_ || row < 0) return;
  const SearchResultsModel& results = frame_.engine().searchResults();
  if (row >= results.rowCount()) return;
  const SearchResult result = results.row(row);
  RemoteFolderModel& remote = frame_.engine().remoteModel();
  if (result.path == remote.currentPath()) {
    remote.selectByName(result.name);
  } else {
    // Entering the folder talks to the server: a job on the worker, like the
    // remote pane's own commands; refused while another job runs.
    if (frame_.connection().busy()) return;
    RemoteOperations& operations = frame_.engine().operations();
    UiDispatcher& ui = frame_.engine().ui();
    frame_.engine().session().submitPaneCommand([&operations, &remote, &ui, result] {
      if (!operations.enterRemoteFolder(result.path)) return 0;
      ui.call([&] { remote.selectByName(result.name); });
      return 1;
    });
  }
  if (QWidget* pane = frame_.remotePane()) pane->setFocus(Qt::OtherFocusReason);
}

}  // namespace velkaro
