/*
 * Holds the process's mappings, parsed from /proc/self/maps without allocating, and answers
 * address lookups. load reads the file into the caller's buffer and parse splits it into lines. A
 * line is kept only if it starts at or above the previous region's end, so the array stays sorted
 * and free of overlaps. find and firstAbove depend on that order for their binary searches, and
 * allows and mappedBytes walk it in order. Region paths point into the buffer, which must outlive
 * their use.
 */
#include "diag/memory_map.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

namespace velkaro::crash {

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads hex digits at *p; false when there are none.
bool parseHex(const char*& p, const char* end, uint64_t* value) {
  uint64_t v = 0;
  const char* start = p;
  int digit;
  while (p < end && (digit = hexDigit(*p)) >= 0) {
    v = (v << 4) | static_cast<uint64_t>(digit);
    ++p;
  }
  *value = v;
  return p != start;
}

bool expect(const char*& p, const char* end, char c) {
  if (p >= end || *p != c) return false;
  ++p;
  return true;
}

void skipField(const char*& p, const char* end) {
  while (p < end && *p != ' ') ++p;
}

void skipSpaces(const char*& p, const char* end) {
  while (p < end && *p == ' ') ++p;
}

// One line: "start-end perms offset dev inode   path".
bool parseLine(char* line, char* end, MapRegion* out) {
  // Example: "00400000-00452000 r-xp 00000000 08:02 173521   /usr/bin/x" gives start 0x400000, end
  // 0x452000, read and exec, offset 0, path "/usr/bin/x". An empty or reversed range, or fewer
  // than four permission characters, rejects the line.
  const char* p = line;
  uint64_t start, finish, offset;
  if (!parseHex(p, end, &start) || !expect(p, end, '-') || !parseHex(p, end, &finish) ||
      !expect(p, end, ' ') || end - p < 4 || finish <= start) {
    return false;
  }
  uint8_t perms = 0;
  if (p[0] == 'r') perms |= MapRegion::kRead;
  if (p[1] == 'w') perms |= MapRegion::kWrite;
  if (p[2] == 'x') perms |= MapRegion::kExec;
  if (p[3] == 's') perms |= MapRegion::kShared;
  p += 4;
  if (!expect(p, end, ' ') || !parseHex(p, end, &offset) || !expect(p, end, ' ')) return false;
  skipField(p, end);  // device
  skipSpaces(p, end);
  skipField(p, end);  // inode
  skipSpaces(p, end);
  out->start = static_cast<uintptr_t>(start);
  out->end = static_cast<uintptr_t>(finish);
  out->offset = offset;
  out->perms = perms;
  *end = '\0';
  // The newline at end was overwritten with a NUL just above, so the path is a C string, and it is
  // empty when the line has no path.
  out->path = p;
  return true;
}

}  // namespace

size_t MemoryMap::parse(char* text, size_t length) {
  count_ = 0;
  char* p = text;
  char* const limit = text + length;
  while (p < limit && count_ < kMaxRegions) {
    char* lineEnd = p;
    while (lineEnd < limit && *lineEnd != '\n') ++lineEnd;
    if (lineEnd == limit) break;  // a cut-off last line is not trusted
    MapRegion region;
    if (parseLine(p, lineEnd, &region)) {
      // The kernel lists regions in address order; anything else is dropped so lookups stay sound.
      if (count_ == 0 || region.start >= regions_[count_ - 1].end) regions_[count_++] = region;
    }
    p = lineEnd + 1;
  }
  return count_;
}

// Reads until end of file, an error or a full buffer; a file larger than the buffer loses its
// cut-off last line in parse. Also false when no line parses.
bool MemoryMap::load(char* buffer, size_t capacity) {
  count_ = 0;
  int fd;
  do {
    fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  size_t length = 0;
  while (length < capacity) {
    ssize_t got = ::read(fd, buffer + length, capacity - length);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    length += static_cast<size_t>(got);
  }
  ::close(fd);
  parse(buffer, length);
  return count_ > 0;
}

// Finds the first region ending above the address, then checks that it holds the address. With
// [0x1000,0x2000) and [0x3000,0x4000), 0x2800 lands on the second, which does not contain it, so
// null.
const MapRegion* MemoryMap::find(uintptr_t address) const {
  size_t low = 0, high = count_;
  while (low < high) {
    size_t mid = low + (high - low) / 2;
    if (regions_[mid].end <= address) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return low < count_ && regions_[low].contains(address) ? &regions_[low] : nullptr;
}

// For 0x2800 in that example, this gives the region at 0x3000.
const MapRegion* MemoryMap::firstAbove(uintptr_t address) const {
  size_t low = 0, high = count_;
  while (low < high) {
    size_t mid = low + (high - low) / 2;
    if (regions_[mid].start <= address) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return low < count_ ? &regions_[low] : nullptr;
}

// Walks region to region from the address; a gap or a missing bit fails, and a range that wraps
// past the top of memory is refused.
bool MemoryMap::allows(uintptr_t address, size_t length, uint8_t perms) const {
  if (length == 0) return true;
  const uintptr_t last = address + length - 1;
  if (last < address) return false;
  uintptr_t at = address;
  while (true) {
    const MapRegion* region = find(at);
    if (region == nullptr || (region->perms & perms) != perms) return false;
    if (last < region->end) return true;
    at = region->end;
  }
}

uint64_t MemoryMap::mappedBytes(uint64_t limit) const {
  uint64_t total = 0;
  // Sorted order lets the loop stop at the first region starting at or above the limit; a region
  // that crosses the limit is clipped.
  for (size_t i = 0; i < count_ && regions_[i].start < limit; ++i) {
    const uint64_t end = regions_[i].end < limit ? regions_[i].end : limit;
    total += end - regions_[i].start;
  }
  return total;
}

}  // namespace velkaro::crash
