/*
 * Builds a whole client session for tests, plus a scripted FTP server whose replies come from a
 * map of paths. OpsRig creates the cache, the models, the queue, the session and the remote
 * operations in dependency order. It installs the operations' hooks and then replaces the
 * queue-run hook with a call to workerBody, so a test can run any code on the worker inside a real
 * job. Tests submit jobs through run(), which blocks on the host's finished count, and they read
 * pane state by sending lambdas to the UI dispatcher. VirtualTree handles each command line under
 * one mutex and records it, so tests can check both the tree and the commands once the client is
 * done.
 */
#pragma once
// What the remote-operation tests share: a whole session (worker, UI thread,
// log, folder models, cache, queue) wired to the remote operations, and a
// scripted server that serves a small file tree of its own, so that walks
// over many folders can run against exact, and when wanted hostile, replies.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/front_end/remote_search_sink.h"
#include "engine/front_end/task_queue_dispatcher.h"
#include "engine/models/local_folder_model.h"
#include "engine/models/remote_folder_model.h"
#include "engine/remote/remote_operations.h"
#include "engine/session/ftp_session.h"
#include "fixtures/scripted_ftp_server.h"
#include "fixtures/temp_dir.h"
#include "platform/codepage.h"
#include "session_fakes.h"
#include "store/app_settings.h"
#include "store/directory_cache.h"
#include "store/file_type_info.h"
#include "store/transfer_queue.h"

namespace velkaro::test::remote {

using session::BeepRecord;
using session::RecordingHost;
using session::RecordingLogSink;
using session::ScriptedPrompts;
using Kind = SessionJobKind;

// Collects server-search results: each match is kept in arrival order, and searchFinished only
// counts calls.
class CollectingSink : public RemoteSearchSink {
 public:
  void searchMatch(std::u16string_view name, std::u16string_view folder) override {
    // The folder goes first, so tests compare against strings such as "/s/a|Hit1.txt".
    matches.push_back(toUtf8(folder) + "|" + toUtf8(name));
  }
  void searchFinished() override { ++finished; }
  std::vector<std::string> matches;  // "folder|name"; read after the job
  int finished = 0;
};

// Everything a remote operation touches, with a UI thread and a worker.
struct OpsRig {
  TempDir dir;
  TaskQueueDispatcher ui;
  RecordingLogSink sink;
  BeepRecord beeps;
  AppSettings settings;
  // Members are initialised in declaration order, so ui, sink, settings and beeps must stay
  // declared above log, which is built from them.
  SessionLog log{ui, sink, settings, beeps.beeper()};
  RecordingHost host;
  ScriptedPrompts prompts;
  PlainFileTypeInfo types;
  // These parts are held by pointer so the constructor can build them after settings and the cache
  // folder are ready, and so the destructor can drop the session first.
  std::unique_ptr<DirectoryCache> cache;
  std::unique_ptr<RemoteFolderModel> remote;
  LocalFolderModel local;
  std::unique_ptr<TransferQueue> queue;
  CollectingSink search;
  std::unique_ptr<FtpSession> session;
  std::unique_ptr<RemoteOperations> ops;
  // The body of the next RunQueue job (see onWorker).
  std::function<int()> workerBody;

  OpsRig() {
    settings.email = u"me@example.kr";
    settings.programFolder = dir.str();
    // The cache lives under this rig's temp dir, so every rig starts from an empty cache.
    std::filesystem::create_directories(dir / "cache");
    cache = std::make_unique<DirectoryCache>((dir / "cache").string());
    cache->OpenSiteCache(u"127.0.0.1", u"anonymous");
    remote = std::make_unique<RemoteFolderModel>(*cache, types);
    // Server-search matches from the remote model arrive in `search`.
    remote->setSearchSink(&search);
    queue = std::make_unique<TransferQueue>(dir.str());
    session = std::make_unique<FtpSession>(ui, log, settings, host, *remote, prompts);
    ops = std::make_unique<RemoteOperations>(*session,
                                             RemoteOperationLinks{*remote, local, *queue, types});
    SessionJobHooks hooks;
    ops->installHooks(hooks);
    // This assignment runs after installHooks, so it replaces whatever runQueue that call set.
    // With no workerBody, a RunQueue job returns 0.
    hooks.runQueue = [this](FtpSession&) { return workerBody ? workerBody() : 0; };
    session->setHooks(std::move(hooks));
    session->start(0);
  }
  ~OpsRig() {
    session.reset();  // before the dispatcher and the models it calls into
    // The dispatcher is shut down only after the session is gone, so no job can still be posting
    // to it.
    ui.shutdown();
  }

