#pragma once
// The keep-alive clock: one NOOP after KeepTime idle minutes (every minute
// with KeepTime 0). Lives on the UI thread; the 60-second timer, the "may I
// send now" test (connected and the worker idle) and the job submission are
// handed in. Settings changes take effect at the next restart().
#include <functional>

#include "engine/front_end/ui_timer.h"

namespace velkaro {

struct AppSettings;

class KeepAlive {
 public:
  static constexpr unsigned kMinuteMs = 60000;

  KeepAlive(const AppSettings& settings, UiTimer& timer, std::function<bool()> canSend,
            std::function<void()> submitKeepAlive);

  // After a log-on and after every finished job except Connect: the minute
  // count starts again at 0 while KeepConnect is on; otherwise the clock stops.
  void restart();
  // The minute timer fired.
  void timerFired();
  // Disconnect: no more keep-alives.
  void stop();

  int minuteCount() const { return minutes_; }

 private:
  const AppSettings& settings_;
  UiTimer& timer_;
  std::function<bool()> canSend_;
  std::function<void()> submitKeepAlive_;
  int minutes_ = 0;
};

}  // namespace velkaro
