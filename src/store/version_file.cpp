#include "store/version_file.h"

#include <limits>

namespace velkaro {
namespace {

constexpr std::string_view kVersionKey = "VERSION";
constexpr std::string_view kReleaseKey = "RELEASE";
constexpr std::string_view kDownloadKey = "DOWNURL";

// Where the value of `key` starts: two characters after the first ":" that
// follows the key at or after `from`. May lie past the end of the text.
std::optional<std::size_t> valueStart(std::string_view text, std::string_view key,
                                      std::size_t from) {
  const std::size_t at = text.find(key, from);
  if (at == std::string_view::npos) return std::nullopt;
  const std::size_t colon = text.find(':', at + key.size());
  if (colon == std::string_view::npos) return std::nullopt;
  return colon + 2;
}

// A value that ends before the next line feed; `next` becomes the start of
// the following line. No line feed: no value.
std::optional<std::string> lineValue(std::string_view text, std::string_view key, std::size_t from,
                                     std::size_t& next) {
  const std::optional<std::size_t> start = valueStart(text, key, from);
  if (!start) return std::nullopt;
  // The line feed may be the character right after the colon, before where
  // the value would start: then the value is empty.
  const std::size_t lineEnd = text.find('\n', *start - 1);
  if (lineEnd == std::string_view::npos) return std::nullopt;
  next = lineEnd + 1;
  if (lineEnd <= *start) return std::string();
  return std::string(text.substr(*start, lineEnd - *start));
}

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// The digits at [at, at + count) as a number; none when one is no digit.
std::optional<int> digitsAt(std::string_view text, std::size_t at, std::size_t count) {
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (!isDigit(text[i])) return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

int daysInMonth(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

std::optional<VersionFile> parseVersionFile(std::string_view body) {
  const std::string_view text = body.substr(0, kVersionFileExamined);
  VersionFile file;
  std::size_t next = 0;
  std::optional<std::string> version = lineValue(text, kVersionKey, 0, next);
  if (!version) return std::nullopt;
  std::optional<std::string> release = lineValue(text, kReleaseKey, next, next);
  if (!release) return std::nullopt;
  const std::optional<std::size_t> start = valueStart(text, kDownloadKey, next);
  if (!start) return std::nullopt;
  std::string_view address = *start < text.size() ? text.substr(*start) : std::string_view();
  while (!address.empty() && isBlank(address.back())) address.remove_suffix(1);

  file.versionText = std::move(*version);
  file.releaseText = std::move(*release);
  file.downloadAddress = std::string(address);
  return file;
}

std::uint64_t versionNumberOf(std::string_view versionText) {
  std::size_t i = 0;
  while (i < versionText.size() && (versionText[i] == ' ' || versionText[i] == '\t')) ++i;
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t number = 0;
  for (; i < versionText.size() && isDigit(versionText[i]); ++i) {
    const auto digit = static_cast<std::uint64_t>(versionText[i] - '0');
    if (number > (kMax - digit) / 10) return kMax;
    number = number * 10 + digit;
  }
  return number;
}

std::optional<ReleaseDate> releaseDateOf(std::string_view releaseText) {
  if (releaseText.size() < 10) return std::nullopt;
  const std::optional<int> year = digitsAt(releaseText, 0, 4);
  const std::optional<int> month = digitsAt(releaseText, 5, 2);
  const std::optional<int> day = digitsAt(releaseText, 8, 2);
  if (!year || !month || !day) return std::nullopt;
  if (*month < 1 || *month > 12 || *day < 1 || *day > daysInMonth(*year, *month)) {
    return std::nullopt;
  }
  return ReleaseDate{*year, *month, *day};
}

bool isNewerThan(const VersionFile& file, const ProgramRelease& program) {
  if (program.version < versionNumberOf(file.versionText)) return true;
  const std::optional<ReleaseDate> date = releaseDateOf(file.releaseText);
  return date && program.date < *date;
}

}  // namespace velkaro
