// The main window's own commands, and its side of the engine: the reports of
// the session worker and the connection controller's requests.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "engine/session/engine_assembly.h"
#include "res/strings_engine.h"
#include "res/strings_ui.h"
#include "ui/command_ids.h"
#include "ui/frame/command_router.h"
#include "ui/frame/main_actions.h"
#include "ui/frame/pane_commands.h"
#include "ui/help/help_commands.h"
#include "ui/main_frame.h"
#include "ui/qt_text.h"

namespace velkaro {

namespace {

// Lists the four commands that runFrameCommand hands to help_; frameHandles uses it as its default
// case, so each of them counts as the frame's own.
bool isHelpCommand(int id) {
  return id == cmd::kHelp || id == cmd::kHomePage || id == cmd::kUpgradeCheck ||
         id == cmd::kAbout;
}

}  // namespace

// Tells the router whether the frame itself owns a command id. kDownloadLater and kUploadLater are
// claimed here, so they reach only the frame: frameEnabled reports them disabled and
// runFrameCommand ignores them through its default case.
bool CMainFrame::frameHandles(int id) const {
  switch (id) {
    case cmd::kSiteList:
    case cmd::kSettings:
    case cmd::kExit:
    case cmd::kConnect:
    case cmd::kDisconnect:
    case cmd::kStartTransfer:
    case cmd::kStop:
    case cmd::kModeBinary:
    case cmd::kModeAscii:
    case cmd::kModeAutomatic:
    // Menu items without a handler: the panes' context menus carry the
    // working ones.
    case cmd::kDownloadLater:
    case cmd::kUploadLater:
      return true;
    default:
      return isHelpCommand(id);
  }
}

// Site list and settings are enabled only when their dialog callback is set. The connection
// commands ask the controller, and the upgrade check is off while one runs. Every other id,
// including kExit, the three transfer modes and the other help commands, is always enabled.
bool CMainFrame::frameEnabled(int id) const {
  const ConnectionController& c = *controller_;
  switch (id) {
    case cmd::kSiteList: return static_cast<bool>(dialogs_.chooseSite);
    case cmd::kSettings: return static_cast<bool>(dialogs_.settings);
    case cmd::kConnect: return c.canConnect();
    case cmd::kDisconnect: return c.canDisconnect();
    case cmd::kStartTransfer: return c.canStartTransfer();
    case cmd::kStop: return c.canStop();
    case cmd::kDownloadLater:
    case cmd::kUploadLater: return false;
    case cmd::kUpgradeCheck: return !help_->upgradeCheckRunning();
    default: return true;
  }
}

void CMainFrame::runFrameCommand(int id) {
  ConnectionController& c = *controller_;
  switch (id) {
    case cmd::kSiteList: showSiteList(); break;
    case cmd::kSettings: dialogs_.settings(this); break;
    case cmd::kExit: close(); break;
    case cmd::kConnect: c.connectCommand(); break;
    case cmd::kDisconnect: c.disconnectCommand(); break;
    case cmd::kStartTransfer: c.startTransferCommand(); break;
    case cmd::kStop: c.stopCommand(); break;
    case cmd::kModeBinary: setTransferMode(TransferMode::Binary); break;
    case cmd::kModeAscii: setTransferMode(TransferMode::Ascii); break;
    case cmd::kModeAutomatic: setTransferMode(TransferMode::Automatic); break;
    case cmd::kHelp: help_->openHelp(); break;
    case cmd::kHomePage: help_->openHomePage(); break;
    case cmd::kUpgradeCheck: help_->checkUpgrade(); break;
    case cmd::kAbout: help_->showAbout(); break;
    default: break;
  }
  // Any command here may have started or ended controller work, so the cursor is brought in line
  // with busy() after each one.
  updateBusyCursor();
}

bool CMainFrame::runCommand(int id) {
  return router_->run(id);
}

void CMainFrame::updateCommands() {
  router_->update();
  // A mode chosen during a job wins over the stored setting, so the menu shows the user's choice
  // at once. For example, with Ascii stored, choosing Binary during a transfer checks Binary while
  // settings_ still holds Ascii until the job ends.
  const TransferMode mode = pendingMode_.value_or(settings_->transferMode);
  actions_->action(cmd::kModeBinary)->setChecked(mode == TransferMode::Binary);
  actions_->action(cmd::kModeAscii)->setChecked(mode == TransferMode::Ascii);
  actions_->action(cmd::kModeAutomatic)->setChecked(mode == TransferMode::Automatic);
  updateBusyCursor();
}

void CMainFrame::updateBusyCursor() {
  if (controller_->busy()) {
    setCursor(Qt::BusyCursor);
  } else {
    unsetCursor();
  }
}

// While the controller is busy, the choice is only kept in pendingMode_, so settings_ do not
// change under a running job. Otherwise it is written at once and any pending choice is dropped.
void CMainFrame::setTransferMode(TransferMode mode) {
  if (controller_->busy()) {
    pendingMode_ = mode;
  } else {
    pendingMode_.reset();
    settings_->transferMode = mode;
  }
  updateCommands();
}

void CMainFrame::showSiteList() {
  // The controller is told of a chosen site only when the dialog exists and its call returns true.
  if (!dialogs_.chooseSite || !dialogs_.chooseSite(this)) return;
  controller_->siteChosen();
  updateCommands();
}

void CMainFrame::sendToPane(QWidget* pane, int id) {
  // This does nothing when the widget does not implement PaneCommands or does not handle the id.
  // Unlike runPaneCommand, it does not ask commandEnabled first.
  auto* commands = dynamic_cast<PaneCommands*>(pane);
  if (commands && commands->handlesCommand(id)) commands->runCommand(id);
}

bool CMainFrame::runPaneCommand(PaneSlot slot, int id) {
  // Any slot other than Local or Remote selects the queue pane.
  QWidget* pane = slot == PaneSlot::Local    ? localPane()
                  : slot == PaneSlot::Remote ? remotePane()
                                             : queuePane();
  auto* commands = dynamic_cast<PaneCommands*>(pane);
  // Returns false without running anything if the pane lacks PaneCommands, does not handle the id,
  // or has it disabled.
  if (!commands || !commands->handlesCommand(id) || !commands->commandEnabled(id)) return false;
  commands->runCommand(id);
  return true;
}

// --- SessionHost ------------------------------------------------------------------

void CMainFrame::jobFinished(SessionJobKind kind, int result) {
  // A deferred transfer mode is written only if busy() is already false here. This check runs
  // before the controller processes this finish; if it is still busy, the mode stays pending.
  if (pendingMode_ && !controller_->busy()) {
    settings_->transferMode = *pendingMode_;
    pendingMode_.reset();
  }
  controller_->jobFinished(kind, result);
  updateCommands();
  // Emitted last, so listeners see the controller and command states that follow this job.
  emit sessionJobEnded();
}

void CMainFrame::refreshRemote() {
  // A remote pane that takes commands refreshes itself. Otherwise the engine lists the remote
  // model's current path directly.
  if (dynamic_cast<PaneCommands*>(remotePane())) {
    sendToPane(remotePane(), cmd::kRefresh);
  } else {
    engine_->operations().listRemoteFolder(engine_->remoteModel().currentPath());
  }
}

void CMainFrame::disconnectCommand() {
  controller_->disconnectCommand();
  updateCommands();
}

void CMainFrame::setConnectedTitle(std::u16string_view title) {
  connectedTitle_ = toQString(title);
  // The window title is rebuilt through normalTitle() once the connected title has been stored.
  setWindowTitle(normalTitle());
}

void CMainFrame::clearSearchResults() {
  emit searchResultsCleared();
}

// --- ConnectionView ---------------------------------------------------------------

void CMainFrame::openSiteList() {
  // Posted, so that the site list opens once the current command returned.
  QTimer::singleShot(0, this, [this] { runCommand(cmd::kSiteList); });
}

void CMainFrame::showTitle(std::u16string_view title) {
  // The disconnect command puts the plain title back.
  if (title == str::kAppTitle) connectedTitle_.clear();
  // Any title other than the plain application title is shown without being stored in
  // connectedTitle_.
  setWindowTitle(toQString(title));
}

bool CMainFrame::confirmStopTransfer() {
  // No is the default button, so the stop goes ahead only when Yes is chosen explicitly.
  return QMessageBox::question(this, toQString(str::kAppTitle),
                               toQString(str::kConfirmStopTransfer),
                               QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

void CMainFrame::refreshPanes() {
  // The local pane refreshes only if it takes commands. The remote side goes through
  // refreshRemote, which falls back to the engine's listing.
  sendToPane(localPane(), cmd::kRefresh);
  refreshRemote();
}

void CMainFrame::remoteListingEnded(bool succeeded) {
  // Forwarded unchanged as a signal.
  emit listingEnded(succeeded);
}

}  // namespace velkaro
