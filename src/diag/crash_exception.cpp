/*
 * Names fault codes for the crash report by a linear search of a fixed table of code and phrase
 * pairs. Each phrase carries its own article, so the report can set it straight into a sentence. A
 * code missing from the table, kFatalAppExit among them, gets the generic unknown phrase, and the
 * result always points at a string literal.
 */
#include "diag/crash_exception.h"

namespace velkaro::crash {

namespace {

struct NamedCode {
  uint32_t code;
  const char* name;
};

// Order does not matter to the lookup, but if a code were listed twice, only its first phrase
// would ever be returned.
constexpr NamedCode kNames[] = {
    {kControlC, "a Control-C"},
    {kControlBreak, "a Control-Break"},
    {kDatatypeMisalignment, "a Datatype Misalignment"},
    {kBreakpoint, "a Breakpoint"},
    {kAccessViolation, "an Access Violation"},
    {kInPageError, "an In Page Error"},
    {kNoMemory, "a No Memory"},
    {kIllegalInstruction, "an Illegal Instruction"},
    {kNoncontinuable, "a Noncontinuable Exception"},
    {kInvalidDisposition, "an Invalid Disposition"},
    {kArrayBoundsExceeded, "a Array Bounds Exceeded"},
    {kFloatDenormalOperand, "a Float Denormal Operand"},
    {kFloatDivideByZero, "a Float Divide by Zero"},
    {kFloatInexactResult, "a Float Inexact Result"},
    {kFloatInvalidOperation, "a Float Invalid Operation"},
    {kFloatOverflow, "a Float Overflow"},
    {kFloatStackCheck, "a Float Stack Check"},
    {kFloatUnderflow, "a Float Underflow"},
    {kIntegerDivideByZero, "an Integer Divide by Zero"},
    {kIntegerOverflow, "an Integer Overflow"},
    {kPrivilegedInstruction, "a Privileged Instruction"},
    {kStackOverflow, "a Stack Overflow"},
    {kDllInitFailed, "a DLL Initialization Failed"},
    {kCppException, "a Microsoft C++ Exception"},
};

}  // namespace

const char* exceptionName(uint32_t code) {
  for (const NamedCode& entry : kNames) {
    if (entry.code == code) return entry.name;
  }
  return "an Unknown exception type";
}

}  // namespace velkaro::crash
