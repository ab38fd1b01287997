#include "platform/file_aside.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/atomic_file.h"

namespace velkaro {
namespace {

struct Entry {
  unsigned long number;
  bool removable;  // a file or a symbolic link, not a folder
};

// The numbered "<name>.<tag>-<n>" entries in `folder`.
std::vector<Entry> asideEntries(const std::string& folder, const std::string& stem) {
  std::vector<Entry> entries;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return entries;
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view name = e->d_name;
    if (name.size() <= stem.size() || name.substr(0, stem.size()) != stem) continue;
    const std::string_view digits = name.substr(stem.size());
    // No leading zero and at most 9 digits: the names this code gives.
    if (digits.size() > 9 || digits.front() == '0' ||
        digits.find_first_not_of("0123456789") != std::string_view::npos) {
      continue;
    }
    struct stat st {};
    const std::string full = folder + "/" + std::string(name);
    if (::lstat(full.c_str(), &st) != 0) continue;
    entries.push_back({std::stoul(std::string(digits)), !S_ISDIR(st.st_mode)});
  }
  ::closedir(dir);
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.number < b.number; });
  return entries;
}

bool copyFile(const std::string& from, const std::string& to) {
  // A hard link costs nothing and cannot be half written; the original is
  // replaced later by a rename, which leaves the link with the old contents.
  if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  if (errno == EEXIST) return false;
  struct stat st {};
  std::string bytes;
  if (::stat(from.c_str(), &st) != 0 || readWholeFile(from, &bytes) != ReadStatus::Ok) return false;
  struct stat existing {};
  if (::lstat(to.c_str(), &existing) == 0) {
    errno = EEXIST;
    return false;
  }
  return writeFileAtomically(to, bytes, st.st_mode & 07777);
}

}  // namespace

std::optional<std::string> keepFileAside(const std::string& path, std::string_view tag,
                                         AsideMode mode, int keep) {
  const auto slash = path.rfind('/');
  const std::string folder =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::string stem = name + "." + std::string(tag) + "-";

  struct stat original {};
  if (::lstat(path.c_str(), &original) != 0) return std::nullopt;
  const bool removable = !S_ISDIR(original.st_mode);

  std::vector<Entry> entries = asideEntries(folder, stem);
  unsigned long number = entries.empty() ? 1 : entries.back().number + 1;
  std::optional<std::string> kept;
  // A name taken in the meantime is skipped; a few tries are plenty.
  for (int attempt = 0; attempt < 10 && !kept; ++attempt, ++number) {
    const std::string aside = folder + "/" + stem + std::to_string(number);
    struct stat st {};
    if (::lstat(aside.c_str(), &st) == 0) continue;
    bool done;
    if (mode == AsideMode::Move) {
      done = ::rename(path.c_str(), aside.c_str()) == 0;
    } else {
      done = copyFile(path, aside);
    }
    if (done) {
      kept = aside;
      entries.push_back({number, removable});
    } else if (errno != EEXIST) {
      return std::nullopt;
    }
  }
  if (!kept) return std::nullopt;

  // Only the newest files stay; folders are neither counted nor removed.
  int files = 0;
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if (!it->removable) continue;
    if (++files <= keep) continue;
    const std::string old = folder + "/" + stem + std::to_string(it->number);
    ::unlink(old.c_str());
  }
  return kept;
}

bool keepOriginalBeforeRewrite(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) return true;
  return keepFileAside(path, "orig", AsideMode::Copy).has_value();
}

}  // namespace velkaro
