/*
 * Works out, once per process, the folder where the program keeps its files. programFolder gathers
 * the facts into a ProgramFolderCandidates record: the executable's path from /proc/self/exe,
 * whether that folder is writable, XDG_DATA_HOME and the home folder. chooseProgramFolder then
 * picks one from the record without touching the system. When the choice is not the executable's
 * folder, createFolders makes its missing levels. The result lives in a function-local static
 * filled under std::call_once, so later calls only return it.
 */
#include "platform/program_folder.h"

#include <limits.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

namespace velkaro {
namespace {

// base + "/" + name, without doubled slashes when base ends in '/' (or is "/").
std::string joinPath(std::string base, const std::string& name) {
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + "/" + name;
}

std::string executablePath() {
  char buffer[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  // An empty path makes the executable folder count as not writable, so the XDG and home choices
  // are tried next.
  if (n <= 0) return {};
  return std::string(buffer, static_cast<size_t>(n));
}

std::string homeFolder() {
  // A HOME that is set and non-empty wins; the password database entry of the real user is the
  // fallback.
  if (const char* home = ::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return {};
}

// mkdir -p with owner-only permissions for the folders it has to create.
void createFolders(const std::string& folder) {
  // Each '/' after the first character, and the end of the string, closes one prefix: "/a/b"
  // yields "/a" and then "/a/b". Starting at 1 skips the root "/".
  for (size_t pos = 1; pos <= folder.size(); ++pos) {
    if (pos == folder.size() || folder[pos] == '/') {
      const std::string prefix = folder.substr(0, pos);
      struct stat st {};
      if (::stat(prefix.c_str(), &st) == 0) continue;
      // A level that already exists, of any type, is skipped. Any failure other than EEXIST stops
      // the loop, so the deeper levels stay uncreated.
      if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return;
    }
  }
}

}  // namespace

std::string folderOfPath(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return path.substr(0, slash);
}

std::string chooseProgramFolder(const ProgramFolderCandidates& candidates) {
  const std::string exeFolder = folderOfPath(candidates.executablePath);
  // The executable's own folder comes first whenever it is writable. A relative XDG_DATA_HOME or
  // home is ignored.
  if (!candidates.executablePath.empty() && candidates.executableFolderWritable) return exeFolder;
  if (!candidates.xdgDataHome.empty() && candidates.xdgDataHome.front() == '/') {
    return joinPath(candidates.xdgDataHome, "velkaro");
  }
  if (!candidates.home.empty() && candidates.home.front() == '/') {
    return joinPath(candidates.home, ".local/share/velkaro");
  }
  return exeFolder;
}

std::string programFolder() {
  static std::once_flag once;
  static std::string folder;
  std::call_once(once, [] {
    ProgramFolderCandidates candidates;
    candidates.executablePath = executablePath();
    const std::string exeFolder = folderOfPath(candidates.executablePath);
    candidates.executableFolderWritable =
        !candidates.executablePath.empty() &&
        ::access(exeFolder.empty() ? "/" : exeFolder.c_str(), W_OK) == 0;
    if (const char* xdg = ::getenv("XDG_DATA_HOME")) candidates.xdgDataHome = xdg;
    candidates.home = homeFolder();
    folder = chooseProgramFolder(candidates);
    // The executable's folder already exists, so only the XDG or home choice may need creating.
    if (folder != exeFolder) createFolders(folder);
  });
  return folder;
}

}  // namespace velkaro
