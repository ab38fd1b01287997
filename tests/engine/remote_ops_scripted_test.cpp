// Remote operations against the scripted server, where the exact commands
// and replies matter.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/engine/engine_rig.h"
#include "fixtures/virtual_tree.h"
#include "transfer_test_support.h"

namespace velkaro::test::remote {
namespace {

using Kind = SessionJobKind;
using Strings = std::vector<std::string>;

// A log-on script: the greeting, USER, PASS, and a PWD reply naming home as the current folder.
Script loggedIn(const std::string& home) {
  Script s;
  s.greet("220 Scripted server ready\r\n")
      .on("USER", "331 Password please\r\n")
      .on("PASS", "230 Welcome\r\n")
      .on("PWD", "257 \"" + home + "\" is current\r\n");
  return s;
}

// PWD, PASV and LIST answered with `body` for the folder `folder`.
Script& listing(Script& s, const std::string& folder, const std::string& body) {
  // The data side gives the PASV reply and the LIST action that sends body on the data connection.
  DataSide data;
  return s.on("PWD", "257 \"" + folder + "\" is current\r\n")
      .on("PASV", DataSide::pasv())
      .on("LIST", data.sendBody(body));
}

// Commands after the log-on.
Strings afterLogOn(const ScriptedFtpServer& server) {
  // The first three commands, USER, PASS and PWD, belong to the log-on; fewer than three means
  // nothing came after it.
  Strings all = server.received();
  return all.size() <= 3 ? Strings{} : Strings(all.begin() + 3, all.end());
}

// --- Folder change -----------------------------------------------------------

TEST(RemoteChangeFolder, RelativePathsStepUpWithCdupAndDownByName) {
  // The script entries are in the order the three folder changes below send their commands.
  Script s = loggedIn("/a/b/c");
  s.on("CDUP", "250 Up\r\n").on("CDUP", "250 Up\r\n").on("CWD x", "250 Okay\r\n");
  s.on("CDUP", "250 Up\r\n").on("CWD a", "250 Okay\r\n");
  s.on("CWD b", "250 Okay\r\n").on("CWD c", "250 Okay\r\n");
  s.on("CWD z", "550 No such folder\r\n");
  ScriptedFtpServer server(s);
  EngineRig rig;
  // relative makes folder changes step with CDUP and CWD by name instead of sending one full path.
  rig.settings.relative = true;
  rig.settings.bell = true;
  ASSERT_TRUE(rig.logIn(server.port()));
  ASSERT_EQ(rig.path(), u"/a/b/c");

  // From /a/b/c to /a/x the shared part is /a: two CDUP to reach it, then CWD x.
  EXPECT_EQ(rig.onUi([&] { return rig.ops->changeRemoteFolder(u"/a/x"); }), 1);
  // "/A" is another folder than "/a": up out of it, then down by exact names.
  rig.ui.call([&] { rig.remote->setCurrentPath(u"/A"); });
  // Names compare with letter case, so "/A" and "/a/b/c" share only "/": one CDUP, then CWD a, b
  // and c.
  EXPECT_EQ(rig.onUi([&] { return rig.ops->changeRemoteFolder(u"/a/b/c"); }), 1);
  rig.ui.call([&] { rig.remote->setCurrentPath(u"/a"); });
  // From /a, CWD z is refused, so the change stops there and CWD y is never sent.
  EXPECT_LE(rig.onUi([&] { return rig.ops->changeRemoteFolder(u"/a/z/y"); }), 0);

  EXPECT_EQ(afterLogOn(server),
            (Strings{"CDUP", "CDUP", "CWD x", "CDUP", "CWD a", "CWD b", "CWD c", "CWD z"}));
  EXPECT_TRUE(server.mismatches().empty());
  EXPECT_EQ(rig.redLines(), Strings{"지정한 디렉토리로 이동할 수 없습니다.\n"});
  // With bell on, the two beeps come in this order.
  EXPECT_EQ(rig.beeps.all(), (std::vector<BeepKind>{BeepKind::Default, BeepKind::Exclamation}));
}

// Without relative, the target goes in one CWD with its full path.
TEST(RemoteChangeFolder, FullPathsTakeOneCwd) {
  Script s = loggedIn("/a/b/c");
  s.on("CWD /a/x", "250 Okay\r\n");
  ScriptedFtpServer server(s);
  EngineRig rig;
  ASSERT_TRUE(rig.logIn(server.port()));
  EXPECT_EQ(rig.onUi([&] { return rig.ops->changeRemoteFolder(u"/a/x"); }), 1);
  EXPECT_EQ(afterLogOn(server), Strings{"CWD /a/x"});
}

// With no connection, a folder listing can come only from the cache; changeRemoteFolder still
// returns 1 here.
TEST(RemoteListRequest, OfflineTheCacheServesOrTheRequestFails) {
  EngineRig rig;  // never connected
  EXPECT_EQ(rig.onUi([&] { return rig.ops->changeRemoteFolder(u"/pub"); }), 1);
  EXPECT_EQ(rig.onUi([&] { return rig.ops->listRemoteFolder(u"/pub"); }), 0);
  EXPECT_EQ(rig.redLines(), Strings{"선택 폴더가 캐시 되어있지 않습니다.\n"});

  // Stores one row under "/pub" in the cache, then moves the pane away so the listing must come
  // from the cache.
  rig.ui.call([&] {
    RemoteRow row;
    row.name = u"cached.txt";
    rig.remote->setCurrentPath(u"/pub");
    rig.remote->setRows({row});
    rig.remote->storeRows();
    rig.remote->setCurrentPath(u"/");
    rig.remote->clearRows();
  });
  EXPECT_EQ(rig.onUi([&] { return rig.ops->listRemoteFolder(u"/pub"); }), 1);
  EXPECT_EQ(rig.path(), u"/pub");
  EXPECT_EQ(rig.rowNames(), Strings{"cached.txt"});
  EXPECT_EQ(rig.count(u"캐시된 폴더 목록 읽기 (/pub)\n", LogColor::Blue), 1);

  // skipCacheOnce bypasses the cache, drops the copy and, offline, fails.
  rig.ui.call([&] { rig.remote->setSkipCacheOnce(true); });
  // skipCacheOnce makes the request bypass the cache; offline that fails, and the flag is used up
  // and the cached copy dropped.
  EXPECT_EQ(rig.onUi([&] { return rig.ops->listRemoteFolder(u"/pub"); }), 0);
  EXPECT_FALSE(rig.onUi([&] { return rig.remote->skipCacheOnce(); }));
  EXPECT_EQ(rig.onUi([&] { return rig.remote->cache().IsCached(u"/pub"); }), false);
}

// --- Listing -----------------------------------------------------------------

TEST(RemoteListing, JobFillsSortedRowsAndReplacesTheCachedCopy) {
  Script s = loggedIn("/home/u");
  listing(s, "/home/u", fileLine("b.txt") + "total 3\r\n" + dirLine("sub") + fileLine("a.txt"));
  listing(s, "/home/u", fileLine("new.txt"));
  ScriptedFtpServer server(s);
  EngineRig rig;
  ASSERT_TRUE(rig.logIn(server.port()));

  // The path argument is not used: the listing lists the folder the PWD reply names.
  EXPECT_EQ(rig.run(Kind::ListFolder, u"/ignored").result, 1);
  EXPECT_EQ(rig.rowNames(), (Strings{"sub", "a.txt", "b.txt"}));
  EXPECT_EQ(rig.count(u"전송 완료\n", LogColor::Blue), 1);
  EXPECT_FALSE(rig.session->runState().listingBusy);
  EXPECT_FALSE(rig.session->runState().listingActive);

  EXPECT_EQ(rig.run(Kind::ListFolder).result, 1);
  // The second listing of the same folder replaces its cached copy, so one folder is cached and it
  // holds only new.txt.
  EXPECT_EQ(rig.onUi([&] { return rig.remote->cache().FolderCount(); }), 1u);
  rig.ui.call([&] { rig.remote->clearRows(); });
  EXPECT_TRUE(rig.onUi([&] { return rig.remote->showCachedFolder(u"/home/u"); }));
  EXPECT_EQ(rig.rowNames(), Strings{"new.txt"});
  EXPECT_EQ(afterLogOn(server), (Strings{"PWD", "PASV", "LIST", "PWD", "PASV", "LIST"}));
}

// A raw LIST, with whatever arguments were typed, runs as a normal listing of the current folder;
// any other text, here lower case, is sent as typed.
TEST(RemoteListing, RawListRereadsTheFolderAndOtherTextGoesAsTyped) {
  Script s = loggedIn("/home/u");
  listing(s, "/home/u", fileLine("x"));
  s.on("list -l", "200 Whatever you say\r\n");
  ScriptedFtpServer server(s);
  EngineRig rig;
  ASSERT_TRUE(rig.logIn(server.port()));

  EXPECT_EQ(rig.run(Kind::RawCommand, u"LIST -R /etc").result, 1);
  EXPECT_EQ(rig.rowNames(), Strings{"x"});
  EXPECT_EQ(rig.run(Kind::RawCommand, u"list -l").result, 1);
  EXPECT_EQ(afterLogOn(server), (Strings{"PWD", "PASV", "LIST", "list -l"}));
  EXPECT_TRUE(server.mismatches().empty());
}

// setListWithAll affects only the next listing: it sends "LIST -la", and the one after sends plain
// LIST.
TEST(RemoteListing, ListWithAllIsUsedOnce) {
  Script s = loggedIn("/home/u");
  listing(s, "/home/u", fileLine("x"));
  listing(s, "/home/u", fileLine("x"));
  ScriptedFtpServer server(s);
  EngineRig rig;
  ASSERT_TRUE(rig.logIn(server.port()));
  rig.ui.call([&] { rig.remote->setListWithAll(true); });
  EXPECT_EQ(rig.run(Kind::ListFolder).result, 1);
  EXPECT_EQ(rig.run(Kind::ListFolder).result, 1);
  EXPECT_EQ(afterLogOn(server), (Strings{"PWD", "PASV", "LIST -la", "PWD", "PASV", "LIST"}));
}

// A PWD reply without quotes becomes the path whole; the refused LIST makes the job return 0 with
// one red failure line.
TEST(RemoteListing, PwdWithoutQuotesAndAFailedList) {
  Script s = loggedIn("/home/u");
  s.on("PWD", "257 /plain\r\n").on("PASV", DataSide::pasv()).on("LIST", "550 Not today\r\n");
  ScriptedFtpServer server(s);
  EngineRig rig;
  ASSERT_TRUE(rig.logIn(server.port()));
  rig.ui.call([&] { rig.remote->setDumpNextListing(true); });
  EXPECT_EQ(rig.run(Kind::ListFolder).result, 0);
  EXPECT_EQ(rig.path(), u"257 /plain");  // the whole reply, code included
  EXPECT_TRUE(rig.rowNames().empty());
  EXPECT_EQ(rig.redLines(), Strings{"실행 실패\n"});
  EXPECT_FALSE(rig.session->runState().listingActive);
  // Only a listing that succeeded uses up the dump request.
  EXPECT_TRUE(rig.onUi([&] { return rig.remote->dumpNextListing(); }));
  EXPECT_FALSE(std::filesystem::exists(rig.dir / "DBGLIST.TXT"));
}

// The dump holds the exact bytes received, the unparsable line included, and the path goes to the
// file opener.
TEST(RemoteListing, DumpWritesTheRawBytesToTheProgramFolder) {
  const std::string body = fileLine("a b.txt") + "garbage line\r\n" + dirLine("d");
  Script s = loggedIn("/home/u");
  listing(s, "/home/u", body);
  ScriptedFtpServer server(s);
  EngineRig rig;
  std::vector<std::string> opened;
  rig.ops->setFileOpener([&](const std::string& path) { opened.push_back(path); });
  ASSERT_TRUE(rig.logIn(server.port()));
  rig.ui.call([&] { rig.remote->setDumpNextListing(true); });
  EXPECT_EQ(rig.run(Kind::ListFolder).result, 1);
  // The opener is called through the UI queue, so it is drained before the checks.
  rig.ui.drain();
  EXPECT_EQ(readFileBytes(rig.dir / "DBGLIST.TXT"), body);
  EXPECT_EQ(opened, Strings{(rig.dir / "DBGLIST.TXT").string()});
  EXPECT_FALSE(rig.onUi([&] { return rig.remote->dumpNextListing(); }));
}

// --- Pane commands -------------------------------------------------------------

struct ChmodCase {
  bool relative;
  Strings commands;
};

// Runs the permission test once with full paths and once with names relative to the current
// folder.
class RemotePermissions : public ::testing::TestWithParam<ChmodCase> {};

// Rows a and c are selected and b is focused: the mode goes to b, then to c, the selected row
// after it; a, before the focus, gets nothing.
TEST_P(RemotePermissions, FocusedRowThenTheSelectedRowsAfterIt) {
  Script s = loggedIn("/home/u");
  listing(s, "/home/u", fileLine("a") + fileLine("b") + fileLine("c"));
  s.on("SITE CHMOD", "200 Done\r\n").on("SITE CHMOD", "200 Done\r\n");
  listing(s, "/home/u", fileLine("a") + fileLine("b") + fileLine("c"));
  ScriptedFtpServer server(s);
  EngineRig rig;
  rig.settings.relative = GetParam().relative;
  ASSERT_TRUE(rig.logIn(server.port()));
  ASSERT_EQ(rig.run(Kind::ListFolder).result, 1);
  rig.selectRows({u"a", u"c"}, u"b");

  // The count of finished jobs now lets waitJobs wait for exactly the one listing that
  // setPermissions starts.
  const std::size_t jobs = rig.host.finishedCount();
  EXPECT_EQ(rig.onUi([&] { return rig.ops->setPermissions(755); }), 1);
  EXPECT_EQ(rig.waitJobs(jobs + 1).kind, Kind::ListFolder);  // the fresh listing
  Strings expected = {"PWD", "PASV", "LIST"};
  expected.insert(expected.end(), GetParam().commands.begin(), GetParam().commands.end());
  expected.insert(expected.end(), {"PWD", "PASV", "LIST"});
  EXPECT_EQ(afterLogOn(server), expected);
  EXPECT_EQ(rig.onUi([&] { return rig.remote->cache().FolderCount(); }), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, RemotePermissions,
    ::testing::Values(ChmodCase{false, {"SITE CHMOD 755 /home/u/b", "SITE CHMOD 755 /home/u/c"}},
                      ChmodCase{true, {"SITE CHMOD 755 b", "SITE CHMOD 755 c"}}),
    [](const ::testing::TestParamInfo<ChmodCase>& c) {
      // The parameter names become the test names, as in RemotePermissions/Paths.Relative.
      return c.param.relative ? "Relative" : "FullPaths";
    });

// The first refused SITE CHMOD ends the run: b is never sent, and no fresh listing follows.
TEST(RemotePermissions, FirstRefusalStopsAndNothingIsRelisted) {
  Script s = loggedIn("/home/u");
  listing(s, "/home/u", fileLine("a") + fileLine("b"));
  s.on("SITE CHMOD", "500 Unknown SITE command\r\n");
  ScriptedFtpServer server(s);
  EngineRig rig;
  ASSERT_TRUE(rig.logIn(server.port()));
  ASSERT_EQ(rig.run(Kind::ListFolder).result, 1);
  rig.selectRows({u"a", u"b"}, u"a");
  EXPECT_LE(rig.onUi([&] { return rig.ops->setPermissions(640); }), 0);
  EXPECT_EQ(afterLogOn(server), (Strings{"PWD", "PASV", "LIST", "SITE CHMOD 640 /home/u/a"}));
  EXPECT_EQ(rig.redLines(), Strings{"실행 실패\n"});
  // 778 has an 8, which is no octal digit, so the mode is refused and the call returns 0.
  EXPECT_EQ(rig.onUi([&] { return rig.ops->setPermissions(778); }), 0);  // no such mode
}

// The listing sorts folders, then the link, then the file; deleting sends RMD for the folder and
// DELE for the file, in row order.
TEST(RemoteDeleteSelection, FileAndFolderGoTheLinkStaysDeselected) {
  Script s = loggedIn("/home/u");
  listing(
      s, "/home/u",
      fileLine("f.txt") + linkLine("lnk", "/etc") + dirLine("d") + dirLine("full") + dirLine("a0"));
  s.on("RMD /home/u/d", "250 Removed\r\n").on("DELE /home/u/f.txt", "250 Deleted\r\n");
  s.on("RMD /home/u/full", "550 Directory not empty\r\n");
  ScriptedFtpServer server(s);
  EngineRig rig;
  ASSERT_TRUE(rig.logIn(server.port()));
  ASSERT_EQ(rig.run(Kind::ListFolder).result, 1);
  ASSERT_EQ(rig.rowNames(), (Strings{"a0", "d", "full", "lnk", "f.txt"}));

  // The link is selected too, but it gets no command and no log line; its row stays, unselected.
  rig.selectRows({u"d", u"lnk", u"f.txt"});
  EXPECT_EQ(rig.onUi([&] { return rig.ops->deleteSelection(); }), 1);
  EXPECT_EQ(rig.rowNames(), (Strings{"a0", "full", "lnk"}));
  // The row above the first one selected ("d") is selected and focused.
  EXPECT_EQ(rig.onUi([&] { return rig.remote->selectedRows(); }), std::vector<int>{0});
  EXPECT_EQ(rig.onUi([&] { return rig.remote->focusedRow(); }), 0);
  EXPECT_EQ(rig.count(u"삭제 d\n", LogColor::Blue), 1);
  EXPECT_EQ(rig.count(u"삭제 f.txt\n", LogColor::Blue), 1);
  EXPECT_EQ(rig.count(u"삭제 lnk\n", LogColor::Blue), 0);

  // The cached copy of the folder is the rows that are left.
  rig.ui.call([&] { rig.remote->clearRows(); });
  EXPECT_TRUE(rig.onUi([&] { return rig.remote->showCachedFolder(u"/home/u"); }));
  EXPECT_EQ(rig.rowNames(), (Strings{"a0", "full", "lnk"}));

  // A folder with entries cannot go by the plain delete.
  rig.selectRows({u"full"});
  // RMD refused for a folder with entries: red line, the row stays and is still selected.
  EXPECT_LE(rig.onUi([&] { return rig.ops->deleteSelection(); }), 0);
  EXPECT_EQ(rig.redLines(), Strings{"삭제 오류\n"});
  EXPECT_EQ(rig.rowNames(), (Strings{"a0", "full", "lnk"}));
  EXPECT_TRUE(rig.onUi([&] { return rig.remote->isSelected(1); }));
  EXPECT_EQ(afterLogOn(server).back(), "RMD /home/u/full");
}

// Renaming sends RNFR and then RNTO with full paths, and changes the row only after both are
// accepted.
TEST(RemoteRename, RowTakesTheNewNameOnlyWhenTheServerAgreed) {
  Script s = loggedIn("/home/u");
  listing(s, "/home/u", fileLine("a.txt") + dirLine("d"));
  s.on("RNFR /home/u/a.txt", "350 Ready\r\n").on("RNTO /home/u/b.txt", "250 Renamed\r\n");
  s.on("RNFR /home/u/d", "550 No\r\n");
  ScriptedFtpServer server(s);
  EngineRig rig;
  ASSERT_TRUE(rig.logIn(server.port()));
  ASSERT_EQ(rig.run(Kind::ListFolder).result, 1);

  // b.txt is resorted into place after the folder and becomes the selected row.
  EXPECT_EQ(rig.onUi([&] { return rig.ops->renameEntry(u"a.txt", u"b.txt"); }), 1);
  EXPECT_EQ(rig.rowNames(), (Strings{"d", "b.txt"}));
  EXPECT_EQ(rig.count(u"이름 바꾸기 a.txt --> b.txt\n", LogColor::Blue), 1);
  EXPECT_EQ(rig.onUi([&] { return rig.remote->selectedRows(); }), std::vector<int>{1});

  EXPECT_LE(rig.onUi([&] { return rig.ops->renameEntry(u"d", u"e"); }), 0);
  EXPECT_EQ(rig.rowNames(), (Strings{"d", "b.txt"}));
  EXPECT_EQ(rig.redLines(), Strings{"이름 바꾸기 실패\n"});
  // No RNTO after a refused RNFR.
  EXPECT_EQ(afterLogOn(server).back(), "RNFR /home/u/d");

  // The cached copy of the folder has the new name as well.
  rig.ui.call([&] { rig.remote->clearRows(); });
  EXPECT_TRUE(rig.onUi([&] { return rig.remote->showCachedFolder(u"/home/u"); }));
  EXPECT_EQ(rig.rowNames(), (Strings{"d", "b.txt"}));
}

// Each selected row goes by RNFR and RNTO to the target folder with its name; the target's
// trailing slash is not doubled.
TEST(RemoteMove, EachSelectedRowIsRenamedIntoTheTarget) {
  Script s = loggedIn("/home/u");
  listing(s, "/home/u", fileLine("x") + fileLine("y") + fileLine("z"));
  s.on("RNFR /home/u/x", "350 Ready\r\n").on("RNTO /tmp/x", "250 Moved\r\n");
  s.on("RNFR /home/u/z", "350 Ready\r\n").on("RNTO /tmp/z", "553 Not allowed\r\n");
  ScriptedFtpServer server(s);
  EngineRig rig;
  ASSERT_TRUE(rig.logIn(server.port()));
  ASSERT_EQ(rig.run(Kind::ListFolder).result, 1);
  rig.selectRows({u"x", u"z"});
  // x is moved and its row goes; z is refused at RNTO, so its row stays selected, the call returns
  // 0 or less and one red line is logged.
  EXPECT_LE(rig.onUi([&] { return rig.ops->moveSelection(u"/tmp/"); }), 0);
  EXPECT_EQ(rig.rowNames(), (Strings{"y", "z"}));
  EXPECT_EQ(rig.count(u"이동 /home/u/x --> /tmp/x\n", LogColor::Blue), 1);
  EXPECT_EQ(rig.redLines(), Strings{"이름 바꾸기 실패\n"});
  EXPECT_TRUE(rig.onUi([&] { return rig.remote->isSelected(rig.remote->findRow(u"z")); }));
}

// MKD with the full path, then a listing job; the new folder is selected when the pane is told the
// listing succeeded.
TEST(RemoteMakeFolder, MkdThenAFreshListingThatSelectsIt) {
  Script s = loggedIn("/home/u");
  listing(s, "/home/u", fileLine("x"));
  s.on("MKD /home/u/new", "257 \"/home/u/new\" created\r\n");
  listing(s, "/home/u", fileLine("x") + dirLine("new"));
  s.on("MKD /home/u/bad", "553 Not allowed\r\n");
  ScriptedFtpServer server(s);
  EngineRig rig;
  ASSERT_TRUE(rig.logIn(server.port()));
  ASSERT_EQ(rig.run(Kind::ListFolder).result, 1);
  const std::size_t jobs = rig.host.finishedCount();
  EXPECT_EQ(rig.onUi([&] { return rig.ops->makeFolder(u"new"); }), 1);
  // The listing job runs on its own, so the test waits for the one job counted above before
  // checking rows.
  RecordingHost::Finished finished = rig.waitJobs(jobs + 1);
  EXPECT_EQ(finished.kind, Kind::ListFolder);
  // The frame hands the job's end to the pane, which selects the new row.
  rig.ui.call([&] { rig.remote->afterListingJob(finished.result == 1); });
  EXPECT_EQ(rig.rowNames(), (Strings{"new", "x"}));
  EXPECT_EQ(rig.onUi([&] { return rig.remote->selectedRows(); }), std::vector<int>{0});
  EXPECT_EQ(rig.count(u"새 폴더 new\n", LogColor::Blue), 1);

  // A refused MKD logs a red line and returns 0 or less.
  EXPECT_LE(rig.onUi([&] { return rig.ops->makeFolder(u"bad"); }), 0);
  EXPECT_EQ(rig.redLines(), Strings{"폴더 만들기 오류\n"});
}

// --- Folder expansion of the queue run ---------------------------------------------

TEST(RemoteExpandDownload, CachedFolderIsExpandedWithoutList) {
  Script s = loggedIn("/home/u");
  s.on("CWD /pub/dir", "250 Okay\r\n");
  ScriptedFtpServer server(s);
  EngineRig rig;
  ASSERT_TRUE(rig.logIn(server.port()));
  TempDir local;
  const std::u16string localRoot = fromUtf8(local.str());
  rig.ui.call([&] {
    auto row = [](std::u16string name, bool folder, std::u16string size) {
      RemoteRow r;
      r.name = std::move(name);
      r.flags = folder ? RemoteItemFlags::folderRow : RemoteItemFlags::fileRow;
      r.sizeText = std::move(size);
      return r;
    };
    rig.remote->setCurrentPath(u"/pub/dir");
    rig.remote->setRows({row(u"..", true, u""), row(u"sub", true, u""),
                         row(u"a.txt", false, u"1,000"), row(u"b.txt", false, u"20")});
    rig.remote->storeRows();
    rig.remote->setCurrentPath(u"/home/u");
    rig.remote->clearRows();
    // The folder item is queued first and later.txt after it; TakeFirstPending makes the folder
    // the current item.
    rig.queue->AddDownload(u"/pub/dir", u"", localRoot, true);
    rig.queue->AddDownload(u"/pub/later.txt", u"5", localRoot, false);
    PendingTransfer item;
    rig.queue->TakeFirstPending(&item);
  });
  // The expansion runs on the worker thread, where the queue run calls it.
  EXPECT_EQ(rig.onWorker([&] { return rig.ops->expandDownloadFolder() ? 1 : 0; }), 1);

  EXPECT_EQ(afterLogOn(server), Strings{"CWD /pub/dir"});  // no PWD, no LIST
  const std::string target = local.str() + "/dir";
  EXPECT_TRUE(std::filesystem::is_directory(target));
  // ".." gives no item; sub is queued as a folder ([F]) and the files go to the new local folder
  // named after the remote leaf, all before later.txt.
  EXPECT_EQ(rig.queueRows(),
            (Strings{"/pub/dir/sub > " + target + " [F]", "/pub/dir/a.txt > " + target,
                     "/pub/dir/b.txt > " + target, "/pub/later.txt > " + local.str()}));
  // The local pane moves to the folder just created.
  EXPECT_EQ(rig.onUi([&] { return toUtf8(rig.local->currentFolder()); }), target);
  EXPECT_EQ(rig.count(u"캐시된 폴더 목록 읽기 (/pub/dir)\n", LogColor::Blue), 1);
  EXPECT_FALSE(rig.session->runState().listingBusy);
}

// Rows read back from the cache lose names with "../" or "/" and the empty name, one red line
// each; only fine.txt is queued.
TEST(RemoteExpandDownload, PathNamesInACachedListingAreSkippedToo) {
  // The cache file is only text on the disk; rows read back from it get the
  // same check as rows from a server.
  Script s = loggedIn("/home/u");
  s.on("CWD /pub/dir", "250 Okay\r\n");
  ScriptedFtpServer server(s);
  EngineRig rig;
  ASSERT_TRUE(rig.logIn(server.port()));
  TempDir local;
  rig.ui.call([&] {
    std::vector<RemoteRow> rows;
    for (std::u16string name : {u"../up.txt", u"a/b", u"", u"fine.txt"}) {
      RemoteRow r;
      r.name = name;
      r.sizeText = u"1";
      rows.push_back(r);
    }
    rig.remote->setCurrentPath(u"/pub/dir");
    rig.remote->setRows(rows);
    rig.remote->storeRows();
    rig.remote->clearRows();
    rig.queue->AddDownload(u"/pub/dir", u"", fromUtf8(local.str()), true);
    PendingTransfer item;
    rig.queue->TakeFirstPending(&item);
  });
  EXPECT_EQ(rig.onWorker([&] { return rig.ops->expandDownloadFolder() ? 1 : 0; }), 1);
  EXPECT_EQ(rig.queueRows(), Strings{"/pub/dir/fine.txt > " + local.str() + "/dir"});
  EXPECT_EQ(rig.redLines().size(), 3u);
}

// Listed names with "/" and the ".." folder never become items; "..\\win.txt" has no "/", so it is
// queued as a file inside the folder.
TEST(RemoteExpandDownload, HostileNamesNeverBecomeLocalPaths) {
  Script s = loggedIn("/home/u");
  s.on("CWD /pub/dir", "250 Okay\r\n");
  listing(s, "/pub/dir",
          fileLine("../escape.txt") + fileLine("a/b") + dirLine("..") + dirLine("../../up") +
              fileLine("..\\win.txt") + fileLine("ok.txt") + dirLine("sub"));
  ScriptedFtpServer server(s);
  EngineRig rig;
  ASSERT_TRUE(rig.logIn(server.port()));
  TempDir local;
  std::filesystem::create_directory(local / "chosen");
  const std::u16string chosen = fromUtf8((local / "chosen").string());
  rig.ui.call([&] {
    // Two folder items: the first is expanded now, and the second, "/pub/..", is expanded in the
    // next step.
    rig.queue->AddDownload(u"/pub/dir", u"", chosen, true);
    rig.queue->AddDownload(u"/pub/..", u"", chosen, true);
    PendingTransfer item;
    rig.queue->TakeFirstPending(&item);
  });
  EXPECT_EQ(rig.onWorker([&] { return rig.ops->expandDownloadFolder() ? 1 : 0; }), 1);
  const std::string target = (local / "chosen" / "dir").string();
  EXPECT_EQ(rig.queueRows(),
            (Strings{"/pub/dir/sub > " + target + " [F]", "/pub/dir/..\\win.txt > " + target,
                     "/pub/dir/ok.txt > " + target, "/pub/.. > " + toUtf8(chosen) + " [F]"}));
  // Names with "/" never become rows; a backslash is an ordinary character
  // of a local name, so "..\\win.txt" is one file inside the folder.
  EXPECT_TRUE(rig.redLines().empty());

  // A folder item whose own name is ".." fails before anything is sent, and
  // stays queued so that the run marks it.
  // The expansion took its folder out of the queue and made the next
  // pending item, queued before the entries, the current one.
  const std::size_t sent = server.received().size();
  // After the expansion, the current item is the "/pub/.." folder that was queued next.
  ASSERT_EQ(rig.onUi([&] { return toUtf8(rig.queue->at(rig.queue->currentIndex()).sourcePath); }),
            "/pub/..");
  // An item whose own name is ".." fails before any command is sent and stays in the queue.
  EXPECT_EQ(rig.onWorker([&] { return rig.ops->expandDownloadFolder() ? 1 : 0; }), 0);
  EXPECT_EQ(server.received().size(), sent);
  EXPECT_EQ(rig.queueRows().back(), "/pub/.. > " + toUtf8(chosen) + " [F]");

  // Nothing was created beside the chosen folder or inside it but "dir".
  std::vector<std::string> made;
  // Every path under the temp root is collected: only "chosen" and "chosen/dir" may exist.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(local.path())) {
    made.push_back(std::filesystem::relative(entry.path(), local.path()).string());
  }
  EXPECT_EQ(made.size(), 2u);
  EXPECT_TRUE(std::filesystem::is_directory(target));
}

}  // namespace
}  // namespace velkaro::test::remote
