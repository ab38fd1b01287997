/*
 * Gives a file's size through stat, which follows links, and nothing for anything but a regular
 * file.
 */
#include "platform/file_size.h"

#include <sys/stat.h>

namespace velkaro {

std::optional<std::uint64_t> regularFileSize(const std::string& utf8Path) {
  struct stat info {};
  if (::stat(utf8Path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(info.st_size);
}

}  // namespace velkaro
