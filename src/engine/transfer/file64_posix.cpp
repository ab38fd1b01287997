/*
 * Implements CFile64 on POSIX descriptors. open maps each Mode to open(2) flags, converts the
 * UTF-16 path with toUtf8 and refuses folders; every later call works on fd_ and records EBADF
 * when no file is open. Calls interrupted by a signal (EINTR) are retried in open, read, write and
 * truncate. Other failures are kept in lastError_ and returned as -1 or false, and a failed open
 * also fills the optional FileError.
 */
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/transfer/file64.h"
#include "platform/codepage.h"

namespace velkaro {

// With an 8-byte off_t, the static_casts in seek and truncate keep every std::int64_t value
// unchanged.
static_assert(sizeof(off_t) == 8, "files above 4 GiB need 64-bit offsets");

namespace {

// Maps an errno to the cause a failed open reports: EFBIG counts as a full disk, ESPIPE as a bad
// seek, and anything unlisted is Generic.
FileErrorCause causeOf(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR: return FileErrorCause::NotFound;
    case EACCES:
    case EPERM:
    case EROFS: return FileErrorCause::AccessDenied;
    case EISDIR: return FileErrorCause::IsDirectory;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return FileErrorCause::DiskFull;
    case EINVAL:
    case ESPIPE: return FileErrorCause::BadSeek;
    case EEXIST: return FileErrorCause::AlreadyExists;
    default: return FileErrorCause::Generic;
  }
}

}  // namespace

CFile64::~CFile64() {
  if (fd_ >= 0) ::close(fd_);
}

bool CFile64::open(const std::u16string& path, Mode mode, FileError* error) {
  // Reopening closes the previous file first and ignores the result of that close.
  if (open_) close();
  int flags = O_CLOEXEC;
  switch (mode) {
    case Mode::Read: flags |= O_RDONLY; break;
    case Mode::Create: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
    case Mode::WriteExisting: flags |= O_WRONLY; break;
    case Mode::CreateNew: flags |= O_WRONLY | O_CREAT | O_EXCL; break;
  }
  const std::string native = toUtf8(path);
  int fd;
  do {
    // The mode 0666 matters only for the creating modes, and the umask filters it.
    fd = ::open(native.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  // err is taken at once, because the fstat and close below may change errno.
  int err = fd < 0 ? errno : 0;
  if (fd >= 0) {
    // Linux opens a folder read-only without complaint; a transfer must not.
    struct stat st;
    if (::fstat(fd, &st) != 0) {
      err = errno;
    } else if (S_ISDIR(st.st_mode)) {
      err = EISDIR;
    }
    if (err != 0) {
      ::close(fd);
      fd = -1;
    }
  }
  if (fd < 0) {
    lastError_ = err;
    if (error) {
      error->osError = err;
      error->cause = causeOf(err);
      error->path = path;
    }
    return false;
  }
  fd_ = fd;
  open_ = true;
  path_ = path;
  lastError_ = 0;
  return true;
}

bool CFile64::close() {
  if (fd_ < 0) return true;
  // POSIX leaves the descriptor closed even when close reports an error, so
  // it is never retried.
  int rc = ::close(fd_);
  if (rc != 0) lastError_ = errno;
  fd_ = -1;
  open_ = false;
  path_.clear();
  return rc == 0;
}

std::int64_t CFile64::read(void* buffer, std::size_t count) {
  if (fd_ < 0) {
    lastError_ = EBADF;
    return -1;
  }
  for (;;) {
    ssize_t n = ::read(fd_, buffer, count);
    if (n >= 0) return n;
    if (errno == EINTR) continue;
    lastError_ = errno;
    return -1;
  }
}

bool CFile64::write(const void* buffer, std::size_t count) {
  if (fd_ < 0) {
    lastError_ = EBADF;
    return false;
  }
  const char* p = static_cast<const char*>(buffer);
  // ::write may take only part of the buffer, so p advances until all count bytes are out; a count
  // of 0 returns true at once.
  while (count > 0) {
    ssize_t n = ::write(fd_, p, count);
    if (n < 0) {
      if (errno == EINTR) continue;
      lastError_ = errno;
      return false;
    }
    if (n == 0) {  // nothing written and no error: treat as a full disk
      lastError_ = ENOSPC;
      return false;
    }
    p += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

std::int64_t CFile64::seek(std::int64_t offset, Origin origin) {
  if (fd_ < 0) {
    lastError_ = EBADF;
    return -1;
  }
  int whence = origin == Origin::Begin ? SEEK_SET : origin == Origin::Current ? SEEK_CUR : SEEK_END;
  off_t pos = ::lseek(fd_, static_cast<off_t>(offset), whence);
  if (pos < 0) {
    lastError_ = errno;
    return -1;
  }
  return pos;
}

bool CFile64::truncate(std::int64_t length) {
  if (fd_ < 0) {
    lastError_ = EBADF;
    return false;
  }
  while (::ftruncate(fd_, static_cast<off_t>(length)) != 0) {
    if (errno == EINTR) continue;
    lastError_ = errno;
    return false;
  }
  return true;
}

std::int64_t CFile64::length() const {
  struct stat st;
  // st_size comes from fstat, so the position does not move; lastError_ is mutable so that this
  // const method can record EBADF or the fstat errno.
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) {
    lastError_ = fd_ < 0 ? EBADF : errno;
    return -1;
  }
  return st.st_size;
}

bool CFile64::remove(const std::u16string& path) {
  // A missing file counts as removed (ENOENT gives true). errno is read only when unlink failed,
  // because of the short-circuit.
  return ::unlink(toUtf8(path).c_str()) == 0 || errno == ENOENT;
}

std::int64_t CFile64::position() const {
  if (fd_ < 0) {
    lastError_ = EBADF;
    return -1;
  }
  off_t pos = ::lseek(fd_, 0, SEEK_CUR);
  if (pos < 0) {
    lastError_ = errno;
    return -1;
  }
  return pos;
}

}  // namespace velkaro
