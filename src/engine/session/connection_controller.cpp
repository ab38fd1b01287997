/*
 * Turns the window's connection commands into session jobs and reacts on the UI thread to each job
 * the worker reports finished. Calls that must wait for the current command go through post(),
 * whose lambda holds its own copy of the alive flag. A disconnect steps through quitWhenIdle_ (a
 * job outlives the cancel), quitRunning_ (QUIT submitted) and quitFinished, which flushes a
 * changed cache and connects again when connectAfterQuit_ asks for it.
 */
#include "engine/session/connection_controller.h"

#include <filesystem>
#include <system_error>

#include "engine/front_end/transfer_status.h"
#include "engine/front_end/ui_dispatcher.h"
#include "engine/models/local_folder_model.h"
#include "engine/models/remote_folder_model.h"
#include "engine/remote/remote_operations.h"
#include "engine/session/ftp_session.h"
#include "engine/session/session_log.h"
#include "platform/codepage.h"
#include "res/strings_engine.h"
#include "res/strings_ui.h"
#include "store/app_settings.h"
#include "store/app_settings_store.h"
#include "store/directory_cache.h"
#include "store/transfer_queue.h"

namespace velkaro {

// Members are built in declaration order, so the three timers exist before retry_ and keepAlive_
// take *retryTimer_ and *keepAliveTimer_; the keep-alive's check holds only while connected and
// idle.
ConnectionController::ConnectionController(const ConnectionLinks& links, ConnectionView& view,
                                           const TimerFactory& makeTimer)
    : links_(links),
      view_(view),
      retryTimer_(makeTimer([this] { retry_.timerFired(); })),
      keepAliveTimer_(makeTimer([this] { keepAlive_.timerFired(); })),
      watchTimer_(makeTimer([this] { watchTimerFired(); })),
      retry_(links.settings, links.session.log(), *retryTimer_,
             [this] { links_.session.submitJob(SessionJobKind::Connect); }),
      keepAlive_(
          links.settings, *keepAliveTimer_, [this] { return connected() && !busy(); },
          [this] { links_.session.submitJob(SessionJobKind::KeepAlive); }) {}

ConnectionController::~ConnectionController() {
  *alive_ = false;
}

bool ConnectionController::connected() const {
  return links_.session.connected();
}

bool ConnectionController::busy() const {
  return links_.session.busy();
}

bool ConnectionController::canStartTransfer() const {
  return connected() && links_.queue.hasItems();
}

void ConnectionController::post(std::function<void()> fn) {
  links_.session.ui().post([alive = alive_, fn = std::move(fn)] {
    if (*alive) fn();
  });
}

// --- Commands ------------------------------------------------------------------

void ConnectionController::connectCommand() {
  // Ignored while a job runs or after shutdown(); a pending retry timer is stopped before
  // retry_.begin().
  if (busy() || shutDown_) return;
  retryTimer_->stop();
  if (links_.settings.lastServer.empty()) {
    view_.openSiteList();
    return;
  }
  // Clearing the user stop lets jobFinished act on this attempt's reports.
  userStop_ = false;
  retry_.begin();
}

void ConnectionController::disconnectCommand() {
  userStop_ = true;
  retry_.cancel();
  view_.showTitle(str::kAppTitle);
  post([this] { remoteDisconnect(); });
}

void ConnectionController::stopCommand() {
  userStop_ = true;
  retry_.cancel();
  post([this] { remoteStop(); });
}

void ConnectionController::startTransferCommand() {
  links_.session.submitJob(SessionJobKind::RunQueue);
}

void ConnectionController::siteChosen() {
  // The old connection is closed before the new one is made.
  if (connected() || busy()) {
    // When the disconnect has to wait for a job or a QUIT, the flag stays set and quitFinished
    // connects later; otherwise it is cleared here and the connect is posted.
    connectAfterQuit_ = true;
    remoteDisconnect();
    if (quitWhenIdle_ || quitRunning_) return;
    connectAfterQuit_ = false;
  }
  post([this] { connectCommand(); });
}

// --- The remote pane's handlers ---------------------------------------------------

void ConnectionController::remoteDisconnect() {
  keepAlive_.stop();
  watchTimer_->stop();
  FtpSession& session = links_.session;
  if (busy()) {
    session.cancelJob();
    session.runState().clearRunFlags();
    // A queue run or a listing keeps the control connection while it winds
    // up; QUIT follows its end.
    if (busy()) {
      quitWhenIdle_ = true;
      return;
    }
  }
  // Not connected, or the Quit job refused: the disconnect ends here, so a waiting connect still
  // follows.
  if (!submitQuit()) quitFinished();
}

bool ConnectionController::submitQuit() {
  if (!connected() || !links_.session.submitJob(SessionJobKind::Quit)) return false;
  quitRunning_ = true;
  return true;
}

void ConnectionController::quitFinished() {
  // The log line and beep only for a Quit job that ran, never during shutdown.
  if (quitRunning_ && !shutDown_) {
    links_.session.log().append(str::kDisconnected, LogColor::Blue);
    links_.session.log().beep();
  }
  quitRunning_ = false;
  if (links_.cache.IsDirty()) links_.cache.FlushCache();
  if (connectAfterQuit_) {
    connectAfterQuit_ = false;
    connectCommand();
  }
}

void ConnectionController::remoteStop() {
  FtpSession& session = links_.session;
  // The question comes only during a queue run; No leaves the job running.
  if (session.runState().queueRunning && !view_.confirmStopTransfer()) return;
  if (!busy()) return;
  session.cancelJob();
  session.runState().clearRunFlags();
  if (links_.status) links_.status->endTransfer();
  session.log().append(str::kJobCancelled, LogColor::Blue);
  post([this] { view_.refreshPanes(); });
}

// --- Job reports ------------------------------------------------------------------

void ConnectionController::jobFinished(SessionJobKind kind, int result) {
  // The disconnect's own steps go on whatever the user-stop flag says.
  if (quitWhenIdle_) {
    // Whatever job ends after the cancel, with any result, releases the waiting QUIT.
    quitWhenIdle_ = false;
    if (!submitQuit()) quitFinished();
    return;
  }
  if (quitRunning_ && kind == SessionJobKind::Quit) {
    quitFinished();
    return;
  }
  // After a user stop or shutdown, other reports are dropped, keep-alive restart included.
  if (userStop_ || shutDown_) return;
  const bool succeeded = result == 1;
  switch (kind) {
    case SessionJobKind::Connect:
      // LogOn follows only when retry_ accepts the connect's end; the return skips the keep-alive
      // restart.
      if (retry_.connectFinished(succeeded)) links_.session.submitJob(SessionJobKind::LogOn);
      return;
    case SessionJobKind::LogOn:
      if (succeeded) afterLogOn();
      break;
    case SessionJobKind::ListFolder:
      view_.remoteListingEnded(succeeded);
      break;
    default:
      break;
  }
  keepAlive_.restart();
}

void ConnectionController::afterLogOn() {
  saveLoginSettings(links_.settings);
  showLocalStartFolder();
  openSiteCache();
  // The site cache is opened before the first listing is asked for, and the watch starts only
  // after a successful log on.
  links_.operations.listRemoteFolder(links_.remote.currentPath());
  watchTimer_->start(kWatchMs);
}

void ConnectionController::showLocalStartFolder() {
  const AppSettings& settings = links_.settings;
  std::error_code error;
  // The error_code overload makes an unreadable lastLocal count as absent instead of throwing, so
  // the download folder is shown.
  if (!settings.lastLocal.empty() &&
      std::filesystem::is_directory(std::filesystem::path(toUtf8(settings.lastLocal)), error)) {
    links_.local.showFolder(settings.lastLocal);
  } else {
    links_.local.showFolder(settings.download);
  }
}

void ConnectionController::openSiteCache() {
  const AppSettings& settings = links_.settings;
  const std::u16string_view user =
      settings.lastLogin ? std::u16string_view(u"anonymous") : settings.lastUser;
  links_.cache.OpenSiteCache(settings.lastServer, user);
  if (settings.noCache) links_.cache.ResetSiteCache();
}

void ConnectionController::watchTimerFired() {
  if (!connected() || shutDown_) return;
  // A running job skips the check, but the single-shot timer is still rearmed while connected.
  if (!busy()) links_.session.watchConnection();
  // watchConnection may have found the connection gone.
  if (connected()) watchTimer_->start(kWatchMs);
}

void ConnectionController::shutdown() {
  // Set first, so later reports start no log on, listing or keep-alive.
  shutDown_ = true;
  retryTimer_->stop();
  keepAlive_.stop();
  watchTimer_->stop();
  links_.session.cancelJob();
  links_.session.submitJob(SessionJobKind::Idle);
}

}  // namespace velkaro
