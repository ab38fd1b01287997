#pragma once
// Turns the raw bytes of a LIST reply into RemoteEntry records and remote list
// rows. Four line formats are understood: EPLF, Unix long listings (with the
// Windows-server, NetWare and NetPresenz variants), VMS/MultiNet and
// MS-DOS/IIS. The bytes come from a server and are treated as hostile: every
// read is bounds-checked, and a line that fits no format is silently skipped.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/listing/listing_clock.h"
#include "engine/listing/remote_entry.h"
#include "store/file_type_info.h"
#include "store/remote_row.h"

namespace velkaro {

class ListingParser {
 public:
  // Longest line nextLine hands out; the rest of a longer line comes next.
  static constexpr std::size_t kMaxLineBytes = 4095;
  // Most entries a listing may hold. One with more is refused whole: a row
  // of the remote list costs a few hundred bytes, so such a folder would
  // cost more memory than it is worth.
  static constexpr std::size_t kMaxEntries = 2'000'000;

  explicit ListingParser(const ListingClock& clock = systemListingClock()) : clock_(clock) {}

  // Walks a raw listing. `cursor` is a byte offset into `buffer` (start at 0).
  // Sets `line` to the next line without its LF (and a CR right before the LF)
  // and moves the cursor past it; returns false when no byte is left. A line
  // without LF ends after kMaxLineBytes bytes or at the end of the buffer.
  // `line` points into `buffer`.
  static bool nextLine(std::string_view buffer, std::size_t& cursor, std::string_view& line);

  // Returns true and fills `entry` (reset first) when the line is an entry.
  bool parseLine(std::string_view line, RemoteEntry& entry) const;

  // Every entry of a raw listing, in listing order. Besides walking nextLine
  // and parseLine, it joins a VMS entry whose long name made the server wrap
  // the rest of the entry onto the next, blank-indented line.
  std::vector<RemoteEntry> parseListing(std::string_view buffer) const;
  // The entries parseListing would give, handed to `take` one at a time so
  // that no list of them is built; `take` may move from the entry. Stops
  // early, returning false, when `take` returns false.
  bool forEachEntry(std::string_view buffer, const std::function<bool(RemoteEntry&)>& take) const;

  // The number of lines nextLine cuts the buffer into: no listing holds more
  // entries than that.
  static std::size_t lineCount(std::string_view buffer);
  // Whether the listing holds no more than maxEntries entries. Only a
  // listing of more lines than that is parsed to find out.
  bool entriesWithin(std::string_view buffer, std::size_t maxEntries) const;

 private:
  bool parseEplf(std::string_view line, RemoteEntry& entry) const;
  bool parseUnix(std::string_view line, RemoteEntry& entry) const;
  static bool parseVms(std::string_view line, RemoteEntry& entry);
  static bool parseDos(std::string_view line, RemoteEntry& entry);

  const ListingClock& clock_;
};

// Date column text: "2019-11-21" when the entry has a year instead of a time,
// otherwise "2021-03-05 오후 02:07" with a twelve-hour clock.
std::u16string remoteDateText(const RemoteEntry& entry);

// Attribute column text: the Unix permissions when the line had them, else
// "l---------", "d---------" or "----------" by kind.
std::u16string remoteAttrText(const RemoteEntry& entry, bool useUtf8);

// The remote list row for an entry: the name converted from UTF-8 or the ANSI
// code page, flags 0x10002 (may enter) or 0x00002, the search-match bit when
// `searchWord` is not empty and the name contains it, the size column (empty
// for folders and unknown sizes), date, attributes, and type name and icon
// from `types`. The caller reports a search match (row.searchMatch()) to the
// search results while a search walk is on.
RemoteRow buildRemoteRow(const RemoteEntry& entry, bool useUtf8, FileTypeInfo& types,
                         std::u16string_view searchWord = {});

}  // namespace velkaro
