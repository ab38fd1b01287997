/*
 * Parses and writes the address texts of data connections, with no state kept between calls.
 * parsePasvReply first drops a leading "226" line and checks the closing character and the "227"
 * code, then takes the fourth word after the code and reads it as six numbers with readByte.
 * portArgument writes that six-number form back out, and parseDottedAddress uses readByte for
 * dotted text.
 */
#include "engine/connection/data_endpoint.h"

#include <cctype>

#include "engine/session/session_error.h"

namespace velkaro {

namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// One decimal number of 1 to 3 digits, at most 255, advancing `pos`.
bool readByte(std::string_view s, std::size_t& pos, std::uint8_t& out) {
  std::size_t start = pos;
  unsigned value = 0;
  while (pos < s.size() && pos - start < 3 && std::isdigit(static_cast<unsigned char>(s[pos]))) {
    value = value * 10 + static_cast<unsigned>(s[pos] - '0');
    ++pos;
  }
  // An empty digit run fails here, and so does a value above 255, such as "256".
  if (pos == start || value > 255) return false;
  // A digit after three digits fails the whole number, so "1234" is rejected instead of being read
  // as 123 followed by 4.
  if (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos]))) return false;
  out = static_cast<std::uint8_t>(value);
  return true;
}

}  // namespace

std::string DataEndpoint::host() const {
  return std::to_string(address[0]) + "." + std::to_string(address[1]) + "." +
         std::to_string(address[2]) + "." + std::to_string(address[3]);
}

int parsePasvReply(std::string_view reply, DataEndpoint& out) {
  // A late "226" of the previous transfer can arrive in the same read.
  if (reply.substr(0, 3) == "226") {
    std::size_t lf = reply.find('\n');
    reply = lf == std::string_view::npos ? std::string_view() : reply.substr(lf + 1);
  }
  // The reply ends in ")" or "." and CR LF.
  if (reply.size() < 3) return kErrBadReply;
  // The last two bytes are taken to be CR LF, so in "...,4,1).\r\n" this reads '.', and in
  // "...,4,1)\r\n" it reads ')'.
  char closing = reply[reply.size() - 3];
  if (closing != ')' && closing != '.') return kErrBadReply;

  // The code, then words separated by white space; the fourth word is the
  // address token, as in "227 Entering Passive Mode (h1,h2,h3,h4,p1,p2)."
  std::size_t pos = 0;
  while (pos < reply.size() && isSpace(reply[pos])) ++pos;
  std::size_t digits = pos;
  while (pos < reply.size() && std::isdigit(static_cast<unsigned char>(reply[pos]))) ++pos;
  // The digit run must be exactly "227", so "2270" fails; the next check also rejects a
  // continuation marker such as "227-".
  if (reply.substr(digits, pos - digits) != "227") return kErrBadReply;
  if (pos < reply.size() && !isSpace(reply[pos])) return kErrBadReply;
  std::string_view token;
  // Only the last word read is kept, and a reply with fewer than four words after the code fails.
  for (int word = 0; word < 4; ++word) {
    while (pos < reply.size() && isSpace(reply[pos])) ++pos;
    std::size_t start = pos;
    while (pos < reply.size() && !isSpace(reply[pos])) ++pos;
    if (pos == start) return kErrBadReply;
    token = reply.substr(start, pos - start);
  }
  std::size_t t = 0;
  if (token.empty() || token[t++] != '(') return kErrBadReply;
  std::uint8_t numbers[6];
  for (int i = 0; i < 6; ++i) {
    if (!readByte(token, t, numbers[i])) return kErrBadReply;
    char expected = i < 5 ? ',' : ')';
    // Nothing after the closing ')' of the token is checked, so a token ending in ")." passes.
    if (t >= token.size() || token[t] != expected) return kErrBadReply;
    ++t;
  }
  // For example, p1 = 4 and p2 = 1 give 4 * 256 + 1 = 1025.
  const int port = numbers[4] * 256 + numbers[5];
  if (port == 0) return kErrBadReply;  // nothing can be reached there
  for (int i = 0; i < 4; ++i) out.address[i] = numbers[i];
  out.port = static_cast<std::uint16_t>(port);
  return 0;
}

std::string portArgument(const DataEndpoint& endpoint) {
  std::string text;
  for (std::uint8_t b : endpoint.address) text += std::to_string(b) + ",";
  // Port 1025 is split into its high and low bytes and written as "4,1".
  text += std::to_string(endpoint.port >> 8) + "," + std::to_string(endpoint.port & 0xFF);
  return text;
}

bool parseDottedAddress(std::string_view text, std::array<std::uint8_t, 4>& out) {
  std::size_t pos = 0;
  for (int i = 0; i < 4; ++i) {
    if (!readByte(text, pos, out[i])) return false;
    if (i < 3) {
      if (pos >= text.size() || text[pos] != '.') return false;
      ++pos;
    }
  }
  return pos == text.size();
}

}  // namespace velkaro
