#pragma once
// Reading the old binary site list "sitelist.dat" and turning it into a
// serverlist.xml document.
//
// The file: an 11-byte header ("SITEDAT", three version digits, a zero byte),
// a 32-bit category count and 36-byte category records, a 32-bit site count
// and site records of 664 bytes (version 010) or 700 bytes (011, 012). All
// integers are little-endian; all strings are zero-terminated ANSI code page
// bytes in fixed-size fields.
//
// The bytes come from a file and are trusted for nothing: every read is
// checked against the end, counts are not used to size anything, and a field
// without its terminating zero ends at the end of its field.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/markup_document.h"

namespace velkaro {

struct LegacyCategory {
  std::int32_t id = 0;
  std::string name;  // ANSI code page bytes
};

struct LegacySite {
  std::int32_t categoryId = 0;
  // ANSI code page bytes
  std::string name;
  std::string address;
  std::string userId;
  std::string password;  // plain
  std::int32_t port = 0;
  std::string remotePath;
  std::string localPath;
  bool anonymous = false;
  bool relativePaths = false;
  bool noCache = false;
  bool passive = false;
};

enum class LegacyFormat {
  Ok,
  ShortHeader,     // fewer than 11 bytes
  BadSignature,    // does not start with "SITEDAT"
  UnknownVersion,  // version digits other than 010, 011, 012
  TooLarge,        // bigger than kMaxLegacyFileSize
};

struct LegacySiteFile {
  LegacyFormat format = LegacyFormat::Ok;
  int version = 0;  // 10, 11 or 12
  std::vector<LegacyCategory> categories;
  std::vector<LegacySite> sites;
  // False when the file ended inside a count or a record; what was read
  // whole is kept.
  bool complete = true;
};

inline constexpr size_t kLegacyHeaderSize = 11;
inline constexpr size_t kLegacyCategoryRecordSize = 36;
inline constexpr size_t kLegacySiteRecordSize010 = 664;
inline constexpr size_t kLegacySiteRecordSize = 700;
// No site list the old program kept comes near this (it holds some 24 000
// sites); a bigger file is not one, and is not read.
inline constexpr size_t kMaxLegacyFileSize = 16u << 20;

LegacySiteFile parseLegacySiteFile(std::string_view bytes);

// The site list document of an imported file: categories in file order, each
// with the sites of its id in file order. Each site goes to one category, the
// first with its id; a category record that repeats an earlier one exactly is
// left out, and sites of no category are dropped. So the document grows in
// step with the file, however its ids repeat. Passwords are stored as Base64
// of their bytes; UTF-8 is off for all sites. Replaces whatever `doc` held.
bool buildLegacySiteDocument(const LegacySiteFile& file, MarkupDocument* doc);

}  // namespace velkaro
