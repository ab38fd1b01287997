/*
 * Drives the engine for one command-line run. The main thread submits each job through the
 * task-queue UI thread, then blocks until jobFinished, which the worker calls as SessionHost,
 * bumps a counter under the mutex. The wait polls, so that the SIGINT/SIGTERM flag or a time limit
 * can cancel the job, again through the UI thread, and then give it a bounded time to end. close
 * sends QUIT when it can, flushes the log, and shuts the UI thread down before the engine. The
 * password prompt reads the terminal with echo turned off.
 */
#include "cli/cli_session.h"

#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>

#include "platform/codepage.h"

namespace velkaro::cli {

namespace {

// Only the handler writes it and only the waiting thread reads it; volatile sig_atomic_t is the
// type a signal handler may write.
volatile std::sig_atomic_t gInterrupted = 0;

void onInterrupt(int) {
  gInterrupted = 1;
}

// How long a stopped job may take to wind up before the program stops
// waiting for it.
constexpr auto kStopGrace = std::chrono::seconds(15);
// How often run wakes to check the interrupt flag and the clocks, so an interrupt is noticed
// within about this long.
constexpr auto kPoll = std::chrono::milliseconds(100);
// The time limit run gives the QUIT job sent from close.
constexpr unsigned kQuitLimitSeconds = 5;

}  // namespace

void installInterruptHandlers() {
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  // A second Ctrl-C ends the program at once, should stopping hang.
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool interruptRequested() {
  return gInterrupted != 0;
}

CliSession::CliSession(const AppSettings& settings, Console& console, QueuePrompts& queuePrompts,
                       TransferStatus* status)
    : settings_(settings),
      console_(console),
      sink_(console),
      engine_(EngineFrontEnd{.ui = ui_,
                             .logSink = sink_,
                             .settings = settings,
                             .host = *this,
                             .sessionPrompts = *this,
                             .queuePrompts = queuePrompts,
                             .powerOff = powerOff_,
                             .types = types_,
                             .status = status,
                             .queueFolder = settings.programFolder}) {}

CliSession::~CliSession() {
  close();
}

JobEnd CliSession::run(SessionJobKind kind, std::u16string_view argument1,
                       std::u16string_view argument2, unsigned limitSeconds) {
  int before;
  {
    std::lock_guard lock(mutex_);
    // The count is read before the job is submitted, so a job that ends before the wait starts
    // still moves the count past `before` and is seen.
    before = finishedCount_;
  }
  bool taken = false;
  FtpSession& session = engine_.session();
  // submitJob runs on the UI thread. A shut-down dispatcher (call returns false) or a session that
  // declines the job both give Refused at once, with no wait.
  if (!ui_.call([&] { taken = session.submitJob(kind, argument1, argument2); }) || !taken) {
    return JobEnd::Refused;
  }

  using Clock = std::chrono::steady_clock;
  const Clock::time_point started = Clock::now();
  Clock::time_point stoppedAt;
  std::optional<JobEnd> stopReason;
  std::unique_lock lock(mutex_);
  while (finishedCount_ == before) {
    finished_.wait_for(lock, kPoll);
    if (finishedCount_ != before) break;
    const Clock::time_point now = Clock::now();
    if (!stopReason) {
      if (interruptRequested()) {
        stopReason = JobEnd::Interrupted;
      } else if (limitSeconds > 0 && now - started >= std::chrono::seconds(limitSeconds)) {
        stopReason = JobEnd::TimedOut;
      }
      if (stopReason) {
        stoppedAt = now;
        // The mutex is released while the cancel is handed to the UI thread, so that jobFinished
        // can still take it in the meantime.
        lock.unlock();
        ui_.call([&session] { session.cancelJob(); });
        lock.lock();
      }
    } else if (now - stoppedAt > kStopGrace) {
      break;  // the job does not end; the caller gives up on the session
    }
  }
  // A stopped job reports why it was stopped even if it finished afterwards. Otherwise a result of
  // 1 is success and any other value is failure; lastResult_ is read with the lock still held.
  if (stopReason) return *stopReason;
  return lastResult_ == 1 ? JobEnd::Succeeded : JobEnd::Failed;
}

void CliSession::close() {
  // closed_ lets close run only once, so an explicit close followed by the destructor does not
  // shut down twice.
  if (closed_) return;
  closed_ = true;
  FtpSession& session = engine_.session();
  // QUIT is only sent to a session that is running, idle and connected; in any other state the
  // shutdown goes on without it.
  if (session.running() && !session.busy() && session.connected()) {
    run(SessionJobKind::Quit, {}, {}, kQuitLimitSeconds);
  }
  // The log's last lines are delivered while the UI thread still takes them.
  // Then the UI thread goes first so that a job still waiting in a UI call is
  // let go; then the worker stops.
  engine_.log().flush();
  // Setting VELKARO_HANDOFF_STATS to any value prints the dispatcher's cross-thread call and post
  // counts on stderr.
  if (std::getenv("VELKARO_HANDOFF_STATS")) {
    std::fprintf(stderr, "hand-offs: %llu calls, %llu posts\n",
                 static_cast<unsigned long long>(ui_.crossThreadCalls()),
                 static_cast<unsigned long long>(ui_.posts()));
  }
  ui_.shutdown();
  engine_.shutdown();
}

void CliSession::jobFinished(SessionJobKind /*kind*/, int result) {
  std::lock_guard lock(mutex_);
  lastResult_ = result;
  ++finishedCount_;
  finished_.notify_all();
}

std::u16string CliSession::askPassword() {
  // The terminal is opened itself, so the prompt works even with redirected standard streams;
  // O_NOCTTY keeps it from becoming the controlling terminal, and a failed open gives an empty
  // password.
  int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return {};
  termios saved{};
  // Echo is turned off only when the current modes could be read, and the same flag decides
  // whether they are put back.
  bool restore = ::tcgetattr(fd, &saved) == 0;
  if (restore) {
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(fd, TCSAFLUSH, &quiet);
  }
  const char prompt[] = "Password: ";
  [[maybe_unused]] ssize_t ignored = ::write(fd, prompt, sizeof prompt - 1);
  std::string line;
  char c;
  // Reads one byte at a time up to a line feed or the end of input. CRs are dropped, and reading
  // stops once the line passes 4096 bytes.
  while (::read(fd, &c, 1) == 1 && c != '\n') {
    if (c != '\r') line += c;
    if (line.size() > 4096) break;
  }
  if (restore) ::tcsetattr(fd, TCSAFLUSH, &saved);
  ignored = ::write(fd, "\n", 1);
  ::close(fd);
  // The typed bytes are taken as UTF-8.
  return toWide(line, CodePage::Utf8);
}

}  // namespace velkaro::cli
