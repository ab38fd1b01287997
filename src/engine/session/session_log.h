#pragma once
// The engine's writer of the session log. Every line reaches the log sink on
// the UI thread through the dispatcher, so each append is complete before the
// worker goes on.
#include <functional>
#include <string>
#include <string_view>

#include "engine/front_end/log_sink.h"
#include "engine/front_end/ui_dispatcher.h"

namespace velkaro {

struct AppSettings;

enum class BeepKind { Default, Exclamation };

class SessionLog {
 public:
  using Beeper = std::function<void(BeepKind)>;

  SessionLog(UiDispatcher& ui, LogSink& sink, const AppSettings& settings, Beeper beeper = {});

  void append(std::u16string_view text, LogColor color);
  // Narrow text from the wire, decoded as UTF-8 when UseUtf8 is on, else with
  // the ANSI code page.
  void line(std::string_view narrow, LogColor color);
  // Logs the message of a SessionError code in red (codes without a message
  // log nothing); -103 and -105 also beep when Bell is on.
  void error(int code);
  // Beeps when Bell is on.
  void beep(BeepKind kind = BeepKind::Default);

  const AppSettings& settings() const { return settings_; }
  UiDispatcher& ui() { return ui_; }

 private:
  UiDispatcher& ui_;
  LogSink& sink_;
  const AppSettings& settings_;
  Beeper beeper_;
};

// The message logged for a code, empty when the code has none.
std::u16string_view sessionErrorMessage(int code);

}  // namespace velkaro
