/*
 * Turns a password into its stored form and back. The stored form is the ANSI code page bytes
 * wrapped in Base64 text, and an empty password stays empty in both directions.
 */
#include "store/stored_password.h"

#include "platform/codepage.h"
#include "store/base64.h"

namespace velkaro {

std::u16string encodeStoredPassword(std::u16string_view password) {
  if (password.empty()) return {};
  const std::string encoded = base64Encode(toNarrow(password, CodePage::Ansi));
  return std::u16string(encoded.begin(), encoded.end());
}

std::optional<std::u16string> decodeStoredPassword(std::u16string_view stored) {
  if (stored.empty()) return std::u16string();
  std::string ascii;
  ascii.reserve(stored.size());
  for (const char16_t c : stored) {
    if (c > 0x7F) return std::nullopt;  // never part of Base64
    ascii += static_cast<char>(c);
  }
  // Only ASCII gets here, so each char16_t has become exactly one byte for the Base64 decoder.
  const auto bytes = base64Decode(ascii);
  if (!bytes) return std::nullopt;
  return toWide(*bytes, CodePage::Ansi);
}

}  // namespace velkaro
