// The item-model adapters stay consistent (as Qt's model tester checks it on
// every signal) while the engine changes the models underneath, and a sort
// keeps a view's selection and current row on their rows.
#include <QAbstractItemModelTester>
#include <QItemSelectionModel>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/models/local_folder_model.h"
#include "engine/models/remote_folder_model.h"
#include "fixtures/temp_dir.h"
#include "platform/codepage.h"
#include "store/directory_cache.h"
#include "store/file_type_info.h"
#include "store/transfer_queue.h"
#include "ui/models/local_folder_item_model.h"
#include "ui/models/remote_folder_item_model.h"
#include "ui/models/transfer_queue_item_model.h"
#include "ui/qt_text.h"

namespace velkaro::test {
namespace {

using Tester = QAbstractItemModelTester;

// Builds one row as a listing would give it. The size is given as display text such as "1,000",
// and the folder flag picks both the row flags and the permission text.
RemoteRow remoteRow(std::u16string name, bool folder, std::u16string size = {}) {
  RemoteRow r;
  r.name = std::move(name);
  r.flags = folder ? RemoteItemFlags::folderRow : RemoteItemFlags::fileRow;
  r.sizeText = std::move(size);
  r.attrText = folder ? u"drwxr-xr-x" : u"-rw-r--r--";
  return r;
}

// Reads column 0 of the index's row, so any index will do, such as a selection's current index in
// another column.
QString nameAt(const QAbstractItemModel& model, const QModelIndex& index) {
  return model.data(model.index(index.row(), 0)).toString();
}

// The members are built in declaration order: the temporary folder first, then the cache that
// takes its path, then the model that takes the cache.
struct RemoteRig {
  TempDir dir;
  PlainFileTypeInfo types;
  DirectoryCache cache{(dir.path() / "cache").string()};
  RemoteFolderModel model{cache, types};
  RemoteRig() {
    // The cache folder is created here, after DirectoryCache was constructed with its path and
    // before OpenSiteCache uses it.
    std::filesystem::create_directories(dir.path() / "cache");
    cache.OpenSiteCache(u"host", u"anonymous");
  }
};

TEST(ItemModelAdapters, RemoteListFollowsListingsRemovalsRenamesAndSorts) {
  RemoteRig rig;
  RemoteFolderItemModel adapter(rig.model);
  // In Fatal mode the tester aborts at the first inconsistency it finds in any signal the adapter
  // emits during the test.
  Tester tester(&adapter, Tester::FailureReportingMode::Fatal);
  // A view-like selection model, used to check that persistent indexes follow their rows when the
  // adapter reorders them.
  QItemSelectionModel selection(&adapter);

  rig.model.setRows({remoteRow(u"b.txt", false, u"5"), remoteRow(u"a.txt", false, u"1,000"),
                     remoteRow(u"dir", true), remoteRow(u"c.bin", false, u"70")});
  ASSERT_EQ(adapter.rowCount(), 4);
  EXPECT_EQ(adapter.data(adapter.index(0, 0)).toString(), "dir");  // folders first

  // findRow gives b.txt's row in the adapter's current order, here after the folder-first sort.
  const QModelIndex b = adapter.index(rig.model.findRow(u"b.txt"), 0);
  selection.select(b, QItemSelectionModel::Select | QItemSelectionModel::Rows);
  // NoUpdate makes b.txt the current index without changing the selection.
  selection.setCurrentIndex(b, QItemSelectionModel::NoUpdate);

  // The sizes compare as numbers, not as text. With the folder still on top, the order becomes
  // dir, a.txt (1,000), c.bin (70), b.txt (5), which puts a.txt at row 1.
  adapter.sort(static_cast<int>(RemoteColumn::Size), Qt::DescendingOrder);
  // The view's own state moved with its row.
  ASSERT_EQ(selection.selectedRows().size(), 1);
  // b.txt moved from row 1 to row 3, and the selection followed it through its persistent index.
  EXPECT_EQ(nameAt(adapter, selection.selectedRows().front()), "b.txt");
  EXPECT_EQ(nameAt(adapter, selection.currentIndex()), "b.txt");
  EXPECT_EQ(adapter.data(adapter.index(1, 0)).toString(), "a.txt");

  // Row 1 is a.txt after the sort, so the model's row numbers follow the sorted order the adapter
  // shows.
  rig.model.renameRow(1, u"renamed.txt");
  EXPECT_EQ(adapter.data(adapter.index(1, 0)).toString(), "renamed.txt");
  // Removes dir, leaving three rows.
  rig.model.removeRow(0);
  EXPECT_EQ(adapter.rowCount(), 3);
  rig.model.clearRows();
  EXPECT_EQ(adapter.rowCount(), 0);
}

TEST(ItemModelAdapters, LocalListFollowsFoldersAndSorts) {
  TempDir dir;
  for (const char* name : {"b.txt", "a.txt", "c.txt"}) {
    // a.txt gets 300 bytes and the other files 10, so that a.txt differs in size.
    std::ofstream(dir.path() / name) << std::string(name[0] == 'a' ? 300 : 10, 'x');
  }
  std::filesystem::create_directories(dir.path() / "sub");
  LocalFolderModel model;
  LocalFolderItemModel adapter(model);
  Tester tester(&adapter, Tester::FailureReportingMode::Fatal);
  QItemSelectionModel selection(&adapter);

  // Three files plus the "sub" folder make four rows.
  ASSERT_TRUE(model.showFolder(fromUtf8(dir.str())));
  ASSERT_EQ(adapter.rowCount(), 4);
  const QModelIndex c = adapter.index(model.findRow(u"c.txt"), 0);
  selection.select(c, QItemSelectionModel::Select | QItemSelectionModel::Rows);

  // Even in descending name order the folder stays first, followed by c.txt, b.txt and a.txt.
  adapter.sort(static_cast<int>(LocalColumn::Name), Qt::DescendingOrder);
  EXPECT_EQ(adapter.data(adapter.index(0, 0)).toString(), "sub");
  EXPECT_EQ(adapter.data(adapter.index(1, 0)).toString(), "c.txt");
  ASSERT_EQ(selection.selectedRows().size(), 1);
  EXPECT_EQ(nameAt(adapter, selection.selectedRows().front()), "c.txt");

  std::filesystem::remove(dir.path() / "b.txt");
  // The deletion on disk shows only after refresh() re-reads the folder.
  model.refresh();
  EXPECT_EQ(adapter.rowCount(), 3);
  // Switching to the empty subfolder must empty the adapter without upsetting the tester.
  ASSERT_TRUE(model.showFolder(fromUtf8((dir.path() / "sub").string())));
  EXPECT_EQ(adapter.rowCount(), 0);
}

TEST(ItemModelAdapters, QueueListFollowsEveryKindOfChange) {
  TransferQueue queue;
  TransferQueueItemModel adapter(queue);
  Tester tester(&adapter, Tester::FailureReportingMode::Fatal);
  QItemSelectionModel selection(&adapter);

  for (const char16_t* name : {u"/a", u"/b", u"/c", u"/d", u"/e"}) {
    // Queues five downloads, /a to /e, in that order.
    queue.AddDownload(name, u"1", u"/tmp", false);
  }
  ASSERT_EQ(adapter.rowCount(), 5);
  selection.select(adapter.index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  // Moves /d from row 3 to the head. The selection must follow it to row 0.
  queue.MoveToHead({3});
  EXPECT_EQ(adapter.data(adapter.index(0, 0)).toString(), "/d");
  ASSERT_EQ(selection.selectedRows().size(), 1);
  EXPECT_EQ(selection.selectedRows().front().row(), 0);

  // The item taken first is /d, at row 0, so marking it failed shows "Error" in its column 2.
  queue.TakeFirstPending(nullptr);
  queue.MarkCurrentFailed();
  EXPECT_EQ(adapter.data(adapter.index(0, 2)).toString(), "Error");
  // An upload added at the head pushes the others down by one, to six rows.
  queue.AddUploadAtHead(u"/local/x", u"", u"/remote", true);
  EXPECT_EQ(adapter.data(adapter.index(0, 0)).toString(), "/local/x");
  // Deleting two of the six rows leaves four.
  queue.DeleteRows({1, 2});
  EXPECT_EQ(adapter.rowCount(), 4);
  // The move is checked only through the tester's consistency checks on the signals it emits.
  queue.MoveDown({0});
  queue.DeleteAll();
  EXPECT_EQ(adapter.rowCount(), 0);
}

}  // namespace
}  // namespace velkaro::test
