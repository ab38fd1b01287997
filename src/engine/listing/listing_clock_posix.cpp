/*
 * Gives the listing parser the machine's clock and time zone: localTime converts seconds through
 * localtime_r, now() converts the current time the same way, and systemListingClock hands out one
 * shared static instance.
 */
#include <climits>
#include <ctime>

#include "engine/listing/listing_clock.h"

namespace velkaro {
namespace {

class SystemListingClock : public ListingClock {
 public:
  CivilTime now() const override {
    return localTime(static_cast<std::int64_t>(std::time(nullptr))).value_or(CivilTime{});
  }

  std::optional<CivilTime> localTime(std::int64_t secondsSince1970) const override {
    const std::time_t t = static_cast<std::time_t>(secondsSince1970);
    // Refuses a value that time_t cannot hold.
    if (static_cast<std::int64_t>(t) != secondsSince1970) return std::nullopt;
    std::tm tm{};
    if (localtime_r(&t, &tm) == nullptr) return std::nullopt;
    // tm_year counts from 1900; adding 1900 must not overflow int.
    if (tm.tm_year > INT_MAX - 1900) return std::nullopt;
    return CivilTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min};
  }
};

}  // namespace

const ListingClock& systemListingClock() {
  static const SystemListingClock clock;
  return clock;
}

}  // namespace velkaro
