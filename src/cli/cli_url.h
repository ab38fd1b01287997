#pragma once
// The server address of a command line: ftp://[user[:password]@]host[:port]/[path].
// Pure parsing, no network.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velkaro::cli {

struct FtpUrl {
  std::u16string host;
  std::uint16_t port = 21;
  bool hasUser = false;  // a user name was written (it may still be empty)
  std::u16string user;
  bool hasPassword = false;  // ":" after the user name
  std::u16string password;
  // The folder to start in, "/" + the decoded path; empty when the URL names
  // no folder (the server's log-on folder is kept).
  std::u16string path;
};

struct FtpUrlResult {
  std::optional<FtpUrl> url;
  std::string error;  // why the text is not a usable URL (when url is empty)
};

// Parses the URL. User, password and path are percent-decoded and must then
// be UTF-8 without control characters (a CR or LF would end the FTP command
// early). The host is a name or an IPv4 address; IPv6 literals are refused,
// because the engine speaks IPv4 only.
FtpUrlResult parseFtpUrl(std::string_view text);

// "%41b%20c" -> "Ab c". nullopt for a "%" not followed by two hex digits.
std::optional<std::string> percentDecode(std::string_view text);

}  // namespace velkaro::cli
