/*
 * Formats crash-report text into a fixed UTF-16 buffer and writes it as little-endian bytes. Every
 * formatter funnels units through put(), which flushes when the buffer is full. flush() packs the
 * units into bytes_ and hands them to writeAll(). reset() must come first to set the descriptor,
 * and byteOrderMark() writes at once, bypassing the buffer, so it belongs before any text. A
 * failed write sets failed_ until the next reset(); civilTime and appendReportTime build the date
 * stamp with integer arithmetic only.
 */
#include "diag/report_text.h"

#include <errno.h>
#include <unistd.h>

namespace velkaro::crash {

void ReportText::reset(int fd) {
  fd_ = fd;
  size_ = 0;
  failed_ = false;
}

void ReportText::byteOrderMark() {
  const unsigned char bom[2] = {0xFF, 0xFE};
  if (!writeAll(bom, sizeof bom)) failed_ = true;
}

void ReportText::beginLine() {
  // Strictly more than kFlushAt: at 7168 pending units nothing is written, which still leaves 1024
  // units of room before put() must split a line.
  if (size_ > kFlushAt) flush();
}

void ReportText::put(char16_t unit) {
  // Flushing only when full lets a surrogate pair straddle two writes; the bytes in the file stay
  // continuous.
  if (size_ == kCapacity) flush();
  units_[size_++] = unit;
}

ReportText& ReportText::text(const char* utf8) {
  size_t length = 0;
  while (utf8[length] != '\0') ++length;
  return text(utf8, length);
}

ReportText& ReportText::text(const char* utf8, size_t length) {
  const auto* p = reinterpret_cast<const unsigned char*>(utf8);
  size_t i = 0;
  while (i < length) {
    uint32_t c = p[i];
    if (c < 0x80) {
      put(static_cast<char16_t>(c));
      ++i;
      continue;
    }
    int extra;
    uint32_t minimum;
    // A lead of 110xxxxx starts a 2-byte sequence, 1110xxxx a 3-byte one and 11110xxx a 4-byte
    // one. `minimum` rejects overlong forms: C0 80 decodes to 0 and becomes U+FFFD.
    if ((c & 0xE0) == 0xC0) {
      extra = 1, c &= 0x1F, minimum = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2, c &= 0x0F, minimum = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3, c &= 0x07, minimum = 0x10000;
    } else {
      // A stray continuation byte or a byte F8..FF yields one U+FFFD, and decoding resumes at the
      // next byte.
      put(0xFFFD);
      ++i;
      continue;
    }
    size_t used = 1;
    // Only continuation bytes are consumed, so a truncated sequence costs one U+FFFD and the byte
    // that broke it is decoded afresh. Example: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    while (used <= static_cast<size_t>(extra) && i + used < length &&
           (p[i + used] & 0xC0) == 0x80) {
      c = (c << 6) | (p[i + used] & 0x3F);
      ++used;
    }
    i += used;
    if (used != static_cast<size_t>(extra) + 1 || c < minimum || c > 0x10FFFF ||
        (c >= 0xD800 && c <= 0xDFFF)) {
      put(0xFFFD);
    } else if (c >= 0x10000) {
      // Example: U+1F600 minus 0x10000 is 0xF600, giving 0xD800 + 0x3D = 0xD83D, then 0xDC00 +
      // 0x200 = 0xDE00.
      c -= 0x10000;
      put(static_cast<char16_t>(0xD800 + (c >> 10)));
      put(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      put(static_cast<char16_t>(c));
    }
  }
  return *this;
}

ReportText& ReportText::ch(char c) {
  put(static_cast<unsigned char>(c));
  return *this;
}

ReportText& ReportText::hex(uint64_t value, int width, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  char reversed[16];
  int count = 0;
  do {
    reversed[count++] = digits[value & 0xF];
    value >>= 4;
  } while (value != 0);
  // The width is a minimum and never cuts digits: hex(0x2A, 4) gives "002a". A value of 0 still
  // yields one digit through the do-while.
  for (int i = count; i < width; ++i) put(u'0');
  while (count > 0) put(static_cast<char16_t>(reversed[--count]));
  return *this;
}

namespace {

// Decimal digits of value into out (no terminator); returns the count.
int formatDecimal(int64_t value, char* out) {
  // Negating in unsigned arithmetic keeps INT64_MIN in range: its magnitude 9223372036854775808
  // fits uint64_t. Twenty digits cover any uint64_t, and callers need 21 bytes with the sign.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  char reversed[20];
  int count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  int length = 0;
  if (value < 0) out[length++] = '-';
  while (count > 0) out[length++] = reversed[--count];
  return length;
}

}  // namespace

ReportText& ReportText::dec(int64_t value) {
  char digits[21];
  int length = formatDecimal(value, digits);
  return text(digits, static_cast<size_t>(length));
}

ReportText& ReportText::decZero(int64_t value, int width) {
  char digits[21];
  int length = formatDecimal(value, digits);
  for (int i = length; i < width; ++i) put(u'0');
  return text(digits, static_cast<size_t>(length));
}

ReportText& ReportText::decLeft(int64_t value, int width) {
  char digits[21];
  int length = formatDecimal(value, digits);
  text(digits, static_cast<size_t>(length));
  // A negative remaining width writes no spaces, so decLeft(123456, 4) prints all six digits.
  return spaces(width - length);
}

ReportText& ReportText::spaces(int count) {
  for (int i = 0; i < count; ++i) put(u' ');
  return *this;
}

bool ReportText::flush() {
  // With nothing pending, an earlier failure is still reported.
  if (size_ == 0) return !failed_;
  for (size_t i = 0; i < size_; ++i) {
    // Low byte first, matching the FF FE mark: 'A' (0x0041) becomes 41 00.
    bytes_[2 * i] = static_cast<unsigned char>(units_[i] & 0xFF);
    bytes_[2 * i + 1] = static_cast<unsigned char>(units_[i] >> 8);
  }
  if (!writeAll(bytes_, size_ * 2)) failed_ = true;
  // The buffer empties even after a failed write, so the dropped units are not retried and later
  // text still goes out.
  size_ = 0;
  return !failed_;
}

bool ReportText::writeAll(const unsigned char* data, size_t length) {
  // With no descriptor every write fails, so the first flush of any text marks the report failed.
  if (fd_ < 0) return false;
  while (length > 0) {
    ssize_t written = ::write(fd_, data, length);
    if (written < 0) {
      // An interrupted write is retried; a partial write advances and writes the rest.
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    length -= static_cast<size_t>(written);
  }
  return true;
}

CivilTime civilTime(int64_t seconds) {
  // Days and second-of-day are split with a non-negative remainder: -1 gives day -1 and second
  // 86399.
  int64_t days = seconds / 86400;
  int64_t secondOfDay = seconds % 86400;
  if (secondOfDay < 0) {
    secondOfDay += 86400;
    --days;
  }
  // Days since 1970 to a Gregorian date, counting from 0000-03-01 so that the
  // leap day falls at the end of each year.
  const int64_t z = days + 719468;
  // 146097 days make a 400-year era, and subtracting 146096 makes the division round down for
  // negative z. Example: seconds 0 gives z 719468, era 4, dayOfEra 135080, yearOfEra 369,
  // dayOfYear 306 and monthIndex 10. That is day 1, month 1, year 369 + 1600 + 1 = 1970.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t dayOfEra = z - era * 146097;
  const int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
  CivilTime t;
  t.day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
  t.month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
  t.year = yearOfEra + era * 400 + (t.month <= 2 ? 1 : 0);
  t.hour = static_cast<int>(secondOfDay / 3600);
  t.minute = static_cast<int>(secondOfDay / 60 % 60);
  t.second = static_cast<int>(secondOfDay % 60);
  return t;
}

void appendReportTime(ReportText& out, int64_t localSeconds) {
  const CivilTime t = civilTime(localSeconds);
  out.dec(t.month).ch('/').dec(t.day).ch('/').dec(t.year).ch(' ');
  // Clearing the lowest bit turns second 37 into 36; month and day are unpadded, the time fields
  // two digits.
  out.decZero(t.hour, 2).ch(':').decZero(t.minute, 2).ch(':').decZero(t.second & ~1, 2);
}

}  // namespace velkaro::crash
