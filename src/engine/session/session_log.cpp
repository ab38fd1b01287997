#include "engine/session/session_log.h"

#include "engine/session/session_error.h"
#include "platform/codepage.h"
#include "res/strings_engine.h"
#include "store/app_settings.h"

namespace velkaro {

SessionLog::SessionLog(UiDispatcher& ui, LogSink& sink, const AppSettings& settings, Beeper beeper)
    : ui_(ui), sink_(sink), settings_(settings), beeper_(std::move(beeper)) {}

void SessionLog::append(std::u16string_view text, LogColor color) {
  ui_.call([&] { sink_.append(text, color); });
}

void SessionLog::line(std::string_view narrow, LogColor color) {
  append(toWide(narrow, serverCodePage(settings_.useUtf8)), color);
}

void SessionLog::error(int code) {
  std::u16string_view message = sessionErrorMessage(code);
  if (!message.empty()) append(message, LogColor::Red);
  if (code == kErrRestRefused || code == kErrAppendRefused) beep(BeepKind::Exclamation);
}

void SessionLog::beep(BeepKind kind) {
  if (!settings_.bell || !beeper_) return;
  ui_.call([&] { beeper_(kind); });
}

std::u16string_view sessionErrorMessage(int code) {
  switch (code) {
    case kErrConnect: return str::kConnectFailed;
    case kErrPeerClosed: return str::kConnectionClosed;
    case kErrHostNotFound: return str::kHostNotFound;
    case kErrSocketCreate: return str::kSocketCreateFailed;
    case kErrReceive: return str::kSocketReceiveError;
    case kErrTimeout: return str::kTimedOut;
    case kErrRestRefused: return str::kNoResumeDownload;
    case kErrRetrRefused: return str::kRetrRefused;
    case kErrAppendRefused: return str::kNoResumeUpload;
    case kErrListingTooLarge: return str::kListingTooLarge;
    default: return {};
  }
}

}  // namespace velkaro
