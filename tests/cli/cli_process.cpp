/*
 * Starts the built program as a child process, with standard input from /dev/null, standard output
 * to a pipe, and standard error to either a pipe or a pseudo-terminal. It then polls both read
 * ends until each reports end or hang-up, collecting the text. Along the way it can send SIGINT
 * once a chosen text has appeared on standard error, and SIGKILL once the time limit passes.
 * Finally it reaps the child and records its exit code or terminating signal. The two-argument
 * runCli only fills a CliRun with defaults.
 */
#include "cli_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

extern char** environ;

namespace velkaro::test::cli {

const char* cliProgram() {
  return VELKARO_CLI_PATH;
}

namespace {

// Opens a pseudo-terminal pair: the master stays here, the slave's path is
// opened in the child's place of standard error.
int openTerminal(std::string& slavePath) {
  // O_NOCTTY keeps the test process from taking the terminal as its controlling terminal. grantpt
  // and unlockpt must succeed before the slave can be opened.
  int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  // ptsname returns a static buffer, so it is copied at once.
  slavePath = ::ptsname(master);
  return master;
}

}  // namespace

CliResult runCli(const CliRun& run) {
  int outPipe[2];
  // -1 marks "no pipe made", which the cleanup after spawning relies on.
  int errPipe[2] = {-1, -1};
  // O_CLOEXEC keeps every end out of the child except the copies dup2 makes as descriptors 1 and
  // 2. A stray write end left in the child would delay end-of-file.
  if (::pipe2(outPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  std::string slavePath;
  int errRead;
  int slave = -1;
  if (run.errOnTerminal) {
    errRead = openTerminal(slavePath);
    // Held open until the child has its copy: a master without any slave
    // reports a hang-up at once.
    slave = ::open(slavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) throw std::runtime_error("cannot open " + slavePath);
  } else {
    if (::pipe2(errPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    errRead = errPipe[0];
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child reads /dev/null, so it can never block waiting on the test's input.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  if (run.errOnTerminal) {
    posix_spawn_file_actions_adddup2(&actions, slave, 2);
  } else {
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  }
  if (!run.workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, run.workDir.c_str());

  std::vector<std::string> argStrings;
  argStrings.push_back(cliProgram());
  argStrings.insert(argStrings.end(), run.args.begin(), run.args.end());
  std::vector<char*> argv;
  // These pointers stay valid because argStrings is not changed again while argv is in use.
  for (std::string& s : argStrings) argv.push_back(s.data());
  argv.push_back(nullptr);

  pid_t pid = -1;
  int rc = ::posix_spawn(&pid, cliProgram(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(outPipe[1]);
  if (errPipe[1] >= 0) ::close(errPipe[1]);
  if (slave >= 0) ::close(slave);
  if (rc != 0) throw std::runtime_error("cannot start " + std::string(cliProgram()));

  CliResult result;
  bool interrupted = false;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(run.timeLimitSeconds);
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errRead, POLLIN, 0}};
  int open = 2;
  bool killed = false;
  while (open > 0) {
    // The kill is sent once. The loop keeps reading until the dead child's ends close.
    if (std::chrono::steady_clock::now() > deadline && !killed) {
      ::kill(pid, SIGKILL);
      killed = true;
    }
    // A 200 ms timeout lets the deadline and interrupt checks run even when the child is silent. A
    // failed poll, such as one interrupted by a signal, is simply retried.
    int n = ::poll(fds, 2, 200);
    if (n < 0) continue;
    for (pollfd& p : fds) {
      // Closed entries have fd -1, which poll ignores and this loop skips.
      if (p.fd < 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[65536];
      ssize_t got = ::read(p.fd, buffer, sizeof buffer);
      if (got <= 0) {
        // A terminal's master reports EIO once the child closed its side.
        ::close(p.fd);
        p.fd = -1;
        --open;
        continue;
      }
      (&p == &fds[0] ? result.out : result.err).append(buffer, static_cast<std::size_t>(got));
    }
    // The whole collected standard error is searched, so a text split across two reads still
    // matches. SIGINT is sent at most once.
    if (!interrupted && !run.interruptAfter.empty() &&
        result.err.find(run.interruptAfter) != std::string::npos) {
      ::kill(pid, SIGINT);
      interrupted = true;
    }
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child ended by a signal keeps exitCode -1. A normal exit keeps signal 0.
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

CliResult runCli(std::vector<std::string> args, std::string workDir) {
  CliRun run;
  run.args = std::move(args);
  run.workDir = std::move(workDir);
  return runCli(run);
}

}  // namespace velkaro::test::cli
