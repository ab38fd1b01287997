#include "engine/listing/text_pattern.h"

#include <string>

namespace velkaro {

std::u16string fillPattern(std::u16string_view pattern, std::initializer_list<PatternArg> args) {
  std::u16string out;
  out.reserve(pattern.size() + 16);
  auto next = args.begin();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    char16_t c = pattern[i];
    if (c != u'%' || i + 1 == pattern.size()) {
      out += c;
      continue;
    }
    char16_t conversion = pattern[++i];
    if (conversion == u'%') {
      out += u'%';
      continue;
    }
    if (conversion != u'd' && conversion != u'u' && conversion != u's') {
      out += c;
      out += conversion;
      continue;
    }
    if (next == args.end()) continue;
    const PatternArg& arg = *next++;
    if (const auto* number = std::get_if<std::int64_t>(&arg)) {
      for (char ch : std::to_string(*number)) out += static_cast<char16_t>(ch);
    } else {
      out += std::get<std::u16string_view>(arg);
    }
  }
  return out;
}

}  // namespace velkaro
