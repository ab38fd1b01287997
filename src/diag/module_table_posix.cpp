/*
 * Builds a table of the ELF images in the process from a memory map. Each readable region mapped
 * from file offset 0 is probed for an ELF header through the fault-free reads. An accepted image
 * records its page-rounded span and its loadable segments, moved to their run-time addresses.
 * collect() must run before locate(), which searches the filled slots in table order. Every read
 * goes through readValue, so an unreadable region is skipped rather than faulting.
 */
#include "diag/module_table.h"

#include <elf.h>
#include <link.h>
#include "diag/safe_memory.h"

namespace velkaro::crash {

namespace {

bool isImageCandidate(const MapRegion& region) {
  // Only the mapping at file offset 0 starts with the ELF header, so later mappings of the same
  // file are never probed.
  if (region.offset != 0 || !region.readable()) return false;
  // Files, and the kernel's own image mapped into every process.
  return region.path[0] == '/' ||
         (region.path[0] == '[' && region.path[1] == 'v' && region.path[2] == 'd' &&
          region.path[3] == 's' && region.path[4] == 'o' && region.path[5] == ']');
}

// Reads the ELF and program headers at `base` into `out`; false when they are
// not a loadable image of this machine's class or cannot be read.
bool inspectImage(uintptr_t base, ModuleInfo* out) {
  ElfW(Ehdr) header;
  if (!readValue(base, &header)) return false;
  const unsigned char* id = header.e_ident;
  if (id[EI_MAG0] != ELFMAG0 || id[EI_MAG1] != ELFMAG1 || id[EI_MAG2] != ELFMAG2 ||
      id[EI_MAG3] != ELFMAG3) {
    return false;
  }
  const unsigned char nativeClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
  // Capping the program-header count caps the number of reads a damaged header can cause.
  if (id[EI_CLASS] != nativeClass || header.e_phentsize != sizeof(ElfW(Phdr)) ||
      header.e_phnum == 0 || header.e_phnum > 256) {
    return false;
  }
  uintptr_t lowest = UINTPTR_MAX, highest = 0;
  bool haveLoad = false;
  uintptr_t starts[ModuleInfo::kMaxSegments];
  uintptr_t ends[ModuleInfo::kMaxSegments];
  int segments = 0;
  for (unsigned i = 0; i < header.e_phnum; ++i) {
    ElfW(Phdr) ph;
    if (!readValue(base + header.e_phoff + i * sizeof(ElfW(Phdr)), &ph)) return false;
    if (ph.p_type != PT_LOAD) continue;
    haveLoad = true;
    if (ph.p_vaddr < lowest) lowest = ph.p_vaddr;
    if (ph.p_vaddr + ph.p_memsz > highest) highest = ph.p_vaddr + ph.p_memsz;
    // Segments past the twelfth still widen the span but get no entry of their own, so locate()
    // reports section 0 for addresses in them.
    if (segments < ModuleInfo::kMaxSegments) {
      starts[segments] = ph.p_vaddr;
      ends[segments] = ph.p_vaddr + ph.p_memsz;
      ++segments;
    }
  }
  if (!haveLoad) return false;
  const uintptr_t page = pageSize();
  // Rounds outward to whole pages: with a 4096-byte page, a lowest address 0x1234 becomes 0x1000
  // and a highest 0x5678 becomes 0x6000, a size of 0x5000.
  lowest &= ~(page - 1);
  highest = (highest + page - 1) & ~(page - 1);
  // The header sits at the start of the lowest segment; the difference is the load bias.
  const uintptr_t bias = base - lowest;
  out->base = base;
  out->size = highest - lowest;
  out->segmentCount = segments;
  for (int i = 0; i < segments; ++i) {
    // Example: with the header at 0x7f0000000000 and the lowest segment at 0, a segment at
    // 0x2000..0x2800 lands at 0x7f0000002000..0x7f0000002800.
    out->segmentStart[i] = starts[i] + bias;
    out->segmentEnd[i] = ends[i] + bias;
  }
  return true;
}

}  // namespace

size_t ModuleTable::collect(const MemoryMap& map) {
  count_ = 0;
  uintptr_t lastBase = 0;
  for (size_t i = 0; i < map.size() && count_ < kMaxModules; ++i) {
    const MapRegion& region = map[i];
    // Accepted bases must rise strictly, so a region at or below the previous accepted base is not
    // probed.
    if (!isImageCandidate(region) || (count_ > 0 && region.start <= lastBase)) continue;
    ModuleInfo& module = modules_[count_];
    // A slot whose probe failed is reused for the next candidate; clearing it drops whatever an
    // earlier attempt left, including the path.
    module = ModuleInfo();
    if (!inspectImage(region.start, &module)) continue;
    module.path = region.path;
    lastBase = region.start;
    ++count_;
  }
  return count_;
}

CodeLocation ModuleTable::locate(uintptr_t address) const {
  CodeLocation where;
  for (size_t i = 0; i < count_; ++i) {
    const ModuleInfo& module = modules_[i];
    // The unsigned difference tests base <= address < base + size without ever computing base +
    // size.
    if (address < module.base || address - module.base >= module.size) continue;
    where.module = &module;
    for (int s = 0; s < module.segmentCount; ++s) {
      if (address >= module.segmentStart[s] && address < module.segmentEnd[s]) {
        where.section = s + 1;
        where.offset = address - module.segmentStart[s];
        break;
      }
    }
    break;
  }
  return where;
}

// "/usr/lib/x.so" gives "x.so"; a path with no '/' comes back unchanged.
const char* fileNameOf(const char* path) {
  const char* name = path;
  for (const char* p = path; *p != '\0'; ++p) {
    if (*p == '/') name = p + 1;
  }
  return name;
}

}  // namespace velkaro::crash
