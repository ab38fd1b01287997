#pragma once
// The engine's UI timer over a single-shot QTimer. When it fires it calls the
// owner's callback, which hands the event on to the controller it serves.
#include <QTimer>

#include <functional>

#include "engine/front_end/ui_timer.h"

namespace velkaro {

class QtUiTimer : public UiTimer {
 public:
  // parent: the QObject the timer belongs to (it can be found among its
  // children by objectName); the timer must not outlive it.
  explicit QtUiTimer(std::function<void()> onFire, QObject* parent = nullptr);
  ~QtUiTimer() override;
  QtUiTimer(const QtUiTimer&) = delete;
  QtUiTimer& operator=(const QtUiTimer&) = delete;

  // Arms the timer to fire once after ms milliseconds, replacing any earlier
  // start. Times beyond what QTimer can hold are clamped to its maximum.
  void start(unsigned ms) override;
  void stop() override;

  bool isActive() const { return timer_.isActive(); }
  QTimer& qtimer() { return timer_; }

 private:
  QTimer timer_;
  std::function<void()> onFire_;
};

}  // namespace velkaro
