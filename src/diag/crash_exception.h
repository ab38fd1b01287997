#pragma once
// Exception codes named in the crash report. The codes are the classic
// structured-exception numbers, so a report reads the same whatever raised
// the fault; each platform maps its own fault kinds onto them.
#include <cstdint>

namespace velkaro::crash {

inline constexpr uint32_t kControlC = 0x40010005;
inline constexpr uint32_t kControlBreak = 0x40010008;
inline constexpr uint32_t kFatalAppExit = 0x40000015;  // abort(): not in the name table
inline constexpr uint32_t kDatatypeMisalignment = 0x80000002;
inline constexpr uint32_t kBreakpoint = 0x80000003;
inline constexpr uint32_t kAccessViolation = 0xC0000005;
inline constexpr uint32_t kInPageError = 0xC0000006;
inline constexpr uint32_t kNoMemory = 0xC0000017;
inline constexpr uint32_t kIllegalInstruction = 0xC000001D;
inline constexpr uint32_t kNoncontinuable = 0xC0000025;
inline constexpr uint32_t kInvalidDisposition = 0xC0000026;
inline constexpr uint32_t kArrayBoundsExceeded = 0xC000008C;
inline constexpr uint32_t kFloatDenormalOperand = 0xC000008D;
inline constexpr uint32_t kFloatDivideByZero = 0xC000008E;
inline constexpr uint32_t kFloatInexactResult = 0xC000008F;
inline constexpr uint32_t kFloatInvalidOperation = 0xC0000090;
inline constexpr uint32_t kFloatOverflow = 0xC0000091;
inline constexpr uint32_t kFloatStackCheck = 0xC0000092;
inline constexpr uint32_t kFloatUnderflow = 0xC0000093;
inline constexpr uint32_t kIntegerDivideByZero = 0xC0000094;
inline constexpr uint32_t kIntegerOverflow = 0xC0000095;
inline constexpr uint32_t kPrivilegedInstruction = 0xC0000096;
inline constexpr uint32_t kStackOverflow = 0xC00000FD;
inline constexpr uint32_t kDllInitFailed = 0xC0000142;
inline constexpr uint32_t kCppException = 0xE06D7363;

// The report's name for a code ("an Access Violation"); any code not in the
// table gives "an Unknown exception type". Never null.
const char* exceptionName(uint32_t code);

}  // namespace velkaro::crash
