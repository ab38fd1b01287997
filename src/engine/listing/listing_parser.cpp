#include "engine/listing/listing_parser.h"

#include <cstdint>
#include <limits>

#include "platform/case_fold.h"

namespace velkaro {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// Leading-digits values are capped well below INT_MAX so that the year and
// hour adjustments that follow can never overflow.
constexpr int kValueCap = 999'999'999;

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Decimal value of the digits at the start of `token`; 0 when there are none.
// A value past kValueCap (a server may send any number of digits) is
// kValueCap; the check comes before the step that would pass it.
int leadingValue(std::string_view token) {
  int value = 0;
  for (char c : token) {
    if (!isDigit(c)) break;
    const int digit = c - '0';
    if (value > (kValueCap - digit) / 10) return kValueCap;
    value = value * 10 + digit;
  }
  return value;
}

// The whole token as a byte count, or -1 when anything but digits is in it or
// the number does not fit a signed 64-bit size.
std::int64_t wholeTokenSize(std::string_view token) {
  if (token.empty()) return -1;
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  std::int64_t value = 0;
  for (char c : token) {
    if (!isDigit(c)) return -1;
    const int digit = c - '0';
    if (value > (kMax - digit) / 10) return -1;
    value = value * 10 + digit;
  }
  return value;
}

// 1..12 when the token is a month: an English three-letter abbreviation, or a
// month number followed by a month word (Korean, Chinese, Japanese listings,
// in the server's code page or in UTF-8). 0 otherwise.
int monthOf(std::string_view token) {
  static constexpr const char* kNames[12] = {"jan", "feb", "mar", "apr", "may", "jun",
                                             "jul", "aug", "sep", "oct", "nov", "dec"};
  const std::size_t n = token.size();
  if (n < 3) return 0;
  if (n == 3) {
    for (int i = 0; i < 12; ++i) {
      const char* name = kNames[i];
      if (asciiLower(token[0]) == name[0] && asciiLower(token[1]) == name[1] &&
          asciiLower(token[2]) == name[2]) {
        return i + 1;
      }
    }
  }
  auto wordByte = [](char c) { return !isDigit(c) && c != ' '; };
  const bool oneDigit = isDigit(token[0]) && wordByte(token[1]);
  const bool twoDigits = isDigit(token[0]) && isDigit(token[1]) && wordByte(token[2]);
  if (!oneDigit && !twoDigits) return 0;
  const int month = leadingValue(token);
  return (month >= 1 && month <= 12) ? month : 0;
}

std::size_t skipRun(std::string_view line, std::size_t pos, char c) {
  while (pos < line.size() && line[pos] == c) ++pos;
  return pos;
}

std::size_t skipToken(std::string_view line, std::size_t pos) {
  while (pos < line.size() && line[pos] != ' ') ++pos;
  return pos;
}

enum class LineFormat { None, Eplf, Unix, Vms, Dos };

LineFormat formatOf(std::string_view line) {
  if (line.size() < 2) return LineFormat::None;
  switch (line[0]) {
    case '+': return LineFormat::Eplf;
    case '-':
    case 'b':
    case 'c':
    case 'd':
    case 'l':
    case 'p':
    case 's': return LineFormat::Unix;
    default: break;
  }
  if (line.find(';') != npos) return LineFormat::Vms;
  if (isDigit(line[0])) return LineFormat::Dos;
  return LineFormat::None;
}

// Names that must not become rows whatever the format: an empty name, the
// folder itself, and names with "/" (no server lists such a name in a folder;
// taking one would let a download or a recursive operation leave the folder).
bool acceptableName(std::string_view name) {
  return !name.empty() && name != "." && name.find('/') == npos;
}

// A VMS line that holds only "NAME;VERSION": the server wrapped the rest.
bool isWrappedVmsName(std::string_view line) {
  if (formatOf(line) != LineFormat::Vms) return false;
  std::size_t end = line.size();
  while (end > 0 && line[end - 1] == ' ') --end;
  return line.substr(0, end).find(' ') == npos;
}

}  // namespace

bool ListingParser::nextLine(std::string_view buffer, std::size_t& cursor, std::string_view& line) {
  if (cursor >= buffer.size()) return false;
  const std::size_t available = buffer.size() - cursor;
  const std::size_t window = available < kMaxLineBytes ? available : kMaxLineBytes;
  std::string_view chunk = buffer.substr(cursor, window);
  const std::size_t lf = chunk.find('\n');
  if (lf == npos) {
    cursor += chunk.size();
    line = chunk;
    return true;
  }
  cursor += lf + 1;
  line = chunk.substr(0, lf);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return true;
}

