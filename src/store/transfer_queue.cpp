/*
 * Keeps the ordered list of queued transfers and tells listeners before and after each change.
 * Every change, whether an addition, deletion, move or status edit, follows one pattern: build a
 * QueueChange, call AboutToChange, change items_, then call Changed. Changed also sends a HasItems
 * change when the queue went from empty to filled or back. A worker run calls TakeFirstPending,
 * then MarkCurrentFailed on failure, then FinishCurrent, which removes the finished item by its id
 * and takes the next pending one.
 */
#include "store/transfer_queue.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/case_fold.h"
#include "res/strings_queue.h"
#include "store/size_text.h"

namespace velkaro {

namespace {

// With a null out nothing is described, and only the currentId_ the caller already set records the
// item.
void Describe(const QueueItem& item, PendingTransfer* out) {
  if (out == nullptr) return;
  out->sourcePath = item.sourcePath;
  out->destinationFolder = item.destinationFolder;
  out->isFolder = item.isFolder();
  // A folder has no size; the caller's value stays as it was.
  if (!item.isFolder()) out->size = queueSizeValue(item.sizeText);
  out->id = item.id;
}

}  // namespace

std::int64_t queueSizeValue(std::u16string_view sizeText) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::int64_t>::max();
  // readSizeText saturates at the unsigned maximum, and min caps that at the signed maximum so the
  // cast cannot make a huge size negative.
  return static_cast<std::int64_t>(std::min(readSizeText(sizeText), kMax));
}

bool queuePathsEqualIgnoringCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Equal units skip the fold. Otherwise both units are folded one UTF-16 unit at a time, so
    // "TXT" matches "txt".
    if (a[i] != b[i] && foldCase(a[i]) != foldCase(b[i])) return false;
  }
  return true;
}

TransferQueue::TransferQueue(std::string programFolder)
    : programFolder_(std::move(programFolder)) {}

// ---------------------------------------------------------------- listeners

void TransferQueue::AboutToChange(const QueueChange& change) {
  listeners_.notify([&](QueueListener& listener) { listener.queueAboutToChange(change); });
}

void TransferQueue::Changed(const QueueChange& change, bool hadItems) {
  listeners_.notify([&](QueueListener& listener) { listener.queueChanged(change); });
  // hadItems is compared with the state after the change. A first insertion, or a deletion that
  // empties the queue, therefore sends one HasItems change after the ordinary one.
  if (hadItems != hasItems()) {
    QueueChange flipped;
    flipped.kind = QueueChange::Kind::HasItems;
    listeners_.notify([&](QueueListener& listener) { listener.queueChanged(flipped); });
  }
}

// ------------------------------------------------------------------- adding

bool TransferQueue::AddUpload(std::u16string_view localPath, std::u16string_view sizeText,
                              std::u16string_view remoteFolder, bool isFolder) {
  return Add(false, false, localPath, sizeText, remoteFolder, isFolder);
}

bool TransferQueue::AddUploadAtHead(std::u16string_view localPath, std::u16string_view sizeText,
                                    std::u16string_view remoteFolder, bool isFolder) {
  return Add(false, true, localPath, sizeText, remoteFolder, isFolder);
}

bool TransferQueue::AddDownload(std::u16string_view remotePath, std::u16string_view sizeText,
                                std::u16string_view localFolder, bool isFolder) {
  return Add(true, false, remotePath, sizeText, localFolder, isFolder);
}

bool TransferQueue::AddDownloadAtHead(std::u16string_view remotePath, std::u16string_view sizeText,
                                      std::u16string_view localFolder, bool isFolder) {
  return Add(true, true, remotePath, sizeText, localFolder, isFolder);
}

bool TransferQueue::IsQueued(bool download, std::u16string_view path,
                             std::u16string_view destination) const {
  for (const QueueItem& item : items_) {
    // Exact: "Makefile" and "makefile" are two files wherever names are
    // case-sensitive, and dropping one would lose it without a word.
    if (item.isDownload() == download && item.destinationFolder == destination &&
        item.sourcePath == path) {
      return true;
    }
  }
  return false;
}

