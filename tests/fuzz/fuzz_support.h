#pragma once
// What the fuzz targets share: a property check that stops the run with a
// readable message, a scratch folder for targets that write files, and text
// helpers.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace velkaro::fuzz {

// A broken property is a finding like a crash: libFuzzer saves the input.
[[noreturn]] inline void propertyFailed(const char* what, const char* file, int line,
                                        const std::string& detail) {
  std::fprintf(stderr, "\n==velkaro-fuzz== property failed: %s\n  at %s:%d\n", what, file, line);
  if (!detail.empty()) std::fprintf(stderr, "  %s\n", detail.c_str());
  std::fflush(stderr);
  std::abort();
}

#define FUZZ_CHECK(cond, detail)                                                       \
  do {                                                                                 \
    if (!(cond)) ::velkaro::fuzz::propertyFailed(#cond, __FILE__, __LINE__, (detail)); \
  } while (0)

// A folder of this process for files a target writes; emptied by clear().
// VELKARO_FUZZ_TMP (set by scripts/fuzz.sh to a memory-backed folder, since
// every save is flushed to disk) is used when set.
class ScratchFolder {
 public:
  explicit ScratchFolder(std::string_view name) {
    const char* base = std::getenv("VELKARO_FUZZ_TMP");
    std::error_code error;
    std::filesystem::path root =
        base && *base ? std::filesystem::path(base) : std::filesystem::temp_directory_path(error);
    path_ = root / ("velkaro-fuzz-" + std::string(name) + "-" + std::to_string(::getpid()));
    clear();
  }
  ~ScratchFolder() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  void clear() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
    std::filesystem::create_directories(path_, error);
  }

 private:
  std::filesystem::path path_;
};

inline bool writeBytes(const std::filesystem::path& file, std::string_view bytes) {
  std::FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

// The text as a UTF-8 file can hold it: every unpaired surrogate becomes
// U+FFFD, as the program's own UTF-8 writers do.
inline std::u16string withPairedSurrogates(std::u16string_view text) {
  std::u16string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const char16_t c = out[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < out.size() && out[i + 1] >= 0xDC00 &&
        out[i + 1] <= 0xDFFF) {
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      out[i] = 0xFFFD;
    }
  }
  return out;
}

// Printable form of text for messages: ASCII as is, everything else \uXXXX.
inline std::string shown(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
      out += buf;
    }
  }
  return out;
}

inline std::string shown(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned>(c));
      out += buf;
    }
  }
  return out;
}

}  // namespace velkaro::fuzz
