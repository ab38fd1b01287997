// The commands of velkaro-cli, run from the main thread: each step is a job
// of the session (or one of the CLI's own bodies behind the job hooks), and
// the main thread waits for its end before it takes the next one.
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "cli/cli_console.h"
#include "cli/cli_jobs.h"
#include "cli/cli_paths.h"
#include "cli/cli_queue.h"
#include "cli/cli_remote_commands.h"
#include "cli/cli_run.h"
#include "cli/cli_session.h"
#include "cli/cli_settings.h"
#include "cli/cli_text.h"
#include "cli/cli_url.h"
#include "engine/remote/remote_path.h"
#include "engine/session/engine_assembly.h"
#include "platform/codepage.h"

namespace velkaro::cli {

namespace {

// What one run of the program works with: the session and, as the GUI has
// them, the remote and local folder models, the transfer queue and the
// remote operations, all from the engine assembly. The directory cache is
// never given a file, so it only lives for the run.
class CommandRun {
 public:
  CommandRun(const CliOptions& options, const FtpUrl& url, const AppSettings& settings,
             Console& console)
      : options_(options),
        url_(url),
        console_(console),
        status_(console),
        jobs_(console, &status_),
        prompts_(options.exists),
        session_(settings, console, prompts_, &status_),
        remote_(session_.engine().remoteModel()),
        local_(session_.engine().localModel()),
        queue_(session_.engine().queue()),
        operations_(session_.engine().operations()),
        remoteCommands_(session_.session(), operations_, remote_, console) {}

  int run();

 private:
  int openSession();
  int list();
  int get();
  int put();
  int quote();
  int find();
  int loadQueue();
  int runQueue();
  // Runs a remote file command as a job body.
  int remoteCommand(const std::function<int()>& body);
  std::vector<std::u16string> pathArgs() const;

  // Runs a job; an interrupt or a failure becomes the exit status to return
  // (kExitOk when the job succeeded).
  int step(SessionJobKind kind, std::u16string_view argument1 = {},
           std::u16string_view argument2 = {});
  int changeFolder(const std::u16string& folder);
  std::u16string lastReply() {
    return session_.session().fromWire(session_.session().connection().replyText());
  }
  std::string hostText() const { return toUtf8(url_.host) + ":" + std::to_string(url_.port); }

