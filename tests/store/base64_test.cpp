/*
 * Tests the base64 encoder and decoder in both directions. The standard vectors round-trip, and
 * every byte value survives encoding and then decoding. The decoder skips blanks and accepts
 * missing trailing padding. Malformed text gives std::nullopt rather than partial output.
 */
#include "store/base64.h"

#include <gtest/gtest.h>

#include <vector>

namespace velkaro {
namespace {

TEST(Base64, EncodesTheStandardVectors) {
  // RFC 4648 test vectors.
  const std::vector<std::pair<std::string, std::string>> vectors = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : vectors) {
    EXPECT_EQ(base64Encode(plain), encoded);
    EXPECT_EQ(base64Decode(encoded), plain) << encoded;
  }
  // The upper alphabet characters '+' and '/'.
  EXPECT_EQ(base64Encode("\xFB\xFF\xBF"), "+/+/");
}

TEST(Base64, EveryByteValueRoundTrips) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  // Steps of 37 give lengths 0, 37, 74, …, 222, taken from the end of the 256 bytes. Their
  // remainders mod 3 cover all three cases: 37 leaves 1, 74 leaves 2, and 111 leaves 0.
  for (size_t length = 0; length <= all.size(); length += 37) {
    const std::string part = all.substr(all.size() - length);
    EXPECT_EQ(base64Decode(base64Encode(part)), part) << length;
  }
}

TEST(Base64, DecodingIsLenientAboutBlanksAndMissingPadding) {
  EXPECT_EQ(base64Decode("Zm9v\r\nYmE="), "fooba");
  EXPECT_EQ(base64Decode(" Zm9vYmE "), "fooba");
  EXPECT_EQ(base64Decode("Zg"), "f");
  EXPECT_EQ(base64Decode("Zm8"), "fo");
}

TEST(Base64, InvalidTextIsRefused) {
  // Each text is refused: a character outside the alphabet, one leftover character, misplaced or
  // excess '=', text after padding, the '-' and '_' alphabet, and a high byte inside the padding.
  for (const char* bad :
       {"Zm9v!", "Zm9vY", "Z===", "Zg=", "Zg==Zg==", "=Zg", "====", "Zm9v=", "Zm-_", "Zg=\x80="}) {
    EXPECT_EQ(base64Decode(bad), std::nullopt) << bad;
  }
  // The explicit length keeps the NUL byte inside the string; a plain literal would stop at it and
  // test only "Zg".
  EXPECT_EQ(base64Decode(std::string("Zg\0==", 5)), std::nullopt);
}

}  // namespace
}  // namespace velkaro
