#pragma once
// The engine's writer of the session log. Every line reaches the log sink on
// the UI thread, in the order written.
//
// From the worker, lines are handed over without waiting: they collect in a
// batch, and one posted task delivers everything collected by the time it
// runs. A file transfer writes eight or so lines; waiting for the UI thread
// for each of them made a run of small files as slow as the UI thread was
// quick to be scheduled. Order with the worker's other UI work is kept: the
// delivery task is queued before any later call or post of the worker, and
// the dispatcher runs them in order. On the UI thread itself (inline pane
// commands) a line is delivered at once, after whatever is still waiting.
#include <functional>
#include <memory>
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
  // Delivers what is still waiting (when the UI thread can still take it).
  ~SessionLog();
  SessionLog(const SessionLog&) = delete;
  SessionLog& operator=(const SessionLog&) = delete;

  void append(std::u16string_view text, LogColor color);
  // Narrow text from the wire, decoded as UTF-8 when UseUtf8 is on, else with
  // the ANSI code page.
  void line(std::string_view narrow, LogColor color);
  // Logs the message of a SessionError code in red (codes without a message
  // log nothing); -103 and -105 also beep when Bell is on.
  void error(int code);
  // Beeps when Bell is on.
  void beep(BeepKind kind = BeepKind::Default);
  // Returns once every line written so far is in the sink (false when the UI
  // thread no longer takes any). For a front end about to end its UI thread,
  // and for checks of what was logged.
  bool flush();

  const AppSettings& settings() const { return settings_; }
  UiDispatcher& ui() { return ui_; }

 private:
  // The lines waiting for the UI thread, shared with the delivery task so
  // that a task still queued when the log goes does no harm.
  struct Batch;

  UiDispatcher& ui_;
  LogSink& sink_;
  std::shared_ptr<Batch> batch_;
  const AppSettings& settings_;
  Beeper beeper_;
};

// The message logged for a code, empty when the code has none.
std::u16string_view sessionErrorMessage(int code);

}  // namespace velkaro
