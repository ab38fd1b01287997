#pragma once
// Where the session log goes. The GUI's log window implements this; the
// command-line front end writes to standard error; tests record the lines.
#include <cstdint>
#include <string_view>

namespace velkaro {

// The four log colours as 0xRRGGBB. Red is also shown bold.
enum class LogColor : std::uint32_t {
  Green = 0x008000,  // commands sent to the server
  Blue = 0x0000FF,   // progress and status
  Black = 0x000000,  // server replies
  Red = 0xC80000,    // errors
};

class LogSink {
 public:
  virtual ~LogSink() = default;
  // Appends text (it carries its own line ends). Called on the UI thread only.
  virtual void append(std::u16string_view text, LogColor color) = 0;
};

}  // namespace velkaro
