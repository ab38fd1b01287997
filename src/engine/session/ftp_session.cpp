/*
 * Runs the session worker's jobs: the UI thread hands over, cancels and watches, and the worker
 * runs each job and reports its end. submitJob stores the arguments and signals the worker with
 * the job kind as its event code. onEvent reads that code back through jobKind() and runs the
 * matching body. afterJob then posts the result to the host. result_ is reset when each job starts
 * and set to 1 only by a successful body. A stop sets jobCancelled_ and the connection's abort
 * flag before any socket is closed, so a body blocked in a socket call returns.
 */
#include "engine/session/ftp_session.h"

#include "engine/front_end/session_host.h"
#include "engine/front_end/ui_dispatcher.h"
#include "engine/session/session_error.h"
#include "engine/session/session_log.h"
#include "platform/codepage.h"
#include "res/strings_engine.h"
#include "store/app_settings.h"

namespace velkaro {

FtpSession::FtpSession(UiDispatcher& ui, SessionLog& log, const AppSettings& settings,
                       SessionHost& host, RemotePaneLink& remote, SessionPrompts& prompts)
    : ui_(ui),
      log_(log),
      settings_(settings),
      host_(host),
      remote_(remote),
      prompts_(prompts),
      connection_(log) {}

FtpSession::~FtpSession() {
  // A job blocked in a socket call would keep stop() waiting for seconds and
  // then run on into a destroyed object: end its waits first.
  if (busy()) {
    // The abort flag goes up before the sockets close, the same order cancelJob uses.
    connection_.setAbort(true);
    connection_.closeAll();
  }
  stop();
}

// ---------------------------------------------------------------------------
// Submission and cancelling (UI thread)

bool FtpSession::submitJob(SessionJobKind kind, std::u16string_view argument1,
                           std::u16string_view argument2) {
  if (kind != SessionJobKind::Idle) {
    if (busy()) {
      log_.append(str::kJobBusy, LogColor::Red);
      return false;
    }
    // Only Connect may run without a control connection; any other job is refused here without a
    // log line.
    if (kind != SessionJobKind::Connect && !connected()) return false;
  }
  // Idle may arrive while a job runs; its (empty) arguments must not replace
  // the ones the running body is reading.
  if (!busy()) {
    setJobArguments(argument1, argument2);
    jobCancelled_ = false;
  }
  // The kind travels as the worker's event code, which jobKind() reads back while the job runs.
  return signal(static_cast<int>(kind));
}

bool FtpSession::submitPaneCommand(std::function<int()> body) {
  if (!body) return false;
  // A refused job is still passed to submitJob for its busy log line, and paneCommand_ is left
  // alone so a body already handed over is not replaced.
  if (busy() || !connected()) return submitJob(SessionJobKind::PaneCommand);  // refused
  paneCommand_ = std::move(body);
  if (submitJob(SessionJobKind::PaneCommand)) return true;
  // A refused hand-over leaves no body behind for a later PaneCommand job.
  paneCommand_ = nullptr;
  return false;
}

void FtpSession::setJobArguments(std::u16string_view argument1, std::u16string_view argument2) {
  argument1_.assign(argument1);
  argument2_.assign(argument2);
}

void FtpSession::cancelJob() {
  if (!busy()) return;
  jobCancelled_ = true;
  if (runState_.queueRunning || runState_.listingActive) {
    // The transfer ends with an error; the control connection stays usable.
    connection_.setAbort(true);
    connection_.dataSocket().shutdownClose();
    return;
  }
  // Any other job loses every socket, so connected() is false afterwards and only Connect is
  // accepted next.
  resetAfterCancel();
  connection_.closeAll();
}

void FtpSession::resetAfterCancel() {
  jobCancelled_ = true;
  connection_.setAbort(true);
  runState_.clearRunFlags();
  // jobKind() still holds the running job's kind, because the event code is replaced only by the
  // next submission.
  SessionJobKind kind = jobKind();
  if (kind == SessionJobKind::ListFolder || kind == SessionJobKind::RunQueue) {
    connection_.listeningSocket().close();
    connection_.dataSocket().shutdownClose();
  }
}

void FtpSession::watchConnection() {
  if (busy()) return;
  BlockingSocket& control = connection_.controlSocket();
  if (!control.connected()) return;
  // Nothing readable on the control socket means the idle connection needs no attention.
  if (control.waitReadable(0, 20000) <= 0) return;
  if (control.isPeerClosed()) {
    connection_.closeAll();
    log_.error(kErrPeerClosed);
    // The posted task captures the host rather than the session and runs later on the UI thread.
    SessionHost* host = &host_;
    ui_.post([host] { host->disconnectCommand(); });
    return;
  }
  // The socket is readable but still open, so the server sent text unasked, which is read and
  // logged.
  connection_.readUnsolicited();
}

// ---------------------------------------------------------------------------
// The worker's side

void FtpSession::onEvent() {
  // Reset per job, so a previous job's success or refresh request never carries over.
  result_ = 0;
  refreshRemoteAfterJob_ = false;
  switch (jobKind()) {
    case SessionJobKind::Connect: connect(); break;
    case SessionJobKind::LogOn: logOn(); break;
    case SessionJobKind::ListFolder: listFolder(); break;
    case SessionJobKind::DeleteFile: deleteFile(); break;
    case SessionJobKind::ChangeFolder: changeFolder(); break;
    case SessionJobKind::MakeFolder: makeFolder(); break;
    case SessionJobKind::RemoveFolder: removeFolder(); break;
    case SessionJobKind::RawCommand: rawCommand(); break;
    case SessionJobKind::RawCommandThenList: rawCommandThenList(); break;
    case SessionJobKind::RunQueue: runQueue(); break;
    case SessionJobKind::KeepAlive: keepAlive(); break;
    case SessionJobKind::SearchServer: searchServer(); break;
    case SessionJobKind::Quit: quit(); break;
    case SessionJobKind::PaneCommand: {
      // The body is moved out first, so the member is empty for the next submission even if the
      // body fails. A positive return marks success.
      std::function<int()> body = std::move(paneCommand_);
      paneCommand_ = nullptr;
      if (body && body() > 0) result_ = 1;
      break;
    }
    // These kinds run nothing and finish with result 0.
    case SessionJobKind::Unused13:
    case SessionJobKind::Idle:
    default: break;
  }
}

void FtpSession::afterJob() {
  // A body that failed in the handler is treated as a stopped job, so its run flags and data
  // sockets are cleared.
  if (eventHandlerFailed()) {
    log_.append(str::kJobException, LogColor::Red);
    resetAfterCancel();
  }
  // Cleared after the reset: a flag left set would make the next job fail
  // for no reason of its own.
  connection_.setAbort(false);
  SessionHost* host = &host_;
  // The refresh is posted before the job-finished report, and the dispatcher runs them in that
  // order.
  if (refreshRemoteAfterJob_) ui_.post([host] { host->refreshRemote(); });
  const SessionJobKind kind = jobKind();
  // Any value other than 1 is reported as failure.
  const int result = result_ == 1 ? 1 : 0;
  ui_.post([host, kind, result] { host->jobFinished(kind, result); });
}

// ---------------------------------------------------------------------------
// Helpers

std::optional<std::string> FtpSession::toWire(std::u16string_view text) {
  bool lost = false;
  std::string bytes = toNarrow(text, serverCodePage(settings_.useUtf8), &lost);
  if (lost) {
    log_.append(str::kWireConversionFailed, LogColor::Red);
    return std::nullopt;
  }
  return bytes;
}

std::optional<std::string> FtpSession::toAnsi(std::u16string_view text) {
  bool lost = false;
  // Always the ANSI code page, whatever UseUtf8 says; the host name, user and password go through
  // here.
  std::string bytes = toNarrow(text, CodePage::Ansi, &lost);
  if (lost) {
    log_.append(str::kWireConversionFailed, LogColor::Red);
    return std::nullopt;
  }
  return bytes;
}

std::u16string FtpSession::fromWire(std::string_view bytes) const {
  return toWide(bytes, serverCodePage(settings_.useUtf8));
}

int FtpSession::fail() {
  // A code of 0 or more is returned as 0, so callers still count it as failure. For code 0,
  // sessionErrorMessage has no text, so nothing is logged.
  int code = connection_.errorCode();
  log_.error(code);
  return code < 0 ? code : 0;
}

int FtpSession::runHook(const std::function<int(FtpSession&)>& hook) {
  if (!hook) return 0;  // that part of the engine is not wired in
  int outcome = hook(*this);
  // A positive hook outcome marks the job successful, so hooks need not set result_ themselves.
  if (outcome > 0) result_ = 1;
  return outcome;
}

}  // namespace velkaro
