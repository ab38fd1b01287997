#pragma once
// Size texts as lists show them: decimal with "," before every group of three
// digits counted from the right (1,234,567). Every reader removes the commas
// and reads a 64-bit number, so sizes above 4 GiB survive the round trip
// through row texts, cache files and queue files.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velkaro {

// 1234567 -> "1,234,567"; 0 -> "0".
std::u16string formatSizeText(std::uint64_t bytes);

// Lenient reader used for sorting, totals and resume offsets: commas are
// removed, the leading decimal digits are read and anything after them is
// ignored. No digits (an empty text included) read as 0; a value too large
// for 64 bits reads as the largest 64-bit value instead of wrapping.
std::uint64_t readSizeText(std::u16string_view text);
std::uint64_t readSizeText(std::string_view text);

// Strict reader: the text (commas removed) must be one or more digits and fit
// in 64 bits; otherwise there is no value. Tells "0" apart from "unknown".
std::optional<std::uint64_t> parseSizeText(std::u16string_view text);

}  // namespace velkaro
