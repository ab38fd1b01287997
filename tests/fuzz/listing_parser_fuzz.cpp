// The listing parser on raw LIST output. Properties: no entry name is empty,
// ".", or holds "/" or NUL (such a name would let a download or a recursive
// operation leave its folder); the lines cover the buffer; the row built from
// an entry shows a size exactly when the entry cannot be entered and its size
// is known, and that size reads back.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string_view>

#include "engine/listing/listing_parser.h"
#include "fuzz_support.h"
#include "store/size_text.h"

namespace {

using velkaro::fuzz::shown;

// A fixed "today" and UTC, so that a finding replays the same everywhere.
class FixedClock : public velkaro::ListingClock {
 public:
  velkaro::CivilTime now() const override { return {2021, 6, 15, 12, 0}; }
  std::optional<velkaro::CivilTime> localTime(std::int64_t seconds) const override {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    if (gmtime_r(&t, &tm) == nullptr) return std::nullopt;
    return velkaro::CivilTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min};
  }
};

void checkEntry(const velkaro::RemoteEntry& entry, bool useUtf8) {
  FUZZ_CHECK(!entry.name.empty() && entry.name != ".", shown(entry.name));
  FUZZ_CHECK(entry.name.find('/') == std::string::npos, shown(entry.name));
  FUZZ_CHECK(entry.name.find('\0') == std::string::npos, shown(entry.name));
  FUZZ_CHECK(entry.size >= -1, shown(entry.name));

  velkaro::PlainFileTypeInfo types;
  const velkaro::RemoteRow row = velkaro::buildRemoteRow(entry, useUtf8, types, u"a");
  (void)velkaro::remoteDateText(entry);
  FUZZ_CHECK(!row.name.empty(), shown(entry.name));
  if (entry.mayEnter || entry.size < 0) {  // folders and links show no size
    FUZZ_CHECK(row.sizeText.empty(), shown(row.sizeText));
  } else {
    FUZZ_CHECK(velkaro::parseSizeText(row.sizeText) ==
                   std::optional<std::uint64_t>(static_cast<std::uint64_t>(entry.size)),
               shown(row.sizeText));
  }
  FUZZ_CHECK(row.mayEnter() == entry.mayEnter, shown(entry.name));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const FixedClock clock;
  const std::string_view buffer(reinterpret_cast<const char*>(data), size);
  const velkaro::ListingParser parser(clock);
  const bool useUtf8 = size > 0 && (data[0] & 1);

  const std::vector<velkaro::RemoteEntry> entries = parser.parseListing(buffer);
  for (const velkaro::RemoteEntry& entry : entries) checkEntry(entry, useUtf8);

  // Line by line: the lines cover the buffer, none is longer than the limit,
  // and whatever parseLine accepts obeys the same rules.
  std::size_t cursor = 0;
  std::size_t lines = 0;
  std::string_view line;
  while (velkaro::ListingParser::nextLine(buffer, cursor, line)) {
    FUZZ_CHECK(line.size() <= velkaro::ListingParser::kMaxLineBytes, std::to_string(line.size()));
    FUZZ_CHECK(line.data() >= buffer.data() && line.data() + line.size() <= buffer.data() + size,
               "line outside the buffer");
    FUZZ_CHECK(++lines <= size, "more lines than bytes");
    velkaro::RemoteEntry entry;
    if (parser.parseLine(line, entry)) checkEntry(entry, useUtf8);
  }
  FUZZ_CHECK(cursor == size, std::to_string(cursor) + " of " + std::to_string(size));
  // Every entry comes from a line, or from a wrapped VMS line joined to the next.
  FUZZ_CHECK(entries.size() <= lines, std::to_string(entries.size()));
  return 0;
}
