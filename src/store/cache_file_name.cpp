/*
 * Builds and parses the names of the per-site cache files. encodeCacheNamePart walks UTF-16 text,
 * keeping ordinary characters and writing the rest as "%XX" of their UTF-8 bytes.
 * decodeCacheNamePart undoes the escapes and then decodes UTF-8, including the three-byte
 * surrogate form the encoder can write. cacheFileStem joins the encoded address and user with "_";
 * a stem past kMaxCacheStemBytes is cut at a safe point and ends in "~" plus a hash of the whole
 * stem. legacyCacheFilePath rebuilds the older unencoded name and gives no value when that name
 * cannot exist, equals the new name, or is another site's new name.
 */
#include "store/cache_file_name.h"

#include <cstdint>

#include "platform/codepage.h"

namespace velkaro {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

void appendPercent(std::string& out, unsigned char byte) {
  out.push_back('%');
  out.push_back(kHex[byte >> 4]);
  out.push_back(kHex[byte & 0xF]);
}

// Not allowed in file names somewhere, or kept for the encoding itself.
constexpr std::u16string_view kUnsafe = u"/\\:*?\"<>|%~";

bool isUnsafeAscii(char16_t c, bool isAddress) {
  // Controls and DEL are escaped: a tab becomes "%09".
  if (c < 0x20 || c == 0x7F) return true;
  // '_' is escaped only in the address. So an encoded stem has no raw '_' before the separator,
  // and its first '_' is always the separator.
  if (c == u'_') return isAddress;
  return kUnsafe.find(c) != std::u16string_view::npos;
}

// UTF-8 bytes of a code point; surrogates get their three-byte form.
int utf8Bytes(char32_t cp, unsigned char* out) {
  if (cp < 0x80) {
    out[0] = static_cast<unsigned char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<unsigned char>(0xC0 | (cp >> 6));
    out[1] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = static_cast<unsigned char>(0xE0 | (cp >> 12));
    out[1] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    return 3;
  }
  // Only code points built from a surrogate pair reach the four-byte form.
  out[0] = static_cast<unsigned char>(0xF0 | (cp >> 18));
  out[1] = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
  out[2] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
  out[3] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
  return 4;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::uint64_t fnv1a64(std::string_view bytes) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (unsigned char b : bytes) {
    h ^= b;
    h *= 0x100000001b3ULL;
  }
  return h;
}

// Cut position at or below `limit` that splits neither a "%XX" nor a UTF-8
// sequence.
size_t safeCut(const std::string& s, size_t limit) {
  size_t cut = limit;
  if (cut >= 1 && s[cut - 1] == '%') {
    cut -= 1;
  } else if (cut >= 2 && s[cut - 2] == '%') {
    // Hex digits are ASCII, so looking one and two bytes back finds any escape the limit would
    // split. With s[181] == '%', a limit of 183 becomes 181.
    cut -= 2;
  }
  while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
  return cut;
}

}  // namespace

std::u16string cacheUserPart(std::u16string_view userName, bool anonymous) {
  // Every anonymous login maps to the same user part, whatever name was typed.
  if (anonymous) return u"anonymous";
  return std::u16string(userName);
}

std::string encodeCacheNamePart(std::u16string_view text, bool isAddress) {
  std::string out;
  out.reserve(text.size() + 8);
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c < 0x80) {
      // Only the first unit of the address is checked: ".x" becomes "%2Ex" and " x" becomes
      // "%20x".
      const bool leading = isAddress && i == 0 && (c == u'.' || c == u' ');
      if (leading || isUnsafeAscii(c, isAddress)) {
        appendPercent(out, static_cast<unsigned char>(c));
      } else {
        out.push_back(static_cast<char>(c));
      }
      continue;
    }
    unsigned char bytes[4];
    int n;
    bool escape = false;
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      const char32_t cp = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) +
                          (static_cast<char32_t>(text[i + 1]) - 0xDC00);
      n = utf8Bytes(cp, bytes);
      // A valid pair becomes one four-byte sequence kept as it is, and i skips the low surrogate.
      ++i;
    } else {
      n = utf8Bytes(c, bytes);
      // Unpaired surrogates and C1 controls would make the name invalid UTF-8
      // or invisible in listings.
      escape = (c >= 0xD800 && c <= 0xDFFF) || c <= 0x9F;
    }
    for (int k = 0; k < n; ++k) {
      if (escape) {
        appendPercent(out, bytes[k]);
      } else {
        out.push_back(static_cast<char>(bytes[k]));
      }
    }
  }
  return out;
}

