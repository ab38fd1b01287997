#pragma once
// Names of the per-site folder-cache files: "<cache folder>/<address>_<user>.xml".
//
// The address and the user name come from the site list or the login box and
// may hold anything, so they are encoded before they become part of a file
// name. Ordinary host names, addresses and user names (letters, digits, "-",
// ".", "@", "+", Korean and other non-ASCII letters, ...) stay as they are, so
// files written before keep matching. Everything else is written as "%XX"
// (the UTF-8 bytes in upper-case hex):
// - ASCII control characters and DEL, and the characters that are not allowed
//   in file names on some system: / \ : * ? " < > |
// - "%" itself and "~" (kept for the shortened form below), so decoding is exact;
// - "_" in the address, because "_" separates the address from the user and
//   two different sites must never share a file;
// - a "." or a blank at the start of the address, so that no name is hidden
//   or made only of dots;
// - C1 control characters and unpaired UTF-16 surrogates (their three-byte
//   form), so that every name is valid UTF-8 and still decodes exactly.
// A name that would not fit in a file name (stem longer than
// kMaxCacheStemBytes) keeps its beginning and ends in "~" plus 16 hex digits
// of a hash of the whole encoded stem.
#include <optional>
#include <string>
#include <string_view>

namespace velkaro {

inline constexpr size_t kMaxCacheStemBytes = 200;

// The user part of a cache file: "anonymous" for an anonymous login, else the
// login user name.
std::u16string cacheUserPart(std::u16string_view userName, bool anonymous);

// One encoded part. `isAddress` selects the address rules ("_" and a leading
// "." or blank are encoded too).
std::string encodeCacheNamePart(std::u16string_view text, bool isAddress);

// The exact inverse of encodeCacheNamePart; no value for text that no
// encoding produces (a bad "%XX", invalid UTF-8).
std::optional<std::u16string> decodeCacheNamePart(std::string_view encoded);

// "<address>_<user>", shortened as described above when it is too long.
std::string cacheFileStem(std::u16string_view address, std::u16string_view userPart);

// "<cacheFolder>/<stem>.xml"
std::string cacheFilePath(const std::string& cacheFolder, std::u16string_view address,
                          std::u16string_view userPart);

}  // namespace velkaro
