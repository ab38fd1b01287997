// The queue list's commands: the context menu and its keys, moving and
// deleting the selection, queue files, and the main window's commands the
// window answers.
#include <QAction>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QMenu>
#include <QMessageBox>
#include <QStackedWidget>

#include <array>

#include "engine/session/engine_assembly.h"
#include "res/strings_queue.h"
#include "res/strings_queue_wnd.h"
#include "res/strings_ui.h"
#include "ui/command_ids.h"
#include "ui/dialogs/run_modal.h"
#include "ui/frame/main_actions.h"
#include "ui/main_frame.h"
#include "ui/models/search_results_item_model.h"
#include "ui/models/transfer_queue_item_model.h"
#include "ui/qt_text.h"
#include "ui/queue/queue_wnd.h"
#include "ui/widgets/sortable_list_view.h"

namespace velkaro {

namespace {

using Command = CQueueWnd::Command;

// One row of the command table: the Command, the action's object name, its menu text and its key.
// An empty key means the action has no shortcut of its own.
struct CommandEntry {
  Command command;
  const char* objectName;
  std::u16string_view text;
  QKeySequence key;
};

// The table order is the menu order; its nine entries cover each value of Command.
const std::array<CommandEntry, 9>& commandEntries() {
  static const std::array<CommandEntry, 9> entries{{
      {Command::MoveUp, "queueMoveUp", str::kQueueMoveUp, QKeySequence(Qt::CTRL | Qt::Key_Up)},
      {Command::MoveDown, "queueMoveDown", str::kQueueMoveDown,
       QKeySequence(Qt::CTRL | Qt::Key_Down)},
      {Command::MoveToHead, "queueMoveToHead", str::kQueueMoveToHead,
       QKeySequence(Qt::CTRL | Qt::Key_Home)},
      {Command::MoveToTail, "queueMoveToTail", str::kQueueMoveToTail,
       QKeySequence(Qt::CTRL | Qt::Key_End)},
      // Delete is the main window's accelerator, which reaches this window
      // while it is the active pane; the menu only names it.
      {Command::Delete, "queueDelete", str::kQueueDelete, QKeySequence()},
      {Command::DeleteAll, "queueDeleteAll", str::kQueueDeleteAll,
       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete)},
      {Command::LoadFile, "queueLoadFile", str::kQueueLoadFile, QKeySequence(Qt::CTRL | Qt::Key_O)},
      {Command::SaveFile, "queueSaveFile", str::kQueueSaveFile, QKeySequence(Qt::CTRL | Qt::Key_S)},
      {Command::StartTransfer, "queueStartTransfer", str::kQueueStartTransfer, QKeySequence()},
  }};
  return entries;
}

}  // namespace

void CQueueWnd::buildActions() {
  contextMenu_ = new QMenu(this);
  contextMenu_->setObjectName(QStringLiteral("queueContextMenu"));
  // Each action is parented to the window. Its data holds the Command as an int, which
  // commandAction searches by.
  for (const CommandEntry& entry : commandEntries()) {
    auto* action = new QAction(toQString(entry.text), this);
    action->setObjectName(QString::fromLatin1(entry.objectName));
    action->setData(static_cast<int>(entry.command));
    // Only keyed actions are added to the window. WidgetWithChildrenShortcut makes their keys fire
    // only while the focus is inside this window.
    if (!entry.key.isEmpty()) {
      action->setShortcut(entry.key);
      action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
      addAction(action);  // the keys work while the window has the focus
    }
    const Command command = entry.command;
    // Every trigger goes through runQueueCommand, which checks availability again before acting.
    connect(action, &QAction::triggered, this, [this, command] { runQueueCommand(command); });
    contextMenu_->addAction(action);
    // The separators split the menu into moves, deletes, files and the start command.
    if (command == Command::MoveToTail || command == Command::DeleteAll ||
        command == Command::SaveFile) {
      contextMenu_->addSeparator();
    }
  }

  // The menu from the keyboard, and the tabs.
  auto* menuKey = new QAction(this);
  menuKey->setObjectName(QStringLiteral("queueContextMenuKey"));
  menuKey->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10));
  menuKey->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(menuKey, &QAction::triggered, this, [this] {
    // The menu opens at the bottom-left of the current row. With no current row, visualRect is
    // invalid and it opens at the viewport's top-left.
    const QRect row = queueList_->visualRect(queueList_->currentIndex());
    const QPoint at = row.isValid() ? row.bottomLeft() : QPoint(0, 0);
    openContextMenu(queueList_->viewport()->mapToGlobal(at));
  });
  addAction(menuKey);
  // Each key picks a fixed tab instead of stepping through them: Ctrl+PgUp the queue, Ctrl+PgDown
  // the results.
  const std::array<std::pair<QKeySequence, int>, 2> tabKeys{
      {{QKeySequence(Qt::CTRL | Qt::Key_PageUp), kQueueTab},
       {QKeySequence(Qt::CTRL | Qt::Key_PageDown), kSearchTab}}};
  for (const auto& [key, tab] : tabKeys) {
    auto* action = new QAction(this);
    action->setObjectName(tab == kQueueTab ? QStringLiteral("queueShowQueueTab")
                                           : QStringLiteral("queueShowSearchTab"));
    action->setShortcut(key);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // A plain copy is captured, since lambdas cannot capture structured bindings before C++20.
    const int chosen = tab;
    connect(action, &QAction::triggered, this, [this, chosen] { showTab(chosen); });
    addAction(action);
  }
}

