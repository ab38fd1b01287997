#pragma once
// The main window: the menus, the toolbar and the status bar around the
// session log on top, local and remote files side by side in the middle and
// the transfer queue at the bottom, each row in a splitter the user can drag.
//
// It owns the engine (one EngineAssembly) with the Qt faces of everything the
// engine asks of a front end, and the ConnectionController that turns the
// connection commands into jobs. The panes are plugged into their slots
// (plugPane) by whoever builds the window; until then a slot holds an empty
// placeholder. A pane that implements PaneCommands receives the commands of
// the menus, toolbar and accelerators that the window does not handle itself
// while it is the active pane.
#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/front_end/session_host.h"
#include "engine/session/connection_controller.h"
#include "store/app_settings.h"
#include "ui/models/mime_file_type_info.h"
#include "ui/closing_flag.h"
#include "ui/qt_ui_dispatcher.h"

class QSplitter;
class QToolBar;

namespace velkaro {

class CLogWnd;
class CommandRouter;
class HelpCommands;
class EngineAssembly;
class LogindPowerOff;
class MainActions;
class MainStatusBar;
class PaneCommands;
class QtQueuePrompts;
class QtSessionPrompts;
class QtTransferStatus;

class CMainFrame : public QMainWindow, private SessionHost, private ConnectionView {
  Q_OBJECT

 public:
  // Row and column sizes in pixels, as stored in the settings.
  struct PaneSizes {
    int pane0 = 70;  // height of the log row
    int pane1 = 0;   // height of the local | remote row
    int pane2 = 0;   // width of the local pane
  };
  enum class PaneSlot { Local, Remote, Queue };
  // What the window opens for the commands whose dialogs are the panes' and
  // windows' own. chooseSite runs the site list and returns true when the
  // user confirmed a site (its values are then in the settings).
  struct Dialogs {
    std::function<bool(QWidget* parent)> chooseSite;
    std::function<void(QWidget* parent)> settings;
  };

  // A window with settings of its own and no settings file (tests).
  explicit CMainFrame(QWidget* parent = nullptr);
  // The program's window: reads its placement and pane sizes from the
  // settings file and writes them back when it closes. The engine keeps its
  // folder cache and queue file in the settings' program folder.
  CMainFrame(AppSettings& settings, std::string iniPath, QWidget* parent = nullptr);
  ~CMainFrame() override;

  CLogWnd& logWnd() { return *log_; }
  // The seam the session worker uses to reach this thread. It lives as long
  // as the frame and is shut down first thing when the frame goes away.
  QtUiDispatcher& dispatcher() { return dispatcher_; }
  bool isClosing() const { return closing_->raised(); }

  EngineAssembly& engine() { return *engine_; }
  ConnectionController& connection() { return *controller_; }
  AppSettings& settings() { return *settings_; }
  MainActions& actions() { return *actions_; }
  CommandRouter& router() { return *router_; }
  MainStatusBar& mainStatusBar() { return *statusBar_; }
  QtTransferStatus& transferStatus() { return *transferStatus_; }

  void setDialogs(Dialogs dialogs);
  // Puts a pane in its slot in place of what was there (deleted). The pane
  // may implement PaneCommands; the remote pane starts as the active one.
  void plugPane(PaneSlot slot, QWidget* pane);
  // Runs a command as if chosen from the menu; false when it is disabled.
  bool runCommand(int id);
  // Runs a command of one pane whichever pane is active (a drop on one pane
  // asks the pane the rows came from to download or upload them); false when
  // that pane does not handle it or it is disabled.
  bool runPaneCommand(PaneSlot slot, int id);
  // Recomputes which commands are enabled (after anything that changes it).
  void updateCommands();

  // Log row 70 pixels; the middle row 45 per cent of the screen's height and
  // the local pane 45 per cent of its width (the sizes of a maximized window).
  static PaneSizes defaultPaneSizes();
  PaneSizes paneSizes() const;
  void setPaneSizes(const PaneSizes& sizes);

  QWidget* localPane() const;
  QWidget* remotePane() const;
  QWidget* queuePane() const;

  // "Velkaro 0.9.7", or "<server> - Velkaro 0.9.7" while connected.
  QString normalTitle() const;

 signals:
  // The queue window empties its search results (a new site logged on).
  void searchResultsCleared();
  // A listing job ended; on success the remote pane reselects its row.
  void listingEnded(bool succeeded);
  // Any job of the session worker ended (a queue run among them).
  void sessionJobEnded();
  // The window is going: the worker can no longer reach the models and the
  // engine is about to be destroyed. Panes let go of the engine here.
  void shuttingDown();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildWindow();
  void buildEngine();
  void applyStretch();
  void markClosing();
  void restoreLayout();
  void storeLayout();
  bool frameHandles(int id) const;
  bool frameEnabled(int id) const;
  void runFrameCommand(int id);
  void setTransferMode(TransferMode mode);
  void showSiteList();
  void sendToPane(QWidget* pane, int id);
  void updateBusyCursor();

  // SessionHost
  void jobFinished(SessionJobKind kind, int result) override;
  void refreshRemote() override;
  void disconnectCommand() override;
  void setConnectedTitle(std::u16string_view title) override;
  void clearSearchResults() override;
  // ConnectionView
  void openSiteList() override;
  void showTitle(std::u16string_view title) override;
  bool confirmStopTransfer() override;
  void refreshPanes() override;
  void remoteListingEnded(bool succeeded) override;

  // Declared before every member that may hold a reference to it, so it is
  // destroyed after them (members go in reverse order of declaration).
  QtUiDispatcher dispatcher_;
  ClosingFlagPtr closing_ = std::make_shared<ClosingFlag>();
  std::unique_ptr<AppSettings> ownSettings_;
  AppSettings* settings_;
  std::string iniPath_;  // empty: the frame keeps no layout (tests)
  Dialogs dialogs_;
  QString connectedTitle_;  // empty while not connected
  // A mode chosen while a job runs takes effect when it ends: the worker
  // reads the mode while it transfers.
  std::optional<TransferMode> pendingMode_;
  bool shownOnce_ = false;

  QSplitter* rows_ = nullptr;
  QSplitter* middle_ = nullptr;
  CLogWnd* log_ = nullptr;
  QToolBar* toolBar_ = nullptr;
  MainStatusBar* statusBar_ = nullptr;
  MainActions* actions_ = nullptr;
  CommandRouter* router_ = nullptr;
  HelpCommands* help_ = nullptr;

  // The engine's front end, then the engine and what drives it.
  MimeFileTypeInfo types_;
  std::unique_ptr<QtSessionPrompts> sessionPrompts_;
  std::unique_ptr<QtQueuePrompts> queuePrompts_;
  std::unique_ptr<LogindPowerOff> powerOff_;
  std::unique_ptr<QtTransferStatus> transferStatus_;
  std::unique_ptr<EngineAssembly> engine_;
  std::unique_ptr<ConnectionController> controller_;
};

}  // namespace velkaro
