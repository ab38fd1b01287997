// The remote pane: its controls, the mirror of the engine's selection, the
// selection summary and the folder navigation.
#include "ui/remote/remote_wnd.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "engine/listing/text_pattern.h"
#include "engine/remote/remote_operations.h"
#include "engine/remote/remote_path.h"
#include "engine/session/engine_assembly.h"
#include "res/strings_remote_pane.h"
#include "store/app_settings_store.h"
#include "store/window_layout_store.h"
#include "ui/command_ids.h"
#include "ui/main_frame.h"
#include "ui/main_status_bar.h"
#include "ui/models/mime_file_type_info.h"
#include "ui/models/remote_folder_item_model.h"
#include "ui/qt_text.h"
#include "ui/remote/remote_row_icons.h"
#include "ui/widgets/sortable_list_view.h"

namespace velkaro {

namespace {

// Section name under which the list's column widths and sort order are kept in the settings file.
constexpr char16_t kListKey[] = u"REMOTELIST";

}  // namespace

// The controls must exist before connectList attaches the model to list_. The listener
// subscription comes last, so no model change reaches a half-built pane.
CRemoteWnd::CRemoteWnd(CMainFrame& frame, QWidget* parent)
    : QWidget(parent), frame_(frame), model_(frame.engine().remoteModel()) {
  setObjectName(QStringLiteral("remotePane"));
  buildControls();
  connectList();
  subscription_ = model_.subscribe(*this);

  // Widths and order are written a moment after the user changed them.
  saveTimer_.setSingleShot(true);
  // Each resize or sort request restarts the 300 ms timer, so dragging a column edge writes the
  // settings once, after the drag settles.
  saveTimer_.setInterval(300);
  connect(&saveTimer_, &QTimer::timeout, this, &CRemoteWnd::saveListSettings);
  connect(list_->header(), &QHeaderView::sectionResized, &saveTimer_, qOverload<>(&QTimer::start));
  connect(list_, &SortableListView::sortRequested, &saveTimer_, qOverload<>(&QTimer::start));

  summaryTimer_.setSingleShot(true);
  // Selection and listing changes restart this timer, so a burst of them recomputes the status bar
  // summary once, 100 ms after the last.
  summaryTimer_.setInterval(100);
  connect(&summaryTimer_, &QTimer::timeout, this, &CRemoteWnd::showSummary);
  connect(&frame_, &CMainFrame::listingEnded, this, [this](bool succeeded) {
    // The model learns how the listing ended before focus moves. The list takes focus only after a
    // successful listing.
    model_.afterListingJob(succeeded);
    if (succeeded) list_->setFocus();
  });
  // A new log-on empties the search results.
  connect(&frame_, &CMainFrame::searchResultsCleared, this,
          [this] { frame_.engine().searchResults().clear(); });

  // With no program folder there is no settings file: nothing is restored, and the list sorts by
  // its first column, ascending.
  const std::string ini = iniPath();
  if (!ini.empty()) {
    list_->restoreSettings(ini, kListKey);
    searchWords_ = loadSearchWords(ini);
  } else {
    list_->requestSort(0, Qt::AscendingOrder);
  }
  // The box shows the model's current path. Only when that is empty does the last remote path from
  // the settings appear, selected so typing replaces it.
  showPathBox();
  if (pathBox_->currentText().isEmpty() && !frame_.settings().lastRemote.empty()) {
    pathBox_->setEditText(toQString(frame_.settings().lastRemote));
    pathBox_->lineEdit()->selectAll();
  }
}

// The window's parts (the engine, the settings) are gone by the time its
// child widgets are destroyed, so nothing here may reach them: the list's
// settings were written when they changed.
CRemoteWnd::~CRemoteWnd() = default;

// Run by saveTimer_; skipped without a settings file.
void CRemoteWnd::saveListSettings() {
  const std::string ini = iniPath();
  if (!ini.empty()) list_->saveSettings(ini, kListKey);
}

void CRemoteWnd::saveSearchHistory() {
  const std::string ini = iniPath();
  if (!ini.empty()) saveSearchWords(ini, searchWords_);
}

// An empty result means no program folder is set, and the settings reads and writes here are then
// skipped.
std::string CRemoteWnd::iniPath() const {
  const std::string& folder = frame_.settings().programFolder;
  return folder.empty() ? std::string() : settingsIniPath(folder);
}

void CRemoteWnd::buildControls() {
  up_ = new QToolButton(this);
  up_->setObjectName(QStringLiteral("upButton"));
  up_->setIcon(QIcon::fromTheme(QStringLiteral("go-up")));
  up_->setToolTip(toQString(str::kRemoteUpTip) + QStringLiteral(" (Backspace)"));
  up_->setFixedSize(24, 22);
  up_->setFocusPolicy(Qt::NoFocus);  // Backspace in the list does the same
  connect(up_, &QToolButton::clicked, this, &CRemoteWnd::goUp);

  pathBox_ = new QComboBox(this);
  pathBox_->setObjectName(QStringLiteral("pathBox"));
  // Editable so any path can be typed. NoInsert keeps typed paths out of the list, which
  // showPathBox fills from the model's folder history.
  pathBox_->setEditable(true);
  pathBox_->setInsertPolicy(QComboBox::NoInsert);
  // No inline completion: "/pub/" typed must stay "/pub/", not become a
  // longer folder seen before.
  pathBox_->setCompleter(nullptr);
  pathBox_->setMaxVisibleItems(10);
  pathBox_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  connect(pathBox_->lineEdit(), &QLineEdit::returnPressed, this, &CRemoteWnd::goToTypedPath);
  // Picking a folder from the drop-down goes there, as typing it would.
  connect(pathBox_, &QComboBox::activated, this, [this](int) { goToTypedPath(); });

  go_ = new QPushButton(toQString(str::kRemoteGo), this);
  go_->setObjectName(QStringLiteral("goButton"));
  go_->setFixedWidth(50);
  // TabFocus: reachable by Tab, but a click does not take focus away from the list.
  go_->setFocusPolicy(Qt::TabFocus);
  connect(go_, &QPushButton::clicked, this, &CRemoteWnd::goToTypedPath);

  list_ = new SortableListView(this);
  list_->setObjectName(QStringLiteral("remoteList"));
  list_->setBuiltInColumnWidths({180, 80, 150, 90, 50});
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);  // F2 and the menu start it
  list_->setDragEnabled(true);
  list_->setAcceptDrops(true);
  // Drops copy and show no indicator line between rows.
  list_->setDropIndicatorShown(false);
  list_->setDragDropMode(QAbstractItemView::DragDrop);
  list_->setDefaultDropAction(Qt::CopyAction);
  list_->setContextMenuPolicy(Qt::DefaultContextMenu);
  // Both filters are needed: key presses go to the list itself, while mouse context menu events
  // arrive at its viewport.
  list_->installEventFilter(this);
  list_->viewport()->installEventFilter(this);