QAction* CQueueWnd::commandAction(Command command) const {
  for (QAction* action : contextMenu_->actions()) {
    // Separators are skipped because their empty data converts to 0, which would match
    // Command::MoveUp.
    if (!action->isSeparator() && action->data().toInt() == static_cast<int>(command)) {
      return action;
    }
  }
  return nullptr;
}

bool CQueueWnd::commandAvailable(Command command) const {
  // After shutdown no command is offered, so every action is disabled.
  if (shutDown_) return false;
  const TransferQueue& queue = frame_.engine().queue();
  const bool onQueue = currentTab() == kQueueTab;
  const QList<int> selected = selectedQueueRows();
  switch (command) {
    case Command::MoveUp:
    // Refused when the first listed selected row is row 0, for example a selection {0, 3}.
    case Command::MoveToHead: return onQueue && !selected.isEmpty() && selected.front() > 0;
    case Command::MoveDown:
    // These need only a selection and at least two items; the last row is not checked.
    case Command::MoveToTail: return onQueue && !selected.isEmpty() && queue.size() > 1;
    case Command::Delete: return onQueue && !selected.isEmpty();
    case Command::DeleteAll:
    case Command::SaveFile: return onQueue && !queue.empty();
    case Command::LoadFile: return onQueue;
    case Command::StartTransfer:
      // Not tied to the tab: it follows the main window's kStartTransfer action.
      return !queue.empty() && frame_.actions().action(cmd::kStartTransfer)->isEnabled();
  }
  // Reached only for a value outside the enum.
  return false;
}

void CQueueWnd::commandsChanged() {
  if (!contextMenu_) return;
  for (const CommandEntry& entry : commandEntries()) {
    if (QAction* action = commandAction(entry.command)) {
      action->setEnabled(commandAvailable(entry.command));
    }
  }
  // Lets the main window refresh its Delete and Select All, which read commandEnabled.
  frame_.updateCommands();
}

void CQueueWnd::runQueueCommand(Command command) {
  // The check repeats here because runCommand and the actions can call in after the state has
  // changed.
  if (!commandAvailable(command)) return;
  TransferQueue& queue = frame_.engine().queue();
  switch (command) {
    case Command::MoveUp:
    case Command::MoveDown:
    case Command::MoveToHead:
    case Command::MoveToTail: moveSelection(command); break;
    case Command::Delete: deleteSelection(); break;
    case Command::DeleteAll: queue.DeleteAll(); break;
    case Command::LoadFile: loadQueueFile(); break;
    case Command::SaveFile: saveQueueFile(); break;
    case Command::StartTransfer: frame_.runCommand(cmd::kStartTransfer); break;
  }
  // Moves, deletes and loads change what is available next.
  commandsChanged();
}

void CQueueWnd::contextMenuEvent(QContextMenuEvent* event) {
  // On the queue list only; the search results have no menu.
  if (currentTab() != kQueueTab) return;
  // A mouse request counts only inside the queue list's viewport, not on the header or the tab
  // bar. A keyboard request always opens the menu.
  if (event->reason() == QContextMenuEvent::Mouse &&
      !queueList_->viewport()->rect().contains(
          queueList_->viewport()->mapFromGlobal(event->globalPos()))) {
    return;
  }
  openContextMenu(event->globalPos());
}

void CQueueWnd::openContextMenu(const QPoint& globalPos) {
  if (currentTab() != kQueueTab) return;
  // The enabled states are refreshed just before the menu shows, so they match the current
  // selection.
  commandsChanged();
  contextMenu_->popup(globalPos);
}

// --- Selection -----------------------------------------------------------------------------------

QList<int> CQueueWnd::selectedQueueRows() const {
  // queueList_ is null until buildLists has made it.
  return queueList_ ? queueList_->selectedRows() : QList<int>{};
}

