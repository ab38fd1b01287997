// The two walks over a remote folder tree: the recursive delete and the
// server search. Both descend into folders the server names, so both carry
// their own guards against trees that never end.
#include <unordered_set>

#include "engine/front_end/remote_search_sink.h"
#include "engine/listing/text_pattern.h"
#include "engine/models/remote_folder_model.h"
#include "engine/remote/remote_operations.h"
#include "engine/remote/remote_path.h"
#include "engine/remote/remote_walk_guard.h"
#include "engine/session/ftp_session.h"
#include "engine/session/session_log.h"
#include "res/strings_remote.h"

namespace velkaro {

namespace {

bool isDotEntry(const std::u16string& name) {
  return name == u"." || name == u"..";
}

// Whether a listed name, joined to the folder, stays one entry of it: no
// "/", no NUL, and no "\" where the folder's paths use it.
bool isOneElement(const std::u16string& name, const std::u16string& folder) {
  if (name.empty() || name.find(u'/') != std::u16string::npos ||
      name.find(u'\0') != std::u16string::npos) {
    return false;
  }
  return remoteSeparator(folder) != u'\\' || name.find(u'\\') == std::u16string::npos;
}

}  // namespace

// --- Recursive delete -------------------------------------------------------------
//
// Iterative and depth first, always deleting inside the folder it stands in:
// list, delete the files up to the first sub-folder, enter it, and so on; a
// folder found without sub-folders is left and removed. The depth counts the
// folders entered below the start, so the walk ends with the start folder
// itself whatever form of its path the server reports (a path given with a
// link or in other letter case must not make it carry on with the parent).

int RemoteOperations::deleteTree(std::u16string_view start) {
  const int rc = deleteTreeSteps(start);
  noteWalkEnd(rc > 0);
  return rc;
}

// walkStop_.path follows the walk: the folder about to be entered or
// listed, the file about to be deleted, the folder about to be removed.
int RemoteOperations::deleteTreeSteps(std::u16string_view start) {
  FtpConnection& connection = session_.connection();
  RemoteFolderModel& remote = links_.remote;
  walkStop_.path = std::u16string(start);
  int rc = changeRemoteFolder(start);
  if (rc <= 0) return rc;

  int depth = 0;
  RemoteWalkGuard guard(limits_);
  std::unordered_set<std::u16string> entered;       // folders gone into
  std::unordered_set<std::u16string> deletedFiles;  // files DELE accepted
  for (;;) {
    rc = listCurrentFolder();
    if (rc <= 0) return rc;
    std::u16string folder;
    std::vector<RemoteRow> rows;
    if (!ui([&] {
          folder = remote.currentPath();
          rows = remote.rows();
        })) {
      return 0;
    }

    bool descended = false;
    for (const RemoteRow& row : rows) {
      if (isDotEntry(row.name)) continue;
      // A name that is a path of its own would make the command reach
      // outside the folder being deleted.
      if (!isOneElement(row.name, folder)) {
        logRed(fillPattern(str::kRemoteTreeOddName, {std::u16string_view(row.name)}));
        return 0;
      }
      const std::u16string path = joinRemotePath(folder, row.name);
      walkStop_.path = path;
      // A symbolic link is an entry of this folder like a file, whatever it
      // points to: DELE removes the link and leaves its target alone. Going
      // into a link to a folder would delete what lies outside this tree.
      if (row.mayEnter() && !row.isLink()) {
        const RemoteWalkGuard::Verdict verdict = guard.admit(depth + 1, 0);
        if (verdict == RemoteWalkGuard::Verdict::TooDeep) {
          logRed(fillPattern(str::kRemoteTreeTooDeep, {std::u16string_view(path)}));
          return 0;
        }
        // A folder that is still listed after it was removed would be
        // entered for ever.
        if (verdict != RemoteWalkGuard::Verdict::Enter || !entered.insert(path).second) {
          logRed(fillPattern(str::kRemoteTreeRepeat, {std::u16string_view(path)}));
          return 0;
        }
        rc = changeRemoteFolder(path);
        if (rc <= 0) return rc;
        ++depth;
        descended = true;
        break;
      }
      if (!deletedFiles.insert(path).second) {
        logRed(fillPattern(str::kRemoteTreeRepeat, {std::u16string_view(path)}));
        return 0;
      }
      std::optional<std::string> argument = wire(serverPath(path, relative()));
      if (!argument || !connection.deleteFile(*argument)) {
        const int code = argument ? commandFailure() : 0;
        logRed(str::kRemoteDeleteFailed);
        return code;
      }
      walkStop_.path = folder;
    }
    if (descended) continue;

    // No files left and no sub-folder: leave the folder and remove it.
    walkStop_.path = parentPath(folder);
    rc = changeRemoteFolder(walkStop_.path);
    if (rc <= 0) return rc;
    walkStop_.path = folder;
    std::optional<std::string> argument = wire(serverPath(folder, relative()));
    if (!argument || !connection.removeFolder(*argument)) {
      const int code = argument ? commandFailure() : 0;
      logRed(str::kRemoteDeleteFailed);
      return code;
    }
    ui([&] { remote.dropCachedFolder(folder, false); });
    walkStop_.path = parentPath(folder);
    if (depth == 0) return listCurrentFolder();  // the start folder is gone
    --depth;
  }
}

// --- Server search walk -----------------------------------------------------------

struct RemoteOperations::SearchState {
  std::unordered_set<std::u16string> requested;  // paths asked for
  std::unordered_set<std::u16string> reported;   // folders as the listing named them
  RemoteWalkGuard guard;
};

int RemoteOperations::searchServer() {
  RemoteFolderModel& remote = links_.remote;
  std::u16string remembered;
  ui([&] {
    remembered = remote.currentPath();
    remote.setSearchWalkActive(true);
  });

  SearchState state;
  state.guard.setLimits(limits_);
  noteWalkEnd(walkSearchFolder(state, remembered, 0, 0, false));

  std::u16string now;
  ui([&] {
    remote.setSearchWalkActive(false);
    if (RemoteSearchSink* sink = remote.searchSink()) sink->searchFinished();
    now = remote.currentPath();
  });
  if (now != remembered && changeRemoteFolder(remembered) > 0) listRemoteFolder(remembered);
  return 1;
}

bool RemoteOperations::walkSearchFolder(SearchState& state, const std::u16string& path, int depth,
                                        int links, bool viaLink) {
  // Seen before under this very path: nothing new below it.
  if (!state.requested.insert(path).second) return true;
  walkStop_.path = path;
  // Servers that name folders by the links that led there make a cycle look
  // like an endless tree; depth and links followed bound it.
  switch (state.guard.admit(depth, links)) {
    case RemoteWalkGuard::Verdict::Enter: break;
    case RemoteWalkGuard::Verdict::TooManyFolders: return false;
    default: return true;
  }
  // Links are listed like folders; one that cannot be entered is a file,
  // searched by its name already.
  if (viaLink) {
    if (tryChangeRemoteFolder(path) <= 0) return true;
  } else if (changeRemoteFolder(path) <= 0) {
    return false;
  }
  if (listRemoteFolder(path) <= 0) return false;

  RemoteFolderModel& remote = links_.remote;
  std::u16string reported;
  std::vector<std::pair<std::u16string, bool>> children;  // path, reached through a link
  if (!ui([&] {
        reported = remote.currentPath();
        for (const RemoteRow& row : remote.rows()) {
          if (!row.mayEnter() || isDotEntry(row.name)) continue;
          children.emplace_back(joinRemoteSlash(path, row.name), row.isLink());
        }
      })) {
    return false;
  }
  // A link into a folder already walked: the server names it by its real
  // path, and that one has been searched.
  if (!state.reported.insert(reported).second) return true;

  for (const auto& [child, isLink] : children) {
    if (!walkSearchFolder(state, child, depth + 1, links + (isLink ? 1 : 0), isLink)) return false;
  }
  return true;
}

}  // namespace velkaro
