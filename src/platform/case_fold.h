#pragma once
// Letter case folding, for comparisons that ignore case. The one place the
// program's folds are written.

namespace velkaro {

// A..Z to a..z; every other character as it is.
constexpr char asciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char16_t asciiLower(char16_t c) {
  return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// Capital to small letter for ASCII, Latin-1, Greek, Cyrillic and full-width
// Latin letters; every other character as it is.
constexpr char16_t foldCase(char16_t c) {
  if (c < 0x80) return asciiLower(c);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 0x20);     // Latin-1
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return static_cast<char16_t>(c + 0x20);  // Greek
  if (c >= 0x410 && c <= 0x42F) return static_cast<char16_t>(c + 0x20);                // Cyrillic
  if (c >= 0x400 && c <= 0x40F) return static_cast<char16_t>(c + 0x50);
  if (c >= 0xFF21 && c <= 0xFF3A) return static_cast<char16_t>(c + 0x20);  // full-width Latin
  return c;
}

}  // namespace velkaro
