#pragma once
// Whole-file reads and crash-safe whole-file writes. Every file the program
// writes (settings, site list, folder caches, queue files) goes through
// writeFileAtomically, so a crash or a full disk leaves either the old file or
// the new one, never a mix.
#include <optional>
#include <string>
#include <string_view>

namespace velkaro {

// Permission bits of a newly created file (POSIX style, e.g. 0600).
using FileMode = unsigned;

// For files that hold secrets (stored passwords): readable by the owner only.
inline constexpr FileMode kOwnerOnlyFileMode = 0600;

// Writes `bytes` to a temporary file in the same folder, flushes it to disk and
// renames it over `path`. An existing file keeps its permission bits (and its
// owner where allowed); a new file gets `newFileMode`, or the usual
// umask-filtered default when none is given. A symbolic link is followed, so
// the file it points to is replaced and the link stays.
// Returns false when anything fails; `path` is then untouched, no temporary
// file is left behind, and errno tells why.
bool writeFileAtomically(const std::string& path, std::string_view bytes,
                         std::optional<FileMode> newFileMode = std::nullopt);

enum class ReadStatus { Ok, NotFound, Failed };

// Reads the whole file into *bytes. NotFound when the file (or its folder) does
// not exist; Failed for every other error (no permission, a folder, I/O).
ReadStatus readWholeFile(const std::string& path, std::string* bytes);

}  // namespace velkaro
