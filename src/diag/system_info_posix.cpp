/*
 * Gathers the report's description of the program and the machine once, through ordinary library
 * calls, os-release files and the password database. Each string is copied into its fixed
 * SystemInfo array with copyText. collectSystemInfo returns false only when the folder is missing,
 * cannot be made absolute or leaves no room for the report name. Other missing facts fall back to
 * "Unknown", 0 or 1. readMemoryStatus stands apart for crash time: it uses only open, read and
 * close into a static buffer and parses the text by hand.
 */
#include "diag/system_info.h"

#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace velkaro::crash {

bool copyText(char* out, size_t capacity, const char* text) {
  size_t i = 0;
  // Copies at most capacity - 1 characters and always terminates: capacity 4 with "hello" gives
  // "hel" and false, since text[3] is not the terminator.
  for (; text[i] != '\0' && i + 1 < capacity; ++i) out[i] = text[i];
  out[i] = '\0';
  return text[i] == '\0';
}

namespace {

// PRETTY_NAME from os-release, without its quotes; empty when there is none.
std::string osReleaseName() {
  // The files are tried in order and the first non-empty PRETTY_NAME wins; a file that cannot be
  // opened yields no lines.
  for (const char* file : {"/etc/os-release", "/usr/lib/os-release"}) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
      // rfind at position 0 is a prefix test, and 12 is the length of "PRETTY_NAME=".
      if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
      std::string value = line.substr(12);
      // Quotes are removed only when both ends carry the same kind.
      if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
          value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
      }
      std::string plain;
      for (size_t i = 0; i < value.size(); ++i) {
        // A backslash is dropped and the character after it kept: A \"B\" becomes A "B".
        if (value[i] == '\\' && i + 1 < value.size()) ++i;
        plain += value[i];
      }
      if (!plain.empty()) return plain;
    }
  }
  return {};
}

// "6.1.0-18-amd64" gives 6, 1 and 0.
void parseRelease(const char* release, unsigned* parts, int count) {
  const char* p = release;
  for (int i = 0; i < count; ++i) {
    parts[i] = 0;
    // A part that does not start with a digit stays 0 and the pointer does not move, so every
    // later part is 0 too. "5.15" gives 5, 15 and 0.
    if (*p < '0' || *p > '9') continue;
    while (*p >= '0' && *p <= '9') parts[i] = parts[i] * 10 + static_cast<unsigned>(*p++ - '0');
    if (*p == '.') ++p;
  }
}

std::string userName() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // The buffer falls back to 16384 bytes when sysconf gives no limit; the lookup uses the
  // effective user id.
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  struct passwd entry;
  struct passwd* found = nullptr;
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_name && found->pw_name[0] != '\0') {
    return found->pw_name;
  }
  return "Unknown";
}

std::string executablePath() {
  std::vector<char> buffer(SystemInfo::kPathMax);
  // readlink does not terminate the text, so the returned length builds the string.
  ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (length <= 0) return "Unknown";
  return std::string(buffer.data(), static_cast<size_t>(length));
}

// Chosen at compile time by target architecture; other targets report 0.
int processorType() {
#if defined(__x86_64__)
  return 8664;
#elif defined(__i386__)
  return 586;
#else
  return 0;
#endif
}

uint64_t addressSpaceBytes() {
#if defined(__x86_64__)
  return 0x7FFFFFFFF000ull;  // 47-bit user space below the guard page
#elif defined(__aarch64__)
  return 1ull << 48;
#else
  return sizeof(void*) == 8 ? (1ull << 47) : 0xC0000000ull;
#endif
}

}  // namespace

