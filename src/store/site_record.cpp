/*
 * Converts site fields to and from the UTF-16 texts they are stored as. Numbers are read leniently
 * and clamped to 32 bits, and flags and numbers are written back as decimal text.
 */
#include "store/site_record.h"

#include <limits>

namespace velkaro {

std::int32_t parseSiteNumber(std::u16string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
    negative = text[i] == u'-';
    ++i;
  }
  constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + (text[i] - u'0');
    if (value > kMax + 1) value = kMax + 1;  // clamped early, so long digit runs cannot overflow
  }
  // The loop clamps value at kMax + 1, which negates to exactly kMin, so "-2147483648" reads as
  // the minimum while "2147483648" is cut to kMax below.
  if (negative) return static_cast<std::int32_t>(-value < kMin ? kMin : -value);
  return static_cast<std::int32_t>(value > kMax ? kMax : value);
}

std::u16string siteFlagText(bool on) {
  return on ? u"1" : u"0";
}

std::u16string siteNumberText(std::int32_t value) {
  const std::string digits = std::to_string(value);
  // std::to_string gives only ASCII digits and '-', so widening each char to one char16_t gives
  // the same text.
  return std::u16string(digits.begin(), digits.end());
}

}  // namespace velkaro
