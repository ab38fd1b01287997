#include "platform/atomic_file.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace velkaro {
namespace {

std::atomic<unsigned> g_tempCounter{0};

std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool writeAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// Creates a fresh temporary file next to the target. The name is short so that
// it stays valid however long the target's own name is.
int createTempFile(const std::string& folder, mode_t createMode, std::string* tempPath) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    *tempPath = folder + "/.velkaro-" + std::to_string(::getpid()) + "-" +
                std::to_string(g_tempCounter.fetch_add(1)) + ".tmp";
    const int fd = ::open(tempPath->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// The rename is only durable once the folder entry is on disk too.
void syncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool writeFileAtomically(const std::string& path, std::string_view bytes,
                         std::optional<FileMode> newFileMode) {
  if (path.empty()) {
    errno = ENOENT;
    return false;
  }
  std::string target = path;
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    // Replace what the link points to, not the link itself.
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved)) target = resolved;
  }
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return false;
  }

  std::optional<mode_t> exactMode;
  if (exists) {
    exactMode = st.st_mode & 07777;
  } else if (newFileMode) {
    exactMode = static_cast<mode_t>(*newFileMode & 07777);
  }

  const std::string folder = folderOf(target);
  std::string tempPath;
  // With an exact mode to apply, start owner-only so the data is never more
  // visible than the final file will be.
  const int fd = createTempFile(folder, exactMode ? 0600 : 0666, &tempPath);
  if (fd < 0) return false;

  bool ok = true;
  if (exactMode) {
    if (exists && (st.st_uid != ::geteuid() || st.st_gid != ::getegid())) {
      // Only possible with privileges; without them the file simply becomes ours.
      if (::fchown(fd, st.st_uid, st.st_gid) != 0) {
      }
    }
    ok = ::fchmod(fd, *exactMode) == 0;
  }
  ok = ok && writeAll(fd, bytes) && ::fsync(fd) == 0;
  int savedErrno = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    savedErrno = errno;
  }
  if (ok && ::rename(tempPath.c_str(), target.c_str()) != 0) {
    ok = false;
    savedErrno = errno;
  }
  if (!ok) {
    ::unlink(tempPath.c_str());
    errno = savedErrno;
    return false;
  }
  syncFolder(folder);
  return true;
}

ReadStatus readWholeFile(const std::string& path, std::string* bytes) {
  bytes->clear();
  // Non-blocking so that a FIFO in the way cannot hang the program.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0)
    return (errno == ENOENT || errno == ENOTDIR) ? ReadStatus::NotFound : ReadStatus::Failed;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int savedErrno = S_ISDIR(st.st_mode) ? EISDIR : S_ISREG(st.st_mode) ? errno : EINVAL;
    ::close(fd);
    errno = savedErrno;
    return ReadStatus::Failed;
  }
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const int savedErrno = errno;
      ::close(fd);
      bytes->clear();
      errno = savedErrno;
      return ReadStatus::Failed;
    }
    bytes->append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return ReadStatus::Ok;
}

}  // namespace velkaro
