// velkaro-cli: the FTP engine from the command line, for scripts and
// measurements.
#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "diag/crash_report.h"
#include "engine/session/worker_thread.h"
#include "platform/program_folder.h"

int main(int argc, char** argv) {
  // First, so that a fault anywhere after this is reported.
  const std::string folder = velkaro::programFolder();
  velkaro::installCrashReport(folder.c_str());
  velkaro::WorkerThread::setThreadStartHook([] { velkaro::prepareCrashReportThread(); });
  std::vector<std::string> args(argv + 1, argv + argc);
  return velkaro::cli::cliMain(args, folder);
}
