#pragma once
// The engine's UI seam on top of Qt's event loop. The worker's synchronous
// window calls become call(), its posted messages post().
//
// The functions wait in a queue of our own rather than in Qt's blocking queued
// connection: Qt gives no way to take back an invocation a caller is already
// blocked on, and at exit the UI thread must be able to release a worker that
// waits in call() before it joins that worker.
#include <cstddef>
#include <memory>

#include "engine/front_end/ui_dispatcher.h"

class QObject;

namespace velkaro {

class QtUiDispatcher : public UiDispatcher {
 public:
  // The calling thread becomes the UI thread; it must be the one running the
  // Qt event loop. When a QCoreApplication exists, leaving its event loop
  // (aboutToQuit) shuts the dispatcher down, since nothing would serve it.
  QtUiDispatcher();
  // Shuts down; a caller still waiting in call() gets false.
  ~QtUiDispatcher() override;
  QtUiDispatcher(const QtUiDispatcher&) = delete;
  QtUiDispatcher& operator=(const QtUiDispatcher&) = delete;

  // Runs fn on the UI thread and returns once it has run (true). On the UI
  // thread fn runs at once. Returns false without running fn once shutdown
  // has begun, also for a call that was still waiting in the queue. A fn that
  // has started always finishes before call returns. An exception thrown by fn
  // is rethrown to the caller.
  bool call(const std::function<void()>& fn) override;
  // Queues fn and returns; dropped after shutdown.
  void post(std::function<void()> fn) override;

  // From now on call() refuses and post() drops; queued functions are
  // discarded and waiting callers released. Safe from any thread, repeatable.
  void shutdown();
  bool isShutDown() const;

  bool onUiThread() const override;
  // Functions queued and not yet started (for tests and diagnostics).
  std::size_t queuedCount() const;

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
  std::unique_ptr<QObject> receiver_;
};

}  // namespace velkaro
