#include "cli/cli_remote_commands.h"

#include "cli/cli_console.h"
#include "cli/cli_paths.h"
#include "cli/cli_text.h"
#include "engine/front_end/ui_dispatcher.h"
#include "engine/models/remote_folder_model.h"
#include "engine/remote/remote_operations.h"
#include "engine/remote/remote_path.h"
#include "engine/session/ftp_session.h"
#include "platform/codepage.h"

namespace velkaro::cli {

namespace {

bool isFolder(const RemoteRow& row) {
  return row.mayEnter() && !row.isLink();
}

}  // namespace

std::u16string CliRemoteCommands::currentPath() {
  std::u16string path;
  session_.ui().call([&] { path = remote_.currentPath(); });
  return path;
}

std::optional<CliRemoteCommands::Target> CliRemoteCommands::target(const std::u16string& start,
                                                                   const std::u16string& typed) {
  Target t;
  t.path = resolveRemote(start, typed);
  // "dir/" names the folder dir.
  while (t.path.size() > 1 && (t.path.back() == u'/' || t.path.back() == u'\\')) t.path.pop_back();
  RemoteSplit split = splitRemote(t.path);
  if (split.folder.empty() || !isPlainName(split.name)) {
    console_.message(toUtf8(typed) + " names no entry of a folder");
    return std::nullopt;
  }
  t.folder = std::move(split.folder);
  t.name = std::move(split.name);
  return t;
}

int CliRemoteCommands::failed(const std::string& what, int outcome) {
  const std::u16string reply = session_.fromWire(session_.connection().replyText());
  console_.message(what + ": " + failureText(outcome < 0 ? outcome : -102, reply));
  return outcome < 0 ? outcome : 0;
}

bool CliRemoteCommands::enter(const std::u16string& folder) {
  if (operations_.enterRemoteFolder(folder)) return true;
  failed("cannot enter the folder " + toUtf8(folder), session_.connection().errorCode());
  return false;
}

std::optional<RemoteRow> CliRemoteCommands::rowNamed(const std::u16string& name) {
  std::optional<RemoteRow> found;
  session_.ui().call([&] {
    for (const RemoteRow& row : remote_.rows()) {
      if (row.name == name) {
        found = row;
        return;
      }
    }
  });
  return found;
}

std::optional<RemoteRow> CliRemoteCommands::select(const std::u16string& name) {
  std::optional<RemoteRow> found;
  session_.ui().call([&] {
    remote_.clearSelection();
    // The exact name: the pane's own search ignores letter case, which could
    // pick "A.txt" for "a.txt".
    for (int i = 0; i < remote_.rowCount(); ++i) {
      if (remote_.row(i).name == name) {
        remote_.setSelected(i, true);
        remote_.setFocusedRow(i);
        found = remote_.row(i);
        return;
      }
    }
  });
  return found;
}

int CliRemoteCommands::makeFolders(const std::vector<std::u16string>& paths) {
  // Every path is taken from the folder the command started in, not from
  // the one the previous path left the remote pane in.
  const std::u16string start = currentPath();
  for (const std::u16string& typed : paths) {
    std::optional<Target> t = target(start, typed);
    if (!t || !enter(t->folder)) return 0;
    int rc = operations_.makeFolder(t->name);
    if (rc <= 0) return failed("mkdir " + toUtf8(t->path), rc);
    // MKD's 550 counts as "there already"; what is there must be a folder.
    std::optional<RemoteRow> row = rowNamed(t->name);
    if (!row || !row->mayEnter()) {
      console_.message("mkdir " + toUtf8(t->path) + ": no folder of that name is there");
      return 0;
    }
  }
  return 1;
}

int CliRemoteCommands::remove(const std::vector<std::u16string>& paths, bool recursive) {
  // Every path is taken from the folder the command started in, not from
  // the one the previous path left the remote pane in.
  const std::u16string start = currentPath();
  for (const std::u16string& typed : paths) {
    std::optional<Target> t = target(start, typed);
    if (!t || !enter(t->folder)) return 0;
    std::optional<RemoteRow> row = select(t->name);
    if (!row) {
      console_.message("rm " + toUtf8(t->path) + ": no such entry");
      return 0;
    }
    if (row->isLink()) {
      console_.message("rm " + toUtf8(t->path) + ": symbolic links are not deleted");
      return 0;
    }
    int rc;
    if (isFolder(*row)) {
      if (!recursive) {
        console_.message("rm " + toUtf8(t->path) + ": is a folder (use rmdir or rm -r)");
        return 0;
      }
      rc = operations_.deleteTree(t->path);
      if (rc <= 0) return walkFailed("rm -r " + toUtf8(t->path), t->path, rc);
    } else {
      rc = operations_.deleteSelection();
    }
    if (rc <= 0) return failed("rm " + toUtf8(t->path), rc);
  }
  return 1;
}

int CliRemoteCommands::removeFolders(const std::vector<std::u16string>& paths) {
  // Every path is taken from the folder the command started in, not from
  // the one the previous path left the remote pane in.
  const std::u16string start = currentPath();
  for (const std::u16string& typed : paths) {
    std::optional<Target> t = target(start, typed);
    if (!t || !enter(t->folder)) return 0;
    std::optional<RemoteRow> row = select(t->name);
    if (!row || !isFolder(*row)) {
      console_.message("rmdir " + toUtf8(t->path) + (row ? ": not a folder" : ": no such folder"));
      return 0;
    }
    int rc = operations_.deleteSelection();
    if (rc <= 0) return failed("rmdir " + toUtf8(t->path), rc);
  }
  return 1;
}

int CliRemoteCommands::move(const std::u16string& fromTyped, const std::u16string& toTyped) {
  const std::u16string start = currentPath();
  std::optional<Target> from = target(start, fromTyped);
  std::optional<Target> to = from ? target(start, toTyped) : std::nullopt;
  if (!from || !to) return 0;
  const std::string what = "mv " + toUtf8(from->path) + " " + toUtf8(to->path);

  // Into an existing folder the entry keeps its name.
  if (!enter(to->folder)) return 0;
  std::u16string targetFolder = to->folder;
  std::u16string finalName = to->name;
  if (std::optional<RemoteRow> there = rowNamed(to->name); there && there->mayEnter()) {
    targetFolder = to->path;
    finalName = from->name;
  }

  if (!enter(from->folder)) return 0;
  if (!select(from->name)) {
    console_.message(what + ": no such entry");
    return 0;
  }
  int rc;
  if (targetFolder == currentPath()) {
    rc = operations_.renameEntry(from->name, finalName);
  } else if (finalName == from->name) {
    rc = operations_.moveSelection(targetFolder);
  } else {
    // Another folder and another name: one RNFR/RNTO with both full paths.
    session_.setJobArguments(from->path, joinRemotePath(targetFolder, finalName));
    rc = session_.rename();
  }
  if (rc <= 0) return failed(what, rc);
  return 1;
}

int CliRemoteCommands::chmod(int mode, const std::vector<std::u16string>& paths) {
  // Every path is taken from the folder the command started in, not from
  // the one the previous path left the remote pane in.
  const std::u16string start = currentPath();
  for (const std::u16string& typed : paths) {
    std::optional<Target> t = target(start, typed);
    if (!t || !enter(t->folder)) return 0;
    if (!select(t->name)) {
      console_.message("chmod " + toUtf8(t->path) + ": no such entry");
      return 0;
    }
    int rc = operations_.setPermissions(mode);
    if (rc <= 0) return failed("chmod " + toUtf8(t->path), rc);
  }
  return 1;
}

int CliRemoteCommands::find(const std::u16string& word) {
  matches_.clear();
  session_.ui().call([&] {
    remote_.setSearchWord(word);
    remote_.setSearchSink(this);
  });
  int rc = operations_.searchServer();
  session_.ui().call([&] { remote_.setSearchSink(nullptr); });
  if (rc <= 0) return failed("find " + toUtf8(word), rc);
  // The search job succeeds even when the walk stopped short; then not
  // every folder was searched.
  if (!operations_.lastWalkStop().path.empty()) return walkFailed("find " + toUtf8(word), {}, 0);
  return 1;
}

int CliRemoteCommands::walkFailed(const std::string& what, const std::u16string& given,
                                  int outcome) {
  const RemoteWalkStop stop = operations_.lastWalkStop();
  std::string text = what;
  if (!stop.path.empty() && stop.path != given) text += ": stopped at " + toUtf8(stop.path);
  // Without a code the server refused nothing: a guard of the walk ended it
  // (its own log line says which) or a name could not be sent.
  const int code = stop.code < 0 ? stop.code : outcome;
  text += ": " + (code < 0 ? failureText(code, stop.reply)
                           : std::string("the walk could not go on from there"));
  // A folder that could not be removed: say what keeps it (links, which the
  // walk leaves alone, or entries that came meanwhile).
  if (!stop.path.empty() && session_.connection().commandLine().rfind("RMD ", 0) == 0 &&
      operations_.changeRemoteFolder(stop.path) > 0 && operations_.listCurrentFolder() > 0) {
    std::vector<std::u16string> left;
    bool links = false;
    session_.ui().call([&] {
      for (const RemoteRow& row : remote_.rows()) {
        if (row.name == u"." || row.name == u"..") continue;
        left.push_back(row.name);
        links = links || row.isLink();
      }
    });
    if (!left.empty()) {
      constexpr std::size_t kNamed = 5;
      text += "; still in it: ";
      for (std::size_t i = 0; i < left.size() && i < kNamed; ++i) {
        text += (i == 0 ? "" : ", ") + toUtf8(left[i]);
      }
      if (left.size() > kNamed) text += " and " + std::to_string(left.size() - kNamed) + " more";
      if (links) text += " (symbolic links are not deleted)";
    }
  }
  console_.message(text);
  return outcome < 0 ? outcome : 0;
}

void CliRemoteCommands::searchMatch(std::u16string_view name, std::u16string_view folder) {
  matches_.emplace_back(std::u16string(folder), std::u16string(name));
}

}  // namespace velkaro::cli
