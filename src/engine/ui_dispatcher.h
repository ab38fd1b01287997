#pragma once
// The seam between the session worker and the thread that owns the user
// interface. The worker never touches UI state directly: it asks the UI
// thread to run a function, either waiting for it (call) or not (post).
#include <functional>

namespace velkaro {

class UiDispatcher {
 public:
  virtual ~UiDispatcher() = default;

  // Runs fn on the UI thread and waits until it returned. On the UI thread
  // itself fn runs at once. Returns false, without running fn, once shutdown
  // has begun; a caller must then treat its update as not done.
  virtual bool call(const std::function<void()>& fn) = 0;

  // Queues fn for the UI thread and returns at once. Dropped after shutdown.
  virtual void post(std::function<void()> fn) = 0;
};

}  // namespace velkaro