bool TransferQueue::Add(bool download, bool atHead, std::u16string_view path,
                        std::u16string_view sizeText, std::u16string_view destination,
                        bool isFolder) {
  // An empty path or destination, or an exact duplicate, is refused before any listener hears of a
  // change.
  if (path.empty() || destination.empty()) return false;
  if (IsQueued(download, path, destination)) return false;

  QueueItem item;
  item.sourcePath = path;
  // A folder item keeps an empty size text, which Describe never reads.
  if (!isFolder) item.sizeText = sizeText;
  item.destinationFolder = destination;
  item.kindFlags = queueKindFlags(download, isFolder);
  // Ids start at 1 and only grow, so 0 can stand for no item in currentId_ and indexOf.
  item.id = nextId_++;

  // The row is taken before the insertion, so the Inserted change names where the item will stand:
  // 0 at the head, the old size at the tail.
  const int row = atHead ? 0 : size();
  const QueueChange change{QueueChange::Kind::Inserted, row, 1, {}};
  // Read before the change, so Changed can tell whether the queue was empty.
  const bool hadItems = hasItems();
  AboutToChange(change);
  if (atHead) {
    items_.push_front(std::move(item));
  } else {
    items_.push_back(std::move(item));
  }
  Changed(change, hadItems);
  return true;
}

// ------------------------------------------------------------------ running

void TransferQueue::ClearStatuses() {
  int first = -1;
  int last = -1;
  for (int row = 0; row < size(); ++row) {
    // The reported span runs from the first to the last row with a status. Rows inside it without
    // a status are cleared as well, which changes nothing for them.
    if (!items_[static_cast<size_t>(row)].statusText.empty()) {
      if (first < 0) first = row;
      last = row;
    }
  }
  // When no row has a status, no listener is called.
  if (first < 0) return;
  const QueueChange change{QueueChange::Kind::Updated, first, last - first + 1, {}};
  AboutToChange(change);
  for (QueueItem& item : items_) item.statusText.clear();
  Changed(change, hasItems());
}

int TransferQueue::TakeFirstPending(PendingTransfer* out) {
  for (const QueueItem& item : items_) {
    // The scan restarts at the head on every call, so failed items, which are not pending until
    // ClearStatuses, are passed over.
    if (item.isPending()) {
      currentId_ = item.id;
      Describe(item, out);
      return item.isDownload() ? 1 : 0;
    }
  }
  // Resetting the id ends the run: FinishCurrent then returns -1 at once and MarkCurrentFailed
  // finds no row.
  currentId_ = 0;
  return -1;
}

void TransferQueue::MarkCurrentFailed() {
  const int row = indexOf(currentId_);
  if (row < 0) return;
  const QueueChange change{QueueChange::Kind::Updated, row, 1, {}};
  AboutToChange(change);
  // This text is shown in the window and also keeps FinishCurrent from removing the item.
  items_[static_cast<size_t>(row)].statusText = str::kQueueStatusError;
  Changed(change, hasItems());
}

int TransferQueue::FinishCurrent(PendingTransfer* out) {
  if (currentId_ == 0) return -1;
  const int row = indexOf(currentId_);
  // Gone already when the user deleted it during the transfer: then there is
  // nothing to remove, and the run goes on with what is left.
  if (row >= 0 && items_[static_cast<size_t>(row)].statusText != str::kQueueStatusError) {
    // RemoveAt sends its own Removed change. TakeFirstPending then starts again from the head, so
    // a pending item the user moved above the finished one comes next.
    RemoveAt(row);
  }
  return TakeFirstPending(out);
}

int TransferQueue::indexOf(QueueItemId id) const {
  // No item ever gets id 0, so it means none without a scan.
  if (id == 0) return -1;
  // The current item is almost always at or near the head.
  for (size_t row = 0; row < items_.size(); ++row) {
    if (items_[row].id == id) return static_cast<int>(row);
  }
  return -1;
}

// ------------------------------------------------------------------ editing

