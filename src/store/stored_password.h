#pragma once
// The form in which passwords are kept in the settings file and the site list:
// the password in the ANSI code page, then Base64. This hides a password from
// a casual glance only; it is no encryption (the files are owner-only).
#include <optional>
#include <string>
#include <string_view>

namespace velkaro {

// "" for an empty password. Characters the ANSI code page cannot hold become
// '?', as they would on the wire, where the password travels in that code page.
std::u16string encodeStoredPassword(std::u16string_view password);

// The password back from its stored form; "" stays "" without decoding.
// std::nullopt when the text is not valid Base64.
std::optional<std::u16string> decodeStoredPassword(std::u16string_view stored);

}  // namespace velkaro
