/*
 * Turns a caught signal into the FaultInfo that the crash report prints. describeFault is the
 * entry point: it copies registers out of the ucontext first, because the stack-overflow test
 * needs the saved stack pointer. It then checks a SIGSEGV address against the memory map, picks
 * the exception code from the signal and si_code, and for an access violation adds the read/write
 * flag and the fault address when the machine context can show them. Only the x86-64 branch fills
 * every register and reports the access kind; the other branches set fewer registers or none.
 */
#include "diag/crash_fault.h"

#include <signal.h>
#include <ucontext.h>

#include "diag/crash_exception.h"

namespace velkaro::crash {

namespace {

// Below a thread stack lies its guard (one or more pages for threads, a gap
// of 256 pages for the main stack); a frame that overshoots may land a
// little further still.
constexpr uintptr_t kGuardReach = (1u << 20) + (64u << 10);

#if defined(__x86_64__)
#ifndef UC_SIGCONTEXT_SS
#define UC_SIGCONTEXT_SS 0x2
#endif
// Trap number of a page fault; accessKind reports nothing for any other trap.
constexpr long long kPageFaultTrap = 14;
constexpr long long kWriteAccessBit = 0x2;

void readRegisters(const ucontext_t* uc, MachineRegisters* r) {
  const greg_t* g = uc->uc_mcontext.gregs;
  r->rdi = static_cast<uint64_t>(g[REG_RDI]);
  r->rsi = static_cast<uint64_t>(g[REG_RSI]);
  r->rax = static_cast<uint64_t>(g[REG_RAX]);
  r->rbx = static_cast<uint64_t>(g[REG_RBX]);
  r->rcx = static_cast<uint64_t>(g[REG_RCX]);
  r->rdx = static_cast<uint64_t>(g[REG_RDX]);
  r->rip = static_cast<uint64_t>(g[REG_RIP]);
  r->rbp = static_cast<uint64_t>(g[REG_RBP]);
  r->rsp = static_cast<uint64_t>(g[REG_RSP]);
  r->rflags = static_cast<uint64_t>(g[REG_EFL]);
  r->r8 = static_cast<uint64_t>(g[REG_R8]);
  r->r9 = static_cast<uint64_t>(g[REG_R9]);
  r->r10 = static_cast<uint64_t>(g[REG_R10]);
  r->r11 = static_cast<uint64_t>(g[REG_R11]);
  r->r12 = static_cast<uint64_t>(g[REG_R12]);
  r->r13 = static_cast<uint64_t>(g[REG_R13]);
  r->r14 = static_cast<uint64_t>(g[REG_R14]);
  r->r15 = static_cast<uint64_t>(g[REG_R15]);
  // cs, gs, fs and (when the kernel saved it) ss share one slot, 16 bits each.
  const uint64_t selectors = static_cast<uint64_t>(g[REG_CSGSFS]);
  // cs is the lowest 16 bits of the shared slot.
  r->cs = static_cast<uint32_t>(selectors & 0xFFFF);
  // Without the kernel's flag, the top 16 bits are not a saved ss, so the handler reads its own SS
  // register instead.
  if (uc->uc_flags & UC_SIGCONTEXT_SS) {
    r->ss = static_cast<uint32_t>((selectors >> 48) & 0xFFFF);
  } else {
    unsigned short ss;
    __asm__("mov %%ss, %0" : "=r"(ss));
    r->ss = ss;
  }
}

// A page fault says whether it was a write in its error code.
bool accessKind(const ucontext_t* uc, bool* write) {
  const greg_t* g = uc->uc_mcontext.gregs;
  // Only a page fault's error code carries the write bit; for other traps *write is left untouched
  // and false comes back.
  if (g[REG_TRAPNO] != kPageFaultTrap) return false;
  *write = (g[REG_ERR] & kWriteAccessBit) != 0;
  return true;
}
#elif defined(__aarch64__)
void readRegisters(const ucontext_t* uc, MachineRegisters* r) {
  const auto& m = uc->uc_mcontext;
  r->rip = m.pc;
  r->rsp = m.sp;
  r->rbp = m.regs[29];
  r->rflags = m.pstate;
  r->rdi = m.regs[0];
  r->rsi = m.regs[1];
  r->rax = m.regs[2];
  r->rbx = m.regs[3];
  r->rcx = m.regs[4];
  r->rdx = m.regs[5];
}
// With no access kind on this machine, describeFault never adds the address parameters.
bool accessKind(const ucontext_t*, bool*) {
  return false;
}
#else
void readRegisters(const ucontext_t*, MachineRegisters*) {}
bool accessKind(const ucontext_t*, bool*) {
  return false;
}
#endif

}  // namespace

// A fault counts as an overflow when it hits unmapped memory or a guard mapped without read and
// write. The next region up must be writable and start at most kGuardReach (1048576 + 65536 =
// 1114112 bytes) above the fault. The stack pointer must also lie below that region's end and no
// more than kGuardReach under its start. Example: stack [0x200000, 0x300000), fault 0x1FF000, rsp
// 0x1FF800: the gap is 0x1000, so true. A fault at 0x0E0000 is 0x120000 below, over the reach, so
// false.
bool isStackOverflow(uintptr_t faultAddress, uintptr_t stackPointer, const MemoryMap& map) {
  const MapRegion* at = map.find(faultAddress);
  if (at != nullptr && (at->perms & (MapRegion::kRead | MapRegion::kWrite)) != 0) return false;
  const MapRegion* stack = map.firstAbove(faultAddress);
  if (stack == nullptr || !stack->writable() || stack->start - faultAddress > kGuardReach) {
    return false;
  }
  // The stack pointer is inside that stack, or has just run off its bottom.
  return stackPointer < stack->end && stackPointer + kGuardReach >= stack->start;
}

// cppException matters only for SIGABRT and stackOverflow only for SIGSEGV; a signal not listed
// gives 0. Any SIGFPE code not named below becomes the invalid-operation code.
uint32_t exceptionCodeFor(int signal, int signalCode, bool cppException, bool stackOverflow) {
  switch (signal) {
    case SIGSEGV: return stackOverflow ? kStackOverflow : kAccessViolation;
    case SIGBUS: return signalCode == BUS_ADRALN ? kDatatypeMisalignment : kInPageError;
    case SIGILL:
      return signalCode == ILL_PRVOPC || signalCode == ILL_PRVREG ? kPrivilegedInstruction
                                                                  : kIllegalInstruction;
    case SIGFPE:
      switch (signalCode) {
        case FPE_INTDIV: return kIntegerDivideByZero;
        case FPE_INTOVF: return kIntegerOverflow;
        case FPE_FLTDIV: return kFloatDivideByZero;
        case FPE_FLTOVF: return kFloatOverflow;
        case FPE_FLTUND: return kFloatUnderflow;
        case FPE_FLTRES: return kFloatInexactResult;
        case FPE_FLTSUB: return kArrayBoundsExceeded;
        default: return kFloatInvalidOperation;
      }
    case SIGTRAP: return kBreakpoint;
    case SIGABRT: return cppException ? kCppException : kFatalAppExit;
    default: return 0;
  }
}

void describeFault(int signal, const void* siginfo, const void* context, bool cppException,
                   const MemoryMap& map, FaultInfo* out) {
  const auto* info = static_cast<const siginfo_t*>(siginfo);
  const auto* uc = static_cast<const ucontext_t*>(context);
  *out = FaultInfo();
  // With no context, the registers, and so the rsp used by the overflow test, stay as FaultInfo()
  // set them.
  if (uc != nullptr) readRegisters(uc, &out->regs);
  // Only the kernel's own fault reports carry a fault address; kill() does not.
  const bool kernelFault = info != nullptr && info->si_code > 0;
  const uintptr_t address = kernelFault ? reinterpret_cast<uintptr_t>(info->si_addr) : 0;
  const bool overflow = signal == SIGSEGV && kernelFault &&
                        isStackOverflow(address, static_cast<uintptr_t>(out->regs.rsp), map);
  out->code = exceptionCodeFor(signal, info != nullptr ? info->si_code : 0,
                               signal == SIGABRT && cppException, overflow);
  bool write = false;
  // The parameters are written only for a kernel-raised access violation whose context shows a
  // page fault; otherwise they stay as FaultInfo() left them.
  if (out->code == kAccessViolation && kernelFault && uc != nullptr && accessKind(uc, &write)) {
    out->parameterCount = 2;
    out->parameters[0] = write ? 1 : 0;
    out->parameters[1] = address;
  }
}

}  // namespace velkaro::crash
