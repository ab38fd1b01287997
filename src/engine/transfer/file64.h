#pragma once
// A local file with 64-bit positions, used by the transfers. Failures are
// return values; the optional FileError tells why an open failed.
#include <cstddef>
#include <cstdint>
#include <string>

namespace velkaro {

enum class FileErrorCause {
  None,
  Generic,
  NotFound,
  AccessDenied,
  IsDirectory,
  DiskFull,
  BadSeek,
  AlreadyExists,
};

struct FileError {
  int osError = 0;  // errno of the failing call
  FileErrorCause cause = FileErrorCause::None;
  std::u16string path;
};

class CFile64 {
 public:
  enum class Mode {
    Read,           // existing file, read only
    Create,         // created, or truncated when it exists; write only
    WriteExisting,  // existing file, write only, not truncated (resume)
    CreateNew,      // a file that must not exist yet, write only
  };
  enum class Origin { Begin, Current, End };

  CFile64() = default;
  CFile64(const CFile64&) = delete;
  CFile64& operator=(const CFile64&) = delete;
  // Closes the file; errors are not reported here.
  virtual ~CFile64();

  // Other readers and writers may use the file at the same time (POSIX has no
  // share modes). A folder is never opened as a file.
  bool open(const std::u16string& path, Mode mode, FileError* error = nullptr);
  // Returns false when the close itself failed (the file is closed anyway).
  bool close();

  // Bytes read, 0 at the end of the file, -1 on error.
  std::int64_t read(void* buffer, std::size_t count);
  // Writes all of buffer; false on error (also when the disk is full).
  bool write(const void* buffer, std::size_t count);
  // New position, -1 on error.
  std::int64_t seek(std::int64_t offset, Origin origin);
  // Cuts or extends the file to `length` bytes; the position stays.
  bool truncate(std::int64_t length);
  // -1 on error.
  std::int64_t length() const;
  std::int64_t position() const;

  // Deletes a file (not a folder); true when it is gone afterwards.
  static bool remove(const std::u16string& path);

  bool isOpen() const { return open_; }
  const std::u16string& path() const { return path_; }
  // errno of the last failing operation, 0 when none failed.
  int lastError() const { return lastError_; }

 private:
  int fd_ = -1;
  bool open_ = false;
  std::u16string path_;
  mutable int lastError_ = 0;
};

}  // namespace velkaro