bool ListingParser::parseLine(std::string_view line, RemoteEntry& entry) const {
  entry = RemoteEntry{};
  // A NUL cannot be part of any name; such a line is damaged.
  if (line.find('\0') != npos) return false;
  bool ok = false;
  switch (formatOf(line)) {
    case LineFormat::None: return false;
    case LineFormat::Eplf: ok = parseEplf(line, entry); break;
    case LineFormat::Unix: ok = parseUnix(line, entry); break;
    case LineFormat::Vms: ok = parseVms(line, entry); break;
    case LineFormat::Dos: ok = parseDos(line, entry); break;
  }
  if (!ok || !acceptableName(entry.name)) {
    entry = RemoteEntry{};
    return false;
  }
  return true;
}

std::vector<RemoteEntry> ListingParser::parseListing(std::string_view buffer) const {
  std::vector<RemoteEntry> entries;
  forEachEntry(buffer, [&entries](RemoteEntry& entry) {
    entries.push_back(std::move(entry));
    return true;
  });
  return entries;
}

bool ListingParser::forEachEntry(std::string_view buffer,
                                 const std::function<bool(RemoteEntry&)>& take) const {
  RemoteEntry entry;
  std::size_t cursor = 0;
  std::string_view line;
  std::string joined;
  while (nextLine(buffer, cursor, line)) {
    if (parseLine(line, entry)) {
      if (!take(entry)) return false;
      continue;
    }
    if (!isWrappedVmsName(line)) continue;
    std::size_t after = cursor;
    std::string_view rest;
    if (!nextLine(buffer, after, rest) || rest.empty() || rest[0] != ' ') continue;
    joined.assign(line);
    joined.append(rest);
    if (parseLine(joined, entry)) {
      cursor = after;
      if (!take(entry)) return false;
    }
  }
  return true;
}

std::size_t ListingParser::lineCount(std::string_view buffer) {
  std::size_t lines = 0;
  std::size_t cursor = 0;
  std::string_view line;
  while (nextLine(buffer, cursor, line)) ++lines;
  return lines;
}

bool ListingParser::entriesWithin(std::string_view buffer, std::size_t maxEntries) const {
  if (lineCount(buffer) <= maxEntries) return true;
  std::size_t entries = 0;
  return forEachEntry(buffer, [&](RemoteEntry&) { return ++entries <= maxEntries; });
}

bool ListingParser::parseEplf(std::string_view line, RemoteEntry& entry) const {
  std::size_t pos = 1;  // after "+"
  while (pos < line.size()) {
    if (line[pos] == '\t') {
      entry.name.assign(line.substr(pos + 1));
      return true;
    }
    const std::size_t end = line.find_first_of(",\t", pos);
    const std::string_view fact = line.substr(pos, end == npos ? npos : end - pos);
    const std::string_view value = fact.empty() ? fact : fact.substr(1);
    switch (fact.empty() ? ',' : fact[0]) {
      case '/': entry.mayEnter = true; break;
      case 'r': entry.mayRetrieve = true; break;
      case 's': entry.size = wholeTokenSize(value); break;
      case 'm': {
        const std::int64_t seconds = wholeTokenSize(value);
        if (seconds < 0) break;
        if (auto local = clock_.localTime(seconds)) {
          entry.year = local->year;
          entry.month = local->month;
          entry.day = local->day;
          entry.hour = local->hour;
          entry.minute = local->minute;
        }
        break;
      }
      default: break;  // "i" (identifier) and unknown facts
    }
    if (end == npos) return false;  // no TAB, so no name
    pos = line[end] == ',' ? end + 1 : end;
  }
  return false;
}

bool ListingParser::parseUnix(std::string_view line, RemoteEntry& entry) const {
  const std::size_t n = line.size();
  int state = 1;
  std::size_t pos = 0;
  std::string_view name;
  while (state < 8) {
    pos = skipRun(line, pos, ' ');
    if (pos >= n) break;
    const std::size_t start = pos;
    pos = skipToken(line, pos);
    const std::string_view token = line.substr(start, pos - start);
    switch (state) {
      case 1:
        entry.permissions.assign(token);
        state = 2;
        break;
      case 2:  // link count, or the "folder" column of NetPresenz
        state = (token.size() == 6 && token[0] == 'f') ? 4 : 3;
        break;
      case 3:  // owner
        state = 4;
        break;
      case 4:  // size, or a group name (then the size follows)
        entry.size = wholeTokenSize(token);
        state = 5;
        break;
      case 5:
        if (int month = monthOf(token)) {
          entry.month = month;
          state = 6;
        } else {
          entry.size = wholeTokenSize(token);
        }
        break;
      case 6:
        entry.day = leadingValue(token);
        state = 7;
        break;
      case 7: {
        if (token.size() == 4 && token[1] == ':') {
          entry.hour = leadingValue(token.substr(0, 1));
          entry.minute = leadingValue(token.substr(2, 2));
        } else if (token.size() == 5 && token[2] == ':') {
          entry.hour = leadingValue(token.substr(0, 2));
          entry.minute = leadingValue(token.substr(3, 2));
        } else if (token.size() < 4) {
          return false;
        } else {
          entry.year = leadingValue(token);
          entry.hour = -1;
          entry.minute = 0;
        }
        if (entry.hour >= 0) {
          // A time of day means the entry is less than a year old.
          const CivilTime today = clock_.now();
          entry.year = today.month >= entry.month ? today.year : today.year - 1;
        }
        if (pos >= n) return false;  // no blank, so no name
        name = line.substr(pos + 1);
        state = 8;
        break;
      }
    }
  }
  if (state != 8) return false;

  switch (line[0]) {
    case '-': entry.mayRetrieve = true; break;
    case 'd': entry.mayEnter = true; break;
    case 'l':
      entry.mayEnter = true;
      entry.mayRetrieve = true;
      break;
    default: break;  // devices, pipes, sockets
  }
  if (line[0] == 'l') {
    const std::size_t arrow = name.find(" -> ");
    if (arrow != npos) name = name.substr(0, arrow);
  }
  // NetWare puts more blanks before the name than the column needs.
  if ((line[1] == ' ' || line[1] == '[') && name.size() >= 4 && name.starts_with("   ")) {
    name.remove_prefix(3);
  }
  entry.name.assign(name);
  return true;
}