  // Only changes settings; a Connect job has to be run afterwards to use them.
  void pointAt(std::uint16_t port) {
    settings.lastServer = u"127.0.0.1";
    settings.lastPort = port;
  }
  RecordingHost::Finished run(Kind kind, std::u16string_view a1 = {}, std::u16string_view a2 = {}) {
    // The count is taken before submitting, so waitFinished waits for exactly this job. For
    // example, with 3 jobs already finished it waits for the 4th. A refused submission returns
    // result -1 without waiting.
    const std::size_t before = host.finishedCount();
    if (!session->submitJob(kind, a1, a2)) return {kind, -1};
    return host.waitFinished(before + 1);
  }
  bool logIn(std::uint16_t port) {
    pointAt(port);
    // && short-circuits, so LogOn is submitted only when Connect returned 1.
    return run(Kind::Connect).result == 1 && run(Kind::LogOn).result == 1;
  }
  // Runs fn on the worker, inside a job, as the queue run would.
  int onWorker(std::function<int()> fn) {
    workerBody = std::move(fn);
    RecordingHost::Finished f = run(Kind::RunQueue);
    // Cleared after the job, so a later RunQueue that does not come from onWorker falls back to
    // returning 0.
    workerBody = nullptr;
    return f.result;
  }
  // Runs fn on the UI thread, as the pane runs its inline commands.
  template <typename Fn>
  auto onUi(Fn fn) {
    // fn's return type must be default-constructible and assignable, because the result is written
    // through the by-reference capture.
    decltype(fn()) out{};
    ui.call([&] { out = fn(); });
    return out;
  }
  // Waits for the job a command submitted (a fresh listing after an edit).
  RecordingHost::Finished waitJobs(std::size_t total) { return host.waitFinished(total); }

  // Pane state, read on the UI thread.
  std::u16string path() {
    return onUi([&] { return remote->currentPath(); });
  }
  std::vector<std::string> rowNames() {
    return onUi([&] {
      std::vector<std::string> out;
      for (const RemoteRow& row : remote->rows()) out.push_back(toUtf8(row.name));
      return out;
    });
  }
  void selectRows(const std::vector<std::u16string>& names, std::u16string_view focus = {}) {
    ui.call([&] {
      // The selection is cleared first, so only the named rows end up selected; focus moves only
      // when a name is given.
      remote->clearSelection();
      for (const auto& name : names) remote->setSelected(remote->findRow(name), true);
      if (!focus.empty()) remote->setFocusedRow(remote->findRow(focus));
    });
  }
  int count(std::u16string_view text, LogColor color) {
    int n = 0;
    // Adds the bool, so only lines that match both text and colour exactly are counted.
    for (const auto& line : sink.lines()) n += line.first == text && line.second == color;
    return n;
  }
  std::vector<std::string> redLines() {
    std::vector<std::string> out;
    for (const auto& line : sink.lines()) {
      // Lines are kept in log order with their trailing newline, which the tests' expected strings
      // include.
      if (line.second == LogColor::Red) out.push_back(toUtf8(line.first));
    }
    return out;
  }
  // Queue rows as "source > destination [F]".
  std::vector<std::string> queueRows() {
    return onUi([&] {
      std::vector<std::string> out;
      for (const QueueItem& item : queue->items()) {
        out.push_back(toUtf8(item.sourcePath) + " > " + toUtf8(item.destinationFolder) +
                      (item.isFolder() ? " [F]" : ""));
      }
      return out;
    });
  }
};

// Unix listing lines.
inline std::string dirLine(const std::string& name) {
  // A fixed long-format line; only the name varies, and folders always show size 4096.
  return "drwxr-xr-x   2 u  g   4096 Jan  1  2020 " + name + "\r\n";
}
inline std::string fileLine(const std::string& name, int size = 10) {
  return "-rw-r--r--   1 u  g   " + std::to_string(size) + " Jan  1  2020 " + name + "\r\n";
}
inline std::string linkLine(const std::string& name, const std::string& target) {
  // The target follows " -> " after the name, as in ls -l output.
  return "lrwxrwxrwx   1 u  g   4 Jan  1  2020 " + name + " -> " + target + "\r\n";
}

// A scripted server that serves a file tree kept in memory: log-on, PWD,
// CWD, CDUP, PASV + LIST, DELE, RMD, MKD, RNFR/RNTO, SITE, NOOP, TYPE, QUIT.
// Links name an absolute target. Tests inspect the tree after the client is
// done (every access takes the lock).
class VirtualTree {
 public:
  // A file or folder ignores target; a link stores an absolute target that resolve follows.
  struct Node {
    enum class Type { Folder, File, Link } type = Type::Folder;
    std::string target;  // links
  };

