#pragma once
// Runs the built velkaro-cli as its own process and collects what it wrote.
#include <string>
#include <vector>

namespace velkaro::test::cli {

struct CliResult {
  int exitCode = -1;  // -1: did not end by itself (killed after the time limit)
  int signal = 0;     // the signal that ended it, if any
  std::string out;
  std::string err;
};

struct CliRun {
  std::vector<std::string> args;  // after the program name
  std::string workDir;            // empty: the test's own
  // Standard error on a pseudo-terminal instead of a pipe.
  bool errOnTerminal = false;
  // SIGINT once standard error has shown this text (empty: never).
  std::string interruptAfter;
  int timeLimitSeconds = 120;
};

// The path of the built program (a compile definition of the test target).
const char* cliProgram();

CliResult runCli(const CliRun& run);

// Convenience: arguments only.
CliResult runCli(std::vector<std::string> args, std::string workDir = {});

}  // namespace velkaro::test::cli
