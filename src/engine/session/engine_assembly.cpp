#include "engine/session/engine_assembly.h"

#include <utility>

#include "engine/queue/queue_run.h"

namespace velkaro {

EngineAssembly::EngineAssembly(const EngineFrontEnd& frontEnd)
    : frontEnd_(frontEnd),
      log_(frontEnd.ui, frontEnd.logSink, frontEnd.settings, frontEnd.beeper),
      cache_(frontEnd.cacheFolder),
      remote_(cache_, frontEnd.types),
      queue_(frontEnd.queueFolder),
      session_(std::make_unique<FtpSession>(
          frontEnd.ui, log_, frontEnd.settings, frontEnd.host,
          frontEnd.remotePane ? *frontEnd.remotePane : static_cast<RemotePaneLink&>(remote_),
          frontEnd.sessionPrompts)),
      operations_(*session_, RemoteOperationLinks{remote_, local_, queue_, frontEnd.types}),
      modelPanes_(frontEnd.ui, operations_, remote_, local_, frontEnd.restoreWindow),
      queueRunPanes_(frontEnd.queueRunPanes ? frontEnd.queueRunPanes : &modelPanes_) {
  remote_.setSearchSink(&searchResults_);
}

EngineAssembly::~EngineAssembly() {
  shutdown();
}

SessionJobHooks EngineAssembly::standardHooks() {
  SessionJobHooks hooks;
  operations_.installHooks(hooks);
  hooks.runQueue = queueRunHook(QueueRunLinks{queue_, *queueRunPanes_, frontEnd_.queuePrompts,
                                              frontEnd_.powerOff, frontEnd_.status});
  return hooks;
}

bool EngineAssembly::start(SessionJobHooks hooks) {
  session_->setHooks(std::move(hooks));
  return session_->start(0);
}

void EngineAssembly::shutdown() {
  session_.reset();
  // What the worker posted and the UI thread has not run yet refers to the
  // pieces; let it run before they go. (A dispatcher already shut down has
  // dropped it, and on the UI thread nothing else is running.)
  frontEnd_.ui.call([] {});
}

}  // namespace velkaro
