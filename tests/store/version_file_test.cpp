/*
 * Tests parsing of a version file body into version, release and download texts. It also tests the
 * helpers that turn these into a number and a date and decide whether the file announces a newer
 * program. parseVersionFile looks for VERSION, RELEASE and DOWNURL in that order within the first
 * kVersionFileExamined bytes. The first two values run to the next line feed, and the download
 * address runs to the end of the examined bytes with trailing blanks removed. Truncation and
 * random-body tests check that reads never use bytes beyond those examined.
 */
#include "store/version_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>

namespace velkaro {
namespace {

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

const std::string kCurrent =
    "VERSION: 907\nRELEASE: 2024-04-07\nDOWNURL: http://www.velkaro.org/download/\n";

TEST(VersionFile, ReadsTheThreeValues) {
  // The byte after each colon is skipped, so a missing blank costs the first character, and a line
  // feed in that place or just after it gives an empty value. A body is refused when a key is
  // missing, out of order or lower case, or when the version or release line has no line feed
  // before the next key.
  const struct {
    const char* name;
    std::string body;
    std::optional<VersionFile> expected;
  } cases[] = {
      {"plain", kCurrent, VersionFile{"907", "2024-04-07", "http://www.velkaro.org/download/"}},
      {"carriage returns stay in the line values",
       "VERSION: 908\r\nRELEASE: 2024-05-01\r\nDOWNURL: http://h/x.tgz\r\n",
       VersionFile{"908\r", "2024-05-01\r", "http://h/x.tgz"}},
      {"text around the keys",
       "# velkaro\nVERSION: 1000 beta\nnotes\nRELEASE: 2025-01-02\n\n"
       "DOWNURL: http://h/a b  \t\n\n",
       VersionFile{"1000 beta", "2025-01-02", "http://h/a b"}},
      {"download address runs to the end", "VERSION: 1\nRELEASE: 2\nDOWNURL: a\nb\nc",
       VersionFile{"1", "2", "a\nb\nc"}},
      {"no blank after the colon loses the first character",
       "VERSION:907\nRELEASE:2024-04-07\nDOWNURL:http://h/",
       VersionFile{"07", "024-04-07", "ttp://h/"}},
      {"the colon is the next one after the key", "VERSION\nx: 5\nRELEASE: r\nDOWNURL: d",
       VersionFile{"5", "r", "d"}},
      {"line feed right after the colon", "VERSION:\nRELEASE:\nDOWNURL:", VersionFile{"", "", ""}},
      {"one character after the colon", "VERSION:x\nRELEASE: r\nDOWNURL:x",
       VersionFile{"", "r", ""}},
      {"download address of blanks", "VERSION: 1\nRELEASE: 2\nDOWNURL:  \r\n ",
       VersionFile{"1", "2", ""}},
      {"bytes other than ASCII pass unchanged",
       std::string("VERSION: 9\xEA\xB0\x80\nRELEASE: \x00\xFF\nDOWNURL: \xED\x9E\xA3", 38),
       VersionFile{"9\xEA\xB0\x80", std::string("\x00\xFF", 2), "\xED\x9E\xA3"}},
      {"empty", "", std::nullopt},
      {"keys in another order", "RELEASE: 2\nVERSION: 1\nDOWNURL: d", std::nullopt},
      {"release on the version line", "VERSION: 1 RELEASE: 2\nDOWNURL: d\n", std::nullopt},
      {"lower-case keys", "version: 1\nrelease: 2\ndownurl: d\n", std::nullopt},
      {"no download key", "VERSION: 1\nRELEASE: 2\n", std::nullopt},
      {"no colon after the download key", "VERSION: 1\nRELEASE: 2\nDOWNURL d\n", std::nullopt},
      {"no line feed after the version", "VERSION: 1 RELEASE: 2 DOWNURL: d", std::nullopt},
      {"no line feed after the release", "VERSION: 1\nRELEASE: 2 DOWNURL: d", std::nullopt},
      {"colon at the very end", "VERSION: 1\nRELEASE: 2\nDOWNURL:", VersionFile{"1", "2", ""}},
      {"version colon at the very end", "VERSION:", std::nullopt},
      {"an HTML error page", "<html><body>404 Not Found</body></html>", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<VersionFile> read = parseVersionFile(c.body);
    ASSERT_EQ(read.has_value(), c.expected.has_value());
    if (!read) continue;
    EXPECT_EQ(read->versionText, c.expected->versionText);
    EXPECT_EQ(read->releaseText, c.expected->releaseText);
    EXPECT_EQ(read->downloadAddress, c.expected->downloadAddress);
  }
}

TEST(VersionFile, OnlyTheFirstBytesAreExamined) {
  const std::string head = "VERSION: 908\nRELEASE: 2024-05-01\nDOWNURL: http://h/";
  // The number of examined bytes left after the head; the address keeps exactly this many x
  // characters.
  const std::size_t room = kVersionFileExamined - head.size();

  // The download address ends with the examined bytes.
  std::optional<VersionFile> read = parseVersionFile(head + std::string(room + 100, 'x'));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->downloadAddress, "http://h/" + std::string(room, 'x'));

  // A key cut by the limit is missing, and so is one after it.
  const std::string start = "VERSION: 908\nRELEASE: 2024-05-01\n";
  // The padding leaves four examined bytes for the key, so "DOWNURL" is cut. substr(3) ends the
  // key exactly at the limit with its colon outside, so the body is refused. substr(4) makes the
  // colon the last examined byte, so the address is empty.
  const std::string padding(kVersionFileExamined - start.size() - 4, '.');
  EXPECT_FALSE(parseVersionFile(start + padding + "DOWNURL: http://h/"));
  EXPECT_FALSE(parseVersionFile(start + padding + "....DOWNURL: http://h/"));
  // The same key ending just inside the limit, its colon outside.
  EXPECT_FALSE(parseVersionFile(start + padding.substr(3) + "DOWNURL: http://h/"));
  read = parseVersionFile(start + padding.substr(4) + "DOWNURL: http://h/");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->downloadAddress, "");
}

TEST(VersionFile, VersionNumberIsTheLeadingDecimalNumber) {
  // Leading blanks are skipped and decimal digits are read up to the first other character,
  // saturating at the 64-bit maximum; a sign or letter first gives 0.
  const std::pair<std::string, std::uint64_t> cases[] = {
      {"907", 907},
      {"000907", 907},
      {"908\r", 908},
      {" \t1000 beta", 1000},
      {"12.5", 12},
      {"", 0},
      {"v908", 0},
      {"-908", 0},
      {"\r", 0},
      {"18446744073709551615", kMax},
      {"99999999999999999999999", kMax},
  };
  for (const auto& [text, number] : cases) {
    EXPECT_EQ(versionNumberOf(text), number) << text;
  }
}

TEST(VersionFile, ReleaseDateIsReadAtFixedPlaces) {
  // Four digits, a separator ('-' or '/' here), two digits, a separator and two digits are read at
  // fixed offsets, and what follows is ignored. Only ASCII digits count. Days the month and year
  // lack are refused, including February 29 of century years not divisible by 400.
  const std::pair<std::string, std::optional<ReleaseDate>> cases[] = {
      {"2024-04-07", ReleaseDate{2024, 4, 7}},
      {"2024-04-08\r", ReleaseDate{2024, 4, 8}},
      {"2024/12/31 final", ReleaseDate{2024, 12, 31}},
      {"2024-02-29", ReleaseDate{2024, 2, 29}},
      {"2000-02-29", ReleaseDate{2000, 2, 29}},
      {"2023-02-29", std::nullopt},
      {"1900-02-29", std::nullopt},
      {"2024-04-31", std::nullopt},
      {"2024-13-01", std::nullopt},
      {"2024-00-10", std::nullopt},
      {"2024-04-00", std::nullopt},
      {"2024-4-7", std::nullopt},
      {"2024-04-0", std::nullopt},
      {"2024-04-0x", std::nullopt},
      {" 2024-04-07", std::nullopt},
      {"２０２４-04-07", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, date] : cases) {
    EXPECT_EQ(releaseDateOf(text), date) << text;
  }
}

// A file is newer when either its version number or its release date is greater than the
// program's; a release text that is no date leaves the decision to the version.
TEST(VersionFile, NewerByVersionOrByReleaseDate) {
  const struct {
    const char* version;
    const char* release;
    bool newer;
  } cases[] = {
      {"907", "2024-04-07", false},
      {"907", "2024-04-08", true},
      {"907", "2024-04-06", false},
      {"908", "2024-04-07", true},
      {"908", "2020-01-01", true},
      {"906", "2025-01-01", true},
      {"906", "2024-04-07", false},
      {"000907", "2024-04-07", false},
      {"907\r", "2024-04-08\r", true},
      // A release text without a date decides nothing; the version still can.
      {"907", "soon", false},
      {"908", "soon", true},
      {"907", "2024-13-40", false},
      {"", "", false},
      {"99999999999999999999999", "", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isNewerThan(VersionFile{c.version, c.release, "http://h/"}), c.newer)
        << c.version << " " << c.release;
  }
  // The program's own values come from the caller when given.
  EXPECT_FALSE(
      isNewerThan(VersionFile{"908", "2024-04-07", ""}, ProgramRelease{908, {2024, 5, 1}}));
  EXPECT_TRUE(isNewerThan(VersionFile{"908", "2024-05-02", ""}, ProgramRelease{908, {2024, 5, 1}}));
}

// Every cut of a good file reads as valid exactly when it still holds the
// colon of the download key, and then as the good file's values cut short.
TEST(VersionFile, TruncatedFilesAreReadWithinTheirBytes) {
  const std::string good = "VERSION: 908\r\nRELEASE: 2024-05-01\r\nDOWNURL: http://h/v.tgz\r\n";
  // The download key's colon; a cut must read as valid exactly when it includes this byte.
  const std::size_t colon = good.find(':', good.find("DOWNURL"));
  for (std::size_t n = 0; n <= good.size(); ++n) {
    SCOPED_TRACE(n);
    // A copy of exactly n bytes, so a read past them is a fault under the
    // address sanitizer.
    const std::string cut = good.substr(0, n);
    const std::optional<VersionFile> read = parseVersionFile(cut);
    ASSERT_EQ(read.has_value(), n > colon);
    if (!read) continue;
    EXPECT_EQ(read->versionText, "908\r");
    EXPECT_EQ(read->releaseText, "2024-05-01\r");
    // The address starts two bytes past the colon, so a cut of n bytes keeps n - (colon + 2) of
    // its characters, or none when n is shorter; the trailing CR LF is blank and trimmed.
    EXPECT_EQ(read->downloadAddress,
              std::string("http://h/v.tgz").substr(0, n - std::min(n, colon + 2)));
  }
}

// Random bodies made of the pieces a version file is built from: whatever is
// read lies inside the examined bytes and keeps the rules of each value.
TEST(VersionFile, RandomBodiesKeepTheRules) {
  const std::string pieces[] = {"VERSION", "RELEASE",
                                "DOWNURL", ":",
                                ": ",      "\n",
                                "\r\n",    " ",
                                "907",     "2024-04-08",
                                "x",       std::string(1, '\0'),
                                "\xFF",    std::string(600, 'a')};
  // The fixed seed makes every run build the same bodies.
  std::mt19937 random(2024);
  std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
  std::uniform_int_distribution<int> length(0, 40);
  int valid = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string body;
    // Up to 40 pieces, one of them 600 bytes long, so bodies range from empty to long.
    for (int i = length(random); i > 0; --i) body += pieces[piece(random)];
    const std::optional<VersionFile> read = parseVersionFile(body);
    const std::string_view examined = std::string_view(body).substr(0, kVersionFileExamined);
    // Parsing the whole body and parsing only its examined prefix must agree, so nothing past the
    // limit may matter.
    EXPECT_EQ(read.has_value(), parseVersionFile(examined).has_value());
    if (!read) continue;
    ++valid;
    EXPECT_EQ(read->versionText.find('\n'), std::string::npos);
    EXPECT_EQ(read->releaseText.find('\n'), std::string::npos);
    // Each line value must occur as a substring of the examined bytes.
    EXPECT_NE(examined.find(read->versionText), std::string_view::npos);
    EXPECT_NE(examined.find(read->releaseText), std::string_view::npos);
    // The download address is the end of the examined bytes, blanks removed.
    const auto blank = [](char c) {
      return std::string_view(" \t\r\n\v\f").find(c) != std::string_view::npos;
    };
    std::string_view stripped = examined;
    while (!stripped.empty() && blank(stripped.back())) stripped.remove_suffix(1);
    // The address must be a suffix of the examined bytes once trailing blanks are stripped, and it
    // must itself end in no blank.
    EXPECT_TRUE(stripped.ends_with(read->downloadAddress));
    EXPECT_TRUE(read->downloadAddress.empty() || !blank(read->downloadAddress.back()));
    if (const std::optional<ReleaseDate> date = releaseDateOf(read->releaseText)) {
      EXPECT_GE(date->month, 1);
      EXPECT_LE(date->month, 12);
      EXPECT_GE(date->day, 1);
      EXPECT_LE(date->day, 31);
    }
  }
  // The pieces do form valid files now and then, so both paths were taken.
  EXPECT_GT(valid, 0);
}

}  // namespace
}  // namespace velkaro
