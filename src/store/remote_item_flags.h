#pragma once
// The 32-bit word kept with every row of the remote list. The pane, the
// directory cache and the recursive remote operations read it.
#include <cstdint>

namespace velkaro {

struct RemoteItemFlags {
  static constexpr std::uint32_t kRow = 0x00002;          // set on every remote row
  static constexpr std::uint32_t kMayEnter = 0x10000;     // folders and symbolic links
  static constexpr std::uint32_t kSearchMatch = 0x20000;  // name contains the search word

  static constexpr std::uint32_t folderRow = kRow | kMayEnter;  // 0x10002
  static constexpr std::uint32_t fileRow = kRow;                // 0x00002
};

}  // namespace velkaro