std::optional<std::u16string> decodeCacheNamePart(std::string_view encoded) {
  std::string bytes;
  bytes.reserve(encoded.size());
  for (size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] != '%') {
      bytes.push_back(encoded[i]);
      continue;
    }
    // A '%' needs two characters after it: a trailing "%4" gives no value.
    if (i + 2 >= encoded.size()) return std::nullopt;
    const int hi = hexValue(encoded[i + 1]);
    const int lo = hexValue(encoded[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    bytes.push_back(static_cast<char>(hi * 16 + lo));
    i += 2;
  }

  // UTF-8, with the three-byte form of surrogates allowed (unpaired ones are
  // written that way).
  std::u16string out;
  out.reserve(bytes.size());
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  for (size_t i = 0; i < n;) {
    const unsigned char lead = b[i];
    int extra;
    char32_t cp;
    char32_t minimum;
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3, cp = lead & 0x07, minimum = 0x10000;
    } else {
      return std::nullopt;
    }
    // A sequence cut off by the end of the text gives no value.
    if (i + static_cast<size_t>(extra) >= n) return std::nullopt;
    for (int k = 1; k <= extra; ++k) {
      if ((b[i + k] & 0xC0) != 0x80) return std::nullopt;
      cp = (cp << 6) | (b[i + k] & 0x3F);
    }
    // Overlong forms are refused, so each code point has one byte form and decoding stays the
    // exact inverse. Three-byte surrogates pass, since they are above 0x800.
    if (cp < minimum || cp > 0x10FFFF) return std::nullopt;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

std::string cacheFileStem(std::u16string_view address, std::u16string_view userPart) {
  std::string stem = encodeCacheNamePart(address, true);
  stem.push_back('_');
  stem.append(encodeCacheNamePart(userPart, false));
  if (stem.size() <= kMaxCacheStemBytes) return stem;

  // The hash covers the whole uncut stem, so two long names with the same first 183 bytes still
  // end differently unless their hashes collide.
  const std::uint64_t hash = fnv1a64(stem);
  constexpr size_t kSuffix = 17;  // "~" and 16 hex digits
  // 200 - 17 leaves at most 183 bytes of the stem before the suffix.
  stem.resize(safeCut(stem, kMaxCacheStemBytes - kSuffix));
  stem.push_back('~');
  // 16 hex digits, the most significant first.
  for (int shift = 60; shift >= 0; shift -= 4) stem.push_back(kHex[(hash >> shift) & 0xF]);
  return stem;
}

std::string cacheFilePath(const std::string& cacheFolder, std::u16string_view address,
                          std::u16string_view userPart) {
  std::string path = cacheFolder;
  // cacheFolder works with or without a trailing '/'.
  if (!path.empty() && path.back() != '/') path.push_back('/');
  path.append(cacheFileStem(address, userPart));
  path.append(".xml");
  return path;
}

namespace {

// The stem as older versions wrote it: both parts as typed, in UTF-8. No
// value for text without an exact UTF-8 form.
std::optional<std::string> typedStem(std::u16string_view address, std::u16string_view userPart) {
  bool lost = false;
  std::string stem = toNarrow(address, CodePage::Utf8, &lost);
  stem.push_back('_');
  // lost collects across both conversions, so a problem in either part withholds the stem.
  stem.append(toNarrow(userPart, CodePage::Utf8, &lost));
  if (lost) return std::nullopt;
  return stem;
}

bool isShortenedStem(std::string_view stem) {
  constexpr size_t kSuffix = 17;
  // A shortened stem always ends with the 17-byte suffix and is never longer than the limit.
  if (stem.size() < kSuffix || stem.size() > kMaxCacheStemBytes) return false;
  const std::string_view suffix = stem.substr(stem.size() - kSuffix);
  return suffix[0] == '~' &&
         suffix.find_first_not_of("0123456789ABCDEF", 1) == std::string_view::npos;
}

// True when `stem` is the encoded name of some other site that did not have
// it in older versions as well: reading it would let this site see a cache
// that was never shared. (A host with "_" and a user with "_" could have the
// same typed name as another site; those two shared the file back then.)
bool isAnotherSitesOwnStem(std::string_view stem) {
  if (isShortenedStem(stem)) return true;
  const size_t separator = stem.find('_');
  if (separator == std::string_view::npos) return false;
  const auto address = decodeCacheNamePart(stem.substr(0, separator));
  const auto user = decodeCacheNamePart(stem.substr(separator + 1));
  // If re-encoding the decoded halves does not give this stem back, no site has it as its encoded
  // name.
  if (!address || !user || cacheFileStem(*address, *user) != stem) return false;
  // "a%2Fb_c" decodes to host "a/b" and re-encodes to itself, but its typed name is "a/b_c", so it
  // belongs to that other site.
  return typedStem(*address, *user) != stem;
}

}  // namespace

std::optional<std::string> legacyCacheFilePath(const std::string& cacheFolder,
                                               std::u16string_view address,
                                               std::u16string_view userPart) {
  constexpr size_t kMaxFileName = 255;
  // Neither '/' nor NUL can appear in a file name, so such parts had no typed file.
  constexpr std::u16string_view kNotInNames(u"/\0", 2);
  if (address.find_first_of(kNotInNames) != std::u16string_view::npos ||
      userPart.find_first_of(kNotInNames) != std::u16string_view::npos) {
    return std::nullopt;
  }
  const auto stem = typedStem(address, userPart);
  // The + 4 counts ".xml". A typed name equal to the encoded one is the same file, which is
  // already read under that name.
  if (!stem || stem->size() + 4 > kMaxFileName || *stem == cacheFileStem(address, userPart) ||
      isAnotherSitesOwnStem(*stem)) {
    return std::nullopt;
  }
  std::string path = cacheFolder;
  if (!path.empty() && path.back() != '/') path.push_back('/');
  path.append(*stem);
  path.append(".xml");
  return path;
}

}  // namespace velkaro
