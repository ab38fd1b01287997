/*
 * Builds the queue window. Two SortableListViews sit over adapter models in a QStackedWidget, and
 * a tab bar below picks the page; a tab index and its stack index are the same number. The
 * constructor makes the lists, tabs and actions, then restores column widths and loads the
 * automatic queue file, then follows the main frame's signals. commandsChanged re-evaluates the
 * commands whenever the selection, the queue rows or the tab change. shutDown runs once, from the
 * frame's shuttingDown or the destructor: it does a last queue write, stores the column widths and
 * detaches the views from their models.
 */
#include "ui/queue/queue_wnd.h"

#include <QHeaderView>
#include <QMessageBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

#include "engine/queue/queue_auto_save.h"
#include "engine/session/engine_assembly.h"
#include "res/strings_queue.h"
#include "res/strings_queue_wnd.h"
#include "res/strings_ui.h"
#include "store/app_settings_store.h"
#include "store/window_layout_store.h"
#include "ui/main_frame.h"
#include "ui/models/search_results_item_model.h"
#include "ui/models/transfer_queue_item_model.h"
#include "ui/qt_text.h"
#include "ui/qt_ui_timer.h"
#include "ui/queue/queue_icons.h"
#include "ui/widgets/sortable_list_view.h"

namespace velkaro {

CQueueWnd::CQueueWnd(CMainFrame& frame, QWidget* parent) : QWidget(parent), frame_(frame) {
  setObjectName(QStringLiteral("queuePane"));
  const std::string& folder = frame.settings().programFolder;
  // Both the queue file and the stored column widths depend on a non-empty program folder. Without
  // one, iniPath_ stays empty and restoreColumnWidths, saveColumnWidths and loadAutomaticQueue
  // return at once.
  keepsFile_ = !folder.empty();
  if (keepsFile_) iniPath_ = settingsIniPath(folder);

  // buildActions makes contextMenu_ last; until then commandsChanged, which the selection and
  // model signals may already trigger, returns at its first check.
  buildLists();
  buildTabs();
  buildActions();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(stack_, 1);
  layout->addWidget(tabs_);

  // Both steps need the lists built. Loading fills the queue model, and its row signals
  // re-evaluate the commands.
  restoreColumnWidths();
  loadAutomaticQueue();
  setAcceptDrops(true);

  // Clearing the engine's SearchResultsModel empties the results list through searchModel_.
  connect(&frame, &CMainFrame::searchResultsCleared, this,
          [this] { frame_.engine().searchResults().clear(); });
  // At the end of a job the pending queue change is written now instead of after the auto-save
  // delay. Commands are re-evaluated because StartTransfer follows the frame's own action state.
  connect(&frame, &CMainFrame::sessionJobEnded, this, [this] {
    saveQueueNow();
    commandsChanged();
  });
  // shutDown runs here while the engine still exists; the destructor's later call returns at the
  // shutDown_ check.
  connect(&frame, &CMainFrame::shuttingDown, this, &CQueueWnd::shutDown);
  // Also sets the focus proxy and the first enabled state of the commands.
  showTab(kQueueTab);
}

CQueueWnd::~CQueueWnd() {
  shutDown();
}

void CQueueWnd::buildLists() {
  EngineAssembly& engine = frame_.engine();
  // The window owns both adapters; the views get plain pointers, which is why shutDown detaches
  // the views before freeing the models.
  queueModel_ = std::make_unique<TransferQueueItemModel>(engine.queue());
  searchModel_ = std::make_unique<SearchResultsItemModel>(engine.searchResults());
  // The end of a search brings the results tab forward.
  connect(searchModel_.get(), &SearchResultsItemModel::finished, this, [this] { showTab(kSearchTab); });

  queueList_ = new SortableListView;
  queueList_->setObjectName(QStringLiteral("queueList"));
  // Rows stay in model order, so a selected row number is the queue index that moveSelection and
  // deleteSelection hand to the queue.
  queueList_->setSortable(false);
  queueList_->setIconSize(kQueueIconSize);
  queueList_->setModel(queueModel_.get());
  queueList_->setBuiltInColumnWidths(
      {std::begin(kBuiltInQueueWidths), std::end(kBuiltInQueueWidths)});
  // With NoContextMenu the list passes context menu requests to its parent, so they reach
  // CQueueWnd::contextMenuEvent.
  queueList_->setContextMenuPolicy(Qt::NoContextMenu);  // the window opens its own

  searchList_ = new SortableListView;
  searchList_->setObjectName(QStringLiteral("searchResultList"));
  searchList_->setSortable(false);
  searchList_->setModel(searchModel_.get());
  searchList_->setBuiltInColumnWidths(
      {std::begin(kBuiltInSearchWidths), std::end(kBuiltInSearchWidths)});
  searchList_->setContextMenuPolicy(Qt::NoContextMenu);
  connect(searchList_, &SortableListView::rowsActivated, this,
          [this](int current, const QList<int>& selected) {
            // Falls back to the first selected row, or -1 when nothing is selected, which
            // openSearchResult ignores.
            openSearchResult(current >= 0 ? current : selected.value(0, -1));
          });

  // Page 0 is the queue list and page 1 the results, matching kQueueTab, kSearchTab and the tab
  // order.
  stack_ = new QStackedWidget;
  stack_->addWidget(queueList_);
  stack_->addWidget(searchList_);

  for (SortableListView* list : {queueList_, searchList_}) {
    list->header()->setMinimumSectionSize(kSmallestColumnWidth);
    list->setAllColumnsShowFocus(true);
  }
  // The selection decides which commands are offered.
  for (SortableListView* list : {queueList_, searchList_}) {
    // selectionModel() is the one setModel created, so this connection has to come after setModel.
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CQueueWnd::commandsChanged);
  }
  // Rows that the engine adds or removes during a queue run change the enabled commands as well.
  connect(queueModel_.get(), &QAbstractItemModel::rowsRemoved, this, &CQueueWnd::commandsChanged);
  connect(queueModel_.get(), &QAbstractItemModel::rowsInserted, this, &CQueueWnd::commandsChanged);
  connect(queueModel_.get(), &QAbstractItemModel::modelReset, this, &CQueueWnd::commandsChanged);
}

