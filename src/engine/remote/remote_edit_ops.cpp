// The pane's commands on entries of the current remote folder: new folder,
// delete, rename, move and permissions. Each runs inline while the worker is
// idle and reads the selection from the remote folder model.
#include "engine/listing/text_pattern.h"
#include "engine/models/remote_folder_model.h"
#include "engine/remote/remote_operations.h"
#include "engine/remote/remote_path.h"
#include "engine/session/ftp_session.h"
#include "engine/session/session_log.h"
#include "res/strings_remote.h"

namespace velkaro {

namespace {

using std::u16string_view;

// folder + sep + name, runs of sep made single.
std::u16string joinWith(u16string_view folder, u16string_view name, char16_t sep) {
  // Joins first, then collapses repeated separators anywhere in the result: folder "/a/", name "b"
  // and sep '/' give "/a//b", which becomes "/a/b".
  std::u16string joined(folder);
  joined.push_back(sep);
  joined.append(name);
  std::u16string out;
  for (char16_t c : joined) {
    if (c == sep && !out.empty() && out.back() == sep) continue;
    out.push_back(c);
  }
  return out;
}

// The row with exactly this name, else the first one that differs only in
// letter case; -1 when none.
int rowNamed(const RemoteFolderModel& remote, u16string_view name) {
  // An exact match is always preferred; findRow is consulted only when no row has exactly this
  // name.
  for (int i = 0; i < remote.rowCount(); ++i) {
    if (remote.row(i).name == name) return i;
  }
  return remote.findRow(name);
}

// Selects and focuses the row above `index`, when there is one.
void selectRowAbove(RemoteFolderModel& remote, int index) {
  const int above = index - 1;
  // Does nothing when index is 0 or less, or when removals have left fewer rows than index.
  if (above < 0 || above >= remote.rowCount()) return;
  remote.setSelected(above, true);
  remote.setFocusedRow(above);
}

std::u16string withoutTrailingSlash(u16string_view path) {
  std::u16string out(path);
  // Strips trailing slashes and backslashes but keeps one that follows a colon and a lone root:
  // "/a//" becomes "/a", while "C:/" and "/" stay as they are.
  while (out.size() > 1 && (out.back() == u'/' || out.back() == u'\\') &&
         out[out.size() - 2] != u':') {
    out.pop_back();
  }
  return out;
}

}  // namespace

int RemoteOperations::makeFolder(u16string_view name) {
  RemoteFolderModel& remote = links_.remote;
  std::u16string current;
  // When the UI trip fails, returns 0 without logging or sending anything.
  if (!ui([&] { current = remote.currentPath(); })) return 0;
  logBlue(fillPattern(str::kRemoteNewFolder, {name}));
  std::optional<std::string> argument = wire(entryServerForm(current, name));
  if (!argument || !session_.connection().makeFolder(*argument)) {
    // 0 when the name has no wire form, otherwise the code commandFailure reports.
    const int code = argument ? commandFailure() : 0;
    logRed(str::kRemoteMakeFolderFailed);
    failBeep();
    return code;
  }
  // Asks the next listing to skip the cache and reselect the new name, so that the new folder is
  // fetched and shown.
  ui([&] {
    remote.setReselectName(name);
    remote.setSkipCacheOnce(true);
  });
  listRemoteFolder(current);
  // An inline listing has the new row in place already; a listing job
  // selects it when it ends (afterListingJob).
  ui([&] {
    if (remote.findRow(name) >= 0) remote.selectByName(name);
  });
  return 1;
}

bool RemoteOperations::firstSelectedEntry(int& index, RemoteRow& row, std::u16string& folder) {
  RemoteFolderModel& remote = links_.remote;
  index = -1;
  return ui([&] {
    index = remote.firstSelectedRow();
    if (index >= 0) row = remote.row(index);
    folder = remote.currentPath();
  });
}

int RemoteOperations::deleteSelection() {
  RemoteFolderModel& remote = links_.remote;
  FtpConnection& connection = session_.connection();
  int firstSelected = -1;
  int deleted = 0;
  int outcome = 1;
  // Each pass reads the first selected row again and then deselects it, removes it or breaks, so
  // the selection shrinks until index comes back as -1.
  for (;;) {
    int index = -1;
    RemoteRow row;
    std::u16string current;
    if (!firstSelectedEntry(index, row, current)) {
      outcome = 0;
      break;
    }
    if (index < 0) break;
    if (firstSelected < 0) firstSelected = index;
    // Link rows are skipped rather than deleted; deselecting them lets the loop move on.
    if (row.isLink()) {
      ui([&] { remote.setSelected(index, false); });
      continue;
    }
    logBlue(fillPattern(str::kRemoteDeleteEntry, {u16string_view(row.name)}));
    std::optional<std::string> argument = wire(entryServerForm(current, row.name));
    // Rows that can be entered are removed as folders, all others deleted as files.
    const bool done = argument && (row.mayEnter() ? connection.removeFolder(*argument)
                                                  : connection.deleteFile(*argument));
    if (!done) {
      outcome = argument ? commandFailure() : 0;
      logRed(str::kRemoteDeleteFailed);
      failBeep();
      break;
    }
    ++deleted;
    ui([&] {
      // A deleted folder's own cached listings go (the true flag), and so does the current
      // folder's, which has lost an entry.
      if (row.mayEnter()) remote.dropCachedFolder(joinRemotePath(current, row.name), true);
      remote.dropCachedFolder(current, false);
      remote.removeRow(index);
    });
  }
  // Entries deleted before a failure stay deleted, so the cache learns of
  // them either way.
  if (deleted > 0) {
    ui([&] {
      storeEditedRows();
      selectRowAbove(remote, firstSelected);
    });
  }
  return outcome;
}

int RemoteOperations::renameEntry(u16string_view oldName, u16string_view newName) {
  RemoteFolderModel& remote = links_.remote;
  std::u16string current;
  if (!ui([&] { current = remote.currentPath(); })) return 0;
  logBlue(fillPattern(str::kRemoteRenameEntry, {oldName, newName}));
  std::optional<std::string> from = wire(entryServerForm(current, oldName));
  std::optional<std::string> to = from ? wire(entryServerForm(current, newName)) : std::nullopt;
  if (!from || !to || !session_.connection().rename(*from, *to)) {
    const int code = (from && to) ? commandFailure() : 0;
    logRed(str::kRemoteRenameFailed);
    failBeep();
    return code;
  }
  ui([&] {
    // Looked up after the server has renamed the entry, by the old name, with a letter-case
    // fallback.
    const int index = rowNamed(remote, oldName);
    // A renamed folder's cached listings sit under its old path.
    if (index >= 0 && remote.row(index).mayEnter()) {
      remote.dropCachedFolder(joinRemotePath(current, oldName), true);
    }
    remote.renameRow(index, newName);
    storeEditedRows();
    if (index >= 0) {
      remote.clearSelection();
      remote.setSelected(index, true);
      remote.setFocusedRow(index);
    }
  });
  return 1;
}

int RemoteOperations::moveSelection(u16string_view targetFolder) {
  RemoteFolderModel& remote = links_.remote;
  FtpConnection& connection = session_.connection();
  int firstSelected = -1;
  int moved = 0;
  int outcome = 1;
  for (;;) {
    int index = -1;
    RemoteRow row;
    std::u16string current;
    if (!firstSelectedEntry(index, row, current)) {
      outcome = 0;
      break;
    }
    if (index < 0) break;
    if (firstSelected < 0) firstSelected = index;
    // The destination uses the current folder's separator: target "/dst/", name "f" and sep '/'
    // give "/dst/f".
    const std::u16string source = entryServerForm(current, row.name);
    const char16_t sep = remoteSeparator(current);
    const std::u16string destination = joinWith(targetFolder, row.name, sep);
    logBlue(
        fillPattern(str::kRemoteMoveEntry, {u16string_view(source), u16string_view(destination)}));
    std::optional<std::string> from = wire(source);
    std::optional<std::string> to = from ? wire(destination) : std::nullopt;
    if (!from || !to || !connection.rename(*from, *to)) {
      outcome = (from && to) ? commandFailure() : 0;
      logRed(str::kRemoteRenameFailed);
      failBeep();
      break;
    }
    ++moved;
    // Moving into the folder the entry is in leaves it there.
    const bool stays = withoutTrailingSlash(targetFolder) == current;
    ui([&] {
      if (row.mayEnter()) {
        remote.dropCachedFolder(joinRemotePath(current, row.name), true);
        // A moved folder's new path may hold an old cached listing.
        remote.dropCachedFolder(destination, false);
      }
      // The target folder has a new entry: its cached listing is out of date.
      remote.dropCachedFolder(withoutTrailingSlash(targetFolder), false);
      if (stays) {
        remote.setSelected(index, false);
      } else {
        remote.removeRow(index);
      }
    });
  }
  if (moved > 0) {
    ui([&] {
      storeEditedRows();
      selectRowAbove(remote, firstSelected);
    });
  }
  return outcome;
}

int RemoteOperations::setPermissions(int mode) {
  // Rejects values outside 0..777; %d sends the number as decimal digits, so 755 goes out as
  // "755".
  if (mode < 0 || mode > 777) return 0;
  RemoteFolderModel& remote = links_.remote;
  std::u16string current;
  std::vector<std::u16string> names;
  if (!ui([&] {
        current = remote.currentPath();
        // The focused row comes first, then only selected rows below it; with no focused row the
        // list stays empty and the method returns 0.
        const int focused = remote.focusedRow();
        if (focused < 0) return;
        names.push_back(remote.row(focused).name);
        for (int index : remote.selectedRows()) {
          if (index > focused) names.push_back(remote.row(index).name);
        }
      })) {
    return 0;
  }
  int succeeded = 0;
  int outcome = names.empty() ? 0 : 1;
  for (const std::u16string& name : names) {
    const std::u16string command = fillPattern(
        u"SITE CHMOD %d %s",
        {static_cast<std::int64_t>(mode), u16string_view(entryServerForm(current, name))});
    std::optional<std::string> line = wire(command);
    if (!line || !session_.connection().raw(*line, {})) {
      outcome = line ? commandFailure() : 0;
      logRed(str::kRemoteCommandFailed);
      failBeep();
      break;
    }
    ++succeeded;
  }
  // Relists fresh only when at least one command succeeded, with no name to reselect.
  if (succeeded > 0) {
    ui([&] {
      remote.setReselectName({});
      remote.setSkipCacheOnce(true);
    });
    listRemoteFolder(current);
  }
  return outcome;
}

}  // namespace velkaro
