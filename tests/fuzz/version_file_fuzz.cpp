// The version file of the upgrade check, read from whatever a web server
// sends. Properties: only the examined bytes count (the same bytes with
// anything after them read the same); the two line values hold no line feed
// and appear in the examined bytes in order; the download address is the end
// of the examined bytes without trailing blanks; a release date that is read
// is a day of the calendar and prints back as the text at its fixed places;
// the newer-version decision follows the number and the date.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "store/version_file.h"

using velkaro::fuzz::shown;

namespace {

bool blank(char c) {
  return std::string_view(" \t\r\n\v\f").find(c) != std::string_view::npos;
}

bool sameFile(const std::optional<velkaro::VersionFile>& a,
              const std::optional<velkaro::VersionFile>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || (a->versionText == b->versionText && a->releaseText == b->releaseText &&
                a->downloadAddress == b->downloadAddress);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const std::string_view examined = body.substr(0, velkaro::kVersionFileExamined);

  const std::optional<velkaro::VersionFile> file = velkaro::parseVersionFile(body);
  // An exact copy of the examined bytes, so that reading past them faults.
  const std::string copy(examined);
  FUZZ_CHECK(sameFile(file, velkaro::parseVersionFile(copy)), shown(body));
  FUZZ_CHECK(
      sameFile(file, velkaro::parseVersionFile(copy + "\nVERSION: 1\nRELEASE: 2\nDOWNURL: 3")) ||
          size < velkaro::kVersionFileExamined,
      shown(body));

  if (file) {
    FUZZ_CHECK(file->versionText.find('\n') == std::string::npos, shown(body));
    FUZZ_CHECK(file->releaseText.find('\n') == std::string::npos, shown(body));
    const std::size_t version = examined.find(file->versionText);
    FUZZ_CHECK(version != std::string_view::npos, shown(body));
    FUZZ_CHECK(examined.find(file->releaseText, version) != std::string_view::npos, shown(body));
    std::string_view stripped = examined;
    while (!stripped.empty() && blank(stripped.back())) stripped.remove_suffix(1);
    FUZZ_CHECK(stripped.ends_with(file->downloadAddress), shown(body));
    FUZZ_CHECK(file->downloadAddress.empty() || !blank(file->downloadAddress.back()), shown(body));

    const std::uint64_t number = velkaro::versionNumberOf(file->versionText);
    const std::optional<velkaro::ReleaseDate> date = velkaro::releaseDateOf(file->releaseText);
    const bool newer = velkaro::isNewerThan(*file);
    FUZZ_CHECK(newer == (number > velkaro::kThisRelease.version ||
                         (date && *date > velkaro::kThisRelease.date)),
               shown(body));
  }

  // The same bytes as a release text.
  if (const std::optional<velkaro::ReleaseDate> date = velkaro::releaseDateOf(body)) {
    FUZZ_CHECK(date->month >= 1 && date->month <= 12 && date->day >= 1 && date->day <= 31,
               shown(body));
    char printed[16];
    std::snprintf(printed, sizeof printed, "%04d", date->year);
    FUZZ_CHECK(body.substr(0, 4) == printed, shown(body));
    std::snprintf(printed, sizeof printed, "%02d", date->month);
    FUZZ_CHECK(body.substr(5, 2) == printed, shown(body));
    std::snprintf(printed, sizeof printed, "%02d", date->day);
    FUZZ_CHECK(body.substr(8, 2) == printed, shown(body));
  }
  (void)velkaro::versionNumberOf(body);
  return 0;
}
