#pragma once
// The crash report's output buffer: UTF-16 text written to a file descriptor
// as little-endian bytes. It owns all its storage and calls nothing but
// write(), so a signal handler may use it.
#include <cstddef>
#include <cstdint>

namespace velkaro::crash {

class ReportText {
 public:
  static constexpr size_t kCapacity = 8192;  // UTF-16 units
  static constexpr size_t kFlushAt = 7168;   // a line starts with a flush past this

  // Starts over on a new descriptor (-1 collects nothing).
  void reset(int fd);
  // Writes the byte-order mark FF FE straight to the descriptor.
  void byteOrderMark();
  // Call before formatting each line: writes out the buffer when it holds
  // more than kFlushAt units, so lines are seldom split between writes.
  void beginLine();

  // UTF-8 in, UTF-16 out; a malformed sequence becomes U+FFFD.
  ReportText& text(const char* utf8);
  ReportText& text(const char* utf8, size_t length);
  ReportText& ch(char c);
  // Hexadecimal with at least `width` digits, zero padded.
  ReportText& hex(uint64_t value, int width, bool upper = false);
  ReportText& dec(int64_t value);
  // Non-negative decimal with at least `width` digits, zero padded ("%02d").
  ReportText& decZero(int64_t value, int width);
  // Decimal left-aligned in a field of `width` characters ("%-10d").
  ReportText& decLeft(int64_t value, int width);
  ReportText& spaces(int count);
  ReportText& crlf() { return text("\r\n"); }

  // Writes what the buffer holds. False once any write has failed.
  bool flush();
  bool failed() const { return failed_; }
  size_t pending() const { return size_; }

 private:
  void put(char16_t unit);
  bool writeAll(const unsigned char* data, size_t length);

  int fd_ = -1;
  size_t size_ = 0;
  bool failed_ = false;
  char16_t units_[kCapacity] = {};
  unsigned char bytes_[kCapacity * 2] = {};
};

// Calendar fields of a count of seconds since 1970-01-01 (proleptic
// Gregorian, no time zone applied). Pure arithmetic, safe in a signal handler.
struct CivilTime {
  int64_t year;
  int month;  // 1..12
  int day;    // 1..31
  int hour;
  int minute;
  int second;
};
CivilTime civilTime(int64_t seconds);

// Appends "M/D/YYYY HH:MM:SS" for already zone-adjusted seconds. The seconds
// are rounded down to an even number, the resolution of the report's times.
void appendReportTime(ReportText& out, int64_t localSeconds);

}  // namespace velkaro::crash
