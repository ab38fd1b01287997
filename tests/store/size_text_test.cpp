/*
 * Checks the size-text helpers. formatSizeText writes a 64-bit count with a comma every three
 * digits. readSizeText reads leading digits leniently and saturates. parseSizeText returns a value
 * only for wholly valid text, so an empty field is told apart from zero.
 */
#include "store/size_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace velkaro {
namespace {

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

TEST(SizeText, GroupsDigitsInThreesFromTheRight) {
  const std::pair<std::uint64_t, std::u16string> cases[] = {
      {0, u"0"},
      {7, u"7"},
      {999, u"999"},
      {1000, u"1,000"},
      {12345, u"12,345"},
      {123456, u"123,456"},
      {1234567, u"1,234,567"},
      {4294967296, u"4,294,967,296"},
      {5000000000, u"5,000,000,000"},
      {kMax, u"18,446,744,073,709,551,615"},
  };
  // Each pair is checked in both directions, so formatting and both readers must agree on the same
  // text.
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(formatSizeText(value), text) << value;
    EXPECT_EQ(readSizeText(text), value) << value;
    EXPECT_EQ(parseSizeText(text), value) << value;
  }
}

TEST(SizeText, LenientReaderReadsLeadingDigits) {
  EXPECT_EQ(readSizeText(u""), 0u);
  EXPECT_EQ(readSizeText(u"abc"), 0u);
  EXPECT_EQ(readSizeText(u"12 bytes"), 12u);
  // Commas are skipped anywhere, not only between groups of three digits.
  EXPECT_EQ(readSizeText(u"1,2,3,4"), 1234u);
  EXPECT_EQ(readSizeText(u"99,999,999,999,999,999,999,999"), kMax);  // saturates, no wrap
  EXPECT_EQ(readSizeText(std::string_view("5,000,000,000")), 5000000000u);
}

TEST(SizeText, StrictReaderTellsUnknownFromZero) {
  EXPECT_EQ(parseSizeText(u"0"), 0u);
  EXPECT_FALSE(parseSizeText(u"").has_value());
  EXPECT_FALSE(parseSizeText(u",").has_value());
  EXPECT_FALSE(parseSizeText(u"12x").has_value());
  EXPECT_FALSE(parseSizeText(u"-1").has_value());
  // One past the 64-bit maximum is refused here, where readSizeText would saturate.
  EXPECT_FALSE(parseSizeText(u"18,446,744,073,709,551,616").has_value());
}

}  // namespace
}  // namespace velkaro
