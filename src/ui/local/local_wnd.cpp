/*
 * Builds the local pane's widgets and keeps them in step with the engine's local folder model,
 * which it subscribes to and whose changes arrive in localModelChanged. Folder changes re-aim the
 * folder watcher and the folder box; watcher signals re-read the folder and keep the selection by
 * name, or climb to a folder that still exists. Selection changes update the window's commands at
 * once and the status bar summary after a short delay. The constructor must build the controls
 * before connecting them, and the list's saved widths and sort are restored after that and saved
 * again in the destructor.
 */
#include "ui/local/local_wnd.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include "engine/session/engine_assembly.h"
#include "res/strings_local.h"
#include "store/app_settings_store.h"
#include "ui/frame/command_router.h"
#include "ui/local/local_desktop.h"
#include "ui/local/local_drop_target.h"
#include "ui/local/local_folder_box.h"
#include "ui/local/local_folder_watcher.h"
#include "ui/local/local_paths.h"
#include "ui/local/local_selection_summary.h"
#include "ui/local/mount_points.h"
#include "ui/main_frame.h"
#include "ui/main_status_bar.h"
#include "ui/models/local_folder_item_model.h"
#include "ui/qt_text.h"
#include "ui/widgets/sortable_list_view.h"

namespace velkaro {

namespace {

// The summary waits this long after the last selection change, so a burst of changes is counted
// once.
constexpr int kSummaryDelayMs = 100;
constexpr int kFocusBarHeight = 5;
const QColor kFocusedColour(0, 192, 0);

// An empty program folder means there is nowhere to keep the list's settings, and the empty path
// turns off both the restore and the save.
std::string listSettingsPath(CMainFrame& frame) {
  const std::string& folder = frame.settings().programFolder;
  return folder.empty() ? std::string() : settingsIniPath(folder);
}

}  // namespace

CLocalWnd::CLocalWnd(CMainFrame& frame, QWidget* parent)
    : QWidget(parent),
      frame_(frame),
      model_(frame.engine().localModel()),
      subscription_(model_.subscribe(*this)),
      ownDesktop_(std::make_unique<QtLocalDesktop>()),
      desktop_(ownDesktop_.get()),
      iniPath_(listSettingsPath(frame)) {
  setObjectName(QStringLiteral("localPane"));
  places_ = userMountPoints();
  buildControls();
  buildActions();
  connectSignals();
  // Restored after setModel and the connections, so the saved sort and widths apply to the real
  // columns.
  if (!iniPath_.empty()) list_->restoreSettings(iniPath_, u"LOCALLIST");

  // With no folder yet, the download folder is asked for and the model's change notice does the
  // rest; a folder already shown sends no such notice, so the watcher and the box are set here.
  if (model_.currentFolder().empty()) {
    model_.showFolder(frame.settings().download);
  } else {
    watcher_->watch(toQString(model_.currentFolder()));
    folderBox_->showFolder(toQString(model_.currentFolder()));
  }
  updateFolderBoxEntries();
  showFocusMark();
}

CLocalWnd::~CLocalWnd() {
  // The engine has gone by now (the frame ends it before its children); only
  // the pane's own widgets are used here.
  summaryTimer_.stop();
  if (!iniPath_.empty()) list_->saveSettings(iniPath_, u"LOCALLIST");
}

void CLocalWnd::buildControls() {
  up_ = new QToolButton(this);
  up_->setObjectName(QStringLiteral("upButton"));
  up_->setIcon(QIcon::fromTheme(QStringLiteral("go-up")));
  up_->setToolTip(toQString(str::kLocalUpTip));
  up_->setFixedWidth(24);
  // The Up button takes focus only by Tab, so a click on it leaves the focus in the list.
  up_->setFocusPolicy(Qt::TabFocus);

  folderBox_ = new LocalFolderBox(this);
  folderBox_->setObjectName(QStringLiteral("folderBox"));

  browse_ = new QPushButton(toQString(str::kLocalBrowse), this);
  browse_->setObjectName(QStringLiteral("browseButton"));
  browse_->setFixedWidth(50);

  focusBar_ = new QFrame(this);
  focusBar_->setObjectName(QStringLiteral("focusBar"));
  focusBar_->setFixedHeight(kFocusBarHeight);
  focusBar_->setAutoFillBackground(true);

  list_ = new SortableListView(this);
  list_->setObjectName(QStringLiteral("localList"));
  // One width for each of the list's four built-in columns.
  list_->setBuiltInColumnWidths({180, 80, 150, 50});
  items_ = new LocalFolderItemModel(model_, list_);
  list_->setModel(items_);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  list_->setDragEnabled(true);
  list_->setDragDropMode(QAbstractItemView::DragOnly);
  list_->setDefaultDropAction(Qt::CopyAction);
  // Renaming starts only through startRename, which calls edit itself.
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The filter lets eventFilter show the summary when the list itself gets the focus.
  list_->installEventFilter(this);
  // Focus given to the pane goes on to the list.
  setFocusProxy(list_);

  auto* top = new QHBoxLayout;
  top->setContentsMargins(0, 0, 0, 0);
  top->setSpacing(1);
  top->addWidget(up_);
  top->addWidget(folderBox_, 1);
  top->addWidget(browse_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addLayout(top);
  layout->addWidget(focusBar_);
  layout->addWidget(list_, 1);

  watcher_ = new LocalFolderWatcher(this);
  // Drops are taken by the pane itself, on the list's surface.
  dropTarget_ = new LocalDropTarget(
      list_->viewport(),
      {[this] { remoteRowsDropped(); }, [this](const QStringList& paths) { filesDropped(paths); }},
      this);
  // Single shot: each selectionChanged restarts it, so only the last change within the delay shows
  // a summary.
  summaryTimer_.setSingleShot(true);
}

void CLocalWnd::connectSignals() {
  connect(list_, &SortableListView::sortRequested, items_,
          [this](int column, Qt::SortOrder order) { items_->sort(column, order); });
  connect(list_, &SortableListView::rowsActivated, this,
          [this](int, const QList<int>& rows) { openRows(rows); });
  connect(list_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { showContextMenu(list_->viewport()->mapToGlobal(at)); });
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &CLocalWnd::selectionChanged);
  // A model reset throws the selection away, and the commands and the summary must follow it.
  connect(items_, &QAbstractItemModel::modelReset, this, &CLocalWnd::selectionChanged);
  connect(&summaryTimer_, &QTimer::timeout, this, &CLocalWnd::showSummary);
  connect(up_, &QToolButton::clicked, this, &CLocalWnd::goUp);
  connect(browse_, &QPushButton::clicked, this, &CLocalWnd::browse);
  connect(folderBox_, &LocalFolderBox::folderRequested, this, &CLocalWnd::folderRequested);
  connect(watcher_, &LocalFolderWatcher::folderChanged, this, &CLocalWnd::watchedFolderChanged);
  items_->setRenameHandler([this](int row, const QString& name) { renameRow(row, name); });
  // Any focus move in the application can change the active pane, so the bar is recoloured on
  // every one.
  connect(qApp, &QApplication::focusChanged, this, [this] { showFocusMark(); });

  // The context menu from the keyboard: the menu key (Qt's own) and Shift+F10.
  auto* menuKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), list_);
  // Only while the list has the focus, so Shift+F10 elsewhere is left to other widgets.
  menuKey->setContext(Qt::WidgetShortcut);
  connect(menuKey, &QShortcut::activated, this, [this] {
    const QRect row = list_->visualRect(list_->currentIndex());
    // The menu opens below the current row, or at the list's top left corner when there is no
    // current row.
    const QPoint at = row.isValid() ? row.bottomLeft() : QPoint(0, 0);
    showContextMenu(list_->viewport()->mapToGlobal(at));
  });
}

