// Remote operations against a real server (vsftpd on loopback): what they do
// shows on the server's disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/engine/engine_rig.h"
#include "fixtures/vsftpd_server.h"
#include "platform/codepage.h"

namespace velkaro::test::remote {
namespace {

namespace fs = std::filesystem;
using Kind = SessionJobKind;
using Strings = std::vector<std::string>;

// Each test starts its own vsftpd, logs the rig in with UTF-8 names turned on, and keeps the
// server root as a UTF-16 path for building remote paths.
class RemoteOpsVsftpd : public ::testing::Test {
 protected:
  void SetUp() override {
    // A missing server counts as a failure, not a skip, so these tests cannot pass by silently not
    // running.
    if (!VsftpdServer::available())
      FAIL() << "vsftpd is not installed (scripts/setup.sh installs it)";
    server = std::make_unique<VsftpdServer>();
    rig.settings.useUtf8 = true;
    // On a failed log-in, the message carries the server's diagnostics and the size of the session
    // log.
    ASSERT_TRUE(rig.logIn(server->port())) << server->diagnostics() << rig.sink.joined().size();
    root = fromUtf8(server->remoteRoot());
  }
  // A fresh listing of `folder`, as the refresh command makes it.
  void show(const std::u16string& folder) {
    // The folder change must succeed on the UI thread, and then the ListFolder job it starts must
    // finish with 1, so the rows reflect the server's disk at this point.
    ASSERT_EQ(rig.onUi([&] { return rig.ops->changeRemoteFolder(folder); }), 1);
    ASSERT_EQ(rig.run(Kind::ListFolder).result, 1);
  }
  // Runs a pane command on the UI thread and waits for the listing job it
  // starts, if any.
  template <typename Fn>
  int command(Fn fn, bool startsListing) {
    // Taking the finished-job count first makes waitJobs(jobs + 1) wait for the one job this
    // command starts, not for one that finished earlier.
    const std::size_t jobs = rig.host.finishedCount();
    const int result = rig.onUi(fn);
    if (startsListing) {
      EXPECT_EQ(rig.waitJobs(jobs + 1).result, 1);
    }
    return result;
  }
  // Maps a path below the server root to the real filesystem, so each test checks a command's
  // effect directly on disk.
  fs::path disk(const std::string& relative) const { return server->rootPath() / relative; }

