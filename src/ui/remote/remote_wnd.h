#pragma once
// The remote pane: the Up button, the path box with the folders seen and the
// "이동" button above the list of the server's current folder. A view of the
// engine's RemoteFolderModel (rows, selection, path, folder history); every
// command that talks to the server runs on the session worker as a pane
// command, so a slow server never holds up the window. Offline, folder
// changes and listings come from the folder cache of the last site.
//
// Drag and drop: rows dragged out carry the remote rows type and ftp://
// addresses; a drop of those rows on the local pane or the queue asks this
// pane for kDownload or kDownloadQueue. Files dropped here from a file
// manager are queued as uploads into the current folder.
#include <QTimer>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "engine/models/remote_folder_model.h"
#include "ui/frame/pane_commands.h"

class QComboBox;
class QMenu;
class QToolButton;
class QPushButton;

namespace velkaro {

class CMainFrame;
class RemoteFolderItemModel;
class RemoteRowIcons;
class SortableListView;

class CRemoteWnd : public QWidget, public PaneCommands, private RemoteModelListener {
  Q_OBJECT

 public:
  explicit CRemoteWnd(CMainFrame& frame, QWidget* parent = nullptr);
  ~CRemoteWnd() override;

  // PaneCommands
  bool handlesCommand(int id) const override;
  bool commandEnabled(int id) const override;
  void runCommand(int id) override;

  // What the Up button, Backspace and the ".." row do.
  void goUp();
  // What the go button and Enter in the path box do.
  void goToTypedPath();
  // A double click or Enter on the focused row.
  void openFocusedRow();
  // Queues the dropped local files as uploads (after the confirmation).
  void uploadDroppedFiles(const QList<QUrl>& files);
  // The status bar's selection summary, now.
  void showSummary();
  QString summaryText() const;

  SortableListView* list() const { return list_; }
  QComboBox* pathBox() const { return pathBox_; }
  RemoteFolderItemModel* itemModel() const { return items_; }
  // The context menu the list shows now (rows selected or not), built anew.
  QMenu* makeContextMenu();

 protected:
  void focusInEvent(QFocusEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  void connectList();
  // RemoteModelListener: mirrors the engine's selection, path and history.
  void remoteModelChanged(const RemoteModelChange& change) override;
  void mirrorSelectionFromModel();
  void selectionFromView();
  void showPathBox();
  void saveListSettings();
  void saveSearchHistory();

  bool connected() const;
  bool busy() const;
  // Runs a body that may talk to the server: on the worker while connected,
  // inline while offline (the operations then touch only the cache). The
  // listing's remembered row is selected once it has ended.
  void runRemote(std::function<int()> body, bool offlineToo);
  void changeFolderAndList(const std::u16string& path);
  void offerLinkAsFile(const std::u16string& path, const std::u16string& size);

  void renameEdited(int row, const QString& name);
  void startRename();
  void permissions();
  void deleteSelection();
  void deleteFolderTree();
  void move();
  void newFolder();
  void rawCommand();
  void refresh();
  void download();
  void queueSelectedDownloads();
  void search();
  void offlineSearchWalk();
  bool confirmTransfer(bool upload);
  void postToFrame(int id);
  void postCommand(int id);
  std::u16string localFolder() const;
  std::string iniPath() const;

  CMainFrame& frame_;
  RemoteFolderModel& model_;
  QToolButton* up_ = nullptr;
  QComboBox* pathBox_ = nullptr;
  QPushButton* go_ = nullptr;
  SortableListView* list_ = nullptr;
  RemoteFolderItemModel* items_ = nullptr;
  std::unique_ptr<RemoteRowIcons> icons_;
  QTimer summaryTimer_;
  QTimer saveTimer_;
  Subscription subscription_;
  bool mirroring_ = false;  // the view's selection is being set from the model
  int lastRawCommand_ = -1;
  std::vector<std::u16string> searchWords_;
};

}  // namespace velkaro
