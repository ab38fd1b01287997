#pragma once
// What the crash report says about the program and the machine. Most of it
// is fixed for the life of the process and is gathered once at installation,
// where calling anything is allowed; the memory figures are read at the crash.
#include <cstddef>
#include <cstdint>

namespace velkaro::crash {

struct SystemInfo {
  static constexpr size_t kPathMax = 4096;
  char folder[kPathMax] = {};      // absolute program folder, no trailing '/'
  char reportPath[kPathMax] = {};  // folder + "/errorlog.txt"
  char exePath[kPathMax] = {};     // "Unknown" when it cannot be found
  char programName[256] = {};      // file name of exePath up to its last '.'
  char userName[256] = {};         // "Unknown" when it cannot be found
  char osName[256] = {};
  unsigned osMajor = 0, osMinor = 0, osBuild = 0;
  int processors = 0;
  int processorType = 0;
  int64_t utcOffset = 0;           // seconds east of UTC when installed
  uint64_t addressSpaceBytes = 0;  // size of the user address space
};

// Fills `out`. False when the folder does not fit. Not for signal handlers.
bool collectSystemInfo(const char* programFolder, SystemInfo* out);

struct MemoryStatus {
  int loadPercent = 0;
  uint64_t physicalTotal = 0, physicalFree = 0;
  uint64_t swapTotal = 0, swapFree = 0;
};

// Reads /proc/meminfo. Signal-safe. False when it cannot be read.
bool readMemoryStatus(MemoryStatus* out);

// Copies a C string into a fixed buffer, cutting it to fit. Returns false
// when it had to cut.
bool copyText(char* out, size_t capacity, const char* text);

}  // namespace velkaro::crash
