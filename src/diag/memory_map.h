#pragma once
// The process's mappings as the kernel lists them in /proc/self/maps, read
// into fixed storage so that a signal handler can look addresses up.
#include <cstddef>
#include <cstdint>

namespace velkaro::crash {

struct MapRegion {
  enum : uint8_t { kRead = 1, kWrite = 2, kExec = 4, kShared = 8 };
  uintptr_t start = 0;
  uintptr_t end = 0;  // one past the last byte
  uint64_t offset = 0;
  uint8_t perms = 0;
  const char* path = nullptr;  // into the parsed text; "" for anonymous memory

  bool contains(uintptr_t address) const { return address >= start && address < end; }
  bool readable() const { return (perms & kRead) != 0; }
  bool writable() const { return (perms & kWrite) != 0; }
};

class MemoryMap {
 public:
  static constexpr size_t kMaxRegions = 16384;

  // Parses maps text in place (line ends become NULs; paths point into it).
  // Malformed lines are skipped. Returns the number of regions.
  size_t parse(char* text, size_t length);
  // Reads /proc/self/maps into `buffer` and parses it. Signal-safe. False when
  // the file cannot be read.
  bool load(char* buffer, size_t capacity);

  size_t size() const { return count_; }
  const MapRegion& operator[](size_t i) const { return regions_[i]; }
  // The region holding the address, or null.
  const MapRegion* find(uintptr_t address) const;
  // The lowest region that starts above the address, or null.
  const MapRegion* firstAbove(uintptr_t address) const;
  // True when every byte of [address, address + length) lies in regions with
  // all of the given permission bits.
  bool allows(uintptr_t address, size_t length, uint8_t perms) const;
  // Bytes covered by the regions below `limit`.
  uint64_t mappedBytes(uint64_t limit) const;

 private:
  size_t count_ = 0;
  MapRegion regions_[kMaxRegions];
};

}  // namespace velkaro::crash
