#pragma once
// The address texts of data connections: reading the server's PASV reply and
// writing the argument of PORT. Pure functions.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace velkaro {

struct DataEndpoint {
  std::array<std::uint8_t, 4> address{};  // IPv4, most significant first
  std::uint16_t port = 0;

  std::string host() const;  // dotted decimal
};

// Reads a PASV reply (the whole reply buffer, possibly preceded by a late
// "226" line of the previous transfer). Returns 0 and fills `out`, or -102
// when the reply is not a usable "227" with a "(h1,h2,h3,h4,p1,p2)" token as
// its fourth word; every number must be 0..255 and the reply must end in ")"
// or "." before CR LF.
int parsePasvReply(std::string_view reply, DataEndpoint& out);

// "h1,h2,h3,h4,p1,p2" for the PORT command.
std::string portArgument(const DataEndpoint& endpoint);

// Reads a dotted-decimal IPv4 text; false for anything else.
bool parseDottedAddress(std::string_view text, std::array<std::uint8_t, 4>& out);

}  // namespace velkaro