std::vector<int> TransferQueue::ValidRows(std::vector<int> rows) const {
  // Out-of-range rows are dropped first, then the rest are sorted and duplicates removed. With 4
  // items, {5, 2, 2, -1} becomes {2}.
  rows.erase(std::remove_if(rows.begin(), rows.end(),
                            [this](int row) { return row < 0 || row >= size(); }),
             rows.end());
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

void TransferQueue::RemoveAt(int row) {
  const QueueChange change{QueueChange::Kind::Removed, row, 1, {}};
  const bool hadItems = hasItems();
  AboutToChange(change);
  // row must be valid: FinishCurrent passes one just found by indexOf.
  items_.erase(items_.begin() + row);
  Changed(change, hadItems);
}

void TransferQueue::DeleteRows(std::vector<int> rows) {
  rows = ValidRows(std::move(rows));
  // Last first, one run of neighbouring rows at a time, so that the rows
  // still to be deleted keep their numbers.
  size_t end = rows.size();
  while (end > 0) {
    // Walks back while the rows are consecutive. Rows {1,2,3,7} give first 7 with count 1, then
    // first 1 with count 3, with one Removed change each.
    size_t begin = end - 1;
    while (begin > 0 && rows[begin - 1] == rows[begin] - 1) --begin;
    const int first = rows[begin];
    const int count = static_cast<int>(end - begin);
    const QueueChange change{QueueChange::Kind::Removed, first, count, {}};
    const bool hadItems = hasItems();
    AboutToChange(change);
    items_.erase(items_.begin() + first, items_.begin() + first + count);
    Changed(change, hadItems);
    end = begin;
  }
}

void TransferQueue::DeleteAll() {
  // Sent as one Reset change rather than one Removed change per row.
  ReplaceAll({});
}

void TransferQueue::ReplaceAll(std::deque<QueueItem> items) {
  const QueueChange change{QueueChange::Kind::Reset, 0, 0, {}};
  const bool hadItems = hasItems();
  AboutToChange(change);
  items_ = std::move(items);
  Changed(change, hadItems);
}

// Gathers the rows, in their order, in front of the row that stood at
// `target` (rows.size() and beyond: at the tail). Rows that are not moved
// keep their order around them.
std::vector<int> TransferQueue::MoveRows(std::vector<int> rows, int target) {
  const int n = size();
  // Clamped to 0..n because MoveDown can pass a target past the end.
  target = std::clamp(target, 0, n);
  std::vector<bool> moved(static_cast<size_t>(n), false);
  // rows must already be valid and distinct, as ValidRows leaves them. The flags keep moved rows
  // out of the two runs of unmoved rows.
  for (int row : rows) moved[static_cast<size_t>(row)] = true;

  std::vector<int> order;  // old rows in their new order
  order.reserve(static_cast<size_t>(n));
  for (int row = 0; row < target; ++row) {
    if (!moved[static_cast<size_t>(row)]) order.push_back(row);
  }
  // The block starts after the unmoved rows that stood before target. With 5 rows, rows {3,4} and
  // target 1, order becomes {0,3,4,1,2}, blockStart is 1 and the result is {1,2}.
  const int blockStart = static_cast<int>(order.size());
  order.insert(order.end(), rows.begin(), rows.end());
  for (int row = target; row < n; ++row) {
    if (!moved[static_cast<size_t>(row)]) order.push_back(row);
  }

  std::vector<int> result(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) result[i] = blockStart + static_cast<int>(i);
  bool same = true;
  // An order equal to the identity means nothing moves: no change is sent, and the rows the block
  // already holds are returned.
  for (int i = 0; i < n && same; ++i) same = order[static_cast<size_t>(i)] == i;
  if (same) return result;

  // newIndexOf maps each old row to its new one, the inverse of order. For example, order
  // {0,4,1,2,3} gives {0,2,3,4,1}.
  QueueChange change{QueueChange::Kind::Reordered, 0, n, std::vector<int>(static_cast<size_t>(n))};
  for (int i = 0; i < n; ++i)
    change.newIndexOf[static_cast<size_t>(order[static_cast<size_t>(i)])] = i;
  AboutToChange(change);
  std::deque<QueueItem> reordered;
  // Items are moved into a new deque by old row, so the old items_ is read only through order
  // until it is replaced.
  for (int row : order) reordered.push_back(std::move(items_[static_cast<size_t>(row)]));
  items_ = std::move(reordered);
  Changed(change, hasItems());
  return result;
}

std::vector<int> TransferQueue::MoveUp(std::vector<int> rows) {
  rows = ValidRows(std::move(rows));
  // When the first row is row 0 already, nothing moves and the rows come back unchanged.
  if (rows.empty() || rows.front() == 0) return rows;
  // The block gathers just above the row over its first row. Rows {2,4} give target 1 and come
  // back as {1,2}.
  const int target = rows.front() - 1;
  return MoveRows(std::move(rows), target);
}

std::vector<int> TransferQueue::MoveDown(std::vector<int> rows) {
  rows = ValidRows(std::move(rows));
  // In a one-row queue nothing can move. A block already at the tail gets a target past the end,
  // which MoveRows clamps, and it stays where it is.
  if (rows.empty() || size() <= 1) return rows;
  // The target counts past the block. With 6 rows, rows {1,2} give target 4, order {0,3,1,2,4,5}
  // and result {2,3}, so old row 3 moves above the block.
  const int target = rows.front() + static_cast<int>(rows.size()) + 1;
  return MoveRows(std::move(rows), target);
}

std::vector<int> TransferQueue::MoveToHead(std::vector<int> rows) {
  rows = ValidRows(std::move(rows));
  if (rows.empty()) return rows;
  // Also when the first selected row is the head already: the others still
  // have to join it there.
  return MoveRows(std::move(rows), 0);
}

std::vector<int> TransferQueue::MoveToTail(std::vector<int> rows) {
  rows = ValidRows(std::move(rows));
  if (rows.empty() || size() <= 1) return rows;
  // Target size() puts the block after every unmoved row.
  return MoveRows(std::move(rows), size());
}

}  // namespace velkaro