  auto* top = new QHBoxLayout;
  top->setContentsMargins(0, 0, 0, 0);
  top->setSpacing(1);
  top->addWidget(up_);
  top->addWidget(pathBox_, 1);
  top->addWidget(go_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addLayout(top);
  layout->addWidget(list_, 1);
  // Focus given to the pane goes to the list.
  setFocusProxy(list_);
}

void CRemoteWnd::connectList() {
  items_ = new RemoteFolderItemModel(model_, this);
  // dynamic_cast yields null when the model's type source is not a MimeFileTypeInfo;
  // RemoteRowIcons then tells only folders from files.
  icons_ = std::make_unique<RemoteRowIcons>(dynamic_cast<MimeFileTypeInfo*>(&model_.types()));
  items_->setIconProvider([this](const RemoteRow& row) { return icons_->iconFor(row); });
  items_->setRenameHandler([this](int row, const QString& name) { renameEdited(row, name); });
  items_->setDropHandler([this](const QList<QUrl>& files) {
    // The drop's own event loop must not hold the confirmation.
    QPointer<CRemoteWnd> self(this);
    // The QPointer skips the upload if the pane is destroyed before the zero-time timer fires.
    QTimer::singleShot(0, this, [self, files] {
      if (self) self->uploadDroppedFiles(files);
    });
  });
  items_->setUrlMaker([this](const std::u16string& path) {
    const AppSettings& s = frame_.settings();
    if (s.lastServer.empty()) return QUrl();
    QUrl url;
    url.setScheme(QStringLiteral("ftp"));
    url.setHost(toQString(s.lastServer));
    if (s.lastPort != 21) url.setPort(s.lastPort);
    if (!s.lastLogin && !s.lastUser.empty()) url.setUserName(toQString(s.lastUser));
    url.setPath(toQString(path));
    return url;
  });
  list_->setModel(items_);
  // The view only asks; the item model does the sorting, and the same signal also restarts
  // saveTimer_.
  connect(list_, &SortableListView::sortRequested, items_,
          [this](int column, Qt::SortOrder order) { items_->sort(column, order); });
  connect(list_, &SortableListView::rowsActivated, this,
          [this](int, const QList<int>&) { openFocusedRow(); });
  // View selection and current-row changes flow into the engine's model. mirroring_ stops the
  // echoes of changes the pane is itself copying from the model.
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { selectionFromView(); });
  connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            if (!mirroring_) model_.setFocusedRow(current.isValid() ? current.row() : -1);
          });
}