bool collectSystemInfo(const char* programFolder, SystemInfo* out) {
  if (programFolder == nullptr || programFolder[0] == '\0') return false;
  std::string folder = programFolder;
  // A relative folder is joined to the current directory, which must fit in kPathMax.
  if (folder[0] != '/') {
    std::vector<char> cwd(SystemInfo::kPathMax);
    if (getcwd(cwd.data(), cwd.size()) == nullptr) return false;
    folder = std::string(cwd.data()) + "/" + folder;
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  const std::string report = (folder == "/" ? "" : folder) + "/errorlog.txt";
  // Room is left for the temporary name "<report>.<pid>.tmp".
  if (report.size() + 32 >= SystemInfo::kPathMax) return false;
  copyText(out->folder, sizeof out->folder, folder.c_str());
  copyText(out->reportPath, sizeof out->reportPath, report.c_str());

  const std::string exe = executablePath();
  copyText(out->exePath, sizeof out->exePath, exe.c_str());
  // "/opt/app/tool.bin" gives "tool". A leading dot is kept, so ".tool" stays whole, and a path
  // without '/' is used whole because npos + 1 is 0.
  std::string name = exe == "Unknown" ? exe : exe.substr(exe.rfind('/') + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  copyText(out->programName, sizeof out->programName, name.c_str());
  copyText(out->userName, sizeof out->userName, userName().c_str());

  struct utsname uts;
  std::string os = osReleaseName();
  unsigned version[3] = {0, 0, 0};
  if (uname(&uts) == 0) {
    // The name falls back from os-release to the kernel's sysname, then to "Unknown".
    if (os.empty()) os = uts.sysname;
    parseRelease(uts.release, version, 3);
  }
  if (os.empty()) os = "Unknown";
  copyText(out->osName, sizeof out->osName, os.c_str());
  out->osMajor = version[0];
  out->osMinor = version[1];
  // Only the low 16 bits of the third release number are kept.
  out->osBuild = version[2] & 0xFFFF;

  long cpus = sysconf(_SC_NPROCESSORS_ONLN);
  // At least 1 is reported when the count is unavailable.
  out->processors = cpus > 0 ? static_cast<int>(cpus) : 1;
  out->processorType = processorType();

  // The handler cannot consult the time zone database, so it uses the
  // offset in force now; a daylight-saving change later shifts its times by an hour.
  time_t now = time(nullptr);
  struct tm local;
  // tm_gmtoff is seconds east of UTC, the unit utcOffset uses; it is 0 when localtime_r fails.
  out->utcOffset = localtime_r(&now, &local) != nullptr ? local.tm_gmtoff : 0;
  out->addressSpaceBytes = addressSpaceBytes();
  return true;
}

namespace {

// The number after `key` in meminfo text, in bytes (the file counts in kB).
uint64_t meminfoValue(const char* text, const char* key) {
  const size_t keyLength = std::strlen(key);
  for (const char* line = text; *line != '\0';) {
    // Keys carry their colon and match only at line starts. "MemTotal:  16318412 kB" gives
    // 16318412 * 1024, and a missing key gives 0.
    if (std::strncmp(line, key, keyLength) == 0) {
      const char* p = line + keyLength;
      while (*p == ' ') ++p;
      uint64_t value = 0;
      while (*p >= '0' && *p <= '9') value = value * 10 + static_cast<uint64_t>(*p++ - '0');
      return value * 1024;
    }
    while (*line != '\0' && *line != '\n') ++line;
    if (*line == '\n') ++line;
  }
  return 0;
}

}  // namespace

bool readMemoryStatus(MemoryStatus* out) {
  // A static buffer keeps 16 KiB off the handler's stack; every call shares it.
  static char text[16384];
  int fd;
  do {
    fd = ::open("/proc/meminfo", O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  size_t length = 0;
  // One byte is always left for the terminator, so at most 16383 bytes are read. EINTR is retried,
  // and end of file or an error stops the loop.
  while (length + 1 < sizeof text) {
    ssize_t got = ::read(fd, text + length, sizeof text - 1 - length);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    length += static_cast<size_t>(got);
  }
  ::close(fd);
  text[length] = '\0';
  out->physicalTotal = meminfoValue(text, "MemTotal:");
  out->physicalFree = meminfoValue(text, "MemAvailable:");
  // MemAvailable is preferred; when it is absent or zero MemFree is used, and free memory is
  // clamped to the total.
  if (out->physicalFree == 0) out->physicalFree = meminfoValue(text, "MemFree:");
  if (out->physicalFree > out->physicalTotal) out->physicalFree = out->physicalTotal;
  out->swapTotal = meminfoValue(text, "SwapTotal:");
  out->swapFree = meminfoValue(text, "SwapFree:");
  // Example: 16 GiB total with 4 GiB free gives 12 * 100 / 16 = 75 percent.
  out->loadPercent =
      out->physicalTotal == 0
          ? 0
          : static_cast<int>((out->physicalTotal - out->physicalFree) * 100 / out->physicalTotal);
  // False when MemTotal is missing; the other fields have still been written then.
  return out->physicalTotal != 0;
}

}  // namespace velkaro::crash
