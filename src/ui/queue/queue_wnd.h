#pragma once
// The queue window, the bottom row of the main window: the transfer queue and
// the results of the last search stacked on each other, and a tab strip under
// them (" 전송 큐 ", " 검색 결과 ") that chooses the one shown.
//
// Both lists are views of engine models through their adapters
// (TransferQueueItemModel, SearchResultsItemModel); a queue run that adds,
// removes or marks items shows up as it happens.
//
// The queue list's commands are in its context menu (right click, the menu
// key or Shift+F10) with keys of their own while the window has the focus:
// Ctrl+Up, Ctrl+Down, Ctrl+Home and Ctrl+End move the selection, Delete
// deletes it, Ctrl+Shift+Delete empties the queue, Ctrl+O and Ctrl+S load
// and save a queue file. Ctrl+PgUp and Ctrl+PgDown change the tab. Of the
// main window's commands the window answers Delete and "전체 선택".
//
// The queue is kept in the automatic queue file of the program folder:
// loaded when the window is made, written about a second after every change,
// at once when a job ends, and when the main window goes (QueueAutoSave). A
// window whose settings have no program folder (tests) keeps no file.
//
// Drops: rows dragged from the remote pane are queued for download and rows
// from the local pane for upload, by those panes; files and folders from a
// file manager are queued for upload to the remote pane's current folder.
//
// The search results list shows the engine's SearchResultsModel (the remote
// folder model's search sink); the results tab is brought forward when a
// search is over.
#include <QWidget>

#include <memory>
#include <string>

#include "ui/frame/pane_commands.h"

class QAction;
class QMenu;
class QStackedWidget;
class QTabBar;

namespace velkaro {

class CMainFrame;
class QueueAutoSave;
class SearchResultsItemModel;
class SortableListView;
class TransferQueueItemModel;

class CQueueWnd : public QWidget, public PaneCommands {
  Q_OBJECT

 public:
  enum Tab { kQueueTab = 0, kSearchTab = 1 };
  // The queue list's own commands (object names "queue<Name>").
  enum class Command {
    MoveUp,
    MoveDown,
    MoveToHead,
    MoveToTail,
    Delete,
    DeleteAll,
    LoadFile,
    SaveFile,
    StartTransfer,
  };

  static constexpr int kBuiltInQueueWidths[] = {200, 80, 50, 200};
  static constexpr int kBuiltInSearchWidths[] = {300, 400};
  static constexpr int kSmallestColumnWidth = 10;

  explicit CQueueWnd(CMainFrame& frame, QWidget* parent = nullptr);
  ~CQueueWnd() override;

  // Shows tab 0 (the queue) or 1 (the search results).
  void showTab(int tab);
  int currentTab() const;

  SortableListView& queueList() { return *queueList_; }
  SortableListView& searchList() { return *searchList_; }
  QAction* commandAction(Command command) const;
  bool commandAvailable(Command command) const;
  void runQueueCommand(Command command);

  // Adds files and folders of the local disk as uploads to the remote pane's
  // current folder, in the order given: a folder as a folder item, a file
  // with its size; an empty file or one whose size cannot be read is
  // skipped. Shows the queue tab. Returns the number of items added.
  int queueLocalPaths(const QStringList& paths);

  // Writes the queue file now if anything changed (also done on its own).
  void saveQueueNow();

  // PaneCommands
  bool handlesCommand(int id) const override;
  bool commandEnabled(int id) const override;
  void runCommand(int id) override;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void buildLists();
  void buildTabs();
  void buildActions();
  void restoreColumnWidths();
  void saveColumnWidths();
  void loadAutomaticQueue();
  void shutDown();
  void commandsChanged();
  void openContextMenu(const QPoint& globalPos);

  void moveSelection(Command command);
  void deleteSelection();
  void loadQueueFile();
  void saveQueueFile();
  QList<int> selectedQueueRows() const;
  void selectQueueRows(const std::vector<int>& rows);

  void openSearchResult(int row);

  CMainFrame& frame_;
  std::string iniPath_;  // empty: no settings file and no queue file
  bool keepsFile_ = false;
  bool saveFailureShown_ = false;
  QStackedWidget* stack_ = nullptr;
  SortableListView* queueList_ = nullptr;
  SortableListView* searchList_ = nullptr;
  QTabBar* tabs_ = nullptr;
  QMenu* contextMenu_ = nullptr;
  std::unique_ptr<TransferQueueItemModel> queueModel_;
  std::unique_ptr<SearchResultsItemModel> searchModel_;
  std::unique_ptr<QueueAutoSave> autoSave_;
  bool shutDown_ = false;
};

}  // namespace velkaro