// --- Selection: the engine's model holds it; the view mirrors it ----------------

void CRemoteWnd::selectionFromView() {
  // Mirroring the model makes the view emit selectionChanged; without this guard that echo would
  // be written back into the model.
  if (mirroring_) return;
  mirroring_ = true;
  const QList<int> rows = list_->selectedRows();
  // A full selection uses the model's selectAll and keeps the focused row, or row 0 when the view
  // has no current index. Any other selection, none included, is rebuilt row by row after
  // clearing.
  if (rows.size() == model_.rowCount() && !rows.isEmpty()) {
    const int focused = list_->currentIndex().isValid() ? list_->currentIndex().row() : 0;
    model_.selectAll();
    model_.setFocusedRow(focused);
  } else {
    model_.clearSelection();
    for (int row : rows) model_.setSelected(row, true);
  }
  mirroring_ = false;
  // The summary and the command states follow the new selection.
  summaryTimer_.start();
  frame_.updateCommands();
}

void CRemoteWnd::mirrorSelectionFromModel() {
  if (mirroring_) return;
  mirroring_ = true;
  // Consecutive selected rows become one range across every column: rows 2, 3, 4 and 7 give the
  // ranges 2..4 and 7..7, so a large selection costs few ranges.
  QItemSelection selection;
  const int count = model_.rowCount();
  const int last = items_->columnCount() - 1;
  for (int row = 0; row < count;) {
    if (!model_.isSelected(row)) {
      ++row;
      continue;
    }
    int end = row;
    while (end + 1 < count && model_.isSelected(end + 1)) ++end;
    selection.select(items_->index(row, 0), items_->index(end, last));
    row = end + 1;
  }
  QItemSelectionModel* sm = list_->selectionModel();
  // ClearAndSelect replaces the view's whole selection, so rows deselected in the model lose their
  // highlight.
  sm->select(selection, QItemSelectionModel::ClearAndSelect);
  const int focused = model_.focusedRow();
  if (focused >= 0) {
    const QModelIndex index = items_->index(focused, 0);
    // NoUpdate moves the current row without touching the selection just set.
    sm->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    list_->scrollTo(index);
  }
  mirroring_ = false;
}

void CRemoteWnd::remoteModelChanged(const RemoteModelChange& change) {
  using Kind = RemoteModelChange::Kind;
  switch (change.kind) {
    case Kind::Selection:
      mirrorSelectionFromModel();
      summaryTimer_.start();
      // mirrorSelectionFromModel only leaves mirroring_ true when it was already true on entry.
      // That happens when selectionFromView is writing to the model, and selectionFromView updates
      // the commands itself.
      if (!mirroring_) frame_.updateCommands();
      break;
    case Kind::Path:
    // A new path or a changed folder history refills the path box.
    case Kind::FolderHistory: showPathBox(); break;
    case Kind::RowsReset:
    case Kind::ListingDone: summaryTimer_.start(); break;
    // Rows changed in place only need repainting.
    case Kind::Repaint: list_->viewport()->update(); break;
    default: break;
  }
}

