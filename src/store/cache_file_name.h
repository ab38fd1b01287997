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

// The name the cache file had before names were encoded, and still has when it
// came from a copy of the program that names it as typed:
// "<cacheFolder>/<address>_<user>.xml" with both parts as they are (UTF-8).
// A host with "_", ":", "%", "~" or a leading blank has such a file under a
// name other than its encoded one. No value when that name cannot exist here
// (a "/" or NUL in either part, a name longer than a file name may be, text
// that has no exact UTF-8 form) or when it equals the encoded name.
//
// No value either when the name is the encoded name of another site that did
// not have it in older versions too (host "a%2Fb" must never read the cache
// of host "a/b"). A host with "_" keeps its old name although it may be the
// encoded name of another site: host "a_b" with user "c" and host "a" with
// user "b_c" shared "a_b_c.xml" in older versions already. So the old file is
// only ever read, and deleted only when no other site uses it.
std::optional<std::string> legacyCacheFilePath(const std::string& cacheFolder,
                                               std::u16string_view address,
                                               std::u16string_view userPart);

}  // namespace velkaro
