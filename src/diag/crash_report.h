#pragma once
// The process-wide crash report. Once installed, a fault (segmentation
// fault, bus error, illegal instruction, arithmetic error, abort, trap) or an
// uncaught C++ exception writes "errorlog.txt" into the program folder (at
// most once per run) and then lets the default handling go on: the process
// still ends with its signal.
//
// Signals become the report's exception codes: SIGSEGV an access violation
// (with the read or write and the address when the machine reports them) or,
// on a stack's guard area, a stack overflow; SIGBUS a misalignment or an
// in-page error; SIGILL an illegal or privileged instruction; SIGFPE the
// integer or floating-point error its code names; SIGTRAP a breakpoint;
// SIGABRT the C++ exception code after an uncaught exception, otherwise the
// fatal-application-exit code, which the report calls "an Unknown exception
// type".
//
// Limits: a thread's stack overflow is reported only when the thread has a
// signal stack (see prepareCrashReportThread); report times use the UTC
// offset in force at installation.

namespace velkaro {

// Installs the handlers and gathers what the report needs ahead of time.
// Call it first thing at start-up, before other threads exist. False when
// already installed, when the folder is empty or too long, or when the
// handlers cannot be set. The program's normal end (a return from main or
// exit()) restores what was there before, as the last of the exit handlers
// registered after installation.
bool installCrashReport(const char* programFolder);

// Puts back the signal handlers, the terminate handler and the signal stack
// that were in place before installation. Nothing happens when the report is
// not installed.
void restoreCrashReport();

// Gives the calling thread its own signal stack so that its stack overflow is
// reported too (the thread that installed the report has one already). Safe
// to call more than once; the stack is released when the thread ends.
bool prepareCrashReportThread();

}  // namespace velkaro
