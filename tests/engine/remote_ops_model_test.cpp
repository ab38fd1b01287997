// The remote and local folder models the panes are views of.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/front_end/remote_search_sink.h"
#include "engine/models/local_folder_model.h"
#include "engine/models/remote_folder_model.h"
#include "fixtures/temp_dir.h"
#include "platform/codepage.h"
#include "store/directory_cache.h"
#include "store/file_type_info.h"

namespace velkaro::test {
namespace {

// Builds a file or folder row with the flags and attribute text a listing would give it; the size
// defaults to empty, as folder rows have in these tests.
RemoteRow row(std::u16string name, bool folder, std::u16string size = {}) {
  RemoteRow r;
  r.name = std::move(name);
  r.flags = folder ? RemoteItemFlags::folderRow : RemoteItemFlags::fileRow;
  r.sizeText = std::move(size);
  r.attrText = folder ? u"drwxr-xr-x" : u"-rw-r--r--";
  return r;
}

// Records the kind of every change notification in arrival order, so a test can count how many of
// one kind the model sent.
class RecordingListener : public RemoteModelListener {
 public:
  void remoteModelChanged(const RemoteModelChange& change) override {
    kinds.push_back(change.kind);
  }
  int count(RemoteModelChange::Kind kind) const {
    int n = 0;
    // Adding the bool counts one for each recorded kind equal to the one asked for.
    for (auto k : kinds) n += k == kind;
    return n;
  }
  std::vector<RemoteModelChange::Kind> kinds;
};

// Turns each search hit into one "folder|name" UTF-8 string so expectations compare plain strings;
// finished counts end-of-search calls.
class CollectingSink : public RemoteSearchSink {
 public:
  void searchMatch(std::u16string_view name, std::u16string_view folder) override {
    matches.push_back(toUtf8(folder) + "|" + toUtf8(name));
  }
  void searchFinished() override { ++finished; }
  std::vector<std::string> matches;
  int finished = 0;
};

// Members build in declaration order: the cache path comes from dir, and the model holds the
// cache, so this order must stay.
struct ModelRig {
  TempDir dir;
  PlainFileTypeInfo types;
  DirectoryCache cache{(dir / "cache").string()};
  RemoteFolderModel model{cache, types};
  // The cache folder is made and a site opened in the body, after the members exist, so storeRows
  // and showCachedFolder have a site to use.
  ModelRig() {
    std::filesystem::create_directories(dir / "cache");
    cache.OpenSiteCache(u"host", u"anonymous");
  }
};

// The five setCurrentPath calls below each send one Path notification, even "/PUB", which adds no
// history entry.
TEST(RemoteFolderModel, PathLosesOneTrailingSlashAndJoinsTheHistoryOnce) {
  ModelRig rig;
  RecordingListener listener;
  Subscription subscription = rig.model.subscribe(listener);
  rig.model.setCurrentPath(u"/pub/");
  // One trailing slash is cut from an ordinary path, but "/" and "C:/" keep theirs because they
  // are roots.
  EXPECT_EQ(rig.model.currentPath(), u"/pub");
  rig.model.setCurrentPath(u"/");
  EXPECT_EQ(rig.model.currentPath(), u"/");
  rig.model.setCurrentPath(u"C:/");
  EXPECT_EQ(rig.model.currentPath(), u"C:/");
  rig.model.setCurrentPath(u"/PUB");  // the box already holds it, letter case aside
  rig.model.setCurrentPath(u"/abc");
  // The history is kept in code-unit order: '/' (0x2F) sorts before 'C' (0x43), so "/abc" and
  // "/pub" come between "/" and "C:/"; "/PUB" was not added because "/pub" was already there.
  EXPECT_EQ(rig.model.folderHistory(),
            (std::vector<std::u16string>{u"/", u"/abc", u"/pub", u"C:/"}));
  EXPECT_EQ(listener.count(RemoteModelChange::Kind::Path), 5);
  // After clearing, the history starts empty again.
  rig.model.clearFolderHistory();
  EXPECT_TRUE(rig.model.folderHistory().empty());
}

TEST(RemoteFolderModel, SortKeepsSelectionAndFocusOnTheirRows) {
  ModelRig rig;
  // setRows sorts at once: the folder goes first whatever its place in the given list.
  rig.model.setRows({row(u"b.txt", false, u"5"), row(u"a.txt", false, u"90"), row(u"dir", true)});
  ASSERT_EQ(rig.model.row(0).name, u"dir");
  // findRow matches names without regard to letter case, so "B.TXT" finds "b.txt".
  const int b = rig.model.findRow(u"B.TXT");
  ASSERT_GE(b, 0);
  rig.model.setSelected(b, true);
  rig.model.setFocusedRow(b);
  // Size descending gives dir, a.txt (90), b.txt (5): b.txt moves, and its selection and focus
  // must move with it.
  rig.model.setSort(RemoteColumn::Size, false);
  const int moved = rig.model.findRow(u"b.txt");
  EXPECT_EQ(rig.model.row(1).name, u"a.txt");
  EXPECT_TRUE(rig.model.isSelected(moved));
  EXPECT_EQ(rig.model.focusedRow(), moved);
  EXPECT_EQ(rig.model.selectedRows(), std::vector<int>{moved});

  // Removing a row above the focused one shifts focus and selection up by one, so they stay on
  // b.txt.
  rig.model.removeRow(0);  // the folder, above the focused row
  EXPECT_EQ(rig.model.focusedRow(), moved - 1);
  EXPECT_TRUE(rig.model.isSelected(moved - 1));

  // selectByName replaces the whole selection: b.txt is no longer selected afterwards.
  EXPECT_TRUE(rig.model.selectByName(u"A.TXT"));
  EXPECT_EQ(rig.model.selectedRows(), std::vector<int>{rig.model.findRow(u"a.txt")});
  // A name that matches no row returns false and still leaves nothing selected.
  EXPECT_FALSE(rig.model.selectByName(u"missing"));
  EXPECT_TRUE(rig.model.selectedRows().empty());
}

// setSortedRows is given rows plus the column and direction they were sorted by; the model resorts
// them only when its own sort differs from that.
TEST(RemoteFolderModel, RowsSortedElsewhereAreResortedOnlyWhenTheOrderChangedMeanwhile) {
  ModelRig rig;
  // Sorted by name as the listing started; the order has not changed since.
  rig.model.setSortedRows({row(u"dir", true), row(u"a.txt", false, u"90"), row(u"b.txt", false, u"5")},
                          RemoteColumn::Name, true);
  // Rows said to be in name order while the model also sorts by name are used as given.
  EXPECT_EQ(rig.model.row(1).name, u"a.txt");
  // Meanwhile the user sorted by size, descending: the rows follow that order.
  rig.model.setSort(RemoteColumn::Size, false);
  // These rows still claim name order, but the model now sorts by size descending, so it resorts
  // them: a.txt (90) before b.txt (5).
  rig.model.setSortedRows({row(u"dir", true), row(u"b.txt", false, u"5"), row(u"a.txt", false, u"90")},
                          RemoteColumn::Name, true);
  EXPECT_EQ(rig.model.row(1).name, u"a.txt");
  EXPECT_EQ(rig.model.row(2).name, u"b.txt");
}

// setSearchWord stores the word in lower case; a row marked by applySearchMatch reaches the sink
// only while a search walk is on.
TEST(RemoteFolderModel, MatchesReachTheSinkOnlyDuringASearchWalk) {
  ModelRig rig;
  CollectingSink sink;
  rig.model.setSearchSink(&sink);
  rig.model.setSearchWord(u"Rep");
  EXPECT_EQ(rig.model.searchWord(), u"rep");
  rig.model.setCurrentPath(u"/docs");
  RemoteRow hit = row(u"Report.pdf", false);
  applySearchMatch(hit, rig.model.searchWord());
  // With no search walk on, setRows reports no match even though the row is marked.
  rig.model.setRows({hit, row(u"other", false)});
  EXPECT_TRUE(sink.matches.empty());

  rig.model.setSearchWalkActive(true);
  // With the walk on, only the marked row is reported, with the current path as its folder.
  rig.model.setRows({hit, row(u"other", false)});
  EXPECT_EQ(sink.matches, std::vector<std::string>{"/docs|Report.pdf"});
}

// A folder stored under one path can be shown later from the cache, rows, sizes and search marks
// included.
TEST(RemoteFolderModel, CachedFolderIsShownMarkedAndReported) {
  ModelRig rig;
  rig.model.setCurrentPath(u"/pub");
  rig.model.setRows({row(u"zz", true), row(u"report.txt", false, u"1,234")});
  // storeRows saves the rows under the current path, "/pub", which the path change and clearRows
  // below do not touch.
  rig.model.storeRows();
  rig.model.setCurrentPath(u"/elsewhere");
  rig.model.clearRows();

  CollectingSink sink;
  rig.model.setSearchSink(&sink);
  // The word becomes "report", which matches "report.txt"; the walk flag makes showCachedFolder
  // report the match as well.
  rig.model.setSearchWord(u"REPORT");
  rig.model.setSearchWalkActive(true);
  // A trailing slash in the request still finds the folder stored as "/pub", and the path shown is
  // "/pub".
  ASSERT_TRUE(rig.model.showCachedFolder(u"/pub/"));
  EXPECT_EQ(rig.model.currentPath(), u"/pub");
  ASSERT_EQ(rig.model.rowCount(), 2);
  EXPECT_EQ(rig.model.row(0).name, u"zz");
  EXPECT_TRUE(rig.model.row(1).searchMatch());
  // The size text comes back exactly as stored, separator included.
  EXPECT_EQ(rig.model.row(1).sizeText, u"1,234");
  EXPECT_EQ(sink.matches, std::vector<std::string>{"/pub|report.txt"});

  // After the cached copy is dropped, showCachedFolder misses, returns false and leaves the shown
  // rows as they were.
  rig.model.dropCachedFolder(u"/pub", false);
  EXPECT_FALSE(rig.model.showCachedFolder(u"/pub"));
  EXPECT_EQ(rig.model.rowCount(), 2);  // untouched by a miss
}

// The take calls return a one-shot flag and clear it, so a second take returns false.
TEST(RemoteFolderModel, OneShotFlagsAreTakenOnce) {
  ModelRig rig;
  rig.model.setSkipCacheOnce(true);
  rig.model.setListWithAll(true);
  EXPECT_TRUE(rig.model.takeSkipCacheOnce());
  EXPECT_FALSE(rig.model.takeSkipCacheOnce());
  EXPECT_TRUE(rig.model.takeListWithAll());
  EXPECT_FALSE(rig.model.listWithAll());

  rig.model.setRows({row(u"new", true), row(u"old", true)});
  rig.model.setReselectName(u"old");
  // afterListingJob(false) drops the reselect name without selecting anything.
  rig.model.afterListingJob(false);
  EXPECT_TRUE(rig.model.selectedRows().empty());
  EXPECT_TRUE(rig.model.reselectName().empty());
  rig.model.setReselectName(u"old");
  // After a listing that succeeded the saved name is selected: "old" is row 1, after "new".
  rig.model.afterListingJob(true);
  EXPECT_EQ(rig.model.selectedRows(), std::vector<int>{1});
}

// showFolder reads a local folder, lists folders before files and refuses a path that is missing
// or names a file.
TEST(LocalFolderModel, ReadsFoldersFirstAndRefusesWhatIsNoFolder) {
  TempDir dir;
  std::filesystem::create_directory(dir / "sub");
  writeFileBytes(dir / "b.txt", std::string(1234, 'x'));
  writeFileBytes(dir / "A.bin", "");
  LocalFolderModel model;
  const std::u16string root = fromUtf8(dir.str());
  // A trailing slash is dropped from the stored folder, as currentFolder shows.
  ASSERT_TRUE(model.showFolder(root + u"/"));
  EXPECT_EQ(model.currentFolder(), root);
  ASSERT_EQ(model.rowCount(), 3);
  EXPECT_EQ(model.rows()[0].name, u"sub");
  EXPECT_TRUE(model.rows()[0].isFolder);
  EXPECT_EQ(model.rows()[0].flags(), 0x10002u);
  EXPECT_EQ(model.rows()[1].name, u"A.bin");
  // An empty file shows size "0"; 1234 bytes show as "1,234", with a thousands separator.
  EXPECT_EQ(model.rows()[1].sizeText, u"0");
  EXPECT_EQ(model.rows()[2].sizeText, u"1,234");
  EXPECT_EQ(model.fullPath(u"b.txt"), root + u"/b.txt");

  EXPECT_FALSE(model.showFolder(root + u"/missing"));
  // Both refusals leave the folder shown before them current.
  EXPECT_FALSE(model.showFolder(root + u"/b.txt"));
  EXPECT_EQ(model.currentFolder(), root);

  writeFileBytes(dir / "c.txt", "c");
  // refresh rereads the current folder from disk, so the file written after showFolder appears.
  model.refresh();
  EXPECT_EQ(model.rowCount(), 4);
  // Joining under the root "/" adds no second slash.
  EXPECT_EQ(joinLocalPath(u"/", u"x"), u"/x");
}

// The local history compares folder names exactly: "foto" and "Foto" are two entries, and showing
// "foto" again adds none.
TEST(LocalFolderModel, FolderHistoryKeepsFoldersThatDifferOnlyInLetterCase) {
  TempDir dir;
  std::filesystem::create_directory(dir / "Foto");
  std::filesystem::create_directory(dir / "foto");
  LocalFolderModel model;
  const std::u16string root = fromUtf8(dir.str());
  ASSERT_TRUE(model.showFolder(root + u"/foto"));
  ASSERT_TRUE(model.showFolder(root + u"/Foto"));
  ASSERT_TRUE(model.showFolder(root + u"/foto"));
  EXPECT_EQ(model.folderHistory(), (std::vector<std::u16string>{root + u"/foto", root + u"/Foto"}));
}

}  // namespace
}  // namespace velkaro::test
