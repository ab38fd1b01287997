/*
 * Asks the server for one file's size with SIZE. A failed command counts as Missing only when the
 * reply code is 550. The size is Known only when a "213 " reply has at least one digit and the
 * number fits in 64 bits; every other case stays Unknown.
 */
#include "engine/remote/remote_file_size.h"

#include <limits>

#include "engine/connection/ftp_connection.h"
#include "engine/session/session_error.h"

namespace velkaro {

RemoteFileSize queryRemoteFileSize(FtpConnection& connection, std::string_view wireName) {
  RemoteFileSize out;
  const int rc = connection.sendCommand("SIZE", "213 ", wireName);
  if (rc != 0) {
    if (rc == kErrBadReply && connection.replyCode() == 550)
      out.kind = RemoteFileSize::Kind::Missing;
    return out;
  }
  // "213 " then the decimal size; anything else leaves the size unknown.
  const std::string& reply = connection.replyText();
  const std::size_t start = reply.find("213 ");
  if (start == std::string::npos) return out;
  std::uint64_t value = 0;
  std::size_t digits = 0;
  for (std::size_t i = start + 4; i < reply.size() && reply[i] >= '0' && reply[i] <= '9'; ++i) {
    const unsigned digit = static_cast<unsigned>(reply[i] - '0');
    // This checks, before multiplying, that value * 10 + digit still fits in a uint64. If the size
    // would overflow, the result stays Unknown rather than wrapping.
    if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return out;
    value = value * 10 + digit;
    ++digits;
  }
  if (digits == 0) return out;
  out.kind = RemoteFileSize::Kind::Known;
  out.bytes = value;
  return out;
}

}  // namespace velkaro