void CRemoteWnd::showPathBox() {
  // Signals are blocked while the box is cleared and refilled, so the refill emits no index or
  // text signals.
  const QSignalBlocker block(pathBox_);
  const QString current = toQString(model_.currentPath());
  pathBox_->clear();
  for (const std::u16string& folder : model_.folderHistory()) pathBox_->addItem(toQString(folder));
  // An exact, case-sensitive match is required; a path that is not in the history is shown as edit
  // text instead.
  const int at = pathBox_->findText(current, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (at >= 0) {
    pathBox_->setCurrentIndex(at);
  } else {
    pathBox_->setEditText(current);
  }
}

// --- Selection summary --------------------------------------------------------------

QString CRemoteWnd::summaryText() const {
  // With no selection every row is counted, otherwise only selected rows. Enterable rows count as
  // folders and add no bytes; every other row counts as a file and adds its size.
  const bool any = model_.firstSelectedRow() >= 0;
  std::int64_t folders = 0;
  std::int64_t files = 0;
  std::uint64_t bytes = 0;
  for (int i = 0; i < model_.rowCount(); ++i) {
    if (any && !model_.isSelected(i)) continue;
    const RemoteRow& row = model_.row(i);
    if (row.mayEnter()) {
      ++folders;
    } else {
      ++files;
      bytes += row.sizeValue();
    }
  }
  const std::u16string total = formatSizeText(bytes);
  // The pattern is chosen by whether anything is selected and gets the folder count, the file
  // count and the formatted total, in that order.
  return toQString(fillPattern(any ? str::kSummarySelected : str::kSummaryAll,
                               {folders, files, std::u16string_view(total)}));
}

void CRemoteWnd::showSummary() {
  frame_.mainStatusBar().showSelectionSummary(summaryText());
}

void CRemoteWnd::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  showSummary();
}

// --- Navigation -----------------------------------------------------------------------

bool CRemoteWnd::connected() const {
  return frame_.connection().connected();
}

bool CRemoteWnd::busy() const {
  return frame_.connection().busy();
}

// Does nothing while the connection is busy. While connected, the body is submitted to the session
// as a pane command, and its result goes through the UI dispatcher to afterListingJob, with rc > 0
// counting as success. Offline, the body runs inline only when offlineToo is set. The command
// states are refreshed in each case that gets past the busy check.
void CRemoteWnd::runRemote(std::function<int()> body, bool offlineToo) {
  if (busy()) return;
  RemoteFolderModel& model = model_;
  if (connected()) {
    UiDispatcher& ui = frame_.engine().ui();
    // The body is moved into the job; the model and the dispatcher are captured by reference.
    frame_.engine().session().submitPaneCommand([body = std::move(body), &model, &ui] {
      const int rc = body();
      ui.call([&] { model.afterListingJob(rc > 0); });
      return rc;
    });
  } else if (offlineToo) {
    // Offline the operations only read the folder cache: nothing waits.
    const int rc = body();
    model.afterListingJob(rc > 0);
  }
  frame_.updateCommands();
}

void CRemoteWnd::changeFolderAndList(const std::u16string& path) {
  RemoteOperations& ops = frame_.engine().operations();
  runRemote(
      [&ops, path] {
        int rc = ops.changeRemoteFolder(path);
        // The folder is listed only after the change into it succeeded; otherwise the change's
        // result is returned.
        if (rc > 0) rc = ops.listRemoteFolder(path);
        return rc;
      },
      true);
}

