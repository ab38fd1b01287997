/*
 * Builds the text crash report and puts it on disk. formatReport calls one writer per section in a
 * fixed order, each appending to a ReportText. writeCrashReport binds the file-scope g_out to a
 * temporary file named from the report path and the process id, then writes a byte order mark and
 * the sections, flushes, syncs and renames the file over the report. Storage for the temporary
 * name, the output and the stack dump is file-scope or static, so two reports must never be
 * written at once.
 */
#include "diag/crash_writer.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "diag/crash_exception.h"
#include "diag/safe_memory.h"

namespace velkaro::crash {

namespace {

constexpr int kAddressDigits = static_cast<int>(sizeof(uintptr_t) * 2);
constexpr int kWordBytes = static_cast<int>(sizeof(uintptr_t));
constexpr int kMaxFrames = 256;
// With 8-byte words, this caps the stack dump at 3072 * 8 = 24576 bytes.
constexpr size_t kMaxStackWords = 3072;
constexpr int kWordsPerLine = 4;
constexpr char kReportName[] = "errorlog.txt";
constexpr char kCreateError[] = "Error creating exception report\r\n";

// Rounds up to whole mebibytes: 0 gives 0, 1 and 1048576 give 1, and 1048577 gives 2.
uint64_t mebibytesUp(uint64_t bytes) {
  return (bytes + (1u << 20) - 1) >> 20;
}

// The module named is the one holding the instruction pointer, or Unknown when locate finds none;
// the code is printed as 8 hex digits.
void writeHeader(const CrashScene& s, ReportText& out) {
  const MachineRegisters& r = s.fault.regs;
  const CodeLocation at = s.modules.locate(r.rip);
  out.beginLine();
  out.text(s.system.programName).text(" caused ").text(exceptionName(s.fault.code));
  out.text(" (0x").hex(s.fault.code, 8).text(") \r\n\r\nin module ");
  out.text(at.module != nullptr ? fileNameOf(at.module->path) : "Unknown");
  out.text(" at ").hex(r.cs, 4).ch(':').hex(r.rip, kAddressDigits).text(".\r\n\r\n");
}

// The module path is printed only for a non-zero section.
void writeCodeLine(const CrashScene& s, ReportText& out, uintptr_t address) {
  const CodeLocation at = s.modules.locate(address);
  out.hex(static_cast<uint64_t>(at.section), 4, true).ch(':');
  out.hex(at.offset, 8, true).ch(' ');
  out.text(at.section != 0 ? at.module->path : "").crlf();
}

// The frame-pointer chain: each frame holds the caller's frame pointer and
// then the return address.
void writeCallStack(const CrashScene& s, ReportText& out) {
  const MachineRegisters& r = s.fault.regs;
  out.beginLine();
  out.text("Fault Address:\r\n").hex(r.rip, kAddressDigits, true).ch(' ');
  writeCodeLine(s, out, r.rip);
  out.text("\r\nCall Stack:\r\n");
  // allows demands every given bit, so a frame in read-only memory ends the walk.
  const uint8_t readWrite = MapRegion::kRead | MapRegion::kWrite;
  uintptr_t pc = r.rip;
  uintptr_t frame = r.rbp;
  // Each pass prints the current pc and frame before following the link, so the frame whose link
  // fails is still listed; at most kMaxFrames lines appear.
  for (int depth = 0; depth < kMaxFrames; ++depth) {
    out.beginLine();
    out.hex(pc, kAddressDigits, true).ch(' ').hex(frame, kAddressDigits, true).ch(' ');
    writeCodeLine(s, out, pc);
    uintptr_t link[2];
    if (!s.map.allows(frame, sizeof link, readWrite) || !readValue(frame, &link)) break;
    const uintptr_t next = link[0];
    // The caller's frame must be word-aligned and strictly higher, since the stack grows down;
    // this also ends any cycle in the chain.
    if (next % kWordBytes != 0 || next <= frame || !s.map.allows(next, sizeof link, readWrite)) {
      break;
    }
    pc = link[1];
    frame = next;
  }
  out.text("\r\n\r\n");
}

void writeSystem(const CrashScene& s, ReportText& out) {
  const SystemInfo& sys = s.system;
  out.beginLine();
  out.text("Error occurred at ");
  // Local time comes from the offset stored in SystemInfo, not one looked up at crash time.
  appendReportTime(out, s.nowSeconds + sys.utcOffset);
  out.text(".\r\n");
  out.beginLine();
  out.text(sys.exePath).text(", run by ").text(sys.userName).text(".\r\n");
  out.beginLine();
  out.text("Operating system:  ").text(sys.osName).text(" (");
  out.dec(sys.osMajor).ch('.').dec(sys.osMinor).ch('.').dec(sys.osBuild).text(").\r\n");
  out.beginLine();
  out.dec(sys.processors).text(" processor(s), type ").dec(sys.processorType).text(".\r\n");

  MemoryStatus memory;
  readMemoryStatus(&memory);
  const uint64_t space = sys.addressSpaceBytes;
  const uint64_t mapped = s.map.mappedBytes(space);
  // Only mappings below the address-space size count, and free space is clamped at zero instead of
  // wrapping.
  const uint64_t spaceFree = mapped < space ? space - mapped : 0;
  out.beginLine();
  out.dec(memory.loadPercent).text("% memory in use.\r\n");
  const struct {
    uint64_t bytes;
    const char* what;
  } lines[] = {
      {memory.physicalTotal, " MBytes physical memory.\r\n"},
      {memory.physicalFree, " MBytes physical memory free.\r\n"},
      {memory.swapTotal, " MBytes paging file.\r\n"},
      {memory.swapFree, " MBytes paging file free.\r\n"},
      {space, " MBytes user address space.\r\n"},
      {spaceFree, " MBytes user address space free.\r\n"},
  };
  for (const auto& line : lines) {
    out.beginLine();
    out.dec(static_cast<int64_t>(mebibytesUp(line.bytes))).text(line.what);
  }
}

void writeAccessDetail(const CrashScene& s, ReportText& out) {
  const FaultInfo& f = s.fault;
  // Both parameters are needed, and describeFault sets them only for a page fault it could
  // classify.
  if (f.code != kAccessViolation || f.parameterCount <= 1) return;
  out.beginLine();
  out.text(f.parameters[0] != 0 ? "Write to" : "Read from").text(" location ");
  out.hex(f.parameters[1], kAddressDigits).text(" caused an access violation.\r\n");
}

void writeRegisterPair(ReportText& out, const char* name, uint64_t value) {
  out.text(name).text("0x").hex(value, kAddressDigits);
}

void writeRegisters(const CrashScene& s, ReportText& out) {
  const MachineRegisters& r = s.fault.regs;
  out.beginLine();
  out.text("\r\nContext:\r\n");
  writeRegisterPair(out, "RDI:    ", r.rdi);
  writeRegisterPair(out, "  RSI: ", r.rsi);
  writeRegisterPair(out, "  RAX:   ", r.rax);
  out.crlf();
  writeRegisterPair(out, "RBX:    ", r.rbx);
  writeRegisterPair(out, "  RCX: ", r.rcx);
  writeRegisterPair(out, "  RDX:   ", r.rdx);
  out.crlf();
  writeRegisterPair(out, "RIP:    ", r.rip);
  writeRegisterPair(out, "  RBP: ", r.rbp);
  out.text("  SegCs: 0x").hex(r.cs, 8).crlf();
  writeRegisterPair(out, "RFlags: ", r.rflags);
  writeRegisterPair(out, "  RSP: ", r.rsp);
  out.text("  SegSs: 0x").hex(r.ss, 8).crlf();
  writeRegisterPair(out, "R8:     ", r.r8);
  writeRegisterPair(out, "  R9:  ", r.r9);
  writeRegisterPair(out, "  R10:   ", r.r10);
  out.crlf();
  writeRegisterPair(out, "R11:    ", r.r11);
  writeRegisterPair(out, "  R12: ", r.r12);
  writeRegisterPair(out, "  R13:   ", r.r13);
  out.crlf();
  writeRegisterPair(out, "R14:    ", r.r14);
  writeRegisterPair(out, "  R15: ", r.r15);
  out.crlf();
}

void writeCodeBytes(const CrashScene& s, ReportText& out) {
  unsigned char code[16];
  const size_t readable = readMemory(s.fault.regs.rip, code, sizeof code);
  out.beginLine();
  out.text("\r\nBytes at CS:EIP:\r\n");
  for (size_t i = 0; i < sizeof code; ++i) {
    if (i < readable) {
      out.hex(code[i], 2).ch(' ');
    } else {
      out.text("?? ");
    }
  }
}

// From the stack pointer up to the top of the stack region it lies in.
void writeStack(const CrashScene& s, ReportText& out) {
  static uintptr_t words[kMaxStackWords];
  const uintptr_t sp = s.fault.regs.rsp;
  size_t count = 0;
  if (const MapRegion* stack = s.map.find(sp)) {
    // The dump covers whole words from sp to the region's end, capped at kMaxStackWords, and the
    // division drops a partial last word. An sp outside every region prints only the heading.
    size_t available = (stack->end - sp) / kWordBytes;
    if (available > kMaxStackWords) available = kMaxStackWords;
    count = readMemory(sp, words, available * kWordBytes) / kWordBytes;
  }
  out.beginLine();
  out.text("\r\n\r\nStack:\r\n");
  for (size_t first = 0; first < count; first += kWordsPerLine) {
    const size_t inLine = count - first < kWordsPerLine ? count - first : kWordsPerLine;
    out.beginLine();
    out.text("0x").hex(sp + first * kWordBytes, kAddressDigits).text(": ");
    for (size_t i = 0; i < inLine; ++i) out.hex(words[first + i], kAddressDigits).ch(' ');
    // Padding keeps the character column aligned: 10 words make lines of 4, 4 and 2, and the last
    // line gets 2 * 17 = 34 spaces on a 64-bit build.
    out.spaces(static_cast<int>(kWordsPerLine - inLine) * (kAddressDigits + 1));
    const auto* bytes = reinterpret_cast<const unsigned char*>(&words[first]);
    for (size_t i = 0; i < inLine * kWordBytes; ++i) {
      const unsigned char c = bytes[i];
      out.ch(c < 32 || c >= 127 ? '.' : static_cast<char>(c));
    }
    out.crlf();
  }
  out.crlf();
}

void writeModules(const CrashScene& s, ReportText& out) {
  for (size_t i = 0; i < s.modules.size(); ++i) {
    const ModuleInfo& m = s.modules[i];
    struct stat st;
    // Only real files: "[vdso]" has no file behind it.
    const bool onDisk = m.path[0] == '/' && ::stat(m.path, &st) == 0;
    out.beginLine();
    out.text("Module ").dec(static_cast<int64_t>(i + 1)).crlf();
    out.beginLine();
    out.text(m.path).crlf();
    out.beginLine();
    out.text("Image Base: 0x").hex(m.base, kAddressDigits);
    out.text("  Image Size: 0x").hex(m.size, 8).crlf();
    // ELF images carry neither a checksum nor a link time stamp.
    out.beginLine();
    out.text("Checksum:   0x").hex(0, 8).text("  Time Stamp: 0x").hex(0, 8).crlf();
    out.beginLine();
    // st is read only when stat succeeded; other modules show size 0 and no file time.
    out.text("File Size:  ").decLeft(onDisk ? st.st_size : 0, 10).text("  File Time:  ");
    if (onDisk) appendReportTime(out, static_cast<int64_t>(st.st_mtime) + s.system.utcOffset);
    out.crlf();
    // Nor a version record: the fields stay empty.
    out.beginLine();
    out.text("Version Information:\r\n");
    out.text("   Company:    \r\n");
    out.text("   Product:    \r\n");
    out.text("   FileDesc:   \r\n");
    out.text("   FileVer:    \r\n");
    out.text("   ProdVer:    \r\n");
    out.text("\r\n");
  }
}

// Copies only while room for the NUL is left and always terminates, so over-long text is cut
// short; capacity must be at least 1.
void appendText(char* out, size_t capacity, size_t* length, const char* text) {
  while (*text != '\0' && *length + 1 < capacity) out[(*length)++] = *text++;
  out[*length] = '\0';
}

// Digits come out lowest first and are then reversed; the do-while prints 0 as "0". Example 4321:
// reversed holds 1234 and digits holds 4321. Twenty places fit any uint64_t.
void appendNumber(char* out, size_t capacity, size_t* length, uint64_t value) {
  char reversed[20];
  int count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  char digits[21];
  for (int i = 0; i < count; ++i) digits[i] = reversed[count - 1 - i];
  digits[count] = '\0';
  appendText(out, capacity, length, digits);
}

// Namespace-scope and constant-initialized: a function-local static object
// would be set up on first use behind a lock, inside the signal handler.
constinit ReportText g_out;
// The 32 spare bytes hold the dot, up to 20 pid digits, ".tmp" and the NUL.
char g_temporary[SystemInfo::kPathMax + 32];

void complain() {
  ssize_t ignored = ::write(STDERR_FILENO, kCreateError, sizeof kCreateError - 1);
  (void)ignored;
}

}  // namespace

// Section order here is the report's layout; the access detail sits between the system lines and
// the registers.
void formatReport(const CrashScene& scene, ReportText& out) {
  writeHeader(scene, out);
  writeCallStack(scene, out);
  writeSystem(scene, out);
  writeAccessDetail(scene, out);
  writeRegisters(scene, out);
  writeCodeBytes(scene, out);
  writeStack(scene, out);
  writeModules(scene, out);
  out.beginLine();
  out.text("\r\n===== [end of ").text(kReportName).text("] =====\r\n");
}

bool writeCrashReport(const CrashScene& scene) {
  ReportText& out = g_out;
  char* const temporary = g_temporary;
  const size_t capacity = sizeof g_temporary;
  size_t length = 0;
  // The temporary name is the report path, a dot, the pid and ".tmp", e.g. errorlog.txt.4321.tmp
  // next to the report.
  appendText(temporary, capacity, &length, scene.system.reportPath);
  appendText(temporary, capacity, &length, ".");
  appendNumber(temporary, capacity, &length, static_cast<uint64_t>(::getpid()));
  appendText(temporary, capacity, &length, ".tmp");

  int fd;
  do {
    // Retried on EINTR. O_NOFOLLOW refuses a symbolic link at that name, and O_TRUNC empties a
    // leftover file from a run with the same pid.
    fd = ::open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    complain();
    return false;
  }
  out.reset(fd);
  out.byteOrderMark();
  formatReport(scene, out);
  bool ok = out.flush();
  // Some file systems cannot sync; that alone does not spoil the report.
  if (ok && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) ok = false;
  ::close(fd);
  // rename replaces errorlog.txt in one step; after any failure the temporary file is removed so
  // no partial report remains.
  if (!ok || ::rename(temporary, scene.system.reportPath) != 0) {
    ::unlink(temporary);
    complain();
    return false;
  }
  return true;
}

}  // namespace velkaro::crash
