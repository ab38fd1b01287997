#pragma once
// Reading memory that may not be there (a stack, code bytes, an image
// header) without faulting, from inside a signal handler.
#include <cstddef>
#include <cstdint>

namespace velkaro::crash {

// Picks the method once, outside any handler: process_vm_readv on the own
// process where the system allows it, otherwise writing the memory into a
// private pipe (write() fails with EFAULT instead of faulting). Idempotent.
void initSafeMemory();

// Copies up to `length` bytes from `address` and returns how many could be
// read: the read stops at the first page that is not readable. Never
// faults, allocates or takes a lock.
size_t readMemory(uintptr_t address, void* out, size_t length);

// The page size, as found by initSafeMemory().
size_t pageSize();

// Reads a whole value; false when any byte of it is unreadable.
template <typename T>
bool readValue(uintptr_t address, T* out) {
  return readMemory(address, out, sizeof(T)) == sizeof(T);
}

}  // namespace velkaro::crash
