/*
 * Counts idle minutes for the keep-alive. restart() zeroes the count and arms a one-minute timer
 * while keepConnect is on; each timerFired() adds a minute, submits the job once keepTime is
 * reached and canSend_ allows it, then re-arms or stops the timer.
 */
#include "engine/connection/keep_alive.h"

#include "store/app_settings.h"

namespace velkaro {

KeepAlive::KeepAlive(const AppSettings& settings, UiTimer& timer, std::function<bool()> canSend,
                     std::function<void()> submitKeepAlive)
    : settings_(settings),
      timer_(timer),
      canSend_(std::move(canSend)),
      submitKeepAlive_(std::move(submitKeepAlive)) {}

void KeepAlive::restart() {
  minutes_ = 0;
  if (settings_.keepConnect) {
    timer_.start(kMinuteMs);
  } else {
    timer_.stop();
  }
}

void KeepAlive::timerFired() {
  ++minutes_;
  // ">=" rather than "==": KeepTime 0 then means every minute instead of never.
  if (minutes_ >= settings_.keepTime) {
    minutes_ = 0;
    // The count is zeroed even when canSend_ refuses, so a busy worker puts the keep-alive off by
    // a whole keepTime period.
    if (canSend_()) submitKeepAlive_();
  }
  if (settings_.keepConnect) {
    timer_.start(kMinuteMs);
  } else {
    timer_.stop();
  }
}

void KeepAlive::stop() {
  timer_.stop();
  minutes_ = 0;
}

}  // namespace velkaro
