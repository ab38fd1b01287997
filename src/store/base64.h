#pragma once
// Base64 with the standard alphabet ("A-Z a-z 0-9 + /") and "=" padding, as
// used for the passwords kept in the settings file and the site list.
#include <optional>
#include <string>
#include <string_view>

namespace velkaro {

// Encodes bytes; the result is always padded to a multiple of four characters.
std::string base64Encode(std::string_view bytes);

// Decodes Base64 text. Blanks and line breaks anywhere are skipped, and the
// padding may be left off. Anything else gives std::nullopt: a character
// outside the alphabet, "=" other than one or two at the very end of a full
// group, or a final group of a single character (which cannot hold a byte).
std::optional<std::string> base64Decode(std::string_view text);

}  // namespace velkaro
