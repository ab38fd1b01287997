#pragma once
// The folder that holds all of the program's files: the settings file, the
// site list, the queue file, the "Down" and "cache" folders, the crash report.
#include <string>

namespace velkaro {

// What the choice of the program folder depends on, gathered from the system
// by programFolder() and passed in directly by tests.
struct ProgramFolderCandidates {
  std::string executablePath;  // full path of the running program; may be empty
  bool executableFolderWritable = false;
  std::string xdgDataHome;  // $XDG_DATA_HOME; ignored unless absolute
  std::string home;         // $HOME, or the account's home folder
};

// The executable's folder (the path cut before its last '/') when it is
// writable, as for a portable install or the build tree; otherwise
// <xdgDataHome>/velkaro, or <home>/.local/share/velkaro when xdgDataHome is
// unset or relative. When none of these can be formed, the executable's
// folder anyway, and "" when even that is unknown. Never a trailing '/'.
std::string chooseProgramFolder(const ProgramFolderCandidates& candidates);

// The executable's folder, everything up to its last '/' ("" for a path
// without one; "" also for a program in "/" itself).
std::string folderOfPath(const std::string& path);

// chooseProgramFolder() applied to this process, computed once. A per-user
// folder is created (owner-only, like the folders above it that are missing)
// the first time it is chosen.
std::string programFolder();

}  // namespace velkaro
