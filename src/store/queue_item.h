#pragma once
// One queued transfer, as the queue list shows it and the queue file stores it.
#include <cstdint>
#include <string>

namespace velkaro {

// The four values kindFlags takes. Bit 0 is the direction (set: download);
// any of the bits 0xF0 marks a folder item.
enum class QueueKind : std::uint32_t {
  UploadFile = 0,
  DownloadFile = 1,
  UploadFolder = 0xF0,
  DownloadFolder = 0xF1,
};

inline constexpr std::uint32_t kQueueDownloadBit = 0x1;
inline constexpr std::uint32_t kQueueFolderBits = 0xF0;

inline constexpr std::uint32_t queueKindFlags(bool download, bool folder) {
  return (download ? kQueueDownloadBit : 0u) | (folder ? kQueueFolderBits : 0u);
}

// Index into the queue list's four-image strip: upload folder, upload file,
// download folder, download file.
inline constexpr int queueIconIndex(std::uint32_t kindFlags) {
  return ((kindFlags & kQueueDownloadBit) ? 2 : 0) + ((kindFlags & kQueueFolderBits) ? 0 : 1);
}

// Identity of an item for as long as it is queued. Indices change whenever the
// user deletes or moves rows; the id does not, so the transfer that works on
// an item always finds that same item again. 0 is never a valid id.
using QueueItemId = std::uint64_t;

struct QueueItem {
  std::u16string sourcePath;         // download: remote path; upload: local path
  std::u16string sizeText;           // "1,234,567"; empty for a folder item
  std::u16string statusText;         // empty while pending; "Error" after a failure
  std::u16string destinationFolder;  // download: local folder; upload: remote folder
  std::uint32_t kindFlags = 0;       // QueueKind value
  QueueItemId id = 0;                // given by the queue when the item is added

  bool isDownload() const { return (kindFlags & kQueueDownloadBit) != 0; }
  bool isFolder() const { return (kindFlags & kQueueFolderBits) != 0; }
  bool isPending() const { return statusText.empty(); }
  int iconIndex() const { return queueIconIndex(kindFlags); }
};

}  // namespace velkaro