// --- Navigation --------------------------------------------------------------------

QString CLocalWnd::currentFolder() const {
  return toQString(model_.currentFolder());
}

bool CLocalWnd::showFolder(const QString& path) {
  // An empty path is refused here without asking the model.
  if (path.isEmpty()) return false;
  return model_.showFolder(toU16(path));
}

void CLocalWnd::goUp() {
  const std::optional<ParentStep> step = parentStep(currentFolder());
  if (!step || !showFolder(step->parent)) return;
  // Example: going up from "/home/a" shows "/home" with "a" selected and current.
  selectNames({step->child}, step->child);
}

void CLocalWnd::folderRequested(const QString& text) {
  const QString path = typedFolderPath(text, currentFolder());
  if (path.isEmpty()) {
    // An empty box shows the current folder again.
    folderBox_->showFolder(currentFolder());
    return;
  }
  // A text that resolves to the folder already shown, such as ".", only puts the folder's path
  // back in the box.
  if (path == currentFolder()) {
    folderBox_->showFolder(currentFolder());
    return;
  }
  // A path that is not a folder is ignored; the text stays to be mended.
  if (showFolder(path)) list_->setFocus(Qt::OtherFocusReason);
}

void CLocalWnd::browse() {
  const QString chosen =
      QFileDialog::getExistingDirectory(this, toQString(str::kLocalBrowseTitle), currentFolder());
  // An empty result means the dialog was cancelled.
  if (!chosen.isEmpty()) showFolder(chosen);
}

void CLocalWnd::localModelChanged(const LocalModelChange& change) {
  switch (change.kind) {
    case LocalModelChange::Kind::Folder:
      // The folder is read right after this; a change seen before is moot.
      watcher_->watch(currentFolder());
      watcher_->cancelPending();
      folderBox_->showFolder(currentFolder());
      break;
    case LocalModelChange::Kind::FolderHistory: updateFolderBoxEntries(); break;
    // The rows were just read, so a change the watcher still holds would only read them again.
    case LocalModelChange::Kind::RowsReset: watcher_->cancelPending(); break;
    case LocalModelChange::Kind::Reordered: break;
    case LocalModelChange::Kind::Closing:
      // The window is going and the engine with it: nothing may reach
      // either from now on.
      subscription_.reset();
      summaryTimer_.stop();
      watcher_->watch(QString());
      disconnect(qApp, nullptr, this, nullptr);
      disconnect(items_, nullptr, this, nullptr);
      disconnect(list_->selectionModel(), nullptr, this, nullptr);
      disconnect(watcher_, nullptr, this, nullptr);
      break;
  }
}

