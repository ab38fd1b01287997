#pragma once
// Runs the crasher program as a child process and reads back its report.
#include <filesystem>
#include <string>
#include <vector>

namespace velkaro::test {

struct ChildOutcome {
  bool signaled = false;
  int signal = 0;     // the terminating signal when signaled
  int exitCode = -1;  // the exit status otherwise
  std::string errorOutput;
};

// Runs `program kind folder [extra...]` and waits for it. The child's
// sanitizer runtime, if any, is told to leave the fault signals alone.
ChildOutcome runCrasher(const std::string& program, const std::string& kind,
                        const std::filesystem::path& folder,
                        const std::vector<std::string>& extra = {});

// Decodes a report file: UTF-16LE with the byte-order mark, every line ending
// in CR LF. Returns the text as UTF-8, or sets *problem.
std::string decodeReport(const std::string& bytes, std::string* problem);

}  // namespace velkaro::test