  const CliOptions& options_;
  const FtpUrl& url_;
  Console& console_;
  ConsoleTransferStatus status_;
  CliJobs jobs_;
  CliQueuePrompts prompts_;
  CliSession session_;
  // The engine's pieces the commands work with.
  RemoteFolderModel& remote_;
  LocalFolderModel& local_;
  TransferQueue& queue_;
  RemoteOperations& operations_;
  CliRemoteCommands remoteCommands_;
  std::filesystem::path queuePath_;
};

int CommandRun::step(SessionJobKind kind, std::u16string_view argument1,
                     std::u16string_view argument2) {
  switch (session_.run(kind, argument1, argument2)) {
    case JobEnd::Succeeded: return kExitOk;
    case JobEnd::Interrupted: console_.message("interrupted"); return kExitInterrupted;
    case JobEnd::Refused: console_.message("the connection is gone"); return kExitFailed;
    case JobEnd::TimedOut:
    case JobEnd::Failed: break;
  }
  return kExitFailed;
}

int CommandRun::run() {
  if (!session_.start(jobs_.hooks())) {
    console_.message("the session worker could not be started");
    return kExitFailed;
  }
  int status = kExitOk;
  if (options_.command == CliCommand::RunQueue) status = loadQueue();
  if (status == kExitOk) status = openSession();
  if (status == kExitOk) {
    switch (options_.command) {
      case CliCommand::List: status = list(); break;
      case CliCommand::Get: status = get(); break;
      case CliCommand::Put: status = put(); break;
      case CliCommand::Quote: status = quote(); break;
      case CliCommand::Find: status = find(); break;
      case CliCommand::MakeFolder:
        status = remoteCommand([&] { return remoteCommands_.makeFolders(pathArgs()); });
        break;
      case CliCommand::Remove:
        status =
            remoteCommand([&] { return remoteCommands_.remove(pathArgs(), options_.recursive); });
        break;
      case CliCommand::RemoveFolder:
        status = remoteCommand([&] { return remoteCommands_.removeFolders(pathArgs()); });
        break;
      case CliCommand::Move:
        status = remoteCommand([&] {
          std::vector<std::u16string> paths = pathArgs();
          return remoteCommands_.move(paths[0], paths[1]);
        });
        break;
      case CliCommand::Chmod:
        status =
            remoteCommand([&] { return remoteCommands_.chmod(options_.chmodMode, pathArgs()); });
        break;
      case CliCommand::RunQueue: status = runQueue(); break;
    }
  }
  session_.close();
  return status;
}

int CommandRun::openSession() {
  // The engine gives a connect 20 seconds; a shorter --timeout stops it
  // sooner.
  JobEnd end = session_.run(SessionJobKind::Connect, {}, {}, options_.timeoutSeconds);
  if (end == JobEnd::Interrupted) {
    console_.message("interrupted");
    return kExitInterrupted;
  }
  if (end != JobEnd::Succeeded) {
    console_.message("cannot connect to " + hostText() +
                     (end == JobEnd::TimedOut ? ": timed out" : ""));
    return kExitNoSession;
  }
  if (options_.timeoutSeconds > 0) {
    session_.onUiThread(
        [&] { session_.session().connection().setTimeout(options_.timeoutSeconds); });
  }
  if (int status = step(SessionJobKind::LogOn); status != kExitOk) {
    if (status == kExitInterrupted) return status;
    const int code = session_.session().connection().errorCode();
    console_.message("log-on to " + hostText() + " failed" +
                     (code < 0 ? ": " + failureText(code, lastReply()) : replyNote(lastReply())));
    return kExitNoSession;
  }
  std::u16string current;
  session_.onUiThread([&] { current = remote_.currentPath(); });
  if (!url_.path.empty()) {
    if (int status = changeFolder(url_.path); status != kExitOk) return status;
    // The server says where that is (a path with ".." or a link).
    if (int status = step(SessionJobKind::RawCommand, u"PWD"); status != kExitOk) {
      console_.message("PWD failed: " + failureText(-102, lastReply()));
      return status;
    }
    current = folderFromPwdReply(lastReply());
    session_.onUiThread([&] { remote_.setCurrentPath(current); });
  }
  jobs_.setCurrentPath(current);
  // The local pane starts where the program was started.
  std::error_code ec;
  const std::string here = std::filesystem::current_path(ec).string();
  session_.onUiThread([&] { local_.showFolder(fromUtf8(here)); });
  return kExitOk;
}

std::vector<std::u16string> CommandRun::pathArgs() const {
  std::vector<std::u16string> paths;
  for (const std::string& arg : options_.args) paths.push_back(fromUtf8(arg));
  return paths;
}

int CommandRun::remoteCommand(const std::function<int()>& body) {
  // The command runs on the worker like a job of the pane's, so that the
  // listings it needs run inline there.
  jobs_.setBody([&body](FtpSession&) { return body(); });
  return step(SessionJobKind::RunQueue);
}

int CommandRun::loadQueue() {
  // A relative name is the user's, from where the program was started (the
  // queue itself would take it from the program folder).
  std::error_code ec;
  queuePath_ = std::filesystem::absolute(options_.args[0], ec);
  bool loaded = false;
  session_.onUiThread([&] { loaded = queue_.LoadFile(fromUtf8(queuePath_.string())); });
  if (!loaded) {
    console_.message("cannot read the queue file " + options_.args[0]);
    return kExitFailed;
  }
  return kExitOk;
}

int CommandRun::runQueue() {
  // As after a log-on in the program: the remote pane shows its folder, and
  // the run reads the sizes of files already there from those rows. Both
  // steps are the engine's own job bodies.
  const SessionJobHooks engineBodies = session_.engine().standardHooks();
  jobs_.setBody(engineBodies.listFolder);
  if (int status = step(SessionJobKind::ListFolder); status != kExitOk) {
    if (status != kExitInterrupted) console_.message("cannot list the start folder");
    return status;
  }
  jobs_.setBody(engineBodies.runQueue);
  const int status = step(SessionJobKind::RunQueue);

  // Written back however the run ended: finished items leave the file,
  // failed ones and those not reached stay.
  bool saved = false;
  int failedItems = 0;
  int left = 0;
  session_.onUiThread([&] {
    saved = writeQueueFile(queue_, queuePath_);
    left = queue_.size();
    for (const QueueItem& item : queue_.items()) failedItems += item.isPending() ? 0 : 1;
  });
  const SessionRunState& state = session_.session().runState();
  console_.out("downloaded " + std::to_string(state.downloaded.load()) + ", uploaded " +
               std::to_string(state.uploaded.load()) + ", failed " + std::to_string(failedItems) +
               ", left in the queue " + std::to_string(left) + "\n");
  if (!saved) {
    console_.message("cannot write the queue file " + queuePath_.string());
    if (status == kExitOk) return kExitFailed;
  }
  if (status != kExitOk) return status;
  const bool anyFailure = failedItems > 0 || state.downloadFailures > 0 || state.uploadFailures > 0;
  return anyFailure || left > 0 ? kExitFailed : kExitOk;
}

int CommandRun::find() {
  const std::u16string word = fromUtf8(options_.args[0]);
  jobs_.setBody([&](FtpSession&) { return remoteCommands_.find(word); });
  int status = step(SessionJobKind::SearchServer);
  std::string text;
  for (const auto& [folder, name] : remoteCommands_.matches()) {
    text += escapeField(folder) + '\t' + escapeField(name) + '\n';
  }
  console_.out(text);
  return status;
}

int CommandRun::changeFolder(const std::u16string& folder) {
  int status = step(SessionJobKind::ChangeFolder, folder);
  if (status == kExitFailed) {
    console_.message("cannot change to the folder " + toUtf8(folder) + ": " +
                     failureText(session_.session().connection().errorCode(), lastReply()));
  }
  return status;
}

int CommandRun::list() {
  if (!options_.args.empty()) {
    std::u16string folder = resolveRemote(jobs_.currentPath(), fromUtf8(options_.args[0]));
    if (int status = changeFolder(folder); status != kExitOk) return status;
    jobs_.setCurrentPath(folder);
  }
  jobs_.setBody([this](FtpSession& session) { return jobs_.listBody(session); });
  if (int status = step(SessionJobKind::ListFolder); status != kExitOk) return status;
  console_.out(jobs_.listingText());
  return kExitOk;
}

int CommandRun::get() {
  TransferPlan plan;
  plan.direction = TransferPlan::Direction::Download;
  plan.resume = options_.resume;
  plan.remotePath = resolveRemote(jobs_.currentPath(), fromUtf8(options_.args[0]));
  const std::u16string name = splitRemote(plan.remotePath).name;
  if (!isPlainName(name)) {
    console_.message(options_.args[0] + " names no file");
    return kExitFailed;
  }
  std::string local = options_.args.size() > 1 ? options_.args[1] : toUtf8(name);
  std::error_code ec;
  if (local.empty()) {
    console_.message("get: the local file name is empty");
    return kExitUsage;
  }
  if (local.back() == '/' || std::filesystem::is_directory(local, ec)) {
    if (local.back() != '/') local += '/';
    local += toUtf8(name);
  }
  plan.localPath = fromUtf8(local);
  jobs_.setPlan(std::move(plan));
  jobs_.setBody([this](FtpSession& session) { return jobs_.transferBody(session); });
  int status = step(SessionJobKind::RunQueue);
  if (status == kExitInterrupted) console_.message("the partial file stays for --resume");
  return status;
}

int CommandRun::put() {
  const std::string& local = options_.args[0];
  const std::string base = localBaseName(local);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(local, ec)) {
    console_.message("cannot open the local file " + local);
    return kExitFailed;
  }
  std::u16string target = options_.args.size() > 1 ? fromUtf8(options_.args[1]) : fromUtf8(base);
  if (!target.empty() && (target.back() == u'/' || target.back() == u'\\'))
    target += fromUtf8(base);
  TransferPlan plan;
  plan.direction = TransferPlan::Direction::Upload;
  plan.resume = options_.resume;
  plan.localPath = fromUtf8(local);
  plan.remotePath = resolveRemote(jobs_.currentPath(), target);
  jobs_.setPlan(std::move(plan));
  jobs_.setBody([this](FtpSession& session) { return jobs_.transferBody(session); });
  return step(SessionJobKind::RunQueue);
}

int CommandRun::quote() {
  std::string line;
  for (const std::string& arg : options_.args) {
    if (!line.empty()) line += ' ';
    line += arg;
  }
  std::size_t space = line.find(' ');
  std::u16string verb = fromUtf8(line.substr(0, space));
  std::u16string argument = space == std::string::npos ? u"" : fromUtf8(line.substr(space + 1));
  std::u16string upper;
  for (char16_t c : verb) upper += (c >= u'a' && c <= u'z') ? c - (u'a' - u'A') : c;
  if (upper.rfind(u"LIST", 0) == 0 || upper.rfind(u"NLST", 0) == 0) {
    console_.message("a listing needs a data connection: use ls");
    return kExitUsage;
  }
  int status = step(SessionJobKind::RawCommand, verb, argument);
  if (status == kExitInterrupted) return status;
  std::u16string reply = lastReply();
  std::string out = logOutputLines(reply, LogColor::Black, false);
  if (!out.empty()) console_.out(out);
  if (status != kExitOk) {
    console_.message("quote " + line.substr(0, space) + ": " +
                     failureText(session_.session().connection().errorCode(), reply));
  }
  return status;
}

}  // namespace

int runCli(const CliOptions& options, const std::string& programFolder) {
  FtpUrlResult parsed = parseFtpUrl(options.url);
  if (!parsed.url) {
    Console(false, false)
        .message("bad address " + options.url + ": " + parsed.error +
                 "\n(velkaro-cli --help shows the usage)");
    return kExitUsage;
  }
  const AppSettings settings = buildSettings(options, *parsed.url, programFolder);
  Console console(options.log, ::isatty(STDERR_FILENO) == 1);
  installInterruptHandlers();
  CommandRun run(options, *parsed.url, settings, console);
  return run.run();
}

}  // namespace velkaro::cli
