#pragma once
// The version file that the upgrade check downloads: a few short lines
//
//   VERSION: 908
//   RELEASE: 2024-05-01
//   DOWNURL: http://www.velkaro.org/download/velkaro-0.9.8.tar.gz
//
// read as raw bytes. Only the first kVersionFileExamined bytes count. Each key
// is found by plain search, its value starts two characters after the next
// ":" (the colon and one blank). VERSION and RELEASE end before the next line
// feed (a carriage return before it stays in the value); RELEASE is searched
// after the VERSION line, DOWNURL after the RELEASE line, and the download
// address runs to the end of the examined text without trailing white space.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velkaro {

inline constexpr std::size_t kVersionFileExamined = 2044;

struct VersionFile {
  std::string versionText;      // as sent, e.g. "908" or "908\r"
  std::string releaseText;      // as sent, e.g. "2024-05-01"
  std::string downloadAddress;  // trailing white space removed
};

struct ReleaseDate {
  int year = 0;
  int month = 0;
  int day = 0;
  friend auto operator<=>(const ReleaseDate&, const ReleaseDate&) = default;
};

// This program's version number and release date.
struct ProgramRelease {
  std::uint64_t version = 0;
  ReleaseDate date;
};
inline constexpr ProgramRelease kThisRelease{907, {2024, 4, 7}};

// All three keys, in this order, within the examined bytes; otherwise there
// is no version file. A key without a line feed after its value (VERSION,
// RELEASE) counts as missing, since the next key is searched after that line.
// A value that would start past the end of the examined text is empty.
std::optional<VersionFile> parseVersionFile(std::string_view body);

// The leading decimal number of the version text after any blanks; 0 when it
// has no digits there. A number too large for 64 bits reads as the largest.
std::uint64_t versionNumberOf(std::string_view versionText);

// The date at fixed places of the release text: year from characters 0-3,
// month from 5-6, day from 8-9. No date when the text is shorter, any of
// these characters is not a digit, or the numbers are no day of the calendar.
std::optional<ReleaseDate> releaseDateOf(std::string_view releaseText);

// Newer when its version number is above this program's, or its release date
// is later than this program's. A release text that holds no date never makes
// a file newer on its own.
bool isNewerThan(const VersionFile& file, const ProgramRelease& program = kThisRelease);

}  // namespace velkaro
