#pragma once
// The local clock as the listing parser needs it: today's date for listings
// that give a time of day without a year, and the local time zone for EPLF
// timestamps. Tests hand the parser a fixed clock.
#include <cstdint>
#include <optional>

namespace velkaro {

struct CivilTime {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;
  int hour = 0;
  int minute = 0;
};

class ListingClock {
 public:
  virtual ~ListingClock() = default;
  virtual CivilTime now() const = 0;
  // Seconds since 1 January 1970 UTC in local time; nothing when the value
  // cannot be represented.
  virtual std::optional<CivilTime> localTime(std::int64_t secondsSince1970) const = 0;
};

// The machine's clock and time zone.
const ListingClock& systemListingClock();

}  // namespace velkaro
