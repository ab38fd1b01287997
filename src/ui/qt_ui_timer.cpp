#include "ui/qt_ui_timer.h"

#include <limits>
#include <utility>

namespace velkaro {

QtUiTimer::QtUiTimer(std::function<void()> onFire, QObject* parent) : onFire_(std::move(onFire)) {
  timer_.setParent(parent);
  timer_.setSingleShot(true);
  QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
    if (onFire_) onFire_();
  });
}

// The QTimer member leaves its parent's children as it is destroyed, so the
// parent never deletes it a second time.
QtUiTimer::~QtUiTimer() = default;

void QtUiTimer::start(unsigned ms) {
  constexpr unsigned kMax = static_cast<unsigned>(std::numeric_limits<int>::max());
  timer_.start(static_cast<int>(ms < kMax ? ms : kMax));
}

void QtUiTimer::stop() {
  timer_.stop();
}

}  // namespace velkaro
