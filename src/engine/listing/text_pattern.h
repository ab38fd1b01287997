#pragma once
// Fills the printf-style placeholders of a UTF-16 text resource. Only what
// the string table uses is understood: %d and %u take a number, %s a text,
// %% is a percent sign. Missing arguments leave the placeholder out; extra
// arguments are ignored, so a wrong table entry can never read stray memory.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace velkaro {

using PatternArg = std::variant<std::int64_t, std::u16string_view>;

std::u16string fillPattern(std::u16string_view pattern, std::initializer_list<PatternArg> args);

}  // namespace velkaro
