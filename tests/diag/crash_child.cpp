/*
 * Launches the crasher as a child process and reads back how it ended. The child's stdout is
 * discarded and its stderr is captured in a scratch file. It gets the parent's environment with
 * sanitizer options appended, so that the fault signals reach the crasher's own handlers.
 * decodeReport separately checks that a report's bytes are UTF-16LE with a byte-order mark and CR
 * LF line breaks only, then converts them to UTF-8 for the tests to inspect.
 */
#include "crash_child.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "fixtures/temp_dir.h"
#include "platform/codepage.h"

// The process environment block, copied by childEnvironment because posix_spawn is given an
// explicit envp instead.
extern char** environ;

namespace velkaro::test {

namespace {

// The sanitizers catch these signals themselves and exit with a status of
// their own; the crash report is what is under test.
constexpr char kSanitizerOptions[] =
    "handle_segv=0:handle_sigbus=0:handle_sigill=0:handle_sigfpe=0:handle_abort=0:"
    "handle_sigtrap=0:allow_user_segv_handler=1:detect_leaks=0";

// Returns owned strings: every parent entry except the two sanitizer variables, then those two
// with kSanitizerOptions after any parent options, e.g. ASAN_OPTIONS=verbosity=1 becomes
// ASAN_OPTIONS=verbosity=1:handle_segv=0:...
std::vector<std::string> childEnvironment() {
  std::vector<std::string> env;
  // Used as they are when the parent has no such variable.
  std::string asan = std::string("ASAN_OPTIONS=") + kSanitizerOptions;
  std::string ubsan = std::string("UBSAN_OPTIONS=") + kSanitizerOptions;
  for (char** p = environ; *p != nullptr; ++p) {
    std::string entry = *p;
    // Ours come last so that they win over anything the parent had.
    if (entry.rfind("ASAN_OPTIONS=", 0) == 0) {
      asan = entry + ":" + kSanitizerOptions;
    } else if (entry.rfind("UBSAN_OPTIONS=", 0) == 0) {
      ubsan = entry + ":" + kSanitizerOptions;
    } else {
      env.push_back(entry);
    }
  }
  // Appended once each at the end, whatever the parent had.
  env.push_back(asan);
  env.push_back(ubsan);
  return env;
}

}  // namespace

ChildOutcome runCrasher(const std::string& program, const std::string& kind,
                        const std::filesystem::path& folder,
                        const std::vector<std::string>& extra) {
  // scratch and the capture file inside it are removed on return, after the file has been read.
  TempDir scratch;
  const std::string errorFile = (scratch / "stderr.txt").string();
  std::vector<std::string> args = {program, kind, folder.string()};
  args.insert(args.end(), extra.begin(), extra.end());
  std::vector<char*> argv;
  // posix_spawn takes non-const char*, and each data() stays valid while args is unchanged; args
  // and env must outlive the spawn call.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = childEnvironment();
  std::vector<char*> envp;
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // stderr is truncated rather than appended, so only this run's output is read back.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  ChildOutcome outcome;
  // program is taken as a path, not searched on PATH; posix_spawn returns its error number instead
  // of setting errno.
  const int spawned =
      posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // On failure signaled stays false and exitCode stays -1; errorOutput carries the reason.
  if (spawned != 0) {
    outcome.errorOutput = std::string("posix_spawn failed: ") + std::strerror(spawned);
    return outcome;
  }
  int status = 0;
  // Retried only when a signal interrupts the wait.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(status)) {
    outcome.signaled = true;
    outcome.signal = WTERMSIG(status);
  } else if (WIFEXITED(status)) {
    outcome.exitCode = WEXITSTATUS(status);
  }
  // Read only after the child has ended, so the file is complete.
  outcome.errorOutput = readFileBytes(errorFile);
  return outcome;
}

std::string decodeReport(const std::string& bytes, std::string* problem) {
  if (bytes.size() < 2 || static_cast<unsigned char>(bytes[0]) != 0xFF ||
      static_cast<unsigned char>(bytes[1]) != 0xFE) {
    *problem = "no UTF-16LE byte-order mark";
    return {};
  }
  // Counting the two mark bytes, an even size guarantees bytes[i + 1] exists in the loop below.
  if (bytes.size() % 2 != 0) {
    *problem = "odd number of bytes";
    return {};
  }
  std::u16string units;
  for (size_t i = 2; i < bytes.size(); i += 2) {
    // Low byte first: bytes 41 00 become u'A'.
    units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                          (static_cast<unsigned char>(bytes[i + 1]) << 8)));
  }
  for (size_t i = 0; i < units.size(); ++i) {
    // The index counts units after the mark; for "a\r\nb\n" unit 4 is a stray LF, because unit 3
    // is 'b'. A CR as the last unit is stray too.
    const bool strayLf = units[i] == u'\n' && (i == 0 || units[i - 1] != u'\r');
    const bool strayCr = units[i] == u'\r' && (i + 1 == units.size() || units[i + 1] != u'\n');
    if (strayLf || strayCr) {
      *problem = "line break that is not CR LF at unit " + std::to_string(i);
      return {};
    }
  }
  // problem must not be null; it is left empty on success, which callers compare against "".
  problem->clear();
  return toUtf8(units);
}

}  // namespace velkaro::test
