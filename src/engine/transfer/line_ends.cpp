/*
 * Converts line ends byte by byte. heldCr_ survives between convert calls, so a CR LF split across
 * two pieces still becomes one LF; finish writes out a CR that ended the stream.
 */
#include "engine/transfer/line_ends.h"

namespace velkaro {

void NetworkToLocalText::convert(const char* bytes, std::size_t count, std::string& out) {
  // A piece can append at most its own bytes plus one held CR, hence count + 1.
  out.reserve(out.size() + count + 1);
  for (std::size_t i = 0; i < count; ++i) {
    const char c = bytes[i];
    if (heldCr_) {
      heldCr_ = false;
      if (c == '\n') {
        out.push_back('\n');
        continue;
      }
      out.push_back('\r');  // a CR of its own stays
    }
    if (c == '\r') {
      heldCr_ = true;
    } else {
      out.push_back(c);
    }
  }
}

void NetworkToLocalText::finish(std::string& out) {
  if (heldCr_) out.push_back('\r');
  heldCr_ = false;
}

void localToNetworkText(const char* bytes, std::size_t count, std::string& out) {
  out.reserve(out.size() + count + count / 16 + 1);
  for (std::size_t i = 0; i < count; ++i) {
    if (bytes[i] == '\n') out.push_back('\r');
    out.push_back(bytes[i]);
  }
}

}  // namespace velkaro
