// The local pane's commands: what each one does, when it is offered, and the
// context menu that offers them.
#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "engine/session/engine_assembly.h"
#include "res/strings_local.h"
#include "res/strings_ui.h"
#include "ui/command_ids.h"
#include "ui/dialogs/run_modal.h"
#include "ui/frame/main_actions.h"
#include "ui/local/dropped_file_copy.h"
#include "ui/local/local_desktop.h"
#include "ui/local/local_file_ops.h"
#include "ui/local/local_wnd.h"
#include "ui/dialogs/new_folder_dialog.h"
#include "ui/main_frame.h"
#include "ui/models/local_folder_item_model.h"
#include "ui/qt_text.h"
#include "ui/widgets/sortable_list_view.h"

namespace velkaro {

namespace {

// The commands this pane answers to; handlesCommand looks an id up here.
constexpr int kPaneCommands[] = {
    cmd::kUpload,         cmd::kUploadQueue,     cmd::kOpen,
    cmd::kOpenWithEditor, cmd::kRename,          cmd::kDelete,
    cmd::kNewFolder,      cmd::kSelectAll,       cmd::kOpenFolderInFileManager,
    cmd::kRefresh,        cmd::kDeleteFolderTree};

// A question with buttons of the program's own words; true for the first.
bool ask(QWidget* parent, const QString& title, const QString& text, const QString& yes,
         const QString& no, const char* name) {
  // Created with no buttons so that the only buttons are the two added below, with the program's
  // own words.
  auto* box = new QMessageBox(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setTextFormat(Qt::PlainText);
  QPushButton* yesButton = box->addButton(yes, QMessageBox::AcceptRole);
  yesButton->setObjectName(QStringLiteral("yesButton"));
  QPushButton* noButton = box->addButton(no, QMessageBox::RejectRole);
  noButton->setObjectName(QStringLiteral("noButton"));
  box->setDefaultButton(yesButton);
  // Escape counts as the answer of the second button.
  box->setEscapeButton(noButton);
  return runModal(
      box, [yesButton](QMessageBox& shown) { return shown.clickedButton() == yesButton; }, false);
}

}  // namespace

// --- Rows ----------------------------------------------------------------------------

QList<int> CLocalWnd::selectedRows() const {
  return list_->selectedRows();
}

const LocalRow* CLocalWnd::rowAt(int index) const {
  // Row indexes from the view are checked here, so callers get null instead of reading outside the
  // model's rows.
  if (index < 0 || index >= model_.rowCount()) return nullptr;
  return &model_.rows()[static_cast<std::size_t>(index)];
}

QString CLocalWnd::fullPathOf(const LocalRow& row) const {
  return toQString(model_.fullPath(row.name));
}

void CLocalWnd::selectRowAt(int index) {
  if (model_.rowCount() == 0) return;
  // Example: after deleting the last of five rows, index 4 is clamped to 3, the new last row.
  index = std::clamp(index, 0, model_.rowCount() - 1);
  const QModelIndex at = items_->index(index, 0);
  list_->selectionModel()->setCurrentIndex(
      at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  list_->scrollTo(at);
}

// --- PaneCommands --------------------------------------------------------------------

bool CLocalWnd::handlesCommand(int id) const {
  return std::find(std::begin(kPaneCommands), std::end(kPaneCommands), id) !=
         std::end(kPaneCommands);
}

bool CLocalWnd::commandEnabled(int id) const {
  const QList<int> rows = selectedRows();
  const LocalRow* first = rows.isEmpty() ? nullptr : rowAt(rows.front());
  switch (id) {
    case cmd::kUpload: {
      ConnectionController& connection = frame_.connection();
      // Upload is on with no rows selected when the queue already holds items, so the queue can be
      // sent on its own.
      return connection.connected() && !connection.busy() &&
             (!rows.isEmpty() || frame_.engine().queue().hasItems());
    }
    case cmd::kUploadQueue:
      // Uploads go to the remote pane's folder; without one there is nowhere.
      return !rows.isEmpty() && !frame_.engine().remoteModel().currentPath().empty();
    case cmd::kOpen:
    case cmd::kDelete: return !rows.isEmpty();
    // Rename and the two single-row commands act on the first selected row only.
    case cmd::kRename: return first != nullptr;
    case cmd::kOpenWithEditor: return first && !first->isFolder;
    case cmd::kDeleteFolderTree: return first && first->isFolder;
    case cmd::kSelectAll: return model_.rowCount() > 0;
    case cmd::kNewFolder:
    case cmd::kOpenFolderInFileManager:
    // These need only a folder being shown, not any selection.
    case cmd::kRefresh: return !model_.currentFolder().empty();
    default: return false;
  }
}

void CLocalWnd::runCommand(int id) {
  switch (id) {
    case cmd::kUpload: uploadNow(); break;
    case cmd::kUploadQueue: queueUploads(); break;
    case cmd::kOpen: openRows(selectedRows()); break;
    case cmd::kOpenWithEditor: openWithEditor(); break;
    case cmd::kRename: startRename(); break;
    case cmd::kDelete: deleteSelection(); break;
    case cmd::kDeleteFolderTree: deleteFolderTree(); break;
    case cmd::kNewFolder: newFolder(); break;
    case cmd::kSelectAll: selectAll(); break;
    case cmd::kOpenFolderInFileManager: desktop_->openFolder(currentFolder()); break;
    case cmd::kRefresh: refreshKeepingSelection(); break;
    default: break;
  }
  // A command can change the selection, rows or queue, so the window's commands are re-checked
  // after each one.
  frame_.updateCommands();
}

// --- Context menu ----------------------------------------------------------------------

void CLocalWnd::buildActions() {
  auto make = [this](int id, std::u16string_view text, const char* icon) {
    auto* action = new QAction(QIcon::fromTheme(QString::fromLatin1(icon)),
                               toQString(text).section(QLatin1Char('\t'), 0, 0), this);
    action->setObjectName(QStringLiteral("localCmd%1").arg(id));
    action->setData(id);
    connect(action, &QAction::triggered, this, [this, id] {
      // Checked again when triggered, so an action never runs a command that is off at that
      // moment.
      if (handlesCommand(id) && commandEnabled(id)) runCommand(id);
    });
    return action;
  };
  openAction_ = make(cmd::kOpen, str::kLocalItemOpen, "document-open");
  uploadQueueAction_ = make(cmd::kUploadQueue, str::kLocalItemUploadQueue, "list-add");
  editorAction_ =
      make(cmd::kOpenWithEditor, str::kLocalItemOpenWithEditor, "accessories-text-editor");
  openFolderAction_ =
      make(cmd::kOpenFolderInFileManager, str::kLocalItemOpenFolder, "system-file-manager");
  deleteTreeAction_ = make(cmd::kDeleteFolderTree, str::kLocalItemDeleteTree, "user-trash-full");
}

void CLocalWnd::showContextMenu(const QPoint& globalPos) {
  // The window's actions where it has them (their keys show in the menu),
  // the pane's own for the rest.
  auto frameAction = [this](int id) { return frame_.actions().action(id); };
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("localContextMenu"));
  // Each action is enabled by this pane's rules before it is shown, including the window's shared
  // actions.
  auto add = [&](QAction* action) {
    const int id = action->data().toInt();
    action->setEnabled(commandEnabled(id));
    menu.addAction(action);
  };
  // The row commands show only when rows are selected; the folder commands always show.
  if (!selectedRows().isEmpty()) {
    add(frameAction(cmd::kUpload));
    add(uploadQueueAction_);
    menu.addSeparator();
    add(openAction_);
    add(editorAction_);
    menu.addSeparator();
    add(frameAction(cmd::kRename));
    add(frameAction(cmd::kDelete));
    add(deleteTreeAction_);
    menu.addSeparator();
  }
  add(frameAction(cmd::kNewFolder));
  add(frameAction(cmd::kSelectAll));
  add(openFolderAction_);
  add(frameAction(cmd::kRefresh));
  // exec blocks until the menu closes, so the menu on the stack lives as long as it is open.
  menu.exec(globalPos);
  // The window's actions keep the enabling of the active pane.
  frame_.updateCommands();
}

// --- Opening ---------------------------------------------------------------------------

void CLocalWnd::openRows(const QList<int>& rows) {
  QStringList files;
  QString folder;
  for (int index : rows) {
    const LocalRow* row = rowAt(index);
    if (!row) continue;
    if (row->isFolder) {
      folder = fullPathOf(*row);
      // Scanning stops at the first folder: files before it are opened, and the folder is then
      // shown. Example: a file, a folder and a second file open the first file and show the
      // folder; the second file is not opened.
      break;
    }
    files.push_back(fullPathOf(*row));
  }
  for (const QString& file : files) desktop_->openFile(file);
  if (!folder.isEmpty()) showFolder(folder);
}

void CLocalWnd::openWithEditor() {
  const QList<int> rows = selectedRows();
  const LocalRow* first = rows.isEmpty() ? nullptr : rowAt(rows.front());
  if (first && !first->isFolder) desktop_->openInTextEditor(fullPathOf(*first));
}

// --- Rename, delete, new folder ---------------------------------------------------------

void CLocalWnd::startRename() {
  QModelIndex at = list_->currentIndex();
  const QList<int> rows = selectedRows();
  // When the current row is not selected, the first selected row is renamed instead; with no
  // selection at all nothing happens.
  if (!at.isValid() || !list_->selectionModel()->isRowSelected(at.row(), {})) {
    if (rows.isEmpty()) return;
    at = items_->index(rows.front(), 0);
  }
  // Column 0 is used whatever column was current.
  at = items_->index(at.row(), 0);
  list_->setCurrentIndex(at);
  list_->edit(at);
}

void CLocalWnd::renameRow(int row, const QString& newName) {
  const LocalRow* entry = rowAt(row);
  if (!entry) return;
  const QString oldName = toQString(entry->name);
  switch (renameLocalEntry(currentFolder(), oldName, newName)) {
    case EntryEditResult::Done:
      model_.refresh();
      // Selecting by name finds the renamed row wherever the sort puts it.
      selectNames({newName}, newName);
      break;
    case EntryEditResult::Unchanged: break;
    case EntryEditResult::BadName: tell(toQString(str::kLocalBadName), {newName}); break;
    case EntryEditResult::NameInUse: tell(toQString(str::kLocalNameInUse), {newName}); break;
    case EntryEditResult::Failed: tell(toQString(str::kLocalRenameFailed), {oldName}); break;
  }
}

void CLocalWnd::deleteSelection() {
  const QList<int> rows = selectedRows();
  if (rows.isEmpty()) return;
  if (!ask(this, toQString(str::kLocalDeleteTitle), toQString(str::kLocalDeleteQuestion),
           toQString(str::kAnswerOk), toQString(str::kAnswerCancel), "deleteQuestion")) {
    return;
  }
  QStringList paths;
  for (int index : rows) {
    // Full paths are taken before anything is trashed, as the rows change once the folder is read
    // again.
    if (const LocalRow* row = rowAt(index)) paths.push_back(fullPathOf(*row));
  }
  QStringList failed;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  for (const QString& path : paths) {
    // Each path is tried on its own; one failure does not stop the rest.
    if (!moveToDesktopTrash(path)) failed.push_back(path);
  }
  QApplication::restoreOverrideCursor();
  model_.refresh();
  // The cursor goes back near where the first deleted row was, clamped to the rows that are left.
  selectRowAt(rows.front());
  if (!failed.isEmpty()) tell(toQString(str::kLocalTrashFailed), failed);
}

void CLocalWnd::deleteFolderTree() {
  const QList<int> rows = selectedRows();
  const LocalRow* first = rows.isEmpty() ? nullptr : rowAt(rows.front());
  // Only the first selected row is deleted, and only when it is a folder.
  if (!first || !first->isFolder) return;
  const QString path = fullPathOf(*first);
  if (!ask(this, toQString(str::kLocalDeleteTitle), toQString(str::kLocalDeleteTreeQuestion),
           toQString(str::kAnswerYes), toQString(str::kAnswerNo), "deleteTreeQuestion")) {
    return;
  }
  QString failedAt;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool deleted = deleteLocalTree(path, &failedAt);
  QApplication::restoreOverrideCursor();
  model_.refresh();
  selectRowAt(rows.front());
  // failedAt names the entry where deleteLocalTree stopped.
  if (!deleted) tell(toQString(str::kLocalTreeDeleteFailed), {failedAt});
}

void CLocalWnd::newFolder() {
  const QString name = runNewFolderDialog(this);
  // An empty name means the dialog was cancelled.
  if (name.isEmpty()) return;
  switch (makeLocalFolder(currentFolder(), name)) {
    case EntryEditResult::Done:
      model_.refresh();
      selectNames({name}, name);
      break;
    case EntryEditResult::Unchanged: break;
    case EntryEditResult::BadName: tell(toQString(str::kLocalBadName), {name}); break;
    case EntryEditResult::NameInUse: tell(toQString(str::kLocalNameInUse), {name}); break;
    case EntryEditResult::Failed: tell(toQString(str::kLocalNewFolderFailed), {name}); break;
  }
}

void CLocalWnd::selectAll() {
  list_->selectAll();
  if (model_.rowCount() > 0) {
    // NoUpdate puts the current row at the top without changing the selection just made.
    list_->selectionModel()->setCurrentIndex(items_->index(0, 0), QItemSelectionModel::NoUpdate);
  }
}

void CLocalWnd::tell(const QString& text, const QStringList& details) {
  auto* box =
      new QMessageBox(QMessageBox::Warning, toQString(str::kAppTitle), text, QMessageBox::Ok, this);
  box->setObjectName(QStringLiteral("localMessage"));
  box->setTextFormat(Qt::PlainText);
  // The details, such as names or paths, go one per line under the main text.
  box->setInformativeText(details.join(QLatin1Char('\n')));
  runModal(
      box, [](QMessageBox&) { return true; }, false);
}

// --- Uploads ---------------------------------------------------------------------------

void CLocalWnd::queueUploads() {
  // The remote folder is read once, so every selected row goes to the same destination.
  const std::u16string remoteFolder = frame_.engine().remoteModel().currentPath();
  TransferQueue& queue = frame_.engine().queue();
  for (int index : selectedRows()) {
    const LocalRow* row = rowAt(index);
    if (!row) continue;
    // A folder is queued as one item with its folder flag set.
    queue.AddUpload(model_.fullPath(row->name), row->sizeText, remoteFolder, row->isFolder);
  }
}

void CLocalWnd::uploadNow() {
  if (!ask(this, toQString(str::kTransferConfirmTitle), toQString(str::kConfirmUploadSelection),
           toQString(str::kAnswerYes), toQString(str::kAnswerNo), "uploadQuestion")) {
    return;
  }
  queueUploads();
  // As if "전송 시작" was chosen, once this command has returned.
  QTimer::singleShot(0, &frame_, [frame = &frame_] { frame->runCommand(cmd::kStartTransfer); });
}

// --- Drops -----------------------------------------------------------------------------

void CLocalWnd::filesDropped(const QStringList& paths) {
  const QString folder = currentFolder();
  // With no folder shown there is nowhere to copy to, and the drop is ignored.
  if (folder.isEmpty()) return;
  DroppedFileCopy copy(folder, this);
  const DroppedCopyResult result = copy.copy(paths);
  // Read again even when some copies failed, so the ones that did arrive show.
  refreshKeepingSelection();
  if (!result.failed.isEmpty()) tell(toQString(str::kLocalCopyFailed), result.failed);
}

void CLocalWnd::remoteRowsDropped() {
  // Remote rows dropped here are handed to the remote pane's download command, which does the
  // transfer.
  frame_.runPaneCommand(CMainFrame::PaneSlot::Remote, cmd::kDownload);
}

}  // namespace velkaro
