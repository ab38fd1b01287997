#pragma once
// The transfer queue: downloads and uploads reserved for later, head first.
//
// The queue lives on the UI thread. The session worker reaches the running
// operations (ClearStatuses, TakeFirstPending, MarkCurrentFailed,
// FinishCurrent and the head insertions) only through UiDispatcher::call, so
// no call ever interleaves with a user edit and no lock is needed. The queue
// window is a view of this model (see QueueListener).
//
// The item being transferred is remembered by its id, not by its row: the
// user may delete or move rows while a run is going on, and the worker must
// still remove or mark exactly the item it worked on (or nothing, once that
// item is gone).
#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "store/listener_list.h"
#include "store/queue_change.h"
#include "store/queue_item.h"

namespace velkaro {

// The queue file kept beside the program, loaded at start and saved at exit.
inline constexpr char16_t kAutoQueueFileName[] = u"queuelist.que";

// What TakeFirstPending and FinishCurrent hand to the worker.
struct PendingTransfer {
  std::u16string sourcePath;
  std::u16string destinationFolder;
  bool isFolder = false;
  // The file's size; left as it was for a folder item.
  std::int64_t size = 0;
  QueueItemId id = 0;
};

enum class QueueSaveResult {
  Saved,
  NothingToSave,  // the queue is empty; nothing was written
  WriteFailed,    // the file could not be written (the caller shows kQueueSaveFailed)
};

class TransferQueue {
 public:
  // `programFolder` is where relative queue file names (the automatic
  // "queuelist.que") live.
  explicit TransferQueue(std::string programFolder = {});
  TransferQueue(const TransferQueue&) = delete;
  TransferQueue& operator=(const TransferQueue&) = delete;

  // --- Adding. Each returns true when an item was added. Nothing is added
  // for an empty path or destination, nor when an item of the same direction
  // with the same source path and the same destination (both compared
  // exactly, letter case included) is already queued. A folder item gets an
  // empty size text.
  bool AddUpload(std::u16string_view localPath, std::u16string_view sizeText,
                 std::u16string_view remoteFolder, bool isFolder);
  bool AddUploadAtHead(std::u16string_view localPath, std::u16string_view sizeText,
                       std::u16string_view remoteFolder, bool isFolder);
  bool AddDownload(std::u16string_view remotePath, std::u16string_view sizeText,
                   std::u16string_view localFolder, bool isFolder);
  bool AddDownloadAtHead(std::u16string_view remotePath, std::u16string_view sizeText,
                         std::u16string_view localFolder, bool isFolder);

  // --- Running (the queue run of the session worker).
  // Makes every failed item pending again.
  void ClearStatuses();
  // Makes the first pending item (head first) current and describes it in
  // *out. Returns 1 for a download, 0 for an upload, -1 when no pending item
  // is left (then nothing is current).
  int TakeFirstPending(PendingTransfer* out);
  // Marks the current item "Error". Does nothing when there is no current
  // item or the user deleted it meanwhile.
  void MarkCurrentFailed();
  // Removes the current item unless it is marked "Error", then does what
  // TakeFirstPending does. An item the user already deleted is not looked for
  // elsewhere. Returns -1 at once when nothing was current.
  int FinishCurrent(PendingTransfer* out);
  // The current item's id (0 when none) and its row (-1 when none or gone).
  QueueItemId currentId() const { return currentId_; }
  int currentIndex() const { return indexOf(currentId_); }

  // --- Editing (the queue window). Rows out of range are ignored.
  // Deletes the given rows (last first).
  void DeleteRows(std::vector<int> rows);
  void DeleteAll();
  // Move the given rows together, keeping their order; each returns the rows
  // they stand at afterwards (unchanged when the move did not apply), so the
  // view can keep them selected.
  std::vector<int> MoveUp(std::vector<int> rows);      // before the row above the first
  std::vector<int> MoveDown(std::vector<int> rows);    // after the row below the block
  std::vector<int> MoveToHead(std::vector<int> rows);  // to rows 0..
  std::vector<int> MoveToTail(std::vector<int> rows);  // to the last rows

  // --- Queue files. A name starting with "/" is used as given; any other is
  // taken relative to the program folder.
  // Replaces the queue with the file's items, all pending. A missing or
  // unreadable file changes nothing and returns false.
  bool LoadFile(std::u16string_view fileName);
  // Writes the queue (atomically). An empty queue writes nothing; for a
  // relative name (the automatic file) the old file is deleted then, unless
  // it is one this program cannot read, which is kept for the user.
  QueueSaveResult SaveFile(std::u16string_view fileName);
  std::filesystem::path ResolvePath(std::u16string_view fileName) const;
  static bool IsRelativeName(std::u16string_view fileName);

  // --- Reading.
  int size() const { return static_cast<int>(items_.size()); }
  bool empty() const { return items_.empty(); }
  // True while the queue holds items; "전송 시작" is offered only then.
  bool hasItems() const { return !items_.empty(); }
  const QueueItem& at(int row) const { return items_[static_cast<size_t>(row)]; }
  const std::deque<QueueItem>& items() const { return items_; }
  int indexOf(QueueItemId id) const;
  const std::string& programFolder() const { return programFolder_; }

  // The listener is called until the returned subscription ends.
  [[nodiscard]] Subscription subscribe(QueueListener& listener) {
    return listeners_.subscribe(listener);
  }

 private:
  bool Add(bool download, bool atHead, std::u16string_view path, std::u16string_view sizeText,
           std::u16string_view destination, bool isFolder);
  bool IsQueued(bool download, std::u16string_view path, std::u16string_view destination) const;
  std::vector<int> MoveRows(std::vector<int> rows, int target);
  void RemoveAt(int row);
  void ReplaceAll(std::deque<QueueItem> items);

  std::vector<int> ValidRows(std::vector<int> rows) const;
  void AboutToChange(const QueueChange& change);
  void Changed(const QueueChange& change, bool hadItems);

  std::string programFolder_;
  std::deque<QueueItem> items_;
  QueueItemId currentId_ = 0;
  QueueItemId nextId_ = 1;
  ListenerList<QueueListener> listeners_;
};

// The value of a size text as readSizeText reads it, held in the signed
// size of a pending transfer: a larger value is the largest signed one.
std::int64_t queueSizeValue(std::u16string_view sizeText);

// Whole-string comparison ignoring letter case (ASCII, Latin-1, Greek,
// Cyrillic and full-width Latin letters). Only for matching that helps a
// person (file extensions); never to decide whether two paths are one.
bool queuePathsEqualIgnoringCase(std::u16string_view a, std::u16string_view b);

}  // namespace velkaro
