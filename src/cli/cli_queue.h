#pragma once
// What run-queue gives the engine's queue run besides the session: answers
// to its questions from the command line, a power-off that never happens,
// and the queue file written back after the run.
#include <filesystem>

#include "cli/cli_options.h"
#include "engine/front_end/power_off.h"
#include "engine/front_end/queue_prompts.h"

namespace velkaro {
class TransferQueue;
}

namespace velkaro::cli {

// The file-exists question answered with --exists for every file (the
// "전부" box ticked). Without the option the answer is the one the dialog
// gives when nobody answers it: resume where that is possible, else start
// over. Renames are never chosen; nothing is done after the run.
class CliQueuePrompts : public QueuePrompts {
 public:
  explicit CliQueuePrompts(ExistsAnswer answer) : answer_(answer) {}

  FileExistsAnswer askFileExists(const FileExistsQuestion& question) override;
  std::u16string askRename(std::u16string_view path) override { return std::u16string(path); }
  bool confirmAfterTransfer(AfterTransferQuestion) override { return false; }

 private:
  ExistsAnswer answer_;
};

class NoPowerOff : public PowerOff {
 public:
  bool requestPowerOff() override { return false; }
};

// Writes the queue back to its file: the items still queued (failed ones,
// and those a stopped run did not reach). An empty queue leaves an empty
// queue file, so that the finished items do not run again. False when the
// file could not be written.
bool writeQueueFile(TransferQueue& queue, const std::filesystem::path& path);

}  // namespace velkaro::cli
