#pragma once
// Line ends of ASCII (TYPE A) transfers. On the wire a text line ends in
// CR LF; on this system it ends in LF. Downloads turn CR LF into LF, uploads
// turn every LF into CR LF, so that a file sent and fetched again comes back
// byte for byte (a CR LF already in a local file travels as CR CR LF and
// returns as CR LF).
#include <cstddef>
#include <string>

namespace velkaro {

// Network text to local text, fed in pieces as they arrive: a CR that ends
// one piece is held until the next one shows whether an LF follows.
class NetworkToLocalText {
 public:
  // Appends the converted bytes of the next piece to `out`.
  void convert(const char* bytes, std::size_t count, std::string& out);
  // Appends what is still held (a CR that ended the stream).
  void finish(std::string& out);

 private:
  bool heldCr_ = false;
};

// Local text to network text: every LF becomes CR LF. Appends to `out`.
void localToNetworkText(const char* bytes, std::size_t count, std::string& out);

}  // namespace velkaro
