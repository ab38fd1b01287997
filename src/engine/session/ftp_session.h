#pragma once
// The session worker: one background thread that runs one FTP job at a time
// (connect, log on, list, raw command, queue run, ...) and reports each end to
// the main frame. There is no job queue: a job submitted while another runs
// is refused with a log line.
//
// Threads. submitJob, cancelJob and watchConnection are called on the UI
// thread. The job bodies run on the worker, or inline on the UI thread when
// the worker is idle (the remote pane does that for short commands), or inline
// on the worker inside another job. The worker reaches the UI only through the
// dispatcher: log lines, pane updates, prompts and the title are calls that
// finish before it goes on; the job-finished report is posted.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/connection/ftp_connection.h"
#include "engine/session/session_job.h"
#include "engine/session/session_run_state.h"
#include "engine/session/worker_thread.h"

namespace velkaro {

struct AppSettings;
class FtpSession;
class RemotePaneLink;
class SessionHost;
class SessionLog;
class SessionPrompts;
class UiDispatcher;

// The job bodies that live in other parts of the engine: the folder listing,
// the queue run and the server search walk. Each returns more than 0 for
// success. An unset hook makes its job fail (result 0) without touching the
// server. Set them before the worker starts; they are not swapped later.
struct SessionJobHooks {
  std::function<int(FtpSession&)> listFolder;
  std::function<int(FtpSession&)> runQueue;
  std::function<int(FtpSession&)> searchServer;
};

class FtpSession : public WorkerThread {
 public:
  FtpSession(UiDispatcher& ui, SessionLog& log, const AppSettings& settings, SessionHost& host,
             RemotePaneLink& remote, SessionPrompts& prompts);
  // Ends a running job's network waits, then stops the thread. The owner
  // shuts the dispatcher down first, so that a job waiting in a UI call is
  // released too (WorkerThread explains what happens when nothing helps).
  ~FtpSession() override;

  void setHooks(SessionJobHooks hooks) { hooks_ = std::move(hooks); }

  // --- UI thread ------------------------------------------------------------
  // Hands a job to the worker. Refused with "다른 작업중입니다." while a job
  // runs, and silently for any job but Connect without a control connection.
  // Idle skips both checks (it is submitted at shutdown and simply dropped
  // when the worker is busy). Returns whether the job was taken.
  bool submitJob(SessionJobKind kind, std::u16string_view argument1 = {},
                 std::u16string_view argument2 = {});
  // Runs a pane's command on the worker as a PaneCommand job, under the same
  // rules as any job (refused while one runs or without a connection). The
  // body works with the session and the panes as the remote operations do
  // (the panes only through UiDispatcher::call) and returns as a job body
  // does: more than 0 for success.
  bool submitPaneCommand(std::function<int()> body);
  // The two job arguments, also set before every inline call of a body.
  void setJobArguments(std::u16string_view argument1, std::u16string_view argument2);
  // Stops the running job. During a queue run or a listing only the data
  // connection is closed and the session stays; otherwise every socket is
  // closed, which ends the session.
  void cancelJob();
  // Sets the abort flag, clears the run flags and, for a listing or queue
  // job, closes the data side.
  void resetAfterCancel();
  // The one-second check while idle: notices a server that closed the
  // connection (all sockets closed, "연결이 끊어졌습니다.", command 32774 to the
  // frame) and logs anything else the server sent unasked.
  void watchConnection();

  // --- Job bodies: each sets the job result to 1 on success and returns a
  // positive value on success, 0 or a negative SessionError on failure. ------
  int connect();
  int logOn();
  int listFolder();
  int deleteFile();
  int changeFolder();
  int makeFolder();
  int removeFolder();
  int rename();  // argument 1 old path, argument 2 new path; never a job of its own
  int rawCommand();
  int rawCommandThenList();
  int keepAlive();
  int runQueue();
  int searchServer();
  int quit();

  // --- State --------------------------------------------------------------
  bool connected() { return connection_.controlSocket().connected(); }
  SessionJobKind jobKind() const { return static_cast<SessionJobKind>(eventCode()); }
  int jobResult() const { return result_.load(); }
  const std::u16string& argument1() const { return argument1_; }
  const std::u16string& argument2() const { return argument2_; }
  // The queue run asks for a re-listing of the remote pane after the job.
  void requestRemoteRefresh() { refreshRemoteAfterJob_ = true; }

  FtpConnection& connection() { return connection_; }
  const FtpConnection& connection() const { return connection_; }
  SessionRunState& runState() { return runState_; }
  UiDispatcher& ui() { return ui_; }
  SessionLog& log() { return log_; }
  const AppSettings& settings() const { return settings_; }
  SessionHost& host() { return host_; }
  RemotePaneLink& remote() { return remote_; }
  SessionPrompts& prompts() { return prompts_; }

  // UI text to wire bytes: UTF-8 when UseUtf8 is on, else the ANSI code page.
  // nullopt, with a red log line, when the ANSI code page cannot hold every
  // character: a substituted '?' could name another file.
  std::optional<std::string> toWire(std::u16string_view text);
  // Wire bytes (a reply) to UI text, the same way round.
  std::u16string fromWire(std::string_view bytes) const;

 protected:
  void onEvent() override;
  void afterJob() override;

 private:
  // Logs the control socket's code and returns it (0 when it holds none).
  int fail();
  // Runs a single command with argument 1 (or both) in wire form.
  int singleCommand(bool (FtpConnection::*command)(std::string_view));
  int runHook(const std::function<int(FtpSession&)>& hook);
  std::optional<std::string> toAnsi(std::u16string_view text);

  UiDispatcher& ui_;
  SessionLog& log_;
  const AppSettings& settings_;
  SessionHost& host_;
  RemotePaneLink& remote_;
  SessionPrompts& prompts_;
  SessionJobHooks hooks_;
  // The body of the PaneCommand job; set on the UI thread before the job is
  // handed over, taken by the worker when the job starts.
  std::function<int()> paneCommand_;

  std::atomic<bool> refreshRemoteAfterJob_{false};
  // The running job was stopped (cancelJob or resetAfterCancel); set before
  // the abort flag, cleared when the next job is taken. The Connect body
  // clears the abort flag that earlier jobs left, but never one meant for
  // itself: a stop that comes before the body runs still ends it.
  std::atomic<bool> jobCancelled_{false};
  std::u16string argument1_;
  std::u16string argument2_;
  FtpConnection connection_;
  std::atomic<int> result_{0};
  SessionRunState runState_;

  // Host and user of the previous successful log-on: a new site clears the
  // remote pane's history and search word.
  std::u16string previousHost_;
  std::u16string previousUser_;
};

}  // namespace velkaro
