#include "engine/connection/ftp_reply.h"

namespace velkaro {

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// The three-digit code a line starts with, or -1.
int leadingCode(std::string_view line) {
  if (line.size() < 3 || !isDigit(line[0]) || !isDigit(line[1]) || !isDigit(line[2])) return -1;
  return (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
}

// What follows the code: ' ', '-', or '\n' for the end of the line.
char afterCode(std::string_view line) {
  if (line.size() == 3 || line[3] == '\r' || line[3] == '\n') return '\n';
  return line[3];
}

}  // namespace

ReplyLines::Line ReplyLines::feed(std::string_view line) {
  const int code = leadingCode(line);
  if (open_) {
    // Only the reply's own code followed by a space ends it; a line that is
    // the bare code is text inside the reply, as "211\r\n" in a feature list.
    const char next = code == code_ ? afterCode(line) : '-';
    if (next == ' ') {
      open_ = false;
      return Line::Complete;
    }
    return Line::Partial;
  }
  if (code < 0) return Line::Noise;
  const char next = afterCode(line);
  if (next == '-') {
    open_ = true;
    code_ = code;
    return Line::Partial;
  }
  if (next != ' ' && next != '\n') return Line::Noise;
  code_ = code;
  return Line::Complete;
}

void ReplyLines::reset() {
  open_ = false;
  code_ = 0;
}

std::optional<std::uint64_t> announcedSize(std::string_view reply) {
  constexpr std::string_view kUnit = " bytes)";
  for (std::size_t end = reply.rfind(kUnit); end != std::string_view::npos && end > 0;
       end = reply.rfind(kUnit, end - 1)) {
    std::size_t start = end;
    while (start > 0 && isDigit(reply[start - 1])) --start;
    if (start == end || start == 0 || reply[start - 1] != '(' || end - start > 19) continue;
    std::uint64_t value = 0;
    for (std::size_t i = start; i < end; ++i) value = value * 10 + (reply[i] - '0');
    return value;
  }
  return std::nullopt;
}

}  // namespace velkaro
