// Base64 as stored passwords use it. Properties: encoding gives padded
// groups of the standard alphabet that decode to the bytes; text that
// decodes gives three bytes per four characters at most and encodes back to
// the same text once blanks are removed and padding added (up to the unused
// bits of a last partial group).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "store/base64.h"

using velkaro::fuzz::shown;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const std::string encoded = velkaro::base64Encode(bytes);
  FUZZ_CHECK(encoded.size() == (size + 2) / 3 * 4, std::to_string(encoded.size()));
  FUZZ_CHECK(encoded.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                       "0123456789+/=") == std::string::npos,
             encoded);
  const std::optional<std::string> decoded = velkaro::base64Decode(encoded);
  FUZZ_CHECK(decoded && *decoded == bytes, encoded);

  // The bytes as Base64 text.
  if (const std::optional<std::string> read = velkaro::base64Decode(bytes)) {
    std::string compact;
    for (char c : bytes) {
      if (c != ' ' && c != '\t' && c != '\r' && c != '\n') compact += c;
    }
    FUZZ_CHECK(read->size() <= compact.size() / 4 * 3 + 2, shown(bytes));
    std::string padded = compact;
    while (padded.size() % 4 != 0) padded += '=';
    // The same text again, except that unused low bits of a last partial
    // group are written as zeros.
    const std::string again = velkaro::base64Encode(*read);
    FUZZ_CHECK(again.size() == padded.size(), shown(bytes));
    const std::size_t dataChars =
        padded.find('=') == std::string::npos ? padded.size() : padded.find('=');
    const std::size_t exact = padded.size() == dataChars ? dataChars : dataChars - 1;
    FUZZ_CHECK(again.compare(0, exact, padded, 0, exact) == 0, shown(bytes) + " -> " + again);
    FUZZ_CHECK(velkaro::base64Decode(again) == read, again);
  }
  return 0;
}