void CQueueWnd::buildTabs() {
  tabs_ = new QTabBar;
  tabs_->setObjectName(QStringLiteral("queueTabs"));
  tabs_->setShape(QTabBar::RoundedSouth);
  tabs_->setDrawBase(false);
  tabs_->setExpanding(false);
  tabs_->setFocusPolicy(Qt::NoFocus);
  tabs_->addTab(toQString(str::kQueueTab));
  tabs_->addTab(toQString(str::kSearchResultsTab));
  // A click on a tab runs showTab. Setting the same index again from showTab emits nothing more,
  // so there is no loop.
  connect(tabs_, &QTabBar::currentChanged, this, &CQueueWnd::showTab);
}

void CQueueWnd::showTab(int tab) {
  // Any other value, such as the -1 that currentChanged can send, is ignored.
  if (tab != kQueueTab && tab != kSearchTab) return;
  // Focus is read before the switch. It moves to the new list only if the old list had it, so
  // switching tabs never takes focus from another pane.
  const bool hadFocus = stack_->currentWidget() && stack_->currentWidget()->hasFocus();
  tabs_->setCurrentIndex(tab);
  stack_->setCurrentIndex(tab);
  // F6 and a click on the window give the focus to the list shown.
  setFocusProxy(stack_->currentWidget());
  if (hadFocus) stack_->currentWidget()->setFocus();
  commandsChanged();
}

int CQueueWnd::currentTab() const {
  // The stack's page is the source of the current tab.
  return stack_->currentIndex();
}

// --- Column widths -------------------------------------------------------------------------

namespace {

// The n-th stored width sets the n-th column; 10 pixels at the least.
void applyStoredWidths(SortableListView& list, std::vector<int> widths) {
  // An empty stored list keeps the built-in widths.
  if (widths.empty()) return;
  // Example: stored {4, 120} becomes {10, 120}.
  for (int& width : widths) width = std::max(width, CQueueWnd::kSmallestColumnWidth);
  list.setColumnWidths(widths);
}

}  // namespace

void CQueueWnd::restoreColumnWidths() {
  if (iniPath_.empty()) return;
  QueueColumnWidths stored = loadQueueColumnWidths(iniPath_);
  applyStoredWidths(*queueList_, std::move(stored.queue));
  applyStoredWidths(*searchList_, std::move(stored.search));
}

void CQueueWnd::saveColumnWidths() {
  if (iniPath_.empty()) return;
  // Queue widths first and search widths second, the same order restoreColumnWidths reads them.
  saveQueueColumnWidths(iniPath_, {queueList_->columnWidths(), searchList_->columnWidths()});
}

// --- The automatic queue file ----------------------------------------------------------------

void CQueueWnd::loadAutomaticQueue() {
  // Without a file, autoSave_ stays null and saveQueueNow does nothing.
  if (!keepsFile_) return;
  TransferQueue& queue = frame_.engine().queue();
  // A missing or unreadable file leaves the queue empty; a file that cannot
  // be read is kept aside by the first save rather than overwritten.
  queue.LoadFile(kAutoQueueFileName);
  auto save = [this, &queue] {
    const QueueSaveResult result = queue.SaveFile(kAutoQueueFileName);
    // Any result other than WriteFailed clears the flag. Two failed writes in a row give one
    // warning, and a success followed by a failure warns again.
    if (result != QueueSaveResult::WriteFailed) {
      saveFailureShown_ = false;
    } else if (!saveFailureShown_ && !shutDown_) {
      // Once until a write succeeds again, not every second.
      saveFailureShown_ = true;
      QMessageBox::warning(this, toQString(str::kAppTitle), toQString(str::kQueueSaveFailed));
    }
    return result;
  };
  // QueueAutoSave gets the queue, the save function and a timer factory. Its timers are QtUiTimers
  // parented to this window under the object name queueSaveTimer.
  autoSave_ = std::make_unique<QueueAutoSave>(
      queue, save, [this](std::function<void()> fired) -> std::unique_ptr<UiTimer> {
        auto timer = std::make_unique<QtUiTimer>(std::move(fired), this);
        timer->qtimer().setObjectName(QStringLiteral("queueSaveTimer"));
        return timer;
      });
}

void CQueueWnd::saveQueueNow() {
  if (autoSave_) autoSave_->flush();
}

void CQueueWnd::shutDown() {
  // The engine goes before this window's widgets: everything that reaches
  // into it is let go here, after a last write of the queue.
  if (shutDown_) return;
  // Set before the last write, so a failed write shows no warning box while closing, and drops and
  // commands are refused from now on.
  shutDown_ = true;
  autoSave_.reset();  // writes what is left
  saveColumnWidths();
  // The views let go of their models before the models are freed, so no view keeps a freed model.
  queueList_->setModel(nullptr);
  searchList_->setModel(nullptr);
  queueModel_.reset();
  searchModel_.reset();
}

}  // namespace velkaro
