#pragma once
// velkaro-cli's whole run: parse the command line, connect and log on
// through the session's jobs, carry out the one command, QUIT.
#include <string>
#include <vector>

#include "cli/cli_options.h"

namespace velkaro::cli {

enum ExitCode : int {
  kExitOk = 0,
  kExitFailed = 1,     // the command failed
  kExitUsage = 2,      // bad command line or address
  kExitNoSession = 3,  // no connection or no log-on
  kExitInterrupted = 130,
};

// A parsed command line; the settings take programFolder.
int runCli(const CliOptions& options, const std::string& programFolder);

// Everything after main's crash report: arguments to exit status.
int cliMain(const std::vector<std::string>& args, const std::string& programFolder);

}  // namespace velkaro::cli
