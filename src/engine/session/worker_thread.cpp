#include "engine/session/worker_thread.h"

#include <atomic>
#include <chrono>
#include <system_error>

namespace velkaro {

namespace {
constexpr auto kStopStep = std::chrono::milliseconds(50);
constexpr int kStopSteps = 100;  // about five seconds before giving up
}  // namespace

WorkerThread::WorkerThread() : control_(std::make_shared<Control>()) {}

WorkerThread::~WorkerThread() {
  stop();
  if (thread_.joinable()) {
    if (onWorkerThread()) {
      thread_.detach();  // destroyed by its own job: it cannot wait for itself
    } else {
      thread_.join();
    }
  }
}

bool WorkerThread::onWorkerThread() const {
  return std::this_thread::get_id() == threadId_;
}

bool WorkerThread::start(std::uint32_t waitPeriodMs) {
  if (running()) return false;
  if (thread_.joinable()) thread_.join();  // a previous run that already ended
  // A fresh control block each time: an abandoned thread may still hold the old one.
  control_ = std::make_shared<Control>();
  control_->stop = false;
  control_->waitPeriodMs = waitPeriodMs;
  control_->suspended = true;
  try {
    thread_ = std::thread(&WorkerThread::entry, control_, this);
  } catch (const std::system_error&) {
    control_->suspended = false;
    return false;
  }
  threadId_ = thread_.get_id();
  forcedEnd_ = false;
  onStart();
  control_->suspended = false;
  control_->running = true;
  {
    std::lock_guard lock(control_->mutex);
    control_->resumed = true;
  }
  control_->cv.notify_all();
  return true;
}

void WorkerThread::stop() {
  Control& c = *control_;
  if (!c.running) return;
  {
    std::lock_guard lock(c.mutex);
    c.resumed = true;
    c.stop = true;
    c.signalled = true;
  }
  c.cv.notify_all();
  // The worker cannot wait for itself; its loop ends after the current job.
  if (onWorkerThread()) return;

  for (int step = 1; c.running; ++step) {
    std::this_thread::sleep_for(kStopStep);
    if (step == kStopSteps && c.running) {
      std::this_thread::sleep_for(kStopStep);
      if (!c.running) break;
      {
        std::lock_guard lock(c.mutex);
        c.abandoned = true;
      }
      c.cv.notify_all();
      thread_.detach();
      c.running = false;
      forcedEnd_ = true;
      break;
    }
  }
  if (thread_.joinable()) thread_.join();
  threadId_ = {};
}

bool WorkerThread::signal(int kind) {
  Control& c = *control_;
  bool expected = false;
  if (!c.busy.compare_exchange_strong(expected, true)) return false;
  c.eventCode = kind;
  {
    std::lock_guard lock(c.mutex);
    c.signalled = true;
  }
  c.cv.notify_all();
  return true;
}

WorkerThread::WaitResult WorkerThread::waitForSignal(Control& c) {
  std::unique_lock lock(c.mutex);
  auto ready = [&] { return c.signalled || c.abandoned; };
  const std::uint32_t period = c.waitPeriodMs;
  if (period == 0) {
    c.cv.wait(lock, ready);
  } else if (!c.cv.wait_for(lock, std::chrono::milliseconds(period), ready)) {
    return WaitResult::TimedOut;
  }
  if (c.abandoned) return WaitResult::Abandoned;
  c.signalled = false;  // auto-reset
  return WaitResult::Signalled;
}

template <typename Fn>
bool WorkerThread::enter(Control& c, Fn&& fn) {
  {
    std::lock_guard lock(c.mutex);
    if (c.abandoned) return false;
  }
  fn();
  std::lock_guard lock(c.mutex);
  return !c.abandoned;
}

namespace {
std::atomic<void (*)()> g_threadStartHook{nullptr};
}  // namespace

void WorkerThread::setThreadStartHook(void (*hook)()) {
  g_threadStartHook = hook;
}

void WorkerThread::entry(std::shared_ptr<Control> control, WorkerThread* self) {
  if (void (*hook)() = g_threadStartHook.load()) hook();
  Control& c = *control;
  bool go;
  {
    std::unique_lock lock(c.mutex);
    c.cv.wait(lock, [&] { return c.resumed || c.abandoned; });
    go = !c.abandoned;
  }
  if (go) self->threadMain();
  // Only the control block from here on: the owner may be gone.
  c.busy = false;
  c.running = false;
}

// Wait for a signal (or the period), run the job, clear busy, call afterJob.
// Every call into this object goes through enter(), and the loop reads only
// the control block it copied at the start, so an abandoned thread stops
// touching the object as soon as its current call returns.
void WorkerThread::threadMain() {
  std::shared_ptr<Control> control = control_;
  Control& c = *control;
  for (;;) {
    WaitResult woke = waitForSignal(c);
    if (woke == WaitResult::Abandoned) return;
    if (woke == WaitResult::TimedOut) {
      if (c.stop) return;
      c.timeoutFailed = false;
      bool alive = enter(c, [&] {
        try {
          onTimeout();
        } catch (...) {
          c.timeoutFailed = true;
        }
      });
      if (!alive) return;
      continue;
    }
    if (c.stop) return;
    c.eventFailed = false;
    bool alive = enter(c, [&] {
      try {
        onEvent();
      } catch (...) {
        c.eventFailed = true;
      }
    });
    if (!alive) return;
    // Cleared before afterJob so that whoever receives its notification can
    // submit the next job at once.
    c.busy = false;
    alive = enter(c, [&] {
      try {
        afterJob();
      } catch (...) {
        // Nothing sensible to report to; the loop must go on serving jobs.
      }
    });
    if (!alive) return;
  }
}

}  // namespace velkaro
