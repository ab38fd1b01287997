/*
 * Holds the type and resume decisions. chooseTransferType stores the letter as autoType,
 * sendTransferType sends it when it differs from lastTypeSent, and markTextRequest reads
 * lastTypeSent, so the type must be sent before a request is marked. transferWithFallback retries
 * once from offset 0 when REST or APPE is refused.
 */
#include "engine/transfer/transfer_policy.h"

#include "engine/connection/ftp_connection.h"
#include "engine/session/ftp_session.h"
#include "engine/session/session_error.h"
#include "engine/session/session_log.h"
#include "engine/session/session_run_state.h"
#include "engine/transfer/transfer_type.h"
#include "platform/codepage.h"
#include "platform/file_size.h"
#include "store/app_settings.h"

namespace velkaro {

std::optional<std::uint64_t> localFileSize(const std::u16string& path) {
  return regularFileSize(toUtf8(path));
}

char chooseTransferType(FtpSession& session, std::u16string_view path) {
  const AppSettings& settings = session.settings();
  const char type =
      transferTypeLetter(settings.transferMode, autoTypeForPath(path, settings.asciiFile));
  session.runState().autoType = type;
  return type;
}

void sendTransferType(FtpSession& session) {
  SessionRunState& state = session.runState();
  const char letter = state.autoType;
  // lastTypeSent changes only when setType succeeds, so a refused TYPE is tried again the next
  // time.
  if (letter != state.lastTypeSent.load() && session.connection().setType(letter)) {
    state.lastTypeSent = letter;
  }
}

void markTextRequest(SessionRunState& state, TransferRequest& request) {
  // Goes by the letter the server accepted, not by autoType, because a refused TYPE leaves
  // lastTypeSent unchanged.
  request.asciiText = state.lastTypeSent == 'A';
  if (request.asciiText) {
    state.resumeOffset = 0;
    request.resumeOffset = 0;
  }
}

ResumeVerdict resumeVerdict(std::optional<std::uint64_t> target,
                            std::optional<std::uint64_t> source, char type) {
  // The checks run in order. Equal sizes give Complete even for 'A'; target 500 against source 400
  // gives TargetLarger only when the type is not 'A'; a known target with an unknown source gives
  // Resume.
  if (!target) return ResumeVerdict::NothingThere;
  if (source && *target == *source) return ResumeVerdict::Complete;
  if (type == 'A') return ResumeVerdict::TextType;
  if (source && *target > *source) return ResumeVerdict::TargetLarger;
  return ResumeVerdict::Resume;
}

ExistingFileStep existingFileStep(FileExistsChoice choice, ResumeVerdict verdict,
                                  std::uint64_t targetSize) {
  using Action = ExistingFileStep::Action;
  switch (choice) {
    case FileExistsChoice::Rename: return {Action::Rename, 0};
    case FileExistsChoice::Skip: return {Action::Skip, 0};
    case FileExistsChoice::Resume:
      // Only a Resume verdict keeps targetSize as the offset; any other verdict gives 0, which
      // overwrites.
      return {Action::Transfer, verdict == ResumeVerdict::Resume ? targetSize : 0};
    default: return {Action::Transfer, 0};  // overwrite, or closed without a choice
  }
}

int transferWithFallback(DataTransfer& transfer, TransferRequest& request,
                         TransferDirection direction, SessionRunState& state, SessionLog& log,
                         const std::function<void()>& wholeInstead) {
  const bool download = direction == TransferDirection::Download;
  int result = download ? transfer.download(request) : transfer.upload(request);
  // A refused APPE has logged the server's message already; a refused REST
  // is said here.
  if (result != (download ? kErrRestRefused : kErrAppendRefused)) return result;
  if (download) log.error(kErrRestRefused);
  if (wholeInstead) wholeInstead();
  state.resumeOffset = 0;
  request.resumeOffset = 0;
  return download ? transfer.download(request) : transfer.upload(request);
}

}  // namespace velkaro
