#pragma once
// Connection attempts and their timed retries, driven by the outcome of each
// Connect job. Lives on the UI thread (the main frame, or the command-line
// front end); the timer and the job submission are handed in.
//
// With Retry n and RetryTime t > 0 a server that never answers is tried n + 1
// times, t seconds apart; Retry 0 or RetryTime 0 means a single attempt.
#include <functional>

#include "engine/front_end/ui_timer.h"
#include "engine/session/session_log.h"

namespace velkaro {

struct AppSettings;

class ConnectRetry {
 public:
  // submitConnect hands the Connect job to the session worker.
  ConnectRetry(const AppSettings& settings, SessionLog& log, UiTimer& timer,
               std::function<void()> submitConnect);

  // The connect command: first attempt.
  void begin();
  // The Connect job ended. Returns true on success: the caller goes on with
  // the log-on. On failure a retry is scheduled, or the attempts end.
  bool connectFinished(bool succeeded);
  // The retry timer fired: next attempt.
  void timerFired();
  // The user disconnected or stopped: no further attempt.
  void cancel();

  // 0 when no connection is being attempted, else the attempt number.
  int attemptCounter() const { return counter_; }

 private:
  const AppSettings& settings_;
  SessionLog& log_;
  UiTimer& timer_;
  std::function<void()> submitConnect_;
  int counter_ = 0;
};

}  // namespace velkaro
