// Queue files. The input is a queue file followed by one item to add.
// Properties: whatever loads saves, and the saved file loads back as the
// same items in the same order (paths, sizes, destinations, kinds), the
// added item included; loading never marks an item failed.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/codepage.h"
#include "store/transfer_queue.h"

namespace {

using velkaro::QueueItem;
using velkaro::fuzz::shown;
using velkaro::fuzz::withPairedSurrogates;

// What a queue file keeps of an item. The file is UTF-8, so an unpaired
// surrogate (only a UTF-16 file can bring one) is kept as U+FFFD.
struct Kept {
  std::u16string source, size, destination;
  std::uint32_t kind;
  bool operator==(const Kept&) const = default;
};

std::vector<Kept> keptOf(const velkaro::TransferQueue& queue) {
  std::vector<Kept> out;
  for (const QueueItem& item : queue.items()) {
    FUZZ_CHECK(item.isPending(), shown(item.statusText));
    out.push_back({withPairedSurrogates(item.sourcePath), withPairedSurrogates(item.sizeText),
                   withPairedSurrogates(item.destinationFolder), item.kindFlags});
  }
  return out;
}

std::string itemsText(const std::vector<Kept>& items) {
  std::string out;
  for (const Kept& k : items) {
    out += "\n    [" + shown(k.source) + "|" + shown(k.size) + "|" + shown(k.destination) + "|" +
           std::to_string(k.kind) + "]";
  }
  return out;
}

std::u16string wideName(const std::filesystem::path& path) {
  return velkaro::fromUtf8(path.string());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static velkaro::fuzz::ScratchFolder scratch("queue");
  FuzzedDataProvider input(data, size);
  const std::string fileBytes = input.ConsumeRandomLengthString(32 * 1024);
  const bool addDownload = input.ConsumeBool();
  const bool addFolder = input.ConsumeBool();
  const std::u16string addPath = velkaro::fromUtf8(input.ConsumeRandomLengthString(32));
  const std::u16string addSize = velkaro::fromUtf8(input.ConsumeRandomLengthString(12));
  const std::u16string addDestination = velkaro::fromUtf8(input.ConsumeRandomLengthString(32));

  scratch.clear();
  const std::filesystem::path in = scratch.path() / "in.que";
  const std::filesystem::path out = scratch.path() / "out.que";
  if (!velkaro::fuzz::writeBytes(in, fileBytes)) std::abort();

  velkaro::TransferQueue queue(scratch.path().string());
  if (!queue.LoadFile(wideName(in))) return 0;
  if (addDownload) {
    queue.AddDownload(addPath, addSize, addDestination, addFolder);
  } else {
    queue.AddUpload(addPath, addSize, addDestination, addFolder);
  }
  const std::vector<Kept> saved = keptOf(queue);

  const velkaro::QueueSaveResult result = queue.SaveFile(wideName(out));
  if (saved.empty()) {
    FUZZ_CHECK(result == velkaro::QueueSaveResult::NothingToSave, "empty queue");
    return 0;
  }
  FUZZ_CHECK(result == velkaro::QueueSaveResult::Saved, "the queue was not saved");

  velkaro::TransferQueue again(scratch.path().string());
  FUZZ_CHECK(again.LoadFile(wideName(out)), "the saved queue does not load");
  const std::vector<Kept> loaded = keptOf(again);
  FUZZ_CHECK(loaded == saved, "saved" + itemsText(saved) + "\n  loaded" + itemsText(loaded));
  return 0;
}
