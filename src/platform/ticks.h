#pragma once
// Monotonic time and sleeps for timeouts, keep-alive and retry timing.
#include <cstdint>

namespace velkaro {

// Milliseconds since an arbitrary fixed point; never goes backwards, not even
// when the wall clock is changed.
std::uint64_t tickCountMs();

// Blocks the calling thread for at least `ms` milliseconds.
void sleepMs(unsigned ms);

}  // namespace velkaro
