// The walks over whole remote trees (recursive delete, server search) against
// a scripted server that keeps a file tree, including trees that lie.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "fixtures/engine/engine_rig.h"
#include "fixtures/virtual_tree.h"
#include "transfer_test_support.h"

namespace velkaro::test::remote {
namespace {

using Kind = SessionJobKind;
using Strings = std::vector<std::string>;

// Shows `folder` in the pane (a real listing), as the user would stand there.
void standIn(EngineRig& rig, const std::u16string& folder) {
  ASSERT_EQ(rig.onUi([&] { return rig.ops->changeRemoteFolder(folder); }), 1);
  ASSERT_EQ(rig.run(Kind::ListFolder).result, 1);
  ASSERT_EQ(rig.path(), folder);
}

class RemoteDeleteTree : public ::testing::TestWithParam<bool> {};

TEST_P(RemoteDeleteTree, RemovesExactlyTheFolderBesideASiblingSortedFirst) {
  VirtualTree tree;
  tree.folder("/a");
  tree.folder("/a/a0");  // sorted before b, must survive
  tree.file("/a/a0/keep.txt");
  tree.file("/a/a.txt");
  tree.folder("/a/b");
  tree.file("/a/b/1.txt");
  tree.folder("/a/b/c");
  tree.file("/a/b/c/2.txt");
  tree.folder("/a/b/c/d");
  tree.file("/a/b/c/d/deep.txt");
  tree.folder("/a/b/e");
  tree.file("/a/b/e/3.txt");
  ScriptedFtpServer server(tree.script());
  EngineRig rig;
  rig.settings.relative = GetParam();
  ASSERT_TRUE(rig.logIn(server.port()));
  standIn(rig, u"/a");

  EXPECT_EQ(rig.onUi([&] { return rig.ops->deleteTree(u"/a/b"); }), 1);
  EXPECT_EQ(tree.paths(), (Strings{"/", "/a", "/a/a.txt", "/a/a0", "/a/a0/keep.txt"}));
  // It ends standing in /a with a fresh listing of it.
  EXPECT_EQ(rig.path(), u"/a");
  EXPECT_EQ(rig.rowNames(), (Strings{"a0", "a.txt"}));
  EXPECT_EQ(server.received().back(), "LIST");
  EXPECT_FALSE(rig.onUi([&] { return rig.remote->cache().IsCached(u"/a/b"); }));
  EXPECT_TRUE(rig.redLines().empty());
  // Each folder is removed from its parent, by bare name with relative paths.
  const Strings rmd = tree.commandsLike("RMD");
  EXPECT_EQ(rmd.size(), 4u);
  EXPECT_EQ(rmd.back(), GetParam() ? "RMD b" : "RMD /a/b");
}

INSTANTIATE_TEST_SUITE_P(Paths, RemoteDeleteTree, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& c) {
                           return c.param ? "Relative" : "FullPaths";
                         });

TEST(RemoteDeleteTreeGuards, AFolderThatStaysAfterRmdEndsTheWalk) {
  VirtualTree tree;
  tree.folder("/x");
  tree.folder("/x/y");
  tree.rmdKeepsFolder = true;  // "250 Removed", and it is still there
  ScriptedFtpServer server(tree.script());
  EngineRig rig;
  ASSERT_TRUE(rig.logIn(server.port()));
  EXPECT_LE(rig.onUi([&] { return rig.ops->deleteTree(u"/x"); }), 0);
  EXPECT_EQ(tree.commandsLike("RMD"), Strings{"RMD /x/y"});
  EXPECT_EQ(rig.redLines(), Strings{"지운 항목이 목록에 다시 나타나 폴더 삭제를 멈춥니다: /x/y\n"});
}

TEST(RemoteDeleteTreeGuards, AFolderThatCannotBeRemovedEndsTheWalk) {
  VirtualTree tree;
  tree.folder("/x");
  tree.folder("/x/locked");
  tree.file("/x/locked/f");
  tree.folder("/x/z");
  tree.undeletable.insert("/x/locked");
  ScriptedFtpServer server(tree.script());
  EngineRig rig;
  ASSERT_TRUE(rig.logIn(server.port()));
  EXPECT_LE(rig.onUi([&] { return rig.ops->deleteTree(u"/x"); }), 0);
  EXPECT_EQ(tree.commandsLike("RMD"), Strings{"RMD /x/locked"});
  EXPECT_EQ(rig.redLines(), Strings{"삭제 오류\n"});
  EXPECT_FALSE(tree.exists("/x/locked/f"));  // what went before the failure stays gone
  EXPECT_TRUE(tree.exists("/x/z"));
}

TEST(RemoteDeleteTreeGuards, AStartReachedThroughALinkNeverTakesItsParentAlong) {
  // The server names the start folder by its real path, which never equals
  // the path asked for; the walk must still stop with that folder.
  VirtualTree tree;
  tree.folder("/real");
  tree.file("/real/keep.txt");
  tree.folder("/real/x");
  tree.file("/real/x/f.txt");
  tree.link("/l", "/real/x");
  ScriptedFtpServer server(tree.script());
  EngineRig rig;
  ASSERT_TRUE(rig.logIn(server.port()));
  EXPECT_EQ(rig.onUi([&] { return rig.ops->deleteTree(u"/l"); }), 1);
  EXPECT_FALSE(tree.exists("/real/x"));
  EXPECT_TRUE(tree.exists("/real/keep.txt"));
  EXPECT_TRUE(tree.exists("/real"));
  EXPECT_EQ(rig.path(), u"/real");
}

TEST(RemoteDeleteTreeGuards, NamesThatArePathsStopTheWalkBeforeAnyCommand) {
  // On a server with drive paths a name holding a backslash names another
  // place.
  Script s;
  DataSide data;
  s.greet("220 ready\r\n")
      .on("USER", "331 Password please\r\n")
      .on("PASS", "230 Welcome\r\n")
      .on("PWD", "257 \"C:\\\" is current\r\n")
      .on("CWD C:\\t", "250 Okay\r\n")
      .on("PWD", "257 \"C:\\t\" is current\r\n")
      .on("PASV", DataSide::pasv())
      .on("LIST", data.sendBody(fileLine("own.txt") + fileLine("..\\victim")));
  ScriptedFtpServer server(s);
  EngineRig rig;
  ASSERT_TRUE(rig.logIn(server.port()));
  EXPECT_LE(rig.onUi([&] { return rig.ops->deleteTree(u"C:\\t"); }), 0);
  EXPECT_EQ(server.received().back(), "LIST");  // no DELE of anything
  EXPECT_EQ(rig.redLines(),
            Strings{"경로로 쓸 수 없는 이름이 목록에 있어 폴더 삭제를 멈춥니다: ..\\victim\n"});
}

TEST(RemoteDeleteTreeGuards, DepthIsBounded) {
  VirtualTree tree;
  tree.folder("/d");
  tree.folder("/d/1");
  tree.folder("/d/1/2");
  tree.folder("/d/1/2/3");
  ScriptedFtpServer server(tree.script());
  EngineRig rig;
  rig.ops->setWalkLimits({2, 8, 1000});
  ASSERT_TRUE(rig.logIn(server.port()));
  EXPECT_LE(rig.onUi([&] { return rig.ops->deleteTree(u"/d"); }), 0);
  EXPECT_TRUE(tree.exists("/d/1/2/3"));
  EXPECT_EQ(rig.redLines(), Strings{"폴더가 너무 깊어 폴더 삭제를 멈춥니다: /d/1/2/3\n"});
}

// --- Server search walk -------------------------------------------------------------

std::set<std::string> unique(const Strings& all) {
  return {all.begin(), all.end()};
}

TEST(RemoteSearchWalk, ALinkBackToTheStartIsWalkedOnce) {
  VirtualTree tree;  // PWD names folders by their real path
  tree.folder("/s");
  tree.file("/s/hit0.txt");
  tree.folder("/s/a");
  tree.file("/s/a/Hit1.txt");
  tree.link("/s/a/loop", "/s");
  tree.folder("/s/b");
  tree.file("/s/b/hit2.txt");
  tree.file("/s/b/miss.txt");
  ScriptedFtpServer server(tree.script());
  EngineRig rig;
  ASSERT_TRUE(rig.logIn(server.port()));
  standIn(rig, u"/s");
  rig.ui.call([&] { rig.remote->setSearchWord(u"HIT"); });

  EXPECT_EQ(rig.run(Kind::SearchServer).result, 1);
  EXPECT_EQ(unique(rig.search.matches),
            (std::set<std::string>{"/s|hit0.txt", "/s/a|Hit1.txt", "/s/b|hit2.txt"}));
  EXPECT_EQ(rig.search.finished, 1);
  EXPECT_FALSE(rig.onUi([&] { return rig.remote->searchWalkActive(); }));
  // Back where it started, from the cache.
  EXPECT_EQ(rig.path(), u"/s");
  EXPECT_EQ(server.received().back(), "CWD /s");
  // /s (before the search), /s/a, /s/a/loop (named /s by the server), /s/b.
  EXPECT_EQ(tree.commandsLike("LIST").size(), 4u);
}

TEST(RemoteSearchWalk, ServersThatNameFoldersByTheirLinksAreBoundedByLinksFollowed) {
  VirtualTree tree;
  tree.logicalPwd = true;  // every trip round the cycle looks like a new folder
  tree.folder("/s");
  tree.file("/s/f.txt");
  tree.link("/s/l1", "/s");
  tree.link("/s/l2", "/s");
  ScriptedFtpServer server(tree.script());
  EngineRig rig;
  rig.ops->setWalkLimits({256, 2, 1000});
  ASSERT_TRUE(rig.logIn(server.port()));
  standIn(rig, u"/s");
  rig.ui.call([&] { rig.remote->setSearchWord(u"f.txt"); });

  EXPECT_EQ(rig.run(Kind::SearchServer).result, 1);
  // At most two links on a path: /s, then 2 + 4 folders below it.
  EXPECT_EQ(tree.commandsLike("LIST").size(), 1u + 6u);
  EXPECT_TRUE(unique(rig.search.matches).count("/s/l1/l2|f.txt"));
  EXPECT_EQ(rig.search.finished, 1);
  EXPECT_EQ(rig.path(), u"/s");
}

TEST(RemoteSearchWalk, ALinkThatCannotBeEnteredIsPassedOver) {
  VirtualTree tree;
  tree.folder("/s");
  tree.file("/t.txt");
  tree.link("/s/a", "/t.txt");     // a link to a file: CWD fails
  tree.link("/s/a2", "/nowhere");  // a dangling link: CWD fails too
  tree.folder("/s/b");
  tree.file("/s/b/x.txt");
  ScriptedFtpServer server(tree.script());
  EngineRig rig;
  ASSERT_TRUE(rig.logIn(server.port()));
  standIn(rig, u"/s");
  rig.ui.call([&] { rig.remote->setSearchWord(u"x"); });
  EXPECT_EQ(rig.run(Kind::SearchServer).result, 1);
  EXPECT_EQ(rig.search.matches, Strings{"/s/b|x.txt"});
  EXPECT_EQ(rig.search.finished, 1);
  EXPECT_EQ(rig.path(), u"/s");
  EXPECT_TRUE(rig.redLines().empty());
}

TEST(RemoteSearchWalk, AFolderThatCannotBeEnteredEndsTheWalk) {
  VirtualTree tree;
  tree.folder("/s");
  tree.folder("/s/a");
  tree.unenterable.insert("/s/a");  // CWD fails
  tree.folder("/s/b");
  tree.file("/s/b/x.txt");
  ScriptedFtpServer server(tree.script());
  EngineRig rig;
  ASSERT_TRUE(rig.logIn(server.port()));
  standIn(rig, u"/s");
  rig.ui.call([&] { rig.remote->setSearchWord(u"x"); });
  EXPECT_EQ(rig.run(Kind::SearchServer).result, 1);
  EXPECT_TRUE(rig.search.matches.empty());  // /s/b is never reached
  EXPECT_EQ(rig.search.finished, 1);
  EXPECT_EQ(rig.path(), u"/s");
}

// --- Folder expansion of the queue run ------------------------------------------

// Plays a queue run over the queue without transferring files: folder items
// are expanded, file items are taken as done. Returns how many expansions
// ran; stops at `cap`.
int expandAll(EngineRig& rig, int cap) {
  int expansions = 0;
  PendingTransfer item;
  int kind = rig.onUi([&] { return rig.queue->TakeFirstPending(&item); });
  while (kind != -1 && expansions < cap) {
    if (item.isFolder) {
      ++expansions;
      if (rig.onWorker([&] { return rig.ops->expandDownloadFolder() ? 1 : 0; }) != 1) break;
      kind = rig.onUi([&] { return rig.queue->TakeFirstPending(&item); });
    } else {
      kind = rig.onUi([&] { return rig.queue->FinishCurrent(&item); });
    }
  }
  return expansions;
}

TEST(RemoteExpandDownloadGuards, ALinkLoopOnAServerThatNamesFoldersByLinksIsBounded) {
  VirtualTree tree;
  tree.logicalPwd = true;  // every trip round the loop looks like a new folder
  tree.folder("/x");
  tree.file("/x/f.bin");
  tree.link("/x/again", "/x");
  ScriptedFtpServer server(tree.script());
  EngineRig rig;
  rig.ops->setWalkLimits({256, 2, 1000});
  ASSERT_TRUE(rig.logIn(server.port()));
  TempDir local;
  rig.ui.call([&] { rig.queue->AddDownload(u"/x", u"", fromUtf8(local.str()), true); });

  EXPECT_EQ(expandAll(rig, 50), 4);
  // /x, then two links deep; the third link is where it stopped.
  EXPECT_EQ(tree.commandsLike("LIST").size(), 3u);
  EXPECT_EQ(rig.redLines(),
            Strings{"링크를 너무 많이 거쳐 폴더 받기를 멈춥니다: /x/again/again/again\n"});
  EXPECT_EQ(rig.queueRows(),
            Strings{"/x/again/again/again > " + local.str() + "/x/again/again [F]"});
  EXPECT_EQ(rig.onUi([&] { return toUtf8(rig.queue->at(0).statusText); }), "Error");
  EXPECT_EQ(rig.session->runState().downloadFailures, 1);
}

TEST(RemoteExpandDownloadGuards, DepthIsBounded) {
  VirtualTree tree;
  tree.folder("/d");
  tree.folder("/d/1");
  tree.folder("/d/1/2");
  tree.file("/d/1/2/deep.bin");
  ScriptedFtpServer server(tree.script());
  EngineRig rig;
  rig.ops->setWalkLimits({1, 8, 1000});
  ASSERT_TRUE(rig.logIn(server.port()));
  TempDir local;
  rig.ui.call([&] { rig.queue->AddDownload(u"/d", u"", fromUtf8(local.str()), true); });

  EXPECT_EQ(expandAll(rig, 50), 3);
  EXPECT_EQ(rig.redLines(), Strings{"폴더가 너무 깊어 폴더 받기를 멈춥니다: /d/1/2\n"});
  EXPECT_EQ(tree.commandsLike("LIST").size(), 2u);
}

}  // namespace
}  // namespace velkaro::test::remote
