#pragma once
// A background thread that sleeps on an auto-reset event and runs one job per
// signal. The submitter sets the busy flag when it signals; the thread clears
// it when the job body has returned, so "busy" is the only exclusion between
// the thread that submits and the thread that works.
//
// Forced end. A std::thread cannot be killed. When stop() gives up waiting
// (about five seconds), it marks the shared control block "abandoned" and
// detaches the thread. From then on the thread never calls into this object
// again: every virtual call of the loop is entered through the control block,
// under its mutex, and refused once the block is abandoned. What cannot be
// undone is a body that is stuck at that moment: it keeps running on the
// detached thread and returns into its own code. Subclasses therefore end
// their waits before stopping (close sockets, refuse UI calls), and the forced
// end is meant for the last moments of the process.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace velkaro {

class WorkerThread {
 public:
  // Called first on every worker thread the program starts (the crash
  // report gives each thread its own signal stack this way). Set once at
  // start-up, before any worker starts.
  static void setThreadStartHook(void (*hook)());

  WorkerThread();
  // Stops the thread when a subclass forgot to. Subclasses with virtual
  // overrides must call stop() in their own destructor, because the thread
  // may be inside one of them.
  virtual ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // Starts the thread. waitPeriodMs 0 waits for signals without a time-out;
  // otherwise onTimeout runs whenever that long passes without one. Returns
  // false when already running or when the thread could not be created.
  bool start(std::uint32_t waitPeriodMs);

  // Asks the loop to end and waits in 50 ms steps; after about five seconds
  // the thread is abandoned (see above). Returns at once when not running.
  void stop();

  // Hands the thread a job: false when busy, otherwise sets busy, stores the
  // kind as the event code and wakes the thread.
  bool signal(int kind);

  bool busy() const { return control_->busy.load(); }
  bool running() const { return control_->running.load(); }
  int eventCode() const { return control_->eventCode.load(); }
  bool eventHandlerFailed() const { return control_->eventFailed.load(); }
  bool timeoutHandlerFailed() const { return control_->timeoutFailed.load(); }
  // True after stop() had to give up on the thread.
  bool forcedEnd() const { return forcedEnd_; }
  bool onWorkerThread() const;

 protected:
  // Called once on the starting thread before the worker begins its loop.
  virtual void onStart() {}
  // Called by the loop after each job, busy already cleared.
  virtual void afterJob() {}
  // The loop; see worker_thread.cpp.
  virtual void threadMain();
  // Called when the wait period passes without a signal.
  virtual void onTimeout() {}
  // The job, run for every signal.
  virtual void onEvent() {}

  bool stopRequested() const { return control_->stop.load(); }

 private:
  // State shared with the thread. It outlives this object when the thread is
  // abandoned, so the thread can always read it safely.
  struct Control {
    std::mutex mutex;
    std::condition_variable cv;
    bool signalled = false;  // the auto-reset event
    bool resumed = false;    // the thread starts "suspended" until this is set
    bool abandoned = false;  // stop() gave up; never touch the owner again

    std::atomic<std::uint32_t> waitPeriodMs{0};
    std::atomic<int> eventCode{0};
    std::atomic<bool> busy{false};
    std::atomic<bool> running{false};
    std::atomic<bool> suspended{false};
    std::atomic<bool> stop{false};
    std::atomic<bool> eventFailed{false};
    std::atomic<bool> timeoutFailed{false};
  };
  enum class WaitResult { Signalled, TimedOut, Abandoned };

  static void entry(std::shared_ptr<Control> control, WorkerThread* self);
  static WaitResult waitForSignal(Control& control);
  // Runs fn (a call into the owner) unless the thread was abandoned; false
  // when it was abandoned before or while fn ran.
  template <typename Fn>
  static bool enter(Control& control, Fn&& fn);

  std::shared_ptr<Control> control_;
  std::thread thread_;
  std::thread::id threadId_;
  bool forcedEnd_ = false;
};

}  // namespace velkaro
