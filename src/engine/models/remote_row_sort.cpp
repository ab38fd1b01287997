/*
 * Orders remote listing rows for display. remoteSortOrder stable-sorts row indices with a
 * comparator that puts may-enter rows first and then compares the chosen column, and
 * sortRemoteRows moves the rows into a new vector in that order. Text columns use
 * compareTextIgnoringCase, sizes use each row's sizeValue, and dates use remoteDateSortKey, which
 * turns the text into one integer with readNumber.
 */
#include "engine/models/remote_row_sort.h"

#include <algorithm>
#include <numeric>

#include "platform/case_fold.h"
#include "res/strings_listing.h"

namespace velkaro {
namespace {

// Reads the digits at `pos` (skipping nothing); -1 when there are none.
std::int64_t readNumber(std::u16string_view text, std::size_t& pos) {
  // At most nine digits are read, so the value stays far inside int64; a tenth digit is left at
  // `pos`, where the caller finds a digit instead of the separator it expects.
  std::int64_t value = 0;
  std::size_t start = pos;
  while (pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9' && pos - start < 9) {
    value = value * 10 + (text[pos] - u'0');
    ++pos;
  }
  return pos == start ? -1 : value;
}

int compareRows(const RemoteRow& a, const RemoteRow& b, RemoteColumn column) {
  switch (column) {
    case RemoteColumn::Size: {
      const std::uint64_t x = a.sizeValue();
      const std::uint64_t y = b.sizeValue();
      return x < y ? -1 : (x > y ? 1 : 0);
    }
    case RemoteColumn::Date: {
      const std::int64_t x = remoteDateSortKey(a.dateText);
      const std::int64_t y = remoteDateSortKey(b.dateText);
      return x < y ? -1 : (x > y ? 1 : 0);
    }
    case RemoteColumn::Name:
    case RemoteColumn::Attributes:
    case RemoteColumn::Type:
    // Any column not named above also lands here and compares the text that column() returns.
    default: return compareTextIgnoringCase(a.column(column), b.column(column));
  }
}

}  // namespace

int compareTextIgnoringCase(std::u16string_view a, std::u16string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t x = asciiLower(a[i]);
    const char16_t y = asciiLower(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  // When one text is a prefix of the other, the shorter one sorts first, so "abc" comes before
  // "ABCD".
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

std::int64_t remoteDateSortKey(std::u16string_view text) {
  std::size_t pos = 0;
  const std::int64_t year = readNumber(text, pos);
  // A text that doesn't begin with digits, dash, digits, dash, digits gets key 0, so in ascending
  // order it sorts before every parsed date.
  if (year < 0 || pos >= text.size() || text[pos] != u'-') return 0;
  ++pos;
  const std::int64_t month = readNumber(text, pos);
  if (month < 0 || pos >= text.size() || text[pos] != u'-') return 0;
  ++pos;
  const std::int64_t day = readNumber(text, pos);
  if (day < 0) return 0;
  std::int64_t minutes = 0;
  if (pos < text.size() && text[pos] == u' ') {
    // " 오전 hh:mm" or " 오후 hh:mm", a twelve-hour clock where 12 means 0.
    std::u16string_view rest = text.substr(pos + 1);
    bool afternoon = false;
    if (rest.substr(0, str::kPm.size()) == str::kPm) {
      afternoon = true;
      rest.remove_prefix(str::kPm.size());
    } else if (rest.substr(0, str::kAm.size()) == str::kAm) {
      rest.remove_prefix(str::kAm.size());
    }
    while (!rest.empty() && rest.front() == u' ') rest.remove_prefix(1);
    std::size_t at = 0;
    std::int64_t hour = readNumber(rest, at);
    std::int64_t minute = 0;
    if (hour >= 0 && at < rest.size() && rest[at] == u':') {
      ++at;
      minute = std::max<std::int64_t>(readNumber(rest, at), 0);
    }
    if (hour >= 0) {
      // Taking the hour modulo 12 turns 12 into 0: "12:30" with the afternoon marker gives
      // 12*60+30 = 750 minutes, and without it 30.
      hour %= 12;
      if (afternoon) hour += 12;
      minutes = hour * 60 + minute;
    }
  }
  // Steps of 13 and 32 keep months up to 12 and days up to 31 from spilling into the next field.
  // "2021-03-05" with 847 minutes gives ((2021*13+3)*32+5)*1440+847 = 1210806127.
  return ((year * 13 + month) * 32 + day) * 24 * 60 + minutes;
}

std::vector<int> remoteSortOrder(const std::vector<RemoteRow>& rows, RemoteColumn column,
                                 bool ascending) {
  std::vector<int> order(rows.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int i, int j) {
    const RemoteRow& a = rows[static_cast<std::size_t>(i)];
    const RemoteRow& b = rows[static_cast<std::size_t>(j)];
    // Folders come before other rows in both directions, because this test runs before the
    // direction is applied.
    if (a.mayEnter() != b.mayEnter()) return a.mayEnter();
    const int c = compareRows(a, b, column);
    // Equal rows give false either way, so stable_sort keeps their listing order in descending
    // sorts too.
    return ascending ? c < 0 : c > 0;
  });
  return order;
}

void sortRemoteRows(std::vector<RemoteRow>& rows, RemoteColumn column, bool ascending) {
  const std::vector<int> order = remoteSortOrder(rows, column, ascending);
  std::vector<RemoteRow> sorted;
  sorted.reserve(rows.size());
  // Each index appears exactly once in order, so each row is moved out exactly once.
  for (int index : order) sorted.push_back(std::move(rows[static_cast<std::size_t>(index)]));
  rows = std::move(sorted);
}

}  // namespace velkaro
