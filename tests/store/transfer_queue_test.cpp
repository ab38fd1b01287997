/*
 * Tests TransferQueue, an ordered list of uploads and downloads. The add methods refuse duplicates
 * and set each item's kind, icon, size and id. A worker takes the first pending item with
 * TakeFirstPending, may mark it with MarkCurrentFailed, and moves on with FinishCurrent; the
 * current item is followed through user edits rather than by row. The move and delete edits
 * reorder rows and return the new selection, and change notifications must let a listener mirror
 * the model. Helpers render the queue as short strings so that expected orders read as letters.
 */
#include "store/transfer_queue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "res/strings_queue.h"

namespace velkaro {
namespace {

// Selects which of the four add methods AddWith calls, so one table row can describe any pair of
// adds.
enum class Op { Upload, UploadAtHead, Download, DownloadAtHead };

bool AddWith(TransferQueue& q, Op op, std::u16string_view path, std::u16string_view size,
             std::u16string_view dest, bool folder) {
  switch (op) {
    case Op::Upload: return q.AddUpload(path, size, dest, folder);
    case Op::UploadAtHead: return q.AddUploadAtHead(path, size, dest, folder);
    case Op::Download: return q.AddDownload(path, size, dest, folder);
    case Op::DownloadAtHead: return q.AddDownloadAtHead(path, size, dest, folder);
  }
  // Reached only for a value outside the four enumerators.
  return false;
}

// The source paths, head first, as one readable string: "a,b,c".
std::string Paths(const TransferQueue& q) {
  std::string out;
  for (const QueueItem& item : q.items()) {
    if (!out.empty()) out += ",";
    out += toUtf8(item.sourcePath);
  }
  return out;
}

// One character per item, head first: "-" for an empty status text, "E" for any status text, so
// "EEEE" means four failed items.
std::string Statuses(const TransferQueue& q) {
  std::string out;
  for (const QueueItem& item : q.items()) out += item.statusText.empty() ? "-" : "E";
  return out;
}

// A queue of file downloads named by single letters, all to /down.
void Fill(TransferQueue& q, std::string_view names) {
  // A failed ASSERT here returns only from Fill, not from the calling test; each item is a file of
  // size "10".
  for (char c : names) {
    ASSERT_TRUE(q.AddDownload(std::u16string(1, static_cast<char16_t>(c)), u"10", u"/down", false));
  }
}

// ------------------------------------------------------------------ adding

struct DuplicateCase {
  const char* name;
  Op first;
  std::u16string firstPath, firstDest;
  bool firstFolder;
  Op second;
  std::u16string secondPath, secondDest;
  bool secondFolder;
  // Whether the second add is accepted; the test also checks this as a queue size of 2 versus 1.
  bool added;
};

// Gives gtest the case name for messages instead of a byte dump of the struct.
void PrintTo(const DuplicateCase& c, std::ostream* os) {
  *os << c.name;
}

class DuplicateRule : public testing::TestWithParam<DuplicateCase> {};

TEST_P(DuplicateRule, SecondAddIsDecidedByDirectionPathAndDestination) {
  const DuplicateCase& c = GetParam();
  TransferQueue q;
  // Both adds use size "1", so only the direction, path, destination and folder flag vary between
  // cases.
  ASSERT_TRUE(AddWith(q, c.first, c.firstPath, u"1", c.firstDest, c.firstFolder));
  EXPECT_EQ(AddWith(q, c.second, c.secondPath, u"1", c.secondDest, c.secondFolder), c.added);
  EXPECT_EQ(q.size(), c.added ? 2 : 1);
}

// The duplicate key is direction plus exact path plus exact destination, compared
// case-sensitively. Head or tail placement and the folder flag play no part, and an empty path or
// destination is refused outright.
INSTANTIATE_TEST_SUITE_P(
    Cases, DuplicateRule,
    testing::Values(DuplicateCase{"SameUploadTwice", Op::Upload, u"/h/a.txt", u"/pub", false,
                                  Op::Upload, u"/h/a.txt", u"/pub", false, false},
                    DuplicateCase{"HeadAddSeesTailItem", Op::Upload, u"/h/a.txt", u"/pub", false,
                                  Op::UploadAtHead, u"/h/a.txt", u"/pub", false, false},
                    DuplicateCase{"SameDownloadTwice", Op::DownloadAtHead, u"/pub/a", u"/h", false,
                                  Op::Download, u"/pub/a", u"/h", false, false},
                    DuplicateCase{"OtherDirectionIsNoDuplicate", Op::Upload, u"/x/a", u"/x", false,
                                  Op::Download, u"/x/a", u"/x", false, true},
                    // Names that differ only in letter case are two files.
                    DuplicateCase{"PathCaseCounts", Op::Download, u"/src/Makefile", u"/h", false,
                                  Op::Download, u"/src/makefile", u"/h", false, true},
                    DuplicateCase{"PathCaseCountsBeyondAscii", Op::Upload, u"/h/Ärger Ωμέγα Дом",
                                  u"/p", false, Op::Upload, u"/h/äRGER ωΜέΓΑ дОМ", u"/p", false,
                                  true},
                    DuplicateCase{"DestinationCaseCounts", Op::Download, u"/pub/a", u"/home/Me",
                                  false, Op::Download, u"/pub/a", u"/home/me", false, true},
                    DuplicateCase{"WholePathOnly", Op::Upload, u"/h/a", u"/p", false, Op::Upload,
                                  u"/h/a/", u"/p", false, true},
                    DuplicateCase{"FileAndFolderOfOnePathAreOneItem", Op::Upload, u"/h/d", u"/p",
                                  true, Op::Upload, u"/h/d", u"/p", false, false},
                    DuplicateCase{"KoreanSame", Op::Download, u"/자료/보고서.hwp", u"/h", false,
                                  Op::Download, u"/자료/보고서.hwp", u"/h", false, false},
                    DuplicateCase{"KoreanDifferent", Op::Download, u"/자료/보고서.hwp", u"/h",
                                  false, Op::Download, u"/자료/보고서2.hwp", u"/h", false, true},
                    DuplicateCase{"EmptyPathRefused", Op::Upload, u"/h/a", u"/p", false, Op::Upload,
                                  u"", u"/p", false, false},
                    DuplicateCase{"EmptyDestinationRefused", Op::Upload, u"/h/a", u"/p", false,
                                  Op::DownloadAtHead, u"/pub/b", u"", false, false}),
    [](const testing::TestParamInfo<DuplicateCase>& c) { return c.param.name; });

TEST(TransferQueueAdd, PlacesItemsAndSetsKindSizeAndStatus) {
  TransferQueue q;
  EXPECT_FALSE(q.hasItems());
  ASSERT_TRUE(q.AddUpload(u"/h/up.bin", u"1,234", u"/pub", false));
  ASSERT_TRUE(q.AddDownloadAtHead(u"/pub/dir", u"9,999", u"/h", true));
  ASSERT_TRUE(q.AddDownload(u"/pub/f.zip", u"5,000,000,000", u"/h", false));
  // Two tail adds and two head adds give, head first, the head adds in reverse order of adding,
  // then the tail adds in order.
  ASSERT_TRUE(q.AddUploadAtHead(u"/h/dir", u"", u"/pub", true));
  EXPECT_TRUE(q.hasItems());
  EXPECT_EQ(Paths(q), "/h/dir,/pub/dir,/h/up.bin,/pub/f.zip");

  struct Expect {
    QueueKind kind;
    int icon;
    std::u16string size;
  };
  // Folder items keep an empty size text even when the caller passes one. The icon index follows
  // the kind: upload folder 0, upload file 1, download folder 2, download file 3.
  const Expect expected[] = {{QueueKind::UploadFolder, 0, u""},
                             {QueueKind::DownloadFolder, 2, u""},  // caller's size dropped
                             {QueueKind::UploadFile, 1, u"1,234"},
                             {QueueKind::DownloadFile, 3, u"5,000,000,000"}};
  for (int row = 0; row < 4; ++row) {
    SCOPED_TRACE(row);
    const QueueItem& item = q.at(row);
    EXPECT_EQ(item.kindFlags, static_cast<std::uint32_t>(expected[row].kind));
    EXPECT_EQ(item.iconIndex(), expected[row].icon);
    EXPECT_EQ(item.sizeText, expected[row].size);
    EXPECT_TRUE(item.statusText.empty());
    // Each added item gets a nonzero id; zero is what currentId() reports when no item is current.
    EXPECT_NE(item.id, 0u);
  }
  // Ids tell the items apart.
  EXPECT_NE(q.at(0).id, q.at(1).id);
  EXPECT_NE(q.at(2).id, q.at(3).id);
}

// ----------------------------------------------------------------- running

TEST(QueueSizeValue, ReadsCommaTextAsSixtyFourBits) {
  struct Case {
    std::u16string text;
    std::int64_t value;
  };
  // Reads leading digits into a signed 64-bit value: "12 KB" gives 12, a leading minus gives 0,
  // and text past INT64_MAX saturates there instead of wrapping negative.
  const Case cases[] = {{u"", 0},
                        {u"0", 0},
                        {u"1,234,567", 1234567},
                        {u"4,294,967,296", 4294967296LL},
                        {u"9,876,543,210,123", 9876543210123LL},
                        {u"12 KB", 12},
                        {u"-5", 0},
                        {u"99,999,999,999,999,999,999", INT64_MAX}};
  for (const Case& c : cases) {
    EXPECT_EQ(queueSizeValue(c.text), c.value) << toUtf8(c.text);
  }
}

TEST(TransferQueueRun, TakeFirstPendingDescribesTheFirstPendingItem) {
  TransferQueue q;
  PendingTransfer out;
  // On an empty queue there is nothing to take, and the current index stays at -1.
  EXPECT_EQ(q.TakeFirstPending(&out), -1);
  EXPECT_EQ(q.currentIndex(), -1);
  EXPECT_FALSE(q.hasItems());

  ASSERT_TRUE(q.AddUpload(u"/h/big.iso", u"6,442,450,944", u"/pub", false));
  ASSERT_TRUE(q.AddDownload(u"/pub/dir", u"", u"/h", true));
  // The result is not the row: it is 0 for this upload file and 1 for every download in these
  // tests, and -1 when nothing is pending.
  EXPECT_EQ(q.TakeFirstPending(&out), 0);
  EXPECT_EQ(out.sourcePath, u"/h/big.iso");
  EXPECT_EQ(out.destinationFolder, u"/pub");
  EXPECT_FALSE(out.isFolder);
  // This size is above the 32-bit range, so it must reach out.size as a full 64-bit value.
  EXPECT_EQ(out.size, 6442450944LL);
  EXPECT_EQ(q.currentIndex(), 0);
  EXPECT_EQ(out.id, q.at(0).id);

  // A failed item is passed over; a folder leaves the size output alone.
  q.MarkCurrentFailed();
  // The sentinel 777 shows that taking a folder item leaves out.size unchanged.
  out.size = 777;
  EXPECT_EQ(q.TakeFirstPending(&out), 1);
  EXPECT_EQ(out.sourcePath, u"/pub/dir");
  EXPECT_TRUE(out.isFolder);
  EXPECT_EQ(out.size, 777);
  EXPECT_EQ(q.currentIndex(), 1);

  q.MarkCurrentFailed();
  EXPECT_EQ(q.TakeFirstPending(&out), -1);
  // With no pending item left, currentId() falls back to 0.
  EXPECT_EQ(q.currentId(), 0u);
  EXPECT_TRUE(q.hasItems());  // failed items stay queued
}

// Every item failed last time: the next run tries each again, and the ones
// that fail again stay, marked, in their order.
TEST(TransferQueueRun, RetriesFailedItemsAndKeepsTheirOrder) {
  TransferQueue q;
  Fill(q, "abcd");
  for (int row = 0; row < 4; ++row) {
    // A null output pointer is accepted when the caller only needs the item to become current.
    q.TakeFirstPending(nullptr);
    q.MarkCurrentFailed();
  }
  ASSERT_EQ(Statuses(q), "EEEE");

  // Clearing every status text makes the failed items pending again.
  q.ClearStatuses();
  EXPECT_EQ(Statuses(q), "----");
  PendingTransfer out;
  std::string tried;
  // FinishCurrent removes the current item unless it was just marked failed. It then takes the
  // next pending item into out and returns its kind, or -1 when none is left. The loop relies on
  // this to walk the queue once.
  int kind = q.TakeFirstPending(&out);
  while (kind >= 0) {
    tried += toUtf8(out.sourcePath);
    if (out.sourcePath == u"a" || out.sourcePath == u"c") q.MarkCurrentFailed();
    kind = q.FinishCurrent(&out);
  }
  // Items a and c, failed during this pass, are not taken again, so each letter is tried once.
  EXPECT_EQ(tried, "abcd");
  EXPECT_EQ(Paths(q), "a,c");
  EXPECT_EQ(Statuses(q), "EE");
  EXPECT_TRUE(q.hasItems());

  // FinishCurrent with nothing current touches nothing.
  EXPECT_EQ(q.FinishCurrent(&out), -1);
  EXPECT_EQ(Paths(q), "a,c");
}

TEST(TransferQueueRun, FolderExpansionPutsEntriesAtTheHeadInListingOrder) {
  TransferQueue q;
  ASSERT_TRUE(q.AddDownload(u"/pub/dir", u"", u"/h", true));
  ASSERT_TRUE(q.AddDownload(u"/pub/later", u"5", u"/h", false));
  PendingTransfer out;
  ASSERT_EQ(q.TakeFirstPending(&out), 1);
  ASSERT_TRUE(out.isFolder);
  // Without a failure mark, FinishCurrent removes the folder item; a null pointer is accepted here
  // too.
  q.FinishCurrent(nullptr);  // the folder item leaves the queue
  const std::u16string listing[] = {u"/pub/dir/1", u"/pub/dir/2", u"/pub/dir/3"};
  // Adding the listing from last to first at the head leaves it in listing order, ahead of
  // /pub/later.
  for (int i = 2; i >= 0; --i) ASSERT_TRUE(q.AddDownloadAtHead(listing[i], u"1", u"/h/dir", false));
  EXPECT_EQ(Paths(q), "/pub/dir/1,/pub/dir/2,/pub/dir/3,/pub/later");
  ASSERT_EQ(q.TakeFirstPending(&out), 1);
  EXPECT_EQ(out.sourcePath, u"/pub/dir/1");
  EXPECT_EQ(out.destinationFolder, u"/h/dir");
}

// The worker works on one item while the user edits the list. Whatever the
// user did, finishing or failing must reach that item, or nothing.
struct EditCase {
  const char* name;
  std::string start;  // items; uppercase ones failed in an earlier pass of this run
  void (*edit)(TransferQueue&);
  bool fail;          // the worker reports a failure, else success
  std::string after;  // items afterwards; uppercase = marked "Error"
  int nextKind;       // what FinishCurrent returns
  char next;          // the item it makes current
};

void PrintTo(const EditCase& c, std::ostream* os) {
  *os << c.name;
}

// Shows the first character of each path, upper-cased when its status equals kQueueStatusError; it
// relies on single lowercase-letter paths.
std::string Picture(const TransferQueue& q) {
  std::string out;
  for (const QueueItem& item : q.items()) {
    char c = static_cast<char>(item.sourcePath[0]);
    out += item.statusText == str::kQueueStatusError ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return out;
}

class EditDuringTransfer : public testing::TestWithParam<EditCase> {};

TEST_P(EditDuringTransfer, OnlyTheItemWorkedOnIsFinishedOrMarked) {
  const EditCase& c = GetParam();
  TransferQueue q;
  for (char ch : c.start) {
    // OR with 0x20 lower-cases an ASCII letter, so 'A' becomes 'a'.
    const char lower = static_cast<char>(ch | 0x20);
    ASSERT_TRUE(q.AddDownload(std::u16string(1, static_cast<char16_t>(lower)), u"1", u"/h", false));
    if (ch != lower) {
      // In the starts used, uppercase letters come first, so the only pending item taken here is
      // the one just added.
      q.TakeFirstPending(nullptr);
      q.MarkCurrentFailed();
    }
  }
  PendingTransfer out;
  // With A and B failed, c is the first pending item, and a download gives kind 1.
  ASSERT_EQ(q.TakeFirstPending(&out), 1);
  const std::u16string worked = out.sourcePath;
  ASSERT_EQ(worked, u"c");  // every case works on item c

  c.edit(q);  // the user, between two worker calls
  // The failure is marked after the edit, so it must follow the current item wherever the edit
  // left it.
  if (c.fail) q.MarkCurrentFailed();
  const int kind = q.FinishCurrent(&out);

  EXPECT_EQ(Picture(q), c.after);
  EXPECT_EQ(kind, c.nextKind);
  if (kind >= 0) {
    EXPECT_EQ(out.sourcePath, std::u16string(1, static_cast<char16_t>(c.next)));
    // The row that currentIndex() reports must hold the item FinishCurrent described.
    EXPECT_EQ(q.at(q.currentIndex()).sourcePath, out.sourcePath);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditDuringTransfer,
    testing::Values(
        // Rows above the current one disappear: the index shifts, the item does not.
        EditCase{"DeleteFailedRowAboveThenSucceed", "ABcde",
                 [](TransferQueue& q) { q.DeleteRows({0}); }, false, "Bde", 1, 'd'},
        EditCase{"DeleteRowsAboveThenFail", "ABcde",
                 [](TransferQueue& q) {
                   // Deleting rows 0 and 1 moves c to row 0; failing must then mark c, not
                   // whatever now sits at c's old row 2.
                   q.DeleteRows({0, 1});
                 },
                 true, "Cde", 1, 'd'},
        // The current item moves away from its row.
        EditCase{"CurrentMovedToTailThenFail", "ABcde", [](TransferQueue& q) { q.MoveToTail({2}); },
                 true, "ABdeC", 1, 'd'},
        EditCase{"OthersMovedToHeadThenSucceed", "ABcde",
                 [](TransferQueue& q) {
                   // Moving d and e to the head pushes c to row 4; success removes c, and d is the
                   // first pending item.
                   q.MoveToHead({3, 4});
                 },
                 false, "deAB", 1, 'd'},
        EditCase{"CurrentMovedUpThenSucceed", "ABcde", [](TransferQueue& q) { q.MoveUp({2}); },
                 false, "ABde", 1, 'd'},
        // The current item itself is deleted: nothing else is removed or marked.
        EditCase{"CurrentDeletedThenSucceed", "ABcde", [](TransferQueue& q) { q.DeleteRows({2}); },
                 false, "ABde", 1, 'd'},
        EditCase{"CurrentDeletedThenFail", "ABcde", [](TransferQueue& q) { q.DeleteRows({2}); },
                 true, "ABde", 1, 'd'},
        EditCase{"EverythingDeleted", "ABcde", [](TransferQueue& q) { q.DeleteAll(); }, true, "",
                 -1, 0},
        // New items queued above it while it transfers.
        EditCase{"ItemAddedAtHeadThenSucceed", "ABcde",
                 [](TransferQueue& q) { q.AddDownloadAtHead(u"x", u"1", u"/h", false); }, false,
                 "xABde", 1, 'x'}),
    [](const testing::TestParamInfo<EditCase>& c) { return c.param.name; });

// ----------------------------------------------------------------- editing

struct MoveCase {
  const char* name;
  // One of the four move methods, each taking the selected rows and returning the rows the
  // selection occupies afterwards.
  std::vector<int> (TransferQueue::*move)(std::vector<int>);
  std::vector<int> selected;
  std::string after;
  std::vector<int> selectedAfter;
};

void PrintTo(const MoveCase& c, std::ostream* os) {
  *os << c.name;
}

class MoveRows : public testing::TestWithParam<MoveCase> {};

TEST_P(MoveRows, GathersTheSelectionAtItsTarget) {
  const MoveCase& c = GetParam();
  TransferQueue q;
  Fill(q, "abcdef");
  const std::vector<int> selection = (q.*c.move)(c.selected);
  EXPECT_EQ(Picture(q), c.after);
  EXPECT_EQ(selection, c.selectedAfter);
}

// The moved block keeps row order whatever order the selection lists, so {4, 2} puts c before e.
// MoveUp and MoveDown start the block one row above or below the first selected row, clamped to
// the list, and rows outside the list are dropped. Example: MoveDown of {1, 3} in abcdef starts
// b,d at row 2, giving acbdef.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoveRows,
    testing::Values(
        MoveCase{"HeadTwoRows", &TransferQueue::MoveToHead, {4, 2}, "ceabdf", {0, 1}},
        MoveCase{"HeadOfHeadRow", &TransferQueue::MoveToHead, {0}, "abcdef", {0}},
        MoveCase{"HeadJoinsRowsToTheHeadRow", &TransferQueue::MoveToHead, {0, 3}, "adbcef", {0, 1}},
        MoveCase{"UpOfHeadRow", &TransferQueue::MoveUp, {0}, "abcdef", {0}},
        MoveCase{"UpBlock", &TransferQueue::MoveUp, {2, 3}, "acdbef", {1, 2}},
        MoveCase{"UpGathers", &TransferQueue::MoveUp, {2, 4}, "acebdf", {1, 2}},
        MoveCase{"TailOfHeadRow", &TransferQueue::MoveToTail, {0}, "bcdefa", {5}},
        MoveCase{"TailTwoRows", &TransferQueue::MoveToTail, {0, 2}, "bdefac", {4, 5}},
        MoveCase{"DownOfLastRow", &TransferQueue::MoveDown, {5}, "abcdef", {5}},
        MoveCase{"DownBlock", &TransferQueue::MoveDown, {1, 2}, "adbcef", {2, 3}},
        MoveCase{"DownGathers", &TransferQueue::MoveDown, {1, 3}, "acbdef", {2, 3}},
        MoveCase{"DownNearTail", &TransferQueue::MoveDown, {3, 5}, "abcedf", {4, 5}},
        MoveCase{"NoSelection", &TransferQueue::MoveDown, {}, "abcdef", {}},
        MoveCase{"RowsOutOfRangeIgnored", &TransferQueue::MoveToHead, {-1, 3, 9}, "dabcef", {0}}),
    [](const testing::TestParamInfo<MoveCase>& c) { return c.param.name; });

TEST(TransferQueueEdit, MovesNeedTwoRowsWhereTheySaySo) {
  TransferQueue q;
  Fill(q, "a");
  // With a single item, moving it down or to the tail leaves it at row 0.
  EXPECT_EQ(q.MoveDown({0}), std::vector<int>{0});
  EXPECT_EQ(q.MoveToTail({0}), std::vector<int>{0});
  EXPECT_EQ(Picture(q), "a");
}

TEST(TransferQueueEdit, DeleteRowsAndDeleteAll) {
  TransferQueue q;
  Fill(q, "abcdefg");
  // Repeated and out-of-range rows are ignored, so only rows 1, 2 and 5 go, leaving a, d, e, g.
  q.DeleteRows({5, 1, 2, 9, 1, -3});
  EXPECT_EQ(Picture(q), "adeg");
  q.DeleteRows({0, 1, 2, 3});
  EXPECT_FALSE(q.hasItems());
  Fill(q, "xy");
  q.DeleteAll();
  EXPECT_TRUE(q.empty());
  EXPECT_FALSE(q.hasItems());
}

// A view that only follows the notifications must always show what the
// model holds.
class MirrorView : public QueueListener {
 public:
  // Holds a reference to the queue, so it must not outlive it; it reads item rows only when a
  // notification tells it to.
  explicit MirrorView(const TransferQueue& q) : q_(q) {}
  // Each queueAboutToChange must pair with one queueChanged of the same kind, with no nesting.
  // Removed or updated ranges must lie within the rows held, and an insert position may be at most
  // one past the end.
  void queueAboutToChange(const QueueChange& change) override {
    EXPECT_FALSE(open_) << "nested change";
    open_ = true;
    pending_ = change.kind;
    if (change.kind == QueueChange::Kind::Removed || change.kind == QueueChange::Kind::Updated) {
      EXPECT_LE(change.first + change.count, static_cast<int>(rows_.size()));
    }
    if (change.kind == QueueChange::Kind::Inserted) {
      EXPECT_LE(change.first, static_cast<int>(rows_.size()));
    }
  }
  void queueChanged(const QueueChange& change) override {
    using Kind = QueueChange::Kind;
    // HasItems arrives outside any open change; flips_ counts these, and the test expects exactly
    // two: the first fill and DeleteAll.
    if (change.kind == Kind::HasItems) {
      EXPECT_FALSE(open_);
      hasItems_ = q_.hasItems();
      ++flips_;
      return;
    }
    EXPECT_TRUE(open_);
    EXPECT_EQ(pending_, change.kind);
    open_ = false;
    switch (change.kind) {
      case Kind::Inserted:
        for (int i = 0; i < change.count; ++i) {
          // Inserted rows are read from the model at their new positions, so the queue must
          // already hold them when queueChanged arrives.
          rows_.insert(rows_.begin() + change.first + i, Row(change.first + i));
        }
        break;
      case Kind::Removed:
        rows_.erase(rows_.begin() + change.first, rows_.begin() + change.first + change.count);
        break;
      case Kind::Updated:
        for (int i = change.first; i < change.first + change.count; ++i) rows_[i] = Row(i);
        break;
      case Kind::Reordered: {
        std::vector<std::string> moved(rows_.size());
        // newIndexOf maps each old row to its new row, so it must be a permutation covering every
        // row the view holds.
        for (size_t i = 0; i < rows_.size(); ++i) moved[change.newIndexOf[i]] = rows_[i];
        rows_ = moved;
        break;
      }
      case Kind::Reset:
        rows_.clear();
        for (int i = 0; i < q_.size(); ++i) rows_.push_back(Row(i));
        break;
      case Kind::HasItems: break;
    }
  }
  // Renders the queue directly, to compare with rows_, which is built only from notifications.
  std::vector<std::string> Model() const {
    std::vector<std::string> rows;
    for (int i = 0; i < q_.size(); ++i) rows.push_back(Row(i));
    return rows;
  }
  std::vector<std::string> rows_;
  bool hasItems_ = false;
  int flips_ = 0;

 private:
  // Path and status are joined by "|", so a status change alone makes a row differ.
  std::string Row(int i) const {
    const QueueItem& item = q_.at(i);
    return toUtf8(item.sourcePath) + "|" + toUtf8(item.statusText);
  }
  const TransferQueue& q_;
  bool open_ = false;
  QueueChange::Kind pending_ = QueueChange::Kind::Reset;
};

TEST(TransferQueueNotify, AViewFollowingTheChangesShowsTheModel) {
  TransferQueue q;
  MirrorView view(q);
  // Changes are delivered while the subscription is held; resetting it stops delivery, as the end
  // of the test checks.
  Subscription subscription = q.subscribe(view);
  auto check = [&](const char* step) {
    SCOPED_TRACE(step);
    EXPECT_EQ(view.rows_, view.Model());
    EXPECT_EQ(view.hasItems_, q.hasItems());
  };
  Fill(q, "abcdefgh");
  check("fill");
  EXPECT_EQ(view.flips_, 1);
  q.AddUploadAtHead(u"u", u"", u"/r", true);
  check("head");
  // Takes u and fails it. FinishCurrent then keeps u and makes a current, and a is failed too, so
  // two rows change status.
  q.TakeFirstPending(nullptr);
  q.MarkCurrentFailed();
  q.FinishCurrent(nullptr);
  q.MarkCurrentFailed();
  check("mark");
  q.MoveDown({0, 3});
  check("down");
  q.MoveToHead({2, 5, 7});
  check("head move");
  q.MoveUp({4});
  q.MoveToTail({1});
  check("moves");
  q.DeleteRows({0, 1, 4, 6});
  check("delete");
  q.ClearStatuses();
  check("clear");
  // This call must notify whatever it removes or takes, after rows around the current item were
  // moved and deleted.
  q.FinishCurrent(nullptr);
  check("finish");
  q.DeleteAll();
  check("all");
  EXPECT_EQ(view.flips_, 2);

  // No notification reaches the view after the reset, so rows_ stays as DeleteAll left it, empty.
  subscription.reset();
  Fill(q, "z");
  EXPECT_TRUE(view.rows_.empty());
}

}  // namespace
}  // namespace velkaro
