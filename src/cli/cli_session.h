#pragma once
// The engine as velkaro-cli drives it: the engine assembly with a
// TaskQueueDispatcher thread as its "UI thread", the console as log and
// progress, this object as the main frame the worker reports to, and a
// directory cache that only lives in memory. The main thread submits one job
// at a time (through the UI thread, as the GUI does) and waits for its end.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "cli/cli_console.h"
#include "cli/cli_queue.h"
#include "engine/front_end/session_host.h"
#include "engine/front_end/session_prompts.h"
#include "engine/front_end/task_queue_dispatcher.h"
#include "engine/session/engine_assembly.h"
#include "engine/session/ftp_session.h"
#include "store/app_settings.h"
#include "store/file_type_info.h"

namespace velkaro {
class QueuePrompts;
class TransferStatus;
}  // namespace velkaro

namespace velkaro::cli {

// Set by SIGINT and SIGTERM; the waiting main thread then stops the job.
void installInterruptHandlers();
bool interruptRequested();

enum class JobEnd {
  Succeeded,    // the job's result was 1
  Failed,       // it ran and failed
  Refused,      // the session did not take it (not connected)
  TimedOut,     // the caller's time limit passed; the job was stopped
  Interrupted,  // SIGINT or SIGTERM; the job was stopped
};

class CliSession : private SessionHost, private SessionPrompts {
 public:
  // The queue prompts and the status serve the queue run; both outlive this
  // object.
  CliSession(const AppSettings& settings, Console& console, QueuePrompts& queuePrompts,
             TransferStatus* status);
  ~CliSession() override;
  CliSession(const CliSession&) = delete;
  CliSession& operator=(const CliSession&) = delete;

  // Starts the worker with these bodies of the hook jobs.
  bool start(SessionJobHooks hooks) { return engine_.start(std::move(hooks)); }

  // Submits a job and waits for its end. limitSeconds > 0 stops the job once
  // that much time has passed (the connect phase uses it).
  JobEnd run(SessionJobKind kind, std::u16string_view argument1 = {},
             std::u16string_view argument2 = {}, unsigned limitSeconds = 0);

  // Runs fn on the UI thread and waits for it; false once shut down.
  bool onUiThread(const std::function<void()>& fn) { return ui_.call(fn); }

  FtpSession& session() { return engine_.session(); }
  EngineAssembly& engine() { return engine_; }
  const AppSettings& settings() const { return settings_; }
  Console& console() { return console_; }
  UiDispatcher& ui() { return ui_; }

  // Sends QUIT when still connected, then stops the worker and the UI thread.
  void close();

 private:
  // SessionHost
  void jobFinished(SessionJobKind kind, int result) override;
  void refreshRemote() override {}
  void disconnectCommand() override {}
  void setConnectedTitle(std::u16string_view) override {}
  void clearSearchResults() override {}
  // SessionPrompts: the password is read from the terminal without echo;
  // without a terminal it is empty.
  std::u16string askPassword() override;

  const AppSettings& settings_;
  Console& console_;
  TaskQueueDispatcher ui_;
  ConsoleLogSink sink_;
  PlainFileTypeInfo types_;
  NoPowerOff powerOff_;
  EngineAssembly engine_;

  std::mutex mutex_;
  std::condition_variable finished_;
  int finishedCount_ = 0;
  int lastResult_ = 0;
  bool closed_ = false;
};

}  // namespace velkaro::cli
