// PASV replies and dotted addresses. Properties: an accepted reply names a
// usable port and really was a 227 reply ending in ")" or "." before CR LF;
// the address written back as a PORT argument and a standard 227 line reads
// back the same; a dotted address that is accepted prints back as itself.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/connection/data_endpoint.h"
#include "fuzz_support.h"

using velkaro::fuzz::shown;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  velkaro::DataEndpoint endpoint;
  if (velkaro::parsePasvReply(text, endpoint) == 0) {
    FUZZ_CHECK(endpoint.port != 0, shown(text));
    FUZZ_CHECK(text.find("227") != std::string_view::npos, shown(text));
    FUZZ_CHECK(text.size() >= 3 && (text[text.size() - 3] == ')' || text[text.size() - 3] == '.'),
               shown(text));

    const std::string argument = velkaro::portArgument(endpoint);
    const std::string reply = "227 Entering Passive Mode (" + argument + ").\r\n";
    velkaro::DataEndpoint again;
    FUZZ_CHECK(velkaro::parsePasvReply(reply, again) == 0, reply);
    FUZZ_CHECK(again.address == endpoint.address && again.port == endpoint.port, reply);

    std::array<std::uint8_t, 4> address{};
    FUZZ_CHECK(velkaro::parseDottedAddress(endpoint.host(), address), endpoint.host());
    FUZZ_CHECK(address == endpoint.address, endpoint.host());
  }

  std::array<std::uint8_t, 4> address{};
  if (velkaro::parseDottedAddress(text, address)) {
    velkaro::DataEndpoint e;
    e.address = address;
    // Leading zeros ("010") are the only other spelling that is accepted.
    std::string canonical;
    for (std::size_t i = 0, start = 0; i <= text.size(); ++i) {
      if (i == text.size() || text[i] == '.') {
        std::string_view part = text.substr(start, i - start);
        while (part.size() > 1 && part[0] == '0') part.remove_prefix(1);
        canonical += std::string(part) + (i == text.size() ? "" : ".");
        start = i + 1;
      }
    }
    FUZZ_CHECK(e.host() == canonical, shown(text));
  }
  return 0;
}
