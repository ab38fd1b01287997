/*
 * Writes sizes as comma-grouped decimal text and reads them back in two ways: leniently, through
 * one template shared by the narrow and UTF-16 overloads, or strictly. Both readers skip commas
 * wherever they stand and test for 64-bit overflow before each multiply.
 */
#include "store/size_text.h"

#include <limits>

namespace velkaro {
namespace {

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

template <typename Char>
std::uint64_t readLeading(std::basic_string_view<Char> text) {
  std::uint64_t value = 0;
  for (Char c : text) {
    if (c == Char(',')) continue;
    if (c < Char('0') || c > Char('9')) break;
    const unsigned digit = static_cast<unsigned>(c - Char('0'));
    // value * 10 + digit exceeds kMax exactly when value > (kMax - digit) / 10, so the test runs
    // before the step and the largest value is returned instead of a wrapped one.
    if (value > (kMax - digit) / 10) return kMax;
    value = value * 10 + digit;
  }
  return value;
}

}  // namespace

std::u16string formatSizeText(std::uint64_t bytes) {
  // Digits are produced right to left, a comma after every third one.
  char16_t buffer[32];
  // The largest 64-bit value has 20 digits and 6 commas, so 32 slots are enough.
  int pos = 32;
  int digits = 0;
  do {
    // A comma is put in front of each digit that follows a full group of three. For 1234 the loop
    // writes 4, 3 and 2, then a comma, then 1, giving "1,234".
    if (digits > 0 && digits % 3 == 0) buffer[--pos] = u',';
    buffer[--pos] = static_cast<char16_t>(u'0' + bytes % 10);
    bytes /= 10;
    ++digits;
  } while (bytes != 0);
  return std::u16string(buffer + pos, buffer + 32);
}

std::uint64_t readSizeText(std::u16string_view text) {
  return readLeading(text);
}

std::uint64_t readSizeText(std::string_view text) {
  return readLeading(text);
}

std::optional<std::uint64_t> parseSizeText(std::u16string_view text) {
  std::uint64_t value = 0;
  bool anyDigit = false;
  for (char16_t c : text) {
    if (c == u',') continue;
    if (c < u'0' || c > u'9') return std::nullopt;
    const unsigned digit = static_cast<unsigned>(c - u'0');
    if (value > (kMax - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
    anyDigit = true;
  }
  // Reached for an empty text or one of commas only, so "" and "," have no value.
  if (!anyDigit) return std::nullopt;
  return value;
}

}  // namespace velkaro
