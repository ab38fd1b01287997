#pragma once
// What the queue run tests share: prompts that drive the real dialog models
// with a fake timer (so "nobody answered for a minute" is one call), a power
// switch that only counts, panes kept in memory, and a rig with a real
// session, a real queue and a UI thread of its own.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/front_end/power_off.h"
#include "engine/front_end/queue_prompts.h"
#include "engine/front_end/task_queue_dispatcher.h"
#include "engine/queue/queue_dialogs.h"
#include "engine/queue/queue_run.h"
#include "engine/queue/queue_run_panes.h"
#include "engine/session/ftp_session.h"
#include "engine/session/session_job.h"
#include "fixtures/scripted_ftp_server.h"
#include "platform/codepage.h"
#include "session_fakes.h"
#include "store/app_settings.h"
#include "store/transfer_queue.h"
#include "transfer_test_support.h"

namespace velkaro::test::queuerun {

using session::FakeTimer;

// Each question opens the real dialog model with a fake timer. The test's
// responder may press buttons; a dialog still open afterwards is left alone
// until its timer fires, as a real unattended dialog would be.
class ScriptedQueuePrompts : public QueuePrompts {
 public:
  using FileExistsResponder = std::function<void(FileExistsDialogModel&, int index)>;
  using AfterResponder = std::function<void(AfterTransferDialogModel&)>;

  FileExistsAnswer askFileExists(const FileExistsQuestion& question) override {
    FakeTimer timer;
    FileExistsDialogModel dialog(question, timer);
    dialog.open();
    asked.push_back(question);
    armedMs.push_back(timer.armed ? timer.lastMs : 0);
    if (onFileExists) onFileExists(dialog, static_cast<int>(asked.size()) - 1);
    if (!dialog.finished() && timer.armed) dialog.timerFired();
    return dialog.answer();
  }
  std::u16string askRename(std::u16string_view path) override {
    renameAsked.emplace_back(path);
    return renameTo ? renameTo(path) : std::u16string(path);
  }
  bool confirmAfterTransfer(AfterTransferQuestion question) override {
    FakeTimer timer;
    AfterTransferDialogModel dialog(question, timer);
    dialog.open();
    afterAsked.push_back(question);
    armedMs.push_back(timer.armed ? timer.lastMs : 0);
    if (onAfter) onAfter(dialog);
    if (!dialog.finished() && timer.armed) dialog.timerFired();
    return dialog.confirmed();
  }

  FileExistsResponder onFileExists;  // unset: nobody answers
  AfterResponder onAfter;            // unset: nobody answers
  std::function<std::u16string(std::u16string_view)> renameTo;

  std::vector<FileExistsQuestion> asked;
  std::vector<std::u16string> renameAsked;
  std::vector<AfterTransferQuestion> afterAsked;
  std::vector<unsigned> armedMs;  // the self-confirmation time each dialog armed
};

// Answers every file-exists dialog by pressing `choice` (and ticking "전부").
inline ScriptedQueuePrompts::FileExistsResponder pressing(FileExistsChoice choice,
                                                          bool applyToAll = false) {
  return [choice, applyToAll](FileExistsDialogModel& dialog, int) {
    dialog.setApplyToAll(applyToAll);
    dialog.press(choice);
  };
}

class CountingPowerOff : public PowerOff {
 public:
  bool requestPowerOff() override {
    ++requests;
    return accept;
  }
  int requests = 0;
  bool accept = true;
};

// The panes in memory. Entering a folder sends nothing to the server; it
// only records the path (and may be told to fail). The folder expansions are
// what the test makes them.
class MemoryPanes : public QueueRunPanes {
 public:
  std::u16string remoteFolder() override { return remote; }
  bool enterRemoteFolder(std::u16string_view path) override {
    entered.emplace_back(path);
    if (failEnter.count(std::u16string(path))) return false;
    remote = path;
    return true;
  }
  std::optional<std::u16string> remoteSizeText(std::u16string_view name) override {
    for (const auto& [rowName, size] : remoteRows) {
      if (rowName == name) return size;
    }
    return std::nullopt;
  }
  std::u16string localFolder() override { return local; }
  void goToLocalFolder(std::u16string_view path) override {
    localVisits.emplace_back(path);
    local = path;
  }
  void refreshLocal() override { ++localRefreshes; }
  void dropCachedFolder(std::u16string_view path) override { dropped.emplace_back(path); }
  bool expandDownloadFolder() override { return expandDownload ? expandDownload() : false; }
  bool expandUploadFolder() override { return expandUpload ? expandUpload() : false; }
  void restoreAfterRun() override { ++restores; }

  std::u16string remote = u"/home/u";
  std::u16string local;
  std::map<std::u16string, std::u16string> remoteRows;  // name -> size text
  std::map<std::u16string, bool> failEnter;
  std::function<bool()> expandDownload;
  std::function<bool()> expandUpload;

  std::vector<std::u16string> entered;
  std::vector<std::u16string> localVisits;
  std::vector<std::u16string> dropped;
  int localRefreshes = 0;
  int restores = 0;
};

// The greeting and a log-on that ends in "/home/u".
inline Script loggedInScript() {
  Script script;
  script.greet("220 Scripted server ready\r\n")
      .on("USER", "331 Password please\r\n")
      .on("PASS", "230 Welcome\r\n")
      .on("PWD", "257 \"/home/u\" is the current folder\r\n");
  return script;
}

// A real session with a UI thread of its own, a real queue, and the fakes.
struct QueueRunRig {
  TaskQueueDispatcher ui;
  session::RecordingLogSink sink;
  session::BeepRecord beeps;
  AppSettings settings;
  SessionLog log{ui, sink, settings, beeps.beeper()};
  session::RecordingHost host;
  session::RecordingRemotePane remotePane;
  session::ScriptedPrompts sessionPrompts;
  TransferQueue queue;
  MemoryPanes panes;
  ScriptedQueuePrompts prompts;
  CountingPowerOff powerOff;
  RecordingStatus status;
  std::unique_ptr<FtpSession> session;

  QueueRunRig() {
    session = std::make_unique<FtpSession>(ui, log, settings, host, remotePane, sessionPrompts);
    SessionJobHooks hooks;
    hooks.runQueue = queueRunHook({queue, panes, prompts, powerOff, &status});
    session->setHooks(std::move(hooks));
    session->start(0);
  }
  ~QueueRunRig() { session.reset(); }

  void pointAt(const ScriptedFtpServer& server) {
    settings.lastServer = u"127.0.0.1";
    settings.lastPort = server.port();
  }
  session::RecordingHost::Finished run(SessionJobKind kind) {
    std::size_t before = host.finishedCount();
    if (!session->submitJob(kind)) return {kind, -1};
    return host.waitFinished(before + 1);
  }
  bool logIn() {
    return run(SessionJobKind::Connect).result == 1 && run(SessionJobKind::LogOn).result == 1;
  }
  int runQueue() { return run(SessionJobKind::RunQueue).result; }

  // Reads the queue on its own thread.
  std::vector<QueueItem> queueItems() {
    std::vector<QueueItem> items;
    ui.call([&] { items.assign(queue.items().begin(), queue.items().end()); });
    return items;
  }
  int count(std::u16string_view text, LogColor color) {
    int n = 0;
    for (const auto& line : sink.lines()) n += line.first == text && line.second == color;
    return n;
  }
};

inline std::vector<std::string> commandsStartingWith(const ScriptedFtpServer& server,
                                                     const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& line : server.received()) {
    if (line.rfind(prefix, 0) == 0) out.push_back(line);
  }
  return out;
}

}  // namespace velkaro::test::queuerun