  // PWD names folders as the links that led there (true) or by their real
  // path (false, like vsftpd).
  bool logicalPwd = false;
  // RMD answers 250 but leaves the folder (a server that lies).
  bool rmdKeepsFolder = false;
  // Folders RMD refuses.
  std::set<std::string> undeletable;
  // Folders CWD refuses (no permission to enter).
  std::set<std::string> unenterable;
  // Extra raw lines appended to a folder's listing.
  std::map<std::string, std::string> extraListing;

  // The root node must exist so that isFolder("/") holds and CWD / succeeds.
  VirtualTree() { nodes_["/"] = Node{}; }

  // Parents are not created. A path whose parent folder is missing cannot be reached by CWD,
  // because resolve fails at the missing component.
  void folder(const std::string& path) { set(path, Node{Node::Type::Folder, {}}); }
  void file(const std::string& path) { set(path, Node{Node::Type::File, {}}); }
  void link(const std::string& path, const std::string& target) {
    set(path, Node{Node::Type::Link, target});
  }
  // Checks the exact path; links are not followed.
  bool exists(const std::string& path) const {
    std::lock_guard lock(mutex_);
    return nodes_.count(path) != 0;
  }
  std::vector<std::string> paths() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    // std::map yields paths sorted by byte, which the tests rely on: "/a/a.txt" comes before
    // "/a/a0" because '.' sorts before '0'.
    for (const auto& [path, node] : nodes_) out.push_back(path);
    return out;
  }
  std::vector<std::string> commandsLike(const std::string& prefix) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& c : commands_) {
      // A starts-with test; matching lines are returned in the order the server received them.
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    }
    return out;
  }

  Script script() {
    Script s;
    s.greet("220 Virtual tree ready\r\n");
    // After the greeting, the whole connection is handed to serve, which runs until QUIT or until
    // readLine yields nothing.
    s.then({Action::call([this](const std::string&, ScriptedConnection& c) { serve(c); })});
    return s;
  }

 private:
  static std::string parentOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // For example, "/a/b" gives "/a", while "/a" (slash at 0) and a name with no slash both give
    // "/".
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
  }
  static std::string join(const std::string& folder, const std::string& name) {
    // Avoids a double slash at the root: join("/", "x") is "/x".
    return folder == "/" ? "/" + name : folder + "/" + name;
  }
  // Makes a path absolute and drops ".", ".." and empty parts (no links).
  std::string absolute(const std::string& arg) const {
    // A relative argument is joined to cwd_. For example, with cwd "/a", "../b/./c" becomes
    // "/a/../b/./c", which reduces to parts b, c and gives "/b/c".
    std::string path = arg.empty() || arg[0] != '/' ? join(cwd_, arg) : arg;
    std::vector<std::string> parts;
    std::size_t at = 0;
    // The <= takes the part after the last slash too; at then steps past the end and ends the
    // loop.
    while (at <= path.size()) {
      std::size_t next = path.find('/', at);
      if (next == std::string::npos) next = path.size();
      std::string part = path.substr(at, next - at);
      if (part == "..") {
        // ".." at the root pops nothing, so "/.." stays "/".
        if (!parts.empty()) parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.push_back(part);
      }
      at = next + 1;
    }
    std::string out;
    for (const auto& p : parts) out += "/" + p;
    return out.empty() ? "/" : out;
  }
  // Follows links in every component; "" when the path leads nowhere.
  std::string resolve(const std::string& logical) const {
    std::string path = logical;
    // Each time a link is met, the rest of the path is appended to its target and the scan starts
    // again from the root. For example, "/l/f" with /l -> /real/x becomes "/real/x/f". Link chains
    // or cycles longer than 40 hops give "".
    for (int hops = 0; hops < 40; ++hops) {
      std::string done = "/";
      std::size_t at = 1;
      bool followed = false;
      while (at <= path.size()) {
        std::size_t next = path.find('/', at);
        if (next == std::string::npos) next = path.size();
        // Empty parts from doubled slashes are skipped.
        if (next > at) {
          const std::string here = join(done, path.substr(at, next - at));
          auto it = nodes_.find(here);
          // Any missing component, including a dangling link's target, makes the whole path lead
          // nowhere.
          if (it == nodes_.end()) return "";
          if (it->second.type == Node::Type::Link) {
            path = it->second.target + path.substr(next);
            followed = true;
            break;
          }
          done = here;
        }
        at = next + 1;
      }
      // Only a pass that met no link returns, so the result is the real path.
      if (!followed) return done;
    }
    return "";
  }
  bool isFolder(const std::string& real) const {
    auto it = nodes_.find(real);
    // False for files and links, so callers pass a path already resolved.
    return it != nodes_.end() && it->second.type == Node::Type::Folder;
  }
  std::vector<std::pair<std::string, Node>> children(const std::string& folder) const {
    std::vector<std::pair<std::string, Node>> out;
    for (const auto& [path, node] : nodes_) {
      // Scans every node and keeps direct children only, as bare names in map order.
      if (path != "/" && parentOf(path) == folder)
        out.emplace_back(path.substr(path.rfind('/') + 1), node);
    }
    return out;
  }
  void set(const std::string& path, Node node) {
    std::lock_guard lock(mutex_);
    nodes_[path] = std::move(node);
  }

  void serve(ScriptedConnection& c) {
    while (auto line = c.readLine(-1)) {
      // Each command is handled under the lock, so tests reading from another thread see the tree
      // between commands, never in the middle of one.
      std::lock_guard lock(mutex_);
      commands_.push_back(*line);
      const std::size_t space = line->find(' ');
      const std::string verb = line->substr(0, space);
      const std::string arg = space == std::string::npos ? "" : line->substr(space + 1);
      if (verb == "USER") {
        c.send("331 Password please\r\n");
      } else if (verb == "PASS") {
        c.send("230 Welcome\r\n");
      } else if (verb == "PWD") {
        c.send("257 \"" + cwd_ + "\" is current\r\n");
      } else if (verb == "CWD") {
        const std::string logical = absolute(arg);
        const std::string real = resolve(logical);
        // Fails for an unresolvable path, a file or a link to a file, and a folder listed in
        // unenterable.
        if (real.empty() || !isFolder(real) || unenterable.count(real)) {
          c.send("550 No such folder\r\n");
        } else {
          // cwd_ keeps the path as asked, or its resolved form; the choice decides what PWD and
          // CDUP see later.
          cwd_ = logicalPwd ? logical : real;
          c.send("250 Okay\r\n");
        }
      } else if (verb == "CDUP") {
        // Works on the cwd_ string without resolving, so after a logical CWD through a link it
        // goes to the link's parent.
        cwd_ = parentOf(cwd_);
        c.send("250 Okay\r\n");
      } else if (verb == "PASV") {
        c.send(c.openPassive());
      } else if (verb == "LIST" || verb == "NLST") {
        std::string body;
        // The argument is ignored: both verbs list the resolved current folder in long format.
        const std::string real = resolve(cwd_);
        for (const auto& [name, node] : children(real)) {
          if (node.type == Node::Type::Folder) body += dirLine(name);
          if (node.type == Node::Type::File) body += fileLine(name);
          if (node.type == Node::Type::Link) body += linkLine(name, node.target);
        }
        // extraListing is keyed by the real path.
        if (auto extra = extraListing.find(real); extra != extraListing.end())
          body += extra->second;
        c.send("150 Here it comes\r\n");
        // If no data connection arrives, the command gets no reply after 150 and the loop waits
        // for the next line.
        if (!c.acceptData()) continue;
        c.sendData(body);
        c.closeData();
        c.send("226 Done\r\n");
      } else if (verb == "DELE") {
        // Not resolved, so a link is deleted as an entry itself; folders are refused.
        const std::string path = absolute(arg);
        auto it = nodes_.find(path);
        if (it == nodes_.end() || it->second.type == Node::Type::Folder) {
          c.send("550 Not a file\r\n");
        } else {
          nodes_.erase(it);
          c.send("250 Deleted\r\n");
        }
      } else if (verb == "RMD") {
        const std::string path = absolute(arg);
        // Refuses anything that is not a folder, a folder with children, or a folder in
        // undeletable; with rmdKeepsFolder it still answers 250.
        if (!isFolder(path) || !children(path).empty() || undeletable.count(path)) {
          c.send("550 Cannot remove\r\n");
        } else {
          if (!rmdKeepsFolder) nodes_.erase(path);
          c.send("250 Removed\r\n");
        }
      } else if (verb == "MKD") {
        const std::string path = absolute(arg);
        // Only an existing path is refused; the parent is not checked.
        if (nodes_.count(path)) {
          c.send("550 Exists\r\n");
        } else {
          nodes_[path] = Node{};
          c.send("257 \"" + path + "\" created\r\n");
        }
      } else if (verb == "RNFR") {
        // The source is stored even when it is missing, so a later RNTO can act on a stale name.
        renameFrom_ = absolute(arg);
        c.send(nodes_.count(renameFrom_) ? "350 Ready\r\n" : "550 No such entry\r\n");
      } else if (verb == "RNTO") {
        const std::string to = absolute(arg);
        std::map<std::string, Node> moved;
        for (auto it = nodes_.begin(); it != nodes_.end();) {
          // The prefix "from/" moves descendants without catching siblings: renaming /a to /z
          // moves /a/b to /z/b but leaves /ab.
          if (it->first == renameFrom_ || it->first.rfind(renameFrom_ + "/", 0) == 0) {
            moved[to + it->first.substr(renameFrom_.size())] = it->second;
            it = nodes_.erase(it);
          } else {
            ++it;
          }
        }
        // map::insert keeps entries already at the target paths; RNTO answers 250 even when
        // nothing moved.
        nodes_.insert(moved.begin(), moved.end());
        c.send("250 Renamed\r\n");
      } else if (verb == "QUIT") {
        c.send("221 Bye\r\n");
        return;
      } else if (verb == "SITE" || verb == "NOOP" || verb == "TYPE") {
        c.send("200 Okay\r\n");
      } else {
        c.send("502 Not here\r\n");
      }
    }
  }

  // Mutable so const readers such as exists and paths can lock.
  mutable std::mutex mutex_;
  std::map<std::string, Node> nodes_;
  // Belongs to the tree, not the connection, so a new connection starts wherever the last one left
  // off.
  std::string cwd_ = "/";
  std::string renameFrom_;
  std::vector<std::string> commands_;
};

}  // namespace velkaro::test::remote
