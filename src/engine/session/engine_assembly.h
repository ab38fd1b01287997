#pragma once
// The engine as one piece: the session log, the directory cache, the remote
// and local folder models, the transfer queue, the session worker, the remote
// operations and the queue run's view of the panes, wired to each other and
// to the front end that drives them. velkaro-cli and the tests build the
// engine here, and so does the program's window once it drives a session, so
// there is one wiring to get right. Nothing here is particular to one front
// end.
//
// What differs between front ends comes in through EngineFrontEnd: the UI
// thread's dispatcher, where log lines and beeps go, the settings, the main
// frame and the prompts, the status bar, and the folders of the cache and of
// queue files.
//
// Construction order, each piece after what it holds on to:
//   1. the session log (everything below logs),
//   2. the directory cache (the remote model reads cached rows from it),
//   3. the remote and local folder models and the transfer queue,
//   4. the session (it reports to the remote model as its pane),
//   5. the remote operations (they drive the session and change the models),
//   6. the queue run's panes (they go through the remote operations).
// The job hooks come last, in start(): they reach the remote operations and
// the panes, and the worker thread only starts once they are in place.
//
// Teardown is the other way round, with the session first (shutdown(), also
// called by the destructor): its worker is the only other thread that reaches
// the pieces, so once it has stopped nothing calls into them any more. The
// dispatcher is the front end's and must outlive the assembly. Whether it is
// shut down before or after shutdown() is the front end's choice:
//   - before: a job still waiting in a UI call is released at once (the call
//     returns false) and the worker stops without waiting for the UI. A front
//     end that ends the engine from its UI thread (the program's window)
//     must do this, since that thread cannot serve the worker while it waits
//     for it to stop. velkaro-cli does it too, so that a job that did not end
//     in time cannot keep it waiting.
//   - after: the job's last UI calls still run; this needs a dispatcher with
//     a thread of its own (the tests' TaskQueueDispatcher).
//
// Threads. The models, the cache and the queue belong to the UI thread; the
// worker reaches them only through UiDispatcher::call (the remote operations
// and the queue run do so). Build and start the assembly, and end it, on the
// thread that owns the front end. What the worker posts goes to the front
// end's pieces (the main frame, the file opener), never into the assembly.
// The file type info is called from any thread.
#include <functional>
#include <memory>
#include <string>

#include "engine/models/local_folder_model.h"
#include "engine/models/remote_folder_model.h"
#include "engine/queue/queue_run_model_panes.h"
#include "engine/remote/remote_operations.h"
#include "engine/session/ftp_session.h"
#include "engine/session/session_log.h"
#include "store/cache_search.h"
#include "store/directory_cache.h"
#include "store/transfer_queue.h"

namespace velkaro {

class FileTypeInfo;
class LogSink;
class PowerOff;
class QueuePrompts;
class QueueRunPanes;
class RemotePaneLink;
class SessionHost;
class SessionPrompts;
class TransferStatus;
class UiDispatcher;
struct AppSettings;

// The front end's pieces. Everything referenced outlives the assembly.
struct EngineFrontEnd {
  UiDispatcher& ui;
  LogSink& logSink;
  const AppSettings& settings;
  SessionHost& host;
  SessionPrompts& sessionPrompts;
  QueuePrompts& queuePrompts;
  PowerOff& powerOff;
  FileTypeInfo& types;
  SessionLog::Beeper beeper = {};            // empty: no sounds
  TransferStatus* status = nullptr;          // progress bar and rate; may be null
  std::function<void()> restoreWindow = {};  // on the UI thread after every queue run
  std::string cacheFolder = {};              // <program folder>/cache; empty: in memory only
  std::string queueFolder = {};              // where relative queue file names start

  // Stand-ins for tests that script one side of the engine; null takes the
  // engine's own. remotePane is what the session reports to instead of the
  // remote folder model; queueRunPanes is what the queue run works on instead
  // of the model panes. Everything else stays wired as usual (the remote
  // operations still work on the models).
  RemotePaneLink* remotePane = nullptr;
  QueueRunPanes* queueRunPanes = nullptr;
};

class EngineAssembly {
 public:
  explicit EngineAssembly(const EngineFrontEnd& frontEnd);
  // shutdown(), then the other pieces in the reverse order of construction.
  ~EngineAssembly();
  EngineAssembly(const EngineAssembly&) = delete;
  EngineAssembly& operator=(const EngineAssembly&) = delete;

  // The engine's bodies of the hook jobs: the folder listing and the server
  // search of the remote operations, and the queue run over the transfer
  // queue and the queue run's panes. A front end may replace any of them
  // before start(), or run one as the body of a job of its own. They stay
  // valid as long as the assembly.
  SessionJobHooks standardHooks();
  // Gives the session its hooks and starts the worker. false when the worker
  // could not be started (or runs already).
  bool start(SessionJobHooks hooks);
  bool start() { return start(standardHooks()); }
  // Stops the worker (ending a running job's network waits) and destroys the
  // session. The other pieces stay until the assembly goes; session() and
  // start() must not be used any more. Repeatable.
  void shutdown();

  UiDispatcher& ui() { return frontEnd_.ui; }
  const AppSettings& settings() const { return frontEnd_.settings; }
  SessionLog& log() { return log_; }
  DirectoryCache& cache() { return cache_; }
  RemoteFolderModel& remoteModel() { return remote_; }
  LocalFolderModel& localModel() { return local_; }
  TransferQueue& queue() { return queue_; }
  // The matches of the last search (the queue window's second list).
  SearchResultList& searchResults() { return searchResults_; }
  FtpSession& session() { return *session_; }
  RemoteOperations& operations() { return operations_; }
  // The panes the queue run works on: the model panes or the stand-in.
  QueueRunPanes& queueRunPanes() { return *queueRunPanes_; }

 private:
  EngineFrontEnd frontEnd_;
  SessionLog log_;
  DirectoryCache cache_;
  RemoteFolderModel remote_;
  LocalFolderModel local_;
  TransferQueue queue_;
  SearchResultList searchResults_;
  std::unique_ptr<FtpSession> session_;  // a pointer so that shutdown() can end it early
  RemoteOperations operations_;
  ModelQueueRunPanes modelPanes_;
  QueueRunPanes* queueRunPanes_;
};

}  // namespace velkaro