bool ListingParser::parseVms(std::string_view line, RemoteEntry& entry) {
  const std::size_t semi = line.find(';');
  if (semi == npos) return false;
  if (semi >= 5 && line.substr(semi - 4, 4) == ".DIR") {
    entry.name.assign(line.substr(0, semi - 4));
    entry.mayEnter = true;
  } else {
    entry.name.assign(line.substr(0, semi));
    entry.mayRetrieve = true;
  }
  // Past the version, the block count ("1/3") and the blanks around it.
  std::size_t pos = skipToken(line, semi);
  pos = skipRun(line, pos, ' ');
  if (pos >= line.size()) return false;
  pos = skipToken(line, pos);
  pos = skipRun(line, pos, ' ');
  if (pos >= line.size()) return false;

  std::size_t end = line.find('-', pos);
  if (end == npos) return false;
  entry.day = leadingValue(line.substr(pos, end - pos));
  pos = skipRun(line, end, '-');

  end = line.find('-', pos);
  if (end == npos) return false;
  entry.month = monthOf(line.substr(pos, end - pos));
  if (entry.month == 0) return false;
  pos = skipRun(line, end, '-');

  end = line.find(' ', pos);
  if (end == npos) return false;
  entry.year = leadingValue(line.substr(pos, end - pos));
  pos = skipRun(line, end, ' ');

  end = line.find(':', pos);
  if (end == npos) return false;
  entry.hour = leadingValue(line.substr(pos, end - pos));
  pos = skipRun(line, end, ':');

  end = line.find_first_of(": ", pos);
  if (end == npos) return false;
  entry.minute = leadingValue(line.substr(pos, end - pos));
  return true;
}

bool ListingParser::parseDos(std::string_view line, RemoteEntry& entry) {
  const std::size_t n = line.size();
  std::size_t end = line.find('-');
  if (end == npos) return false;
  entry.month = leadingValue(line.substr(0, end));
  std::size_t pos = skipRun(line, end, '-');

  end = line.find('-', pos);
  if (end == npos) return false;
  entry.day = leadingValue(line.substr(pos, end - pos));
  pos = skipRun(line, end, '-');

  end = line.find(' ', pos);
  if (end == npos) return false;
  int year = leadingValue(line.substr(pos, end - pos));
  if (year < 50) year += 2000;
  if (year < 1000) year += 1900;
  entry.year = year;
  pos = skipRun(line, end, ' ');

  end = line.find(':', pos);
  if (end == npos) return false;
  int hour = leadingValue(line.substr(pos, end - pos));
  pos = skipRun(line, end, ':');

  // The AM/PM mark must belong to the time ("09:09PM", "09:09 PM",
  // "09:09:33PM"); an "A" or "P" further on is part of a name of a 24-hour
  // listing, which is not understood.
  std::size_t mark = pos;
  while (mark < n && (isDigit(line[mark]) || line[mark] == ':' || line[mark] == '.')) ++mark;
  const std::string_view minuteText = line.substr(pos, mark - pos);
  mark = skipRun(line, mark, ' ');
  if (mark >= n || (line[mark] != 'A' && line[mark] != 'P')) return false;
  entry.minute = leadingValue(minuteText);
  if (hour == 12) hour = 0;
  if (line[mark] == 'P') hour += 12;
  entry.hour = hour;
  pos = mark + 1;
  if (pos < n && line[pos] == 'M') ++pos;
  pos = skipRun(line, pos, ' ');
  if (pos >= n) return false;

  if (line[pos] == '<') {
    entry.mayEnter = true;
    pos = skipToken(line, pos);
  } else {
    const std::size_t start = pos;
    pos = skipToken(line, pos);
    entry.size = wholeTokenSize(line.substr(start, pos - start));
    entry.mayRetrieve = true;
  }
  pos = skipRun(line, pos, ' ');
  if (pos >= n) return false;
  entry.name.assign(line.substr(pos));
  return true;
}

}  // namespace velkaro
