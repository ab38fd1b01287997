#pragma once
// What the control-connection tests share: a log that records every line with
// its colour, and a connection wired to it through a real UI-thread
// dispatcher.
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/connection/ftp_connection.h"
#include "engine/front_end/log_sink.h"
#include "engine/front_end/task_queue_dispatcher.h"
#include "engine/session/session_log.h"
#include "fixtures/engine/log_capture.h"
#include "platform/codepage.h"
#include "store/app_settings.h"

namespace velkaro::test {

// A connection whose log lines go through a dispatcher thread into a
// LogCapture, as they would go to the log window.
struct ConnectionRig {
  TaskQueueDispatcher ui;
  LogCapture sink;
  AppSettings settings;
  SessionLog log{ui, sink, settings};
  FtpConnection connection{log};

  ConnectionRig() { sink.setReadBarrier([this] { log.flush(); }); }
};

}  // namespace velkaro::test
