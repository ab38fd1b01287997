// Folder items of the queue run: a queued folder becomes its entries, put at
// the head of the queue in row order so that the folder's contents go before
// anything queued after it.
#include <filesystem>
#include <system_error>

#include "engine/listing/text_pattern.h"
#include "engine/models/local_folder_model.h"
#include "engine/models/remote_folder_model.h"
#include "engine/remote/remote_operations.h"
#include "engine/remote/remote_path.h"
#include "engine/remote/remote_walk_guard.h"
#include "engine/session/ftp_session.h"
#include "engine/session/session_log.h"
#include "engine/session/session_run_state.h"
#include "platform/codepage.h"
#include "res/strings_remote.h"
#include "store/directory_cache.h"
#include "store/transfer_queue.h"

namespace velkaro {

namespace {

// The queue's current item, copied on the UI thread.
struct CurrentItem {
  bool present = false;
  QueueItem item;
};

// A local folder path without a trailing "/" (the root stays "/").
std::u16string trimLocalFolder(std::u16string_view path) {
  std::u16string out(path);
  while (out.size() > 1 && out.back() == u'/') out.pop_back();
  return out;
}

// A queued folder is known by its path and where it goes.
std::u16string expandKey(std::u16string_view remotePath, std::u16string_view localFolder) {
  std::u16string key(remotePath);
  key.push_back(u'\0');
  key.append(localFolder);
  return key;
}

}  // namespace

bool RemoteOperations::loopsBack(const ExpandedFolder& folder,
                                 const std::u16string& reported) const {
  // The walk's own folders, from the parent up, by the names the server gave.
  std::u16string key = folder.parentKey;
  for (std::size_t steps = 0; !key.empty() && steps <= expanded_.size(); ++steps) {
    auto it = expanded_.find(key);
    if (it == expanded_.end()) break;
    if (!it->second.reported.empty() && it->second.reported == reported) return true;
    key = it->second.parentKey;
  }
  return false;
}

bool RemoteOperations::cachedAsLink(const std::u16string& path) {
  const RemoteParent split = splitRemoteParent(path);
  if (split.child.empty()) return false;
  bool link = false;
  ui([&] {
    std::vector<RemoteRow> rows;
    if (!links_.remote.cache().LookupFolder(split.parent, rows, links_.types, {})) return;
    for (const RemoteRow& row : rows) {
      if (row.name == split.child) {
        link = row.isLink();
        break;
      }
    }
  });
  return link;
}

bool RemoteOperations::expandDownloadFolder() {
  CurrentItem current;
  std::u16string remoteNow;
  if (!ui([&] {
        const int index = links_.queue.currentIndex();
        if (index >= 0) {
          current.present = true;
          current.item = links_.queue.at(index);
        }
        remoteNow = links_.remote.currentPath();
      }) ||
      !current.present) {
    return false;
  }
  const QueueItem& item = current.item;
  if (!item.isFolder()) return true;

  // A link entry queued with its target ("name -> target") is fetched from
  // the target, taken relative to the pane's folder.
  std::u16string remotePath = item.sourcePath;
  const std::size_t arrow = remotePath.find(u" ->");
  if (arrow != std::u16string::npos) {
    std::u16string_view target = std::u16string_view(remotePath).substr(arrow + 3);
    if (!target.empty() && target.front() == u' ') target.remove_prefix(1);
    remotePath = joinRemoteSlash(remoteNow, target);
  }

  // The folder's name becomes a local folder: checked before anything
  // happens, so that the item stays queued and is marked failed.
  const std::u16string name = remoteLeafName(remotePath);
  if (!isSafeLocalName(name) || !isExactRemoteName(remotePath)) {
    logRed(fillPattern(isSafeLocalName(name) ? str::kRemoteInexactName : str::kRemoteUnsafeName,
                       {std::u16string_view(remotePath)}));
    return false;
  }

  // Where this folder stands in the walk of the queued folder that brought
  // it; one that is not known is the top of a new walk.
  const std::u16string key = expandKey(item.sourcePath, item.destinationFolder);
  auto known = expanded_.find(key);
  if (known == expanded_.end()) {
    expanded_.clear();
    expandGuard_.restart();
    known = expanded_.emplace(key, ExpandedFolder{}).first;
  }
  const ExpandedFolder folderInWalk = known->second;
  if (!admitToExpandWalk(folderInWalk, remotePath, item.id)) return true;

  switch (enterFolderToExpand(folderInWalk, remotePath, item)) {
    case ExpandEntry::Failed: return false;
    case ExpandEntry::Done: return true;
    case ExpandEntry::Entered: break;
  }

  // A link back to this folder or to one above it would fetch the same tree
  // again inside itself, for ever.
  std::u16string reported;
  ui([&] { reported = links_.remote.currentPath(); });
  if (loopsBack(folderInWalk, reported)) {
    logRed(fillPattern(str::kExpandLoop, {std::u16string_view(remotePath)}));
    ui([&] {
      PendingTransfer next;
      links_.queue.FinishCurrent(&next);
    });
    return true;
  }
  known = expanded_.find(key);
  if (known != expanded_.end()) known->second.reported = reported;

  queueFolderEntries(item, name, key, folderInWalk);
  return true;
}

bool RemoteOperations::admitToExpandWalk(const ExpandedFolder& folderInWalk,
                                         const std::u16string& remotePath,
                                         QueueItemId itemId) {
  const RemoteWalkGuard::Verdict verdict =
      expandGuard_.admit(folderInWalk.depth, folderInWalk.links);
  if (verdict == RemoteWalkGuard::Verdict::Enter) return true;
  // Not fetched: it stays queued, marked, and counts as a failed download;
  // the run goes on with the rest.
  logRed(fillPattern(verdict == RemoteWalkGuard::Verdict::TooDeep ? str::kExpandTooDeep
                     : verdict == RemoteWalkGuard::Verdict::TooManyLinks
                         ? str::kExpandTooManyLinks
                         : str::kExpandTooManyFolders,
                     {std::u16string_view(remotePath)}));
  ui([&] {
    if (links_.queue.currentId() == itemId) links_.queue.MarkCurrentFailed();
  });
  ++session_.runState().downloadFailures;
  return false;
}

RemoteOperations::ExpandEntry RemoteOperations::enterFolderToExpand(
    const ExpandedFolder& folderInWalk, const std::u16string& remotePath, const QueueItem& item) {
  // Links are listed like folders. One that cannot be entered is a link to
  // a file, and is fetched as one.
  if (folderInWalk.viaLink || cachedAsLink(remotePath)) {
    if (tryChangeRemoteFolder(remotePath) <= 0) {
      if (session_.connection().aborted()) return ExpandEntry::Failed;
      logBlue(fillPattern(str::kExpandLinkAsFile, {std::u16string_view(remotePath)}));
      ui([&] {
        PendingTransfer next;
        links_.queue.FinishCurrent(&next);
        links_.queue.AddDownloadAtHead(item.sourcePath, u"", item.destinationFolder, false);
      });
      return ExpandEntry::Done;
    }
    return listRemoteFolder(remotePath) > 0 ? ExpandEntry::Entered : ExpandEntry::Failed;
  }
  return enterRemoteFolder(remotePath) ? ExpandEntry::Entered : ExpandEntry::Failed;
}

void RemoteOperations::queueFolderEntries(const QueueItem& item, const std::u16string& name,
                                          const std::u16string& key,
                                          const ExpandedFolder& folderInWalk) {
  RemoteFolderModel& remote = links_.remote;
  LocalFolderModel& local = links_.local;
  TransferQueue& queue = links_.queue;
  SessionRunState& run = session_.runState();

  std::u16string target;
  ui([&] {
    const std::u16string& wanted = item.destinationFolder;
    // Exact: local names are case-sensitive here.
    if (local.currentFolder() != wanted) local.showFolder(wanted);
    run.listingBusy = true;
    PendingTransfer next;
    queue.FinishCurrent(&next);
    target = joinLocalPath(local.currentFolder(), name);
  });

  // An existing folder is fine; one that cannot be made shows up as failed
  // downloads of its files.
  std::error_code error;
  std::filesystem::create_directory(std::filesystem::path(toUtf8(target)), error);

  std::vector<std::pair<std::u16string, std::u16string_view>> skipped;  // path, why
  std::vector<std::pair<std::u16string, bool>> subfolders;  // queued path, listed as a link
  ui([&] {
    local.showFolder(target);
    const std::u16string folder = remote.currentPath();
    const std::vector<RemoteRow>& rows = remote.rows();
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
      if (it->name == u"." || it->name == u"..") continue;
      const std::u16string path = joinRemotePath(folder, it->name);
      if (!isSafeLocalName(it->name)) {
        skipped.emplace_back(path, str::kRemoteUnsafeName);
        continue;
      }
      if (!isExactRemoteName(it->name)) {
        skipped.emplace_back(path, str::kRemoteInexactName);
        continue;
      }
      if (queue.AddDownloadAtHead(path, it->sizeText, target, it->mayEnter()) && it->mayEnter()) {
        subfolders.emplace_back(path, it->isLink());
      }
    }
  });
  for (const auto& [path, isLink] : subfolders) {
    ExpandedFolder child;
    child.parentKey = key;
    child.depth = folderInWalk.depth + 1;
    child.links = folderInWalk.links + (isLink ? 1 : 0);
    child.viaLink = isLink;
    expanded_[expandKey(path, target)] = std::move(child);
  }
  for (auto it = skipped.rbegin(); it != skipped.rend(); ++it) {
    logRed(fillPattern(it->second, {std::u16string_view(it->first)}));
  }
  run.listingBusy = false;
}

