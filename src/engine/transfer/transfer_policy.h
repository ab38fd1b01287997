#pragma once
// The transfer policy, in one place for queue runs and the command line alike:
// which type a file travels in, whether a transfer resumes and from where,
// and what happens when the server refuses to resume. Callers differ only in
// how they ask the user and how they report; the decisions live here.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/front_end/queue_prompts.h"
#include "engine/transfer/data_transfer.h"

namespace velkaro {

class FtpSession;
class SessionLog;
struct SessionRunState;

// Size of a regular local file; nullopt when there is none (missing, a
// folder, unreadable attributes).
std::optional<std::uint64_t> localFileSize(const std::u16string& path);

// The type for a file: the automatic type of `path`, or the one the transfer
// mode forces. It is decided before resuming is: a file that travels in ASCII
// cannot be resumed by byte offset, whatever its name. Stored as the session's
// autoType.
char chooseTransferType(FtpSession& session, std::u16string_view path);

// TYPE with the session's autoType, only when it differs from the letter the
// server has.
void sendTransferType(FtpSession& session);

// Marks a request that runs in TYPE A: line ends are converted on the way, so
// a byte offset of one side says nothing about the other and the file travels
// whole.
void markTextRequest(SessionRunState& state, TransferRequest& request);

// What the sizes say about resuming: `target` is the partial copy where the
// file goes (nullopt: none of known size), `source` the whole file (nullopt:
// its size is unknown).
enum class ResumeVerdict {
  NothingThere,  // no partial copy of known size
  Complete,      // the copy has the whole file's size already
  TextType,      // the file travels in TYPE A
  TargetLarger,  // the copy is larger than the whole file
  Resume,        // the transfer may go on from the copy's size
};
ResumeVerdict resumeVerdict(std::optional<std::uint64_t> target,
                            std::optional<std::uint64_t> source, char type);

// What to do with a file that is there already, after the file-exists answer.
struct ExistingFileStep {
  enum class Action { Transfer, Rename, Skip };
  Action action = Action::Transfer;
  std::uint64_t resumeOffset = 0;  // with Transfer: 0 overwrites
};
ExistingFileStep existingFileStep(FileExistsChoice choice, ResumeVerdict verdict,
                                  std::uint64_t targetSize);

// Runs the download or upload of `request`. Where the server refuses to
// resume (REST for a download, APPE for an upload) the whole file is sent
// instead: `wholeInstead` is told, and the offsets in `request` and `state`
// go back to 0.
int transferWithFallback(DataTransfer& transfer, TransferRequest& request,
                         TransferDirection direction, SessionRunState& state, SessionLog& log,
                         const std::function<void()>& wholeInstead = {});

}  // namespace velkaro
