#pragma once
// The local pane: the "Up" button, the folder box, the browse button "탐색",
// a bar that shows which pane has the focus, and the file list of the
// folder shown. The pane is a view of the engine's LocalFolderModel; the
// session worker and the folder operations move that model to other
// folders, and the pane follows.
//
// It runs the local commands of the menus, toolbar and its context menu
// (PaneCommands), keeps itself current with a folder watcher, shows the
// selection's summary in the status bar, starts drags of its rows (file
// managers get file:// addresses) and takes drops of files and of the
// remote pane's rows.
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <string>

#include "engine/models/local_folder_model.h"
#include "ui/frame/pane_commands.h"

class QAction;
class QFrame;
class QMenu;
class QPushButton;
class QToolButton;

namespace velkaro {

class CMainFrame;
class LocalDesktop;
class LocalDropTarget;
class LocalFolderBox;
class LocalFolderItemModel;
class LocalFolderWatcher;
class SortableListView;

class CLocalWnd : public QWidget, public PaneCommands, private LocalModelListener {
  Q_OBJECT

 public:
  static constexpr char kListKey[] = "LOCALLIST";

  // Shows the model's folder, or the download folder when the model shows
  // none yet.
  explicit CLocalWnd(CMainFrame& frame, QWidget* parent = nullptr);
  ~CLocalWnd() override;

  // PaneCommands
  bool handlesCommand(int id) const override;
  bool commandEnabled(int id) const override;
  void runCommand(int id) override;

  // A folder that exists becomes the one shown; false, with nothing
  // changed, for any other path.
  bool showFolder(const QString& path);
  // To the folder above, with the folder left selected; nothing at "/".
  void goUp();
  // Re-reads the folder, keeping the selected rows, the current row and the
  // scroll position.
  void refreshKeepingSelection();

  QString currentFolder() const;
  QStringList selectedNames() const;
  void selectNames(const QStringList& names, const QString& current = {});

  SortableListView* list() const { return list_; }
  LocalFolderBox* folderBox() const { return folderBox_; }
  LocalFolderWatcher& watcher() const { return *watcher_; }
  // Replaces what files and folders are handed to (tests); not owned.
  void setDesktop(LocalDesktop* desktop);

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Building (local_wnd.cpp)
  void buildControls();
  void buildActions();
  void connectSignals();
  void updateFolderBoxEntries();
  void showFocusMark();
  void selectionChanged();
  void showSummary();
  void folderRequested(const QString& text);
  void browse();
  void watchedFolderChanged();
  void localModelChanged(const LocalModelChange& change) override;

  // Commands (local_wnd_commands.cpp)
  QList<int> selectedRows() const;
  const LocalRow* rowAt(int index) const;
  QString fullPathOf(const LocalRow& row) const;
  void showContextMenu(const QPoint& globalPos);
  void openRows(const QList<int>& rows);
  void openWithEditor();
  void startRename();
  void renameRow(int row, const QString& newName);
  void deleteSelection();
  void deleteFolderTree();
  void newFolder();
  void selectAll();
  void queueUploads();
  void uploadNow();
  void filesDropped(const QStringList& paths);
  void remoteRowsDropped();
  void tell(const QString& text, const QStringList& details = {});
  void selectRowAt(int index);

  CMainFrame& frame_;
  LocalFolderModel& model_;
  Subscription subscription_;
  std::unique_ptr<LocalDesktop> ownDesktop_;
  LocalDesktop* desktop_;

  QToolButton* up_ = nullptr;
  LocalFolderBox* folderBox_ = nullptr;
  QPushButton* browse_ = nullptr;
  QFrame* focusBar_ = nullptr;
  SortableListView* list_ = nullptr;
  LocalFolderItemModel* items_ = nullptr;
  LocalFolderWatcher* watcher_ = nullptr;
  LocalDropTarget* dropTarget_ = nullptr;
  QTimer summaryTimer_;
  QStringList places_;
  std::string iniPath_;  // where the list keeps its widths and sort; empty: nowhere
  // The pane's own actions for the commands the window's menus lack.
  QAction* openAction_ = nullptr;
  QAction* uploadQueueAction_ = nullptr;
  QAction* editorAction_ = nullptr;
  QAction* openFolderAction_ = nullptr;
  QAction* deleteTreeAction_ = nullptr;
};

}  // namespace velkaro
