/*
 * Turns the argument list into an exit status. Help and version text end with kExitOk. A parse
 * error is reported together with a pointer to --help and ends with kExitUsage. Only a parsed Run
 * hands the options and the program folder on to runCli, whose status is returned as it is.
 */
#include "cli/cli_run.h"

#include <unistd.h>

#include "cli/cli_console.h"

#ifndef VELKARO_VERSION
#define VELKARO_VERSION "unknown"
#endif

namespace velkaro::cli {

int cliMain(const std::vector<std::string>& args, const std::string& programFolder) {
  CliParse parse = parseCliArguments(args);
  switch (parse.outcome) {
    case CliParse::Outcome::Help: {
      Console(false, false).out(usageText());
      return kExitOk;
    }
    case CliParse::Outcome::Version: {
      Console(false, false).out("velkaro-cli " VELKARO_VERSION "\n");
      return kExitOk;
    }
    case CliParse::Outcome::Usage: {
      Console(false, false).message(parse.error + "\n(velkaro-cli --help shows the usage)");
      return kExitUsage;
    }
    case CliParse::Outcome::Run: break;
  }
  return runCli(parse.options, programFolder);
}

}  // namespace velkaro::cli