void CRemoteWnd::goUp() {
  if (busy()) return;
  const std::u16string& current = model_.currentPath();
  // Nothing happens without a current path or at the root, where the parent equals the path.
  if (current.empty()) return;
  const RemoteParent split = splitRemoteParent(current);
  if (split.parent == current) return;
  // The folder being left is remembered so that its row can be picked out once the parent's
  // listing has ended.
  model_.setReselectName(split.child);
  changeFolderAndList(split.parent);
  list_->setFocus();
}

void CRemoteWnd::goToTypedPath() {
  if (busy()) return;
  std::u16string path = toU16(pathBox_->currentText());
  if (path.empty()) return;
  // A trailing slash or backslash is dropped unless it is the only character or follows a colon:
  // "/pub/" becomes "/pub", while "/" and "C:/" stay as typed.
  if (path.size() > 1 && (path.back() == u'/' || path.back() == u'\\') &&
      path[path.size() - 2] != u':') {
    path.pop_back();
  }
  model_.setReselectName(u"");
  changeFolderAndList(path);
}

void CRemoteWnd::openFocusedRow() {
  const int focused = model_.focusedRow();
  if (focused < 0) return;
  const RemoteRow row = model_.row(focused);
  // A row that cannot be entered goes to queueSelectedDownloads; the busy check below applies only
  // to entering a folder.
  if (!row.mayEnter()) {
    queueSelectedDownloads();
    return;
  }
  if (busy()) return;
  if (row.name == u"..") {
    goUp();
    return;
  }
  model_.setReselectName(u"");
  // The path, link flag and size are copied into the body, which may run on the worker after the
  // row has changed. self guards the posted offer against a destroyed pane.
  const std::u16string path = joinRemotePath(model_.currentPath(), row.name);
  RemoteOperations& ops = frame_.engine().operations();
  UiDispatcher& ui = frame_.engine().ui();
  QPointer<CRemoteWnd> self(this);
  const bool link = row.isLink();
  const std::u16string size = row.sizeText;
  runRemote(
      [&ops, &ui, path, link, size, self] {
        int rc = ops.changeRemoteFolder(path);
        // A successful change lists the folder, and the listing's result is returned.
        if (rc > 0) return ops.listRemoteFolder(path);
        // A link that cannot be entered leads to a file: offer to fetch it.
        if (link) {
          // Posted to the UI thread, since the body may be running on the worker; the offer
          // carries the link's path and listed size.
          ui.post([self, path, size] {
            if (self) self->offerLinkAsFile(path, size);
          });
        }
        return rc;
      },
      true);
}

void CRemoteWnd::offerLinkAsFile(const std::u16string& path, const std::u16string& size) {
  // A declined confirmation queues nothing. Otherwise the link is queued as a download into the
  // local folder, and the frame is asked to start transfers.
  if (!confirmTransfer(false)) return;
  frame_.engine().queue().AddDownload(path, size, localFolder(), false);
  postToFrame(cmd::kStartTransfer);
}

// --- Keys and the context menu -----------------------------------------------------------

bool CRemoteWnd::eventFilter(QObject* watched, QEvent* event) {
  // The list holds the pane's focus: receiving it recomputes the summary.
  if (watched == list_ && event->type() == QEvent::FocusIn) showSummary();
  if (watched == list_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Backspace alone goes up and is consumed, so the list never handles it.
    if (key->key() == Qt::Key_Backspace && key->modifiers() == Qt::NoModifier) {
      goUp();
      return true;
    }
    if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier) {
      // Shift+F10 opens the menu under the current row, or at the viewport's top-left corner when
      // there is no current row.
      const QRect rect = list_->visualRect(list_->currentIndex());
      const QPoint at = rect.isValid() ? rect.bottomLeft() : QPoint(0, 0);
      QMenu* menu = makeContextMenu();
      menu->popup(list_->viewport()->mapToGlobal(at));
      return true;
    }
  }
  if ((watched == list_->viewport() || watched == list_) && event->type() == QEvent::ContextMenu) {
    // While busy, context menu requests are swallowed and no menu appears.
    if (busy()) return true;
    auto* menuEvent = static_cast<QContextMenuEvent*>(event);
    QMenu* menu = makeContextMenu();
    menu->popup(menuEvent->globalPos());
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace velkaro
