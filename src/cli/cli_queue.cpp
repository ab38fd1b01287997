#include "cli/cli_queue.h"

#include "platform/codepage.h"
#include "store/markup_document.h"
#include "store/transfer_queue.h"

namespace velkaro::cli {

FileExistsAnswer CliQueuePrompts::askFileExists(const FileExistsQuestion& /*question*/) {
  switch (answer_) {
    case ExistsAnswer::Overwrite: return {FileExistsChoice::Overwrite, true};
    case ExistsAnswer::Skip: return {FileExistsChoice::Skip, true};
    case ExistsAnswer::Resume:
    case ExistsAnswer::Ask: break;
  }
  return {FileExistsChoice::Resume, true};
}

bool writeQueueFile(TransferQueue& queue, const std::filesystem::path& path) {
  const std::u16string name = fromUtf8(path.string());
  if (!queue.empty()) return queue.SaveFile(name) == QueueSaveResult::Saved;
  // The queue leaves a file the user named alone when it is empty; here the
  // file must lose its finished items, so it gets the empty document.
  MarkupDocument doc;
  return doc.ReplaceText(u"<QUEUE>\n</QUEUE>") && doc.SaveToFile(path);
}

}  // namespace velkaro::cli
