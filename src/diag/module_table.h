#pragma once
// The ELF images loaded in the process, found from the memory map and their
// in-memory headers, with their loadable segments (the report's "sections").
#include <cstddef>
#include <cstdint>

#include "diag/memory_map.h"

namespace velkaro::crash {

struct ModuleInfo {
  static constexpr int kMaxSegments = 12;
  uintptr_t base = 0;          // where the ELF header is mapped
  uintptr_t size = 0;          // span of the loadable segments, whole pages
  const char* path = nullptr;  // set for every collected module
  int segmentCount = 0;
  uintptr_t segmentStart[kMaxSegments] = {};
  uintptr_t segmentEnd[kMaxSegments] = {};
};

// Where an address lies: its module (null when none), the 1-based number of
// the segment holding it and the offset into that segment (0 and 0 when no
// segment holds it).
struct CodeLocation {
  const ModuleInfo* module = nullptr;
  int section = 0;
  uintptr_t offset = 0;
};

class ModuleTable {
 public:
  static constexpr size_t kMaxModules = 1024;

  // Walks the map for readable regions at file offset 0 that hold an ELF
  // header of this machine's class; an image whose headers cannot be read is
  // left out. Signal-safe.
  size_t collect(const MemoryMap& map);

  size_t size() const { return count_; }
  const ModuleInfo& operator[](size_t i) const { return modules_[i]; }
  CodeLocation locate(uintptr_t address) const;

 private:
  size_t count_ = 0;
  ModuleInfo modules_[kMaxModules];
};

// The part of a path after the last '/'.
const char* fileNameOf(const char* path);

}  // namespace velkaro::crash
