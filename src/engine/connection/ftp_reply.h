#pragma once
// Where an FTP reply ends. A reply is one line "NNN text", or a first line
// "NNN-text", any number of lines, and a last line that starts with the same
// code and a space. Lines inside a multi-line reply may hold anything,
// including other codes or the reply's own code followed by a space in the
// middle of their text.
#include <cstdint>
#include <optional>
#include <string_view>

namespace velkaro {

class ReplyLines {
 public:
  enum class Line {
    Noise,     // outside any reply and not the start of one
    Partial,   // the reply goes on
    Complete,  // this line ended a reply; code() tells which
  };

  // One line as received, its line end included or not.
  Line feed(std::string_view line);
  // The code of the reply being read or just ended; 0 before one started.
  int code() const { return code_; }
  bool inReply() const { return open_; }
  void reset();

 private:
  bool open_ = false;
  int code_ = 0;
};

// The size a transfer's preliminary reply announces, as in "150 Opening
// BINARY mode data connection for a.bin (1234 bytes).": the last "(N bytes)"
// of the text (a file name may hold one too). nullopt without one.
std::optional<std::uint64_t> announcedSize(std::string_view reply);

}  // namespace velkaro
