#pragma once
// The main window's side of the session: the connection commands, the chain
// of jobs after each job's end, the connection retries, the keep-alive and
// the one-second connection watch, and what the remote pane does when the
// window tells it to disconnect or to stop.
//
// It lives on the UI thread and holds no widget: the window hands it the
// finished-job reports (SessionHost::jobFinished), turns its commands into
// calls, and implements ConnectionView for the few things that need a face
// (the site list, the title, one question). Every behaviour of the window's
// connection logic is therefore testable without a display.
//
// The user-stop flag: "접속 끊기" and "작업 중지" set it, "접속하기" clears it;
// while it is set, job reports are ignored, so that a stopped connection
// attempt does not log on or retry behind the user's back.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/connection/connect_retry.h"
#include "engine/connection/keep_alive.h"
#include "engine/front_end/ui_timer.h"
#include "engine/session/session_job.h"

namespace velkaro {

struct AppSettings;
class DirectoryCache;
class FtpSession;
class LocalFolderModel;
class RemoteFolderModel;
class RemoteOperations;
class TransferQueue;
class TransferStatus;
class UiDispatcher;

// What the controller asks of the window around it. Called on the UI thread.
class ConnectionView {
 public:
  virtual ~ConnectionView() = default;

  // Command 32771: open the site list (posted, so it opens once the current
  // command has returned).
  virtual void openSiteList() = 0;
  // The window title: "Velkaro 0.9.7", or "<server> - Velkaro 0.9.7".
  virtual void showTitle(std::u16string_view title) = 0;
  // "파일 전송중입니다. 취소하겠습니까?" with Yes and No; true for Yes.
  virtual bool confirmStopTransfer() = 0;
  // Command 32789 for the local and the remote pane (after a stop).
  virtual void refreshPanes() = 0;
  // A listing job ended; on success the remote pane reselects the row it
  // remembered and takes the focus.
  virtual void remoteListingEnded(bool succeeded) = 0;
};

// The engine pieces the controller works with; all outlive it.
struct ConnectionLinks {
  FtpSession& session;
  AppSettings& settings;
  DirectoryCache& cache;
  RemoteFolderModel& remote;
  LocalFolderModel& local;
  RemoteOperations& operations;
  TransferQueue& queue;
  TransferStatus* status = nullptr;  // the status bar; may be null
};

class ConnectionController {
 public:
  // Makes a single-shot timer on the UI thread that calls `fired` when it
  // goes off. The controller makes three: retry, keep-alive and watch.
  using TimerFactory = std::function<std::unique_ptr<UiTimer>(std::function<void()> fired)>;

  static constexpr unsigned kWatchMs = 1000;

  ConnectionController(const ConnectionLinks& links, ConnectionView& view,
                       const TimerFactory& makeTimer);
  ~ConnectionController();
  ConnectionController(const ConnectionController&) = delete;
  ConnectionController& operator=(const ConnectionController&) = delete;

  // --- Commands of the window -------------------------------------------------
  // "접속하기" (32773): ignored while a job runs; without a server chosen the
  // site list opens instead.
  void connectCommand();
  // "접속 끊기" (32774), also what the worker asks for when the server went
  // away: ends a pending retry, resets the title, and has the remote pane
  // disconnect (posted).
  void disconnectCommand();
  // "작업 중지" (32776): ends a pending retry and has the remote pane stop
  // the running job (posted).
  void stopCommand();
  // "전송 시작" (32775): the queue run.
  void startTransferCommand();
  // The site list confirmed a site whose values are already in the settings:
  // a running connection is closed first, then "접속하기" follows (posted).
  void siteChosen();

  // --- The remote pane's handlers of the window's messages --------------------
  // WM_REMOTE_DISCONNECT: timers stopped, a running job cancelled, then QUIT
  // when still connected, "연결 해제" logged and the folder cache saved when it
  // changed.
  //
  // QUIT goes to the worker as a job instead of being exchanged on this
  // thread: a server slow to answer would otherwise freeze the window, and a
  // cancelled queue run may still be reading its last reply on the same
  // connection. The log line comes when that job ends, as it would after an
  // exchange on this thread; a job still winding up after the cancel is
  // waited for first.
  void remoteDisconnect();
  // WM_REMOTE_STOP: cancels the running job, asking first during a queue run.
  void remoteStop();

  // --- Reports of the worker ---------------------------------------------------
  void jobFinished(SessionJobKind kind, int result);

  // --- Enabling of the window's commands --------------------------------------
  bool connected() const;
  bool busy() const;
  bool canConnect() const { return !connected(); }
  bool canDisconnect() const { return connected(); }
  bool canStartTransfer() const;
  bool canStop() const { return busy() || retry_.attemptCounter() != 0; }
  // Closing is refused while a job runs; the user has to stop it first.
  bool mayClose() const { return !busy(); }
  int attemptCounter() const { return retry_.attemptCounter(); }
  bool userStopped() const { return userStop_; }

  // The window is going away: the running job is cancelled and the worker
  // given the Idle job, so that it ends when the session is destroyed.
  void shutdown();

 private:
  void afterLogOn();
  // The disconnect's QUIT once the worker is free; false when not connected.
  bool submitQuit();
  void quitFinished();
  void showLocalStartFolder();
  void openSiteCache();
  void watchTimerFired();
  void post(std::function<void()> fn);

  ConnectionLinks links_;
  ConnectionView& view_;
  std::unique_ptr<UiTimer> retryTimer_;
  std::unique_ptr<UiTimer> keepAliveTimer_;
  std::unique_ptr<UiTimer> watchTimer_;
  ConnectRetry retry_;
  KeepAlive keepAlive_;
  bool userStop_ = false;
  bool quitWhenIdle_ = false;     // a disconnect waits for the cancelled job's end
  bool quitRunning_ = false;      // the disconnect's Quit job runs
  bool connectAfterQuit_ = false;  // a site was chosen while connected
  bool shutDown_ = false;
  // Posted calls check it, so that one arriving after the controller is gone
  // does nothing.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace velkaro