void CLocalWnd::updateFolderBoxEntries() {
  QStringList shown;
  // The model's history becomes the visited part of the box's list, next to the mount points read
  // once in the constructor.
  for (const std::u16string& folder : model_.folderHistory()) shown.push_back(toQString(folder));
  folderBox_->setEntries(places_, shown);
}

void CLocalWnd::watchedFolderChanged() {
  // Re-reading would end a rename being typed; it waits until the edit is over.
  if (list_->isEditing()) {
    watcher_->askAgainLater();
    return;
  }
  // A folder that went away: the nearest folder above it that is still there.
  QString folder = currentFolder();
  // Example: when "/media/usb/photos" goes with its medium, the walk tries "/media/usb", then
  // "/media", and shows the first that is a folder.
  while (!QFileInfo(folder).isDir()) {
    const std::optional<ParentStep> step = parentStep(folder);
    // With no parent left, such as "/" not being a folder, nothing is shown or read.
    if (!step) return;
    folder = step->parent;
  }
  if (folder != currentFolder()) {
    showFolder(folder);
    return;
  }
  refreshKeepingSelection();
}

QStringList CLocalWnd::selectedNames() const {
  QStringList names;
  for (int row : list_->selectedRows()) {
    if (const LocalRow* entry = rowAt(row)) names.push_back(toQString(entry->name));
  }
  return names;
}

void CLocalWnd::refreshKeepingSelection() {
  // Names and the current row are taken before the re-read because row numbers can shift when
  // entries appear or go.
  const QStringList names = selectedNames();
  const LocalRow* currentRow = rowAt(list_->currentIndex().row());
  const QString current = currentRow ? toQString(currentRow->name) : QString();
  const int scroll = list_->verticalScrollBar()->value();
  model_.refresh();
  selectNames(names, current);
  // Set after selectNames, whose scrollTo may have moved the list.
  list_->verticalScrollBar()->setValue(scroll);
}

void CLocalWnd::selectNames(const QStringList& names, const QString& current) {
  QHash<QString, int> rowOf;
  const auto& rows = model_.rows();
  for (std::size_t i = 0; i < rows.size(); ++i)
    rowOf.insert(toQString(rows[i].name), static_cast<int>(i));
  QItemSelection selection;
  const int lastColumn = items_->columnCount() - 1;
  for (const QString& name : names) {
    const auto found = rowOf.constFind(name);
    if (found == rowOf.constEnd()) continue;
    selection.select(items_->index(*found, 0), items_->index(*found, lastColumn));
  }
  QItemSelectionModel* select = list_->selectionModel();
  // ClearAndSelect drops every earlier selection, so names not found end unselected and an empty
  // list clears the selection.
  select->select(selection, QItemSelectionModel::ClearAndSelect);
  const auto focused = rowOf.constFind(current);
  if (focused != rowOf.constEnd()) {
    const QModelIndex index = items_->index(*focused, 0);
    // NoUpdate moves the current row without touching the selection just made.
    select->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    list_->scrollTo(index);
  }
}

// --- Focus, summary, keys ----------------------------------------------------------

void CLocalWnd::showFocusMark() {
  const bool active = frame_.router().activePane() == this;
  QPalette colours = focusBar_->palette();
  // Unfocused, the bar takes the pane's button colour, so it only stands out on the active pane.
  colours.setColor(QPalette::Window, active ? kFocusedColour : palette().color(QPalette::Button));
  focusBar_->setPalette(colours);
}

void CLocalWnd::selectionChanged() {
  // The commands follow the selection at once (a key pressed right after a
  // click must find them enabled); the summary waits until it settles.
  frame_.updateCommands();
  summaryTimer_.start(kSummaryDelayMs);
}

void CLocalWnd::showSummary() {
  // Counts the selected rows, or all rows when none are selected.
  frame_.mainStatusBar().showSelectionSummary(localSelectionSummary(model_, selectedRows()));
}

void CLocalWnd::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // Shown at once on focus, without the delay, so the status bar describes this pane as soon as it
  // becomes the one in use.
  showSummary();
}

bool CLocalWnd::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_ && event->type() == QEvent::FocusIn) showSummary();
  return QWidget::eventFilter(watched, event);
}

void CLocalWnd::keyPressEvent(QKeyEvent* event) {
  // The list leaves Backspace to the pane.
  if (event->key() == Qt::Key_Backspace && event->modifiers() == Qt::NoModifier) {
    // Only a bare Backspace goes up; with any modifier it is passed on.
    goUp();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void CLocalWnd::setDesktop(LocalDesktop* desktop) {
  // Null hands files and folders back to the pane's own desktop.
  desktop_ = desktop ? desktop : ownDesktop_.get();
}

}  // namespace velkaro