  std::unique_ptr<VsftpdServer> server;
  EngineRig rig;
  std::u16string root;
};

TEST_F(RemoteOpsVsftpd, MakeRenameMoveAndDeleteChangeTheServersDisk) {
  writeFileBytes(disk("a.txt"), "aaa");
  writeFileBytes(disk("b.txt"), "bb");
  fs::create_directory(disk("empty"));
  fs::create_directory(disk("target"));
  show(root);
  // Folders are listed before files, each group by name.
  ASSERT_EQ(rig.rowNames(), (Strings{"empty", "target", "a.txt", "b.txt"}));

  // The Hangul name checks that non-ASCII names reach the server intact with UTF-8 turned on.
  // Making a folder starts a listing, so the new row is looked up afterwards.
  EXPECT_EQ(command([&] { return rig.ops->makeFolder(u"새 폴더"); }, true), 1);
  EXPECT_TRUE(fs::is_directory(disk("새 폴더")));
  EXPECT_GE(rig.onUi([&] { return rig.remote->findRow(u"새 폴더"); }), 0);

  EXPECT_EQ(command([&] { return rig.ops->renameEntry(u"a.txt", u"c.txt"); }, false), 1);
  EXPECT_EQ(readFileBytes(disk("c.txt")), "aaa");
  EXPECT_FALSE(fs::exists(disk("a.txt")));

  rig.selectRows({u"b.txt", u"empty"});
  // The move takes a file and a folder together. The rows change without a new listing, and
  // folders stay ahead of files.
  EXPECT_EQ(command([&] { return rig.ops->moveSelection(root + u"/target"); }, false), 1);
  EXPECT_EQ(readFileBytes(disk("target/b.txt")), "bb");
  EXPECT_TRUE(fs::is_directory(disk("target/empty")));
  EXPECT_EQ(rig.rowNames(), (Strings{"target", "새 폴더", "c.txt"}));

  rig.selectRows({u"c.txt", u"새 폴더"});
  // Deleting one selection removes both a file and an empty folder. Any red line in the log means
  // an error was reported, and on failure the whole log is printed.
  EXPECT_EQ(command([&] { return rig.ops->deleteSelection(); }, false), 1);
  EXPECT_FALSE(fs::exists(disk("c.txt")));
  EXPECT_FALSE(fs::exists(disk("새 폴더")));
  EXPECT_EQ(rig.rowNames(), Strings{"target"});
  EXPECT_TRUE(rig.redLines().empty()) << toUtf8(rig.sink.joined());
}

class RemoteDeleteTreeVsftpd : public RemoteOpsVsftpd,
                               public ::testing::WithParamInterface<bool> {};

TEST_P(RemoteDeleteTreeVsftpd, NestedTreeGoesAndItsSiblingsStay) {
  // Runs the same tree delete once with relative paths and once with full paths.
  rig.settings.relative = GetParam();
  fs::create_directories(disk("t/sub1/sub2"));
  fs::create_directories(disk("t/sub3"));
  writeFileBytes(disk("t/x.txt"), "x");
  writeFileBytes(disk("t/sub1/y.txt"), "y");
  writeFileBytes(disk("t/sub1/sub2/z.txt"), "z");
  fs::create_directories(disk("keep/inner"));
  writeFileBytes(disk("keep.txt"), "k");
  show(root);

  EXPECT_EQ(rig.onUi([&] { return rig.ops->deleteTree(root + u"/t"); }), 1)
      << toUtf8(rig.sink.joined());
  EXPECT_FALSE(fs::exists(disk("t")));
  EXPECT_TRUE(fs::is_directory(disk("keep/inner")));
  EXPECT_EQ(readFileBytes(disk("keep.txt")), "k");
  // The walk goes down into t, and the pane must end up back at the root with a listing that no
  // longer shows t.
  EXPECT_EQ(rig.path(), root);
  EXPECT_EQ(rig.rowNames(), (Strings{"keep", "keep.txt"}));
}

INSTANTIATE_TEST_SUITE_P(Paths, RemoteDeleteTreeVsftpd, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& c) {
                           // Names the two instances after the path mode they use.
                           return c.param ? "Relative" : "FullPaths";
                         });

TEST_F(RemoteOpsVsftpd, UploadFolderWhoseRemoteCounterpartExistsQueuesItsContents) {
  TempDir local;
  fs::create_directories(local / "up" / "s");
  writeFileBytes(local / "up" / "f1.txt", "123");
  writeFileBytes(local / "up" / "f2.bin", "12345");
  fs::create_directory(disk("up"));  // already on the server: MKD answers 550
  writeFileBytes(disk("up/old.txt"), "old");
  show(root);

  const std::u16string upLocal = fromUtf8((local / "up").string());
  // Queues the folder and then later.txt, and takes the first item as the worker would. This
  // leaves later.txt queued, and expandUploadFolder then works on the folder taken.
  rig.ui.call([&] {
    rig.queue->AddUpload(upLocal, u"", root, true);
    rig.queue->AddUpload(fromUtf8((local / "later.txt").string()), u"1", root, false);
    PendingTransfer item;
    rig.queue->TakeFirstPending(&item);
  });
  // Expansion runs on the worker thread; the bool result is turned into 1 or 0.
  EXPECT_EQ(rig.onWorker([&] { return rig.ops->expandUploadFolder() ? 1 : 0; }), 1);
  bool refusedMkd = false;
  // The MKD refusal must be logged as a black reply line starting with "550 ", not as a red error,
  // because the folder already existing is not a failure.
  for (const auto& [text, color] : rig.sink.lines()) {
    refusedMkd |= color == LogColor::Black && text.rfind(u"550 ", 0) == 0;
  }
  EXPECT_TRUE(refusedMkd) << toUtf8(rig.sink.joined());

  const std::string upRemote = server->remoteRoot() + "/up";
  const std::string base = (local / "up").string();
  // The expanded entries go ahead of later.txt: the subfolder first with [F], then the files, each
  // aimed at the remote up folder.
  EXPECT_EQ(rig.queueRows(),
            (Strings{base + "/s > " + upRemote + " [F]", base + "/f1.txt > " + upRemote,
                     base + "/f2.bin > " + upRemote,
                     (local / "later.txt").string() + " > " + server->remoteRoot()}));
  EXPECT_EQ(rig.path(), fromUtf8(upRemote));
  EXPECT_EQ(rig.rowNames(), Strings{"old.txt"});  // a fresh listing of the folder
  EXPECT_EQ(rig.onUi([&] { return rig.local->currentFolder(); }), upLocal);
  EXPECT_TRUE(rig.redLines().empty()) << toUtf8(rig.sink.joined());
  // The folder row has no size text, while f2.bin shows its 5 bytes.
  EXPECT_EQ(rig.onUi([&] { return rig.queue->items()[0].sizeText; }), u"");
  EXPECT_EQ(rig.onUi([&] { return rig.queue->items()[2].sizeText; }), u"5");
}

TEST_F(RemoteOpsVsftpd, UploadFolderThatIsGoneLocallyFailsAndStaysQueued) {
  TempDir local;
  const std::u16string missing = fromUtf8((local / "gone").string());
  rig.ui.call([&] {
    rig.local->showFolder(fromUtf8(local.str()));
    rig.queue->AddUpload(missing, u"", root, true);
    PendingTransfer item;
    rig.queue->TakeFirstPending(&item);
  });
  // Counting log lines first shows that exactly one line, the red error, was added, so nothing was
  // sent to the server.
  const std::size_t sent = rig.sink.lines().size();
  EXPECT_EQ(rig.onWorker([&] { return rig.ops->expandUploadFolder() ? 1 : 0; }), 0);
  EXPECT_EQ(rig.redLines(), Strings{"로컬 폴더를 열 수 없습니다: " + toUtf8(missing) + "\n"});
  // The taken item stays in the queue after the failure.
  EXPECT_EQ(rig.queueRows().size(), 1u);
  EXPECT_EQ(rig.sink.lines().size(), sent + 1);  // no command went out
}

TEST_F(RemoteOpsVsftpd, DownloadFolderQueuesItsEntriesIntoANewLocalFolder) {
  fs::create_directories(disk("dl/sub"));
  writeFileBytes(disk("dl/a.txt"), "1234");
  show(root);
  TempDir local;
  rig.ui.call([&] {
    rig.queue->AddDownload(root + u"/dl", u"", fromUtf8(local.str()), true);
    PendingTransfer item;
    rig.queue->TakeFirstPending(&item);
  });
  EXPECT_EQ(rig.onWorker([&] { return rig.ops->expandDownloadFolder() ? 1 : 0; }), 1);
  const std::string target = local.str() + "/dl";
  const std::string remote = server->remoteRoot() + "/dl";
  // The subfolder comes first with [F], then the file, both aimed at a local dl folder that
  // expansion creates.
  EXPECT_EQ(rig.queueRows(),
            (Strings{remote + "/sub > " + target + " [F]", remote + "/a.txt > " + target}));
  EXPECT_TRUE(fs::is_directory(target));
  EXPECT_EQ(rig.onUi([&] { return rig.queue->items()[1].sizeText; }), u"4");
}

// Links are listed like folders. The recursive delete removes a link as the
// entry it is (DELE) and never goes through it to what it points to.
TEST_F(RemoteOpsVsftpd, RecursiveDeleteRemovesLinksAndLeavesTheirTargets) {
  writeFileBytes(disk("keep.txt"), "kept");
  fs::create_directories(disk("keepdir"));
  writeFileBytes(disk("keepdir/k.txt"), "kept too");
  fs::create_directories(disk("doomed/sub"));
  writeFileBytes(disk("doomed/f.txt"), "f");
  writeFileBytes(disk("doomed/sub/g.txt"), "g");
  // Relative links inside doomed point out to keep.txt and keepdir, so following either link would
  // damage files outside the tree.
  fs::create_symlink("../keep.txt", disk("doomed/a-file-link"));
  fs::create_symlink("../keepdir", disk("doomed/a-folder-link"));
  show(root);

  EXPECT_EQ(rig.onUi([&] { return rig.ops->deleteTree(root + u"/doomed"); }), 1);
  // symlink_status also sees a dangling link, so any leftover entry named doomed fails the check.
  EXPECT_FALSE(fs::exists(fs::symlink_status(disk("doomed"))));
  EXPECT_EQ(readFileBytes(disk("keep.txt")), "kept");
  EXPECT_EQ(readFileBytes(disk("keepdir/k.txt")), "kept too");
  EXPECT_TRUE(rig.redLines().empty()) << toUtf8(rig.sink.joined());
  EXPECT_EQ(rig.path(), root);
}

// A link to a file cannot be entered: the search passes over it and goes on.
TEST_F(RemoteOpsVsftpd, SearchPassesOverLinksToFiles) {
  writeFileBytes(disk("t.txt"), "t");
  fs::create_directories(disk("s/b"));
  writeFileBytes(disk("s/b/hit.txt"), "h");
  fs::create_symlink("../t.txt", disk("s/a-link"));  // sorted before b
  show(root + u"/s");
  // The search word is set on the UI thread before the walk job reads it.
  rig.ui.call([&] { rig.remote->setSearchWord(u"hit"); });

  EXPECT_EQ(rig.run(Kind::SearchServer).result, 1);
  // Each match is recorded as its folder, then "|", then its name. The link sorts before b but is
  // passed over without stopping the walk.
  EXPECT_EQ(rig.search.matches, Strings{toUtf8(root) + "/s/b|hit.txt"});
  EXPECT_EQ(rig.search.finished, 1);
  EXPECT_EQ(rig.path(), root + u"/s");
}

}  // namespace
}  // namespace velkaro::test::remote
