// The remote pane's commands: which it handles, when they are enabled, the
// context menus, and the commands that edit the server's entries.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

#include "engine/remote/remote_operations.h"
#include "engine/remote/remote_path.h"
#include "engine/session/engine_assembly.h"
#include "res/strings_menu.h"
#include "res/strings_remote_pane.h"
#include "res/strings_ui.h"
#include "ui/command_ids.h"
#include "ui/dialogs/run_modal.h"
#include "ui/frame/main_actions.h"
#include "ui/main_frame.h"
#include "ui/models/remote_folder_item_model.h"
#include "ui/qt_text.h"
#include "ui/remote/chmod_dialog.h"
#include "ui/remote/combo_prompt_dialog.h"
#include "ui/remote/remote_wnd.h"
#include "ui/dialogs/new_folder_dialog.h"
#include "ui/remote/small_dialogs.h"
#include "ui/widgets/sortable_list_view.h"

namespace velkaro {

namespace {

// The commands this pane claims. handlesCommand searches only this list, so a command added to the
// switches in commandEnabled and runCommand but left out here is never run, because runCommand
// returns early for it.
constexpr int kPaneCommands[] = {cmd::kDownload,    cmd::kDownloadQueue, cmd::kRename,
                                 cmd::kPermissions, cmd::kDelete,        cmd::kDeleteFolderTree,
                                 cmd::kMove,        cmd::kNewFolder,     cmd::kSelectAll,
                                 cmd::kSearch,      cmd::kRawCommand,    cmd::kClearFolderCache,
                                 cmd::kRefresh};

// Used both for the rename name-clash test and to recognise the raw-command keywords, so "dbglist"
// matches "DBGLIST".
bool sameIgnoringCase(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace

bool CRemoteWnd::handlesCommand(int id) const {
  for (int handled : kPaneCommands) {
    if (handled == id) return true;
  }
  return false;
}

// "online" means connected and not busy. Commands that act on one entry read the focused row,
// while Delete and Move read the whole selection. Unknown ids are disabled.
bool CRemoteWnd::commandEnabled(int id) const {
  const bool online = connected() && !busy();
  const bool anySelected = model_.firstSelectedRow() >= 0;
  const int focused = model_.focusedRow();
  // Null when no row has focus (focusedRow below zero). Every case that uses it tests it before
  // dereferencing.
  const RemoteRow* row = focused >= 0 ? &model_.row(focused) : nullptr;
  switch (id) {
    // Download stays available with nothing selected as long as the transfer queue already holds
    // entries.
    case cmd::kDownload: return online && (anySelected || !frame_.engine().queue().empty());
    case cmd::kDownloadQueue: return anySelected;
    case cmd::kRename: return online && row && !row->isLink();
    case cmd::kPermissions: return online && row && !row->attrText.empty();
    case cmd::kDelete:
    case cmd::kMove: return online && anySelected;
    case cmd::kDeleteFolderTree:
      // The parent and self entries are refused here. deleteFolderTree does not test for them
      // itself.
      return online && row && row->mayEnter() && row->name != u"." && row->name != u"..";
    case cmd::kNewFolder:
    case cmd::kSearch:
    case cmd::kRawCommand:
    case cmd::kRefresh: return online;
    case cmd::kSelectAll: return model_.rowCount() > 0;
    // Clearing the folder cache needs no connection.
    case cmd::kClearFolderCache: return true;
    default: return false;
  }
}

// Both tests run again whenever a command arrives, so a command posted earlier that has become
// disabled does nothing. updateCommands runs only after a command was actually dispatched.
void CRemoteWnd::runCommand(int id) {
  if (!handlesCommand(id) || !commandEnabled(id)) return;
  switch (id) {
    case cmd::kDownload: download(); break;
    case cmd::kDownloadQueue: queueSelectedDownloads(); break;
    case cmd::kRename: startRename(); break;
    case cmd::kPermissions: permissions(); break;
    case cmd::kDelete: deleteSelection(); break;
    case cmd::kDeleteFolderTree: deleteFolderTree(); break;
    case cmd::kMove: move(); break;
    case cmd::kNewFolder: newFolder(); break;
    case cmd::kSelectAll: list_->selectAll(); break;
    case cmd::kSearch: search(); break;
    case cmd::kRawCommand: rawCommand(); break;
    case cmd::kClearFolderCache: frame_.engine().cache().ResetSiteCache(); break;
    case cmd::kRefresh: refresh(); break;
    default: break;
  }
  frame_.updateCommands();
}

// The menu deletes itself when closed. Selection-dependent items appear only while some row is
// selected, and the rest always appear.
QMenu* CRemoteWnd::makeContextMenu() {
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("remoteContextMenu"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  auto add = [&](int id, std::u16string_view text) {
    // The frame's action with the same id, if it has one, lends this item its icon and shortcut.
    // Without one, the item carries only text.
    QAction* frameAction = frame_.actions().action(id);
    QAction* action = menu->addAction(toQString(text));
    action->setObjectName(QStringLiteral("cmd%1").arg(id));
    if (frameAction) {
      action->setIcon(frameAction->icon());
      action->setShortcut(frameAction->shortcut());
    }
    // The enabled state is a snapshot taken when the menu is built. runCommand checks it again
    // when the item fires.
    action->setEnabled(commandEnabled(id));
    connect(action, &QAction::triggered, this, [this, id] {
      // Posted: a dialog must not open inside the menu's own event loop.
      QTimer::singleShot(0, this, [this, id] { runCommand(id); });
    });
  };
  const bool anySelected = model_.firstSelectedRow() >= 0;
  if (anySelected) {
    add(cmd::kDownload, str::kItemDownload);
    add(cmd::kDownloadQueue, str::kItemDownloadQueue);
    menu->addSeparator();
    add(cmd::kRename, str::kItemRename);
    add(cmd::kPermissions, str::kItemPermissions);
    add(cmd::kDelete, str::kItemDelete);
    add(cmd::kDeleteFolderTree, str::kItemDeleteFolderTree);
    add(cmd::kMove, str::kItemMove);
  }
  add(cmd::kNewFolder, str::kItemNewFolder);
  add(cmd::kSelectAll, str::kItemSelectAll);
  menu->addSeparator();
  add(cmd::kSearch, str::kItemSearch);
  add(cmd::kRawCommand, str::kItemRawCommand);
  add(cmd::kClearFolderCache, str::kItemClearFolderCache);
  menu->addSeparator();
  add(cmd::kRefresh, str::kItemRefresh);
  return menu;
}

// --- Commands that edit the server's entries -----------------------------------------

void CRemoteWnd::startRename() {
  // Only opens the list view's in-place editor on the focused row's first column. No server call
  // is made here.
  const int focused = model_.focusedRow();
  if (focused < 0 || model_.row(focused).isLink()) return;
  const QModelIndex index = items_->index(focused, 0);
  list_->setCurrentIndex(index);
  list_->edit(index);
}

// Returns silently when offline, busy, given an empty name, given an out-of-range row, or given a
// link. A case-insensitive match against any other row is refused with a message, so renaming
// "a.txt" to "README" fails when "readme" exists.
void CRemoteWnd::renameEdited(int row, const QString& name) {
  if (!connected() || busy() || name.isEmpty()) return;
  if (row < 0 || row >= model_.rowCount()) return;
  const RemoteRow& edited = model_.row(row);
  if (edited.isLink()) return;
  for (int i = 0; i < model_.rowCount(); ++i) {
    if (i != row && sameIgnoringCase(toQString(model_.row(i).name), name)) {
      QMessageBox::critical(this, toQString(str::kAppTitle), toQString(str::kNameInUse));
      return;
    }
  }
  const std::u16string newName = toU16(name);
  // Exact comparison, so a change of case only, such as "readme" to "README", still goes to the
  // server.
  if (newName == edited.name) return;
  RemoteOperations& ops = frame_.engine().operations();
  // The lambda copies both names and holds the operations object by reference.
  runRemote([&ops, oldName = edited.name, newName] { return ops.renameEntry(oldName, newName); },
            false);
}

void CRemoteWnd::permissions() {
  const int focused = model_.focusedRow();
  if (focused < 0 || model_.row(focused).attrText.empty()) return;
  // -1 stands for no change: the lambda gives it unless the dialog was accepted.
  const int mode = runModal(
      new ChmodDialog(model_.row(focused).attrText, this),
      [](ChmodDialog& d) { return d.result() == QDialog::Accepted ? d.mode() : -1; }, -1);
  if (mode < 0) return;
  RemoteOperations& ops = frame_.engine().operations();
  runRemote([&ops, mode] { return ops.setPermissions(mode); }, false);
}

void CRemoteWnd::deleteSelection() {
  QMessageBox box(QMessageBox::Question, toQString(str::kDeleteTitle),
                  toQString(str::kConfirmDelete), QMessageBox::Ok | QMessageBox::Cancel, this);
  box.setObjectName(QStringLiteral("confirmDelete"));
  // Connection and busy state are tested after exec() because the box runs its own event loop,
  // during which the session can change.
  if (box.exec() != QMessageBox::Ok || !connected() || busy()) return;
  RemoteOperations& ops = frame_.engine().operations();
  runRemote([&ops] { return ops.deleteSelection(); }, false);
}

void CRemoteWnd::deleteFolderTree() {
  const int focused = model_.focusedRow();
  if (focused < 0 || !model_.row(focused).mayEnter()) return;
  // The full path is built from the current folder and the focused name before the question is
  // asked.
  const std::u16string folder = joinRemotePath(model_.currentPath(), model_.row(focused).name);
  QMessageBox box(QMessageBox::Question, toQString(str::kAppTitle),
                  toQString(str::kConfirmDeleteTree), QMessageBox::Yes | QMessageBox::No, this);
  box.setObjectName(QStringLiteral("confirmDeleteTree"));
  if (box.exec() != QMessageBox::Yes || !connected() || busy()) return;
  RemoteOperations& ops = frame_.engine().operations();
  runRemote([&ops, folder] { return ops.deleteTree(folder); }, false);
}

void CRemoteWnd::move() {
  if (model_.firstSelectedRow() < 0) return;
  QStringList folders;
  for (const std::u16string& f : model_.folderHistory()) folders.append(toQString(f));
  // The move dialog offers the folder history and starts from the current path. An empty result,
  // whether from cancelling or from a blank entry, stops here.
  const QString target = runModal(
      makeMoveDialog(folders, toQString(model_.currentPath()), this),
      [](ComboPromptDialog& d) { return d.result() == QDialog::Accepted ? d.text() : QString(); },
      QString());
  if (target.isEmpty() || !connected() || busy()) return;
  RemoteOperations& ops = frame_.engine().operations();
  runRemote([&ops, to = toU16(target)] { return ops.moveSelection(to); }, false);
}

void CRemoteWnd::newFolder() {
  const QString name = runModal(
      new NewFolderDialog(this),
      [](NewFolderDialog& d) { return d.result() == QDialog::Accepted ? d.name() : QString(); },
      QString());
  // As in the other prompts, the connection is tested again after the modal dialog returns.
  if (name.isEmpty() || !connected() || busy()) return;
  RemoteOperations& ops = frame_.engine().operations();
  runRemote([&ops, n = toU16(name)] { return ops.makeFolder(n); }, false);
}

void CRemoteWnd::rawCommand() {
  // The remembered index changes only when an accepted text exactly matches a list entry
  // (case-sensitive). Cancelling or typing a new command keeps the old index, and the index is
  // saved even if the command is then not sent.
  int picked = lastRawCommand_;
  const QString text = runModal(
      makeRawCommandDialog(lastRawCommand_, this),
      [&picked](ComboPromptDialog& d) {
        if (d.result() != QDialog::Accepted) return QString();
        const int at = d.combo()->findText(d.text(), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (at >= 0) picked = at;
        return d.text();
      },
      QString());
  lastRawCommand_ = picked;
  if (text.isEmpty() || !connected() || busy()) return;
  // Two keywords are handled locally rather than sent to the server. Any other text is submitted
  // as a raw command job.
  if (sameIgnoringCase(text, QStringLiteral("DBGLIST"))) {
    model_.setDumpNextListing(true);
    // Posted, so the refresh goes through runCommand's checks on a later event-loop turn.
    postCommand(cmd::kRefresh);
  } else if (sameIgnoringCase(text, QStringLiteral("LIST -la"))) {
    model_.setListWithAll(true);
    refresh();
  } else {
    frame_.engine().session().submitJob(SessionJobKind::RawCommand, toU16(text));
  }
}

void CRemoteWnd::refresh() {
  if (!connected() || busy()) return;
  const int focused = model_.focusedRow();
  // An empty name is stored when no row has focus.
  model_.setReselectName(focused >= 0 ? std::u16string_view(model_.row(focused).name)
                                      : std::u16string_view());
  model_.setSkipCacheOnce(true);
  // Not on the worker: this hands the listing to it as a ListFolder job,
  // whose end selects the remembered row.
  frame_.engine().operations().listRemoteFolder(model_.currentPath());
}

// The frame is the timer's context object, so the call is dropped if the frame is destroyed first.
// postCommand does the same for this pane.
void CRemoteWnd::postToFrame(int id) {
  CMainFrame* frame = &frame_;
  QTimer::singleShot(0, frame, [frame, id] { frame->runCommand(id); });
}

void CRemoteWnd::postCommand(int id) {
  QTimer::singleShot(0, this, [this, id] { runCommand(id); });
}

}  // namespace velkaro
