#pragma once
// A timer on the UI thread, as the connection controllers see it. The GUI
// wraps a single-shot QTimer, the command-line front end its own clock, tests
// a fake. start() (re)arms it to fire once after ms milliseconds; stop()
// disarms it. When it fires, its owner calls the controller's timerFired().
namespace velkaro {

class UiTimer {
 public:
  virtual ~UiTimer() = default;
  virtual void start(unsigned ms) = 0;
  virtual void stop() = 0;
};

}  // namespace velkaro
