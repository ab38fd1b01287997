#pragma once

namespace velkaro::test {

// The test program's system bus address: a socket under /proc, where no file
// can be created.
inline constexpr char kUnreachableSystemBus[] = "unix:path=/proc/velkaro-no-such-bus/socket";

}  // namespace velkaro::test