void CQueueWnd::selectQueueRows(const std::vector<int>& rows) {
  // The reorder already carried the selection along with its rows; this
  // makes it exact, and the first moved row the current one (scrolled to).
  QAbstractItemModel* model = queueList_->model();
  QItemSelection chosen;
  for (const int row : rows) {
    // Each range spans every column, so whole rows are selected.
    chosen.select(model->index(row, 0), model->index(row, model->columnCount() - 1));
  }
  QItemSelectionModel* selection = queueList_->selectionModel();
  selection->select(chosen, QItemSelectionModel::ClearAndSelect);
  if (!rows.empty()) {
    const QModelIndex first = model->index(rows.front(), 0);
    // NoUpdate moves the current index without changing the selection just made.
    selection->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    queueList_->scrollTo(first);
  }
}

void CQueueWnd::moveSelection(Command command) {
  TransferQueue& queue = frame_.engine().queue();
  const QList<int> selected = selectedQueueRows();
  // The queue's move functions take the selected rows and return the rows that selectQueueRows
  // selects.
  std::vector<int> rows(selected.begin(), selected.end());
  switch (command) {
    case Command::MoveUp: rows = queue.MoveUp(std::move(rows)); break;
    case Command::MoveDown: rows = queue.MoveDown(std::move(rows)); break;
    case Command::MoveToHead: rows = queue.MoveToHead(std::move(rows)); break;
    case Command::MoveToTail: rows = queue.MoveToTail(std::move(rows)); break;
    default: return;
  }
  selectQueueRows(rows);
}

void CQueueWnd::deleteSelection() {
  const QList<int> selected = selectedQueueRows();
  if (selected.isEmpty()) return;
  // The row after the deleted ones (or the one before, at the tail) keeps
  // the focus, so Delete can be pressed again.
  const int next = selected.front();
  frame_.engine().queue().DeleteRows({selected.begin(), selected.end()});
  const int rows = frame_.engine().queue().size();
  if (rows > 0) {
    const QModelIndex index = queueModel_->index(std::min(next, rows - 1), 0);
    // The Rows flag selects the whole row of the new current index.
    queueList_->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
}

// --- Queue files
// -----------------------------------------------------------------------------------

namespace {

QFileDialog* makeQueueFileDialog(QWidget* parent, bool save) {
  auto* dialog = new QFileDialog(parent);
  dialog->setObjectName(save ? QStringLiteral("queueSaveDialog")
                             : QStringLiteral("queueLoadDialog"));
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Saving accepts a new name; loading accepts only an existing file.
  dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog->setNameFilter(toQString(str::kQueueFileFilter));
  // Added to a typed name that has no suffix.
  dialog->setDefaultSuffix(toQString(str::kQueueFileExtension));
  // The save dialog asks before replacing a file (Qt's own question).
  return dialog;
}

// The chosen file's full path; empty when the dialog was cancelled.
QString askQueueFile(QWidget* parent, bool save) {
  return runModal(
      makeQueueFileDialog(parent, save),
      [](QFileDialog& dialog) {
        const QStringList files = dialog.selectedFiles();
        // An empty string when the dialog was not accepted or gave no file; callers treat that as
        // a cancel.
        return dialog.result() == QDialog::Accepted && !files.isEmpty() ? files.front() : QString();
      },
      QString());
}

}  // namespace

void CQueueWnd::loadQueueFile() {
  const QString path = askQueueFile(this, false);
  if (path.isEmpty()) return;
  // A file that cannot be read leaves the queue as it was.
  frame_.engine().queue().LoadFile(toU16(path));
  // Brings the queue forward to show what was loaded.
  showTab(kQueueTab);
}

void CQueueWnd::saveQueueFile() {
  const QString path = askQueueFile(this, true);
  if (path.isEmpty()) return;
  // Only WriteFailed is reported. Unlike the automatic save, each failed explicit save shows the
  // warning.
  if (frame_.engine().queue().SaveFile(toU16(path)) == QueueSaveResult::WriteFailed) {
    QMessageBox::warning(this, toQString(str::kAppTitle), toQString(str::kQueueSaveFailed));
  }
}

// --- The main window's commands
// --------------------------------------------------------------------

bool CQueueWnd::handlesCommand(int id) const {
  // Of the main window's command ids, only these two are answered here.
  return id == cmd::kDelete || id == cmd::kSelectAll;
}

bool CQueueWnd::commandEnabled(int id) const {
  if (shutDown_) return false;
  switch (id) {
    case cmd::kDelete: return commandAvailable(Command::Delete);
    case cmd::kSelectAll:
      // Select All is enabled when the shown page's model has rows.
      return stack_->currentIndex() == kQueueTab ? queueModel_->rowCount() > 0
                                                 : searchModel_->rowCount() > 0;
    default: return false;
  }
}

void CQueueWnd::runCommand(int id) {
  switch (id) {
    // Passing through runQueueCommand means nothing happens on the results tab or with no
    // selection.
    case cmd::kDelete: runQueueCommand(Command::Delete); break;
    case cmd::kSelectAll:
      (currentTab() == kQueueTab ? queueList_ : searchList_)->selectAll();
      break;
    default: break;
  }
}

}  // namespace velkaro
