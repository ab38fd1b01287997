#include "engine/connection/connect_retry.h"

#include "engine/listing/text_pattern.h"
#include "res/strings_engine.h"
#include "store/app_settings.h"

namespace velkaro {

ConnectRetry::ConnectRetry(const AppSettings& settings, SessionLog& log, UiTimer& timer,
                           std::function<void()> submitConnect)
    : settings_(settings), log_(log), timer_(timer), submitConnect_(std::move(submitConnect)) {}

void ConnectRetry::begin() {
  timer_.stop();
  counter_ = 1;
  submitConnect_();
}

bool ConnectRetry::connectFinished(bool succeeded) {
  if (succeeded) {
    timer_.stop();
    counter_ = 0;
    return true;
  }
  // A result that belongs to no attempt cycle (cancelled meanwhile, or a
  // Connect submitted by someone else) starts no retries.
  if (counter_ == 0) return false;
  if (counter_ < settings_.retry + 1 && settings_.retryTime > 0) {
    log_.append(fillPattern(str::kRetryAfterSeconds, {settings_.retryTime}), LogColor::Blue);
    timer_.start(static_cast<unsigned>(settings_.retryTime) * 1000u);
    return false;
  }
  counter_ = 0;
  if (settings_.retry > 0) {
    log_.append(fillPattern(str::kRetryGaveUp, {settings_.retry, settings_.lastServer}),
                LogColor::Red);
    log_.beep(BeepKind::Exclamation);
  }
  return false;
}

void ConnectRetry::timerFired() {
  timer_.stop();
  // A cancel may race with a timer event already queued: no attempt then.
  if (counter_ == 0) return;
  log_.append(fillPattern(str::kRetryAttempt, {counter_, settings_.retry}), LogColor::Blue);
  ++counter_;
  submitConnect_();
}

void ConnectRetry::cancel() {
  timer_.stop();
  counter_ = 0;
}

}  // namespace velkaro
