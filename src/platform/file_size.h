#pragma once
// The size of a local file, as the transfer decisions need it.
#include <cstdint>
#include <optional>
#include <string>

namespace velkaro {

// Size of the regular file at `utf8Path` (links followed); nullopt when there
// is none there (missing, a folder or device, unreadable attributes).
std::optional<std::uint64_t> regularFileSize(const std::string& utf8Path);

}  // namespace velkaro
