#pragma once
// What the server says about the size of one file now, asked with SIZE. The
// resume of an upload and the check after it rest on this answer rather than
// on rows listed earlier, which may belong to another name or be stale.
#include <cstdint>
#include <string_view>

namespace velkaro {

class FtpConnection;

struct RemoteFileSize {
  enum class Kind {
    Known,    // "213 <bytes>"
    Missing,  // 550: no such plain file (or, in ASCII mode, SIZE refused)
    Unknown,  // the server cannot tell: no SIZE, an odd reply, no connection
  };
  Kind kind = Kind::Unknown;
  std::uint64_t bytes = 0;  // Known only
};

// SIZE <name>; the name is already in wire encoding. Replies are logged as
// every exchange is; nothing is logged in red.
RemoteFileSize queryRemoteFileSize(FtpConnection& connection, std::string_view wireName);

}  // namespace velkaro