bool RemoteOperations::expandUploadFolder() {
  RemoteFolderModel& remote = links_.remote;
  LocalFolderModel& local = links_.local;
  TransferQueue& queue = links_.queue;

  CurrentItem current;
  if (!ui([&] {
        const int index = queue.currentIndex();
        if (index >= 0) {
          current.present = true;
          current.item = queue.at(index);
        }
      }) ||
      !current.present) {
    return false;
  }
  if (!current.item.isFolder()) return true;

  // The rows queued below are the local pane's: a folder that is gone must
  // not make them the rows of whatever folder the pane still shows.
  const std::u16string localPath = trimLocalFolder(current.item.sourcePath);
  bool shown = false;
  std::u16string remoteNow;
  ui([&] {
    shown = local.showFolder(localPath) && local.currentFolder() == localPath;
    remoteNow = remote.currentPath();
  });
  if (!shown) {
    logRed(fillPattern(str::kRemoteLocalFolderMissing, {std::u16string_view(localPath)}));
    return false;
  }

  const std::u16string& wanted =
      current.item.destinationFolder.empty() ? remoteNow : current.item.destinationFolder;
  if (remoteNow != wanted && !enterRemoteFolder(wanted)) {
    return false;
  }

  ui([&] {
    PendingTransfer next;
    queue.FinishCurrent(&next);
    remoteNow = remote.currentPath();
  });

  const std::u16string name = localLeafName(localPath);
  if (name.empty()) return false;  // the root has no name to create
  const std::u16string newFolder = joinRemotePath(remoteNow, name);
  std::optional<std::string> argument = wire(relative() ? name : newFolder);
  if (!argument || !session_.connection().makeFolder(*argument)) return false;

  ui([&] { remote.setSkipCacheOnce(true); });
  if (!enterRemoteFolder(newFolder)) return false;

  ui([&] {
    const std::u16string destination = remote.currentPath();
    const std::vector<LocalRow>& rows = local.rows();
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
      queue.AddUploadAtHead(local.fullPath(it->name), it->sizeText, destination, it->isFolder);
    }
  });
  return true;
}

}  // namespace velkaro
