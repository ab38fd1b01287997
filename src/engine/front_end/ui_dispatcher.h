#pragma once
// The seam between the session worker and the thread that owns the user
// interface. The worker never touches UI state directly: it asks the UI
// thread to run a function, either waiting for it (call) or not (post).
//
// Every implementation keeps this contract (one typed test suite checks each):
// - calls and posts from one thread run in the order they were made;
// - an exception thrown by a call's fn is rethrown to the caller; one thrown
//   by a posted fn is dropped (reported on stderr) and the UI thread goes on;
// - once shutdown has begun, call refuses (false, fn not run) from any thread,
//   the UI thread included, post drops, and callers already waiting are
//   released with false; a fn that has started always finishes first.
#include <functional>

namespace velkaro {

class UiDispatcher {
 public:
  virtual ~UiDispatcher() = default;

  // Runs fn on the UI thread and waits until it returned. On the UI thread
  // itself fn runs at once. Returns false, without running fn, once shutdown
  // has begun; a caller must then treat its update as not done. Rethrows what
  // fn threw.
  virtual bool call(const std::function<void()>& fn) = 0;

  // Queues fn for the UI thread and returns at once. Dropped after shutdown.
  virtual void post(std::function<void()> fn) = 0;

  // Whether the calling thread is the UI thread.
  virtual bool onUiThread() const = 0;
};

}  // namespace velkaro
