#pragma once
// A fault as the report describes it: the exception code with its
// parameters and the machine registers at the faulting instruction.
#include <cstdint>

#include "diag/memory_map.h"

namespace velkaro::crash {

// The registers of an x86-64 thread. On other machines the program counter,
// stack pointer and frame pointer land in rip, rsp and rbp.
struct MachineRegisters {
  uint64_t rdi = 0, rsi = 0, rax = 0, rbx = 0, rcx = 0, rdx = 0;
  uint64_t rip = 0, rbp = 0, rsp = 0, rflags = 0;
  uint64_t r8 = 0, r9 = 0, r10 = 0, r11 = 0, r12 = 0, r13 = 0, r14 = 0, r15 = 0;
  uint32_t cs = 0, ss = 0;
};

struct FaultInfo {
  uint32_t code = 0;
  // For an access violation: [0] is 1 for a write and 0 for a read, [1] the
  // address; present only when the machine says which it was.
  int parameterCount = 0;
  uint64_t parameters[2] = {};
  MachineRegisters regs;
};

// True when a fault at `faultAddress` hit the guard area below the stack that
// `stackPointer` belongs to: the address is not accessible memory and the
// nearest writable region above it, within the guard reach, is that stack.
bool isStackOverflow(uintptr_t faultAddress, uintptr_t stackPointer, const MemoryMap& map);

// The exception code for a signal and its si_code. `cppException` marks the
// abort that follows an uncaught C++ exception.
uint32_t exceptionCodeFor(int signal, int signalCode, bool cppException, bool stackOverflow);

// Fills `out` from a signal handler's arguments (`context` is its ucontext_t*).
// Signal-safe.
void describeFault(int signal, const void* siginfo, const void* context, bool cppException,
                   const MemoryMap& map, FaultInfo* out);

}  // namespace velkaro::crash
