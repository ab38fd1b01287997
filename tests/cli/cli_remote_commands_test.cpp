// The remote file commands of velkaro-cli against vsftpd (mkdir, rm, rm -r,
// rmdir, mv, chmod, find), and SITE CHMOD against the scripted server, which
// unlike vsftpd lets an anonymous user change modes.
#include <gtest/gtest.h>

#include "cli_fake_tree.h"
#include "cli_vsftpd_fixture.h"
#include "fixtures/scripted_ftp_server.h"
#include "platform/codepage.h"

namespace velkaro::test::cli {
namespace {

TEST_F(CliVsftpd, MkdirMakesEachFolderInTurn) {
  CliResult r = cli({url(), "mkdir", "one", "one/two", server->remoteRoot() + "/three"});
  ASSERT_EQ(r.exitCode, 0) << describe(r);
  EXPECT_TRUE(fs::is_directory(remoteFile("one/two")));
  EXPECT_TRUE(fs::is_directory(remoteFile("three")));

  // Again: MKD's "550" is taken as "there already", and a folder is there.
  r = cli({url(), "mkdir", "one"});
  EXPECT_EQ(r.exitCode, 0) << describe(r);

  // A file of that name is no folder; a parent that is missing stops it.
  writeFileBytes(remoteFile("plain"), "x");
  r = cli({url(), "mkdir", "plain"});
  EXPECT_EQ(r.exitCode, 1) << describe(r);
  EXPECT_NE(r.err.find("no folder of that name"), std::string::npos) << r.err;
  r = cli({url(), "mkdir", "missing/child"});
  EXPECT_EQ(r.exitCode, 1) << describe(r);
  EXPECT_NE(r.err.find("cannot enter the folder " + server->remoteRoot() + "/missing"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists(remoteFile("missing")));
}

TEST_F(CliVsftpd, RmDeletesFilesAndRefusesFoldersWithoutR) {
  writeFileBytes(remoteFile("a.txt"), "a");
  writeFileBytes(remoteFile("A.TXT"), "A");
  fs::create_directories(remoteFile("dir"));
  writeFileBytes(remoteFile("dir/b.txt"), "b");

  CliResult r = cli({url(), "rm", "a.txt", "dir/b.txt"});
  ASSERT_EQ(r.exitCode, 0) << describe(r);
  EXPECT_FALSE(fs::exists(remoteFile("a.txt")));
  EXPECT_TRUE(fs::exists(remoteFile("A.TXT")));  // the exact name only
  EXPECT_FALSE(fs::exists(remoteFile("dir/b.txt")));

  r = cli({url(), "rm", "dir"});
  EXPECT_EQ(r.exitCode, 1) << describe(r);
  EXPECT_NE(r.err.find("is a folder"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::is_directory(remoteFile("dir")));

  r = cli({url(), "rm", "nothing"});
  EXPECT_EQ(r.exitCode, 1) << describe(r);
  EXPECT_NE(r.err.find("no such entry"), std::string::npos) << r.err;
}

TEST_F(CliVsftpd, RmRecursiveDeletesTheWholeTreeAndNothingBeside) {
  fs::create_directories(remoteFile("tree/a/b/c"));
  fs::create_directories(remoteFile("tree/empty"));
  writeFileBytes(remoteFile("tree/top.txt"), "1");
  writeFileBytes(remoteFile("tree/a/mid.txt"), "2");
  writeFileBytes(remoteFile("tree/a/b/c/deep.txt"), "3");
  fs::create_directories(remoteFile("tree-sibling"));
  writeFileBytes(remoteFile("tree-sibling/keep.txt"), "keep");

  CliResult r = cli({url(), "rm", "-r", "tree"});
  ASSERT_EQ(r.exitCode, 0) << describe(r);
  EXPECT_FALSE(fs::exists(remoteFile("tree")));
  EXPECT_EQ(readFileBytes(remoteFile("tree-sibling/keep.txt")), "keep");
}

// A server that refuses to remove folders: the message names the folder the
// walk stopped at, the server's refusal and what is left in it, not just the
// folder the command was given.
class CliVsftpdNoRmd : public CliVsftpd {
  std::string extraSettings() override { return "cmds_denied=RMD\n"; }
};

TEST_F(CliVsftpdNoRmd, RmRecursiveThatStopsNamesWhereAndWhy) {
  fs::create_directories(remoteFile("tree/sub/deeper"));
  writeFileBytes(remoteFile("tree/top.txt"), "1");
  writeFileBytes(remoteFile("tree/sub/f.txt"), "2");

  CliResult r = cli({url(), "rm", "-r", "tree"});
  EXPECT_EQ(r.exitCode, 1) << describe(r);
  const std::string root = server->remoteRoot();
  EXPECT_NE(r.err.find("rm -r " + root + "/tree: stopped at " + root + "/tree/sub/deeper: "),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("(server: 550 "), std::string::npos) << r.err;
  EXPECT_TRUE(fs::exists(remoteFile("tree/sub/deeper")));
}

// Links in the tree are removed as entries; what they point to stays.
TEST_F(CliVsftpd, RmRecursiveRemovesLinksAndKeepsTheirTargets) {
  fs::create_directories(remoteFile("tree/sub"));
  fs::create_directories(remoteFile("elsewhere"));
  writeFileBytes(remoteFile("tree/sub/f.txt"), "2");
  writeFileBytes(remoteFile("elsewhere/keep.txt"), "keep");
  fs::create_directory_symlink(remoteFile("elsewhere"), remoteFile("tree/sub/link"));

  CliResult r = cli({url(), "rm", "-r", "tree"});
  EXPECT_EQ(r.exitCode, 0) << describe(r);
  EXPECT_FALSE(fs::exists(remoteFile("tree")));
  EXPECT_EQ(readFileBytes(remoteFile("elsewhere/keep.txt")), "keep");
}

TEST_F(CliVsftpd, RmdirRemovesOnlyEmptyFolders) {
  fs::create_directories(remoteFile("empty"));
  fs::create_directories(remoteFile("full"));
  writeFileBytes(remoteFile("full/x"), "x");
  writeFileBytes(remoteFile("file"), "f");

  CliResult r = cli({url(), "rmdir", "empty"});
  ASSERT_EQ(r.exitCode, 0) << describe(r);
  EXPECT_FALSE(fs::exists(remoteFile("empty")));

  r = cli({url(), "rmdir", "full"});
  EXPECT_EQ(r.exitCode, 1) << describe(r);
  EXPECT_NE(r.err.find("550"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::exists(remoteFile("full/x")));

  r = cli({url(), "rmdir", "file"});
  EXPECT_EQ(r.exitCode, 1) << describe(r);
  EXPECT_NE(r.err.find("not a folder"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::exists(remoteFile("file")));
}

TEST_F(CliVsftpd, MvRenamesMovesAndDoesBothAtOnce) {
  writeFileBytes(remoteFile("a.txt"), "a");
  fs::create_directories(remoteFile("box"));
  fs::create_directories(remoteFile("other"));

  CliResult r = cli({url(), "mv", "a.txt", "b.txt"});
  ASSERT_EQ(r.exitCode, 0) << describe(r);
  EXPECT_EQ(readFileBytes(remoteFile("b.txt")), "a");
  EXPECT_FALSE(fs::exists(remoteFile("a.txt")));

  r = cli({url(), "mv", "b.txt", "box"});  // into a folder: keeps its name
  ASSERT_EQ(r.exitCode, 0) << describe(r);
  EXPECT_EQ(readFileBytes(remoteFile("box/b.txt")), "a");

  r = cli({url(), "mv", "box/b.txt", "other/c.txt"});
  ASSERT_EQ(r.exitCode, 0) << describe(r);
  EXPECT_EQ(readFileBytes(remoteFile("other/c.txt")), "a");
  EXPECT_FALSE(fs::exists(remoteFile("box/b.txt")));

  r = cli({url(), "mv", "box", "renamed-box"});  // folders too
  ASSERT_EQ(r.exitCode, 0) << describe(r);
  EXPECT_TRUE(fs::is_directory(remoteFile("renamed-box")));

  r = cli({url(), "mv", "gone.txt", "x.txt"});
  EXPECT_EQ(r.exitCode, 1) << describe(r);
  EXPECT_NE(r.err.find("no such entry"), std::string::npos) << r.err;
}

TEST_F(CliVsftpd, ChmodSendsSiteChmodAndReportsTheRefusal) {
  writeFileBytes(remoteFile("f.sh"), "#!/bin/sh\n");
  // vsftpd does not let anonymous users change modes: the command goes out
  // and its refusal is the command's failure.
  CliResult r = cli({"--log", url(), "chmod", "0755", "f.sh"});
  EXPECT_EQ(r.exitCode, 1) << describe(r);
  EXPECT_NE(r.err.find("green: SITE CHMOD 755 " + server->remoteRoot() + "/f.sh"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("550"), std::string::npos) << r.err;

  r = cli({url(), "chmod", "789", "f.sh"});
  EXPECT_EQ(r.exitCode, 2) << describe(r);
}

TEST_F(CliVsftpd, FindWalksTheTreeAndPrintsFolderAndName) {
  fs::create_directories(remoteFile("docs/old"));
  fs::create_directories(remoteFile("src"));
  writeFileBytes(remoteFile("Report-2024.txt"), "1");
  writeFileBytes(remoteFile("docs/report.pdf"), "2");
  writeFileBytes(remoteFile("docs/old/REPORT"), "3");
  writeFileBytes(remoteFile("src/main.c"), "4");
  fs::create_directories(remoteFile("src/reports"));

  CliResult r = cli({url(), "find", "report"});
  ASSERT_EQ(r.exitCode, 0) << describe(r);
  std::vector<std::string> found = lines(r.out);
  std::sort(found.begin(), found.end());
  const std::string root = server->remoteRoot();
  EXPECT_EQ(found, (std::vector<std::string>{root + "\tReport-2024.txt", root + "/docs\treport.pdf",
                                             root + "/docs/old\tREPORT", root + "/src\treports"}));

  r = cli({url(), "find", "nomatch"});
  EXPECT_EQ(r.exitCode, 0) << describe(r);
  EXPECT_EQ(r.out, "");
}

// Several relative paths in one command: each is taken from the start
// folder, not from the folder the path before it led into. A decoy sits
// where that wrong reading would land.
struct SeveralPathsCase {
  const char* command;
  std::vector<std::string> folders;  // made before the run
  std::vector<std::string> files;
  std::vector<std::string> args;
  std::vector<std::string> thereAfter;
  std::vector<std::string> goneAfter;
};

TEST_F(CliVsftpd, EveryRelativePathIsTakenFromTheStartFolder) {
  const SeveralPathsCase cases[] = {
      {"rm",
       {"a/p/a/p"},
       {"a/p/f1", "a/p/f2", "a/p/a/p/f2"},
       {"a/p/f1", "a/p/f2"},
       {"a/p/a/p/f2"},
       {"a/p/f1", "a/p/f2"}},
      {"mkdir", {"m/m"}, {}, {"m/x", "m/y"}, {"m/x", "m/y"}, {"m/m/y"}},
      {"rmdir", {"r/e1", "r/e2", "r/r/e2"}, {}, {"r/e1", "r/e2"}, {"r/r/e2"}, {"r/e1", "r/e2"}},
  };
  for (const SeveralPathsCase& c : cases) {
    SCOPED_TRACE(c.command);
    for (const std::string& folder : c.folders) fs::create_directories(remoteFile(folder));
    for (const std::string& file : c.files) writeFileBytes(remoteFile(file), file);
    std::vector<std::string> args = {url(), c.command};
    args.insert(args.end(), c.args.begin(), c.args.end());
    CliResult r = cli(args);
    EXPECT_EQ(r.exitCode, 0) << describe(r);
    for (const std::string& path : c.thereAfter) EXPECT_TRUE(fs::exists(remoteFile(path))) << path;
    for (const std::string& path : c.goneAfter) EXPECT_FALSE(fs::exists(remoteFile(path))) << path;
  }
}

TEST(CliScriptedChmod, EveryRelativePathIsTakenFromTheStartFolder) {
  FakeTree tree;
  tree.folders["/home/u"] = folderLine("d");
  tree.folders["/home/u/d"] = fileLine("f1") + fileLine("f2") + folderLine("d");
  tree.folders["/home/u/d/d"] = fileLine("f2");  // the decoy
  ScriptedFtpServer server(fakeTreeScript(tree));
  CliResult r = runCli({ftpUrl(server.host() + ":" + std::to_string(server.port()), "", "u:p"),
                        "chmod", "644", "d/f1", "d/f2"});
  EXPECT_EQ(r.exitCode, 0) << describe(r);
  std::vector<std::string> chmods;
  for (const std::string& line : server.received()) {
    if (line.rfind("SITE CHMOD", 0) == 0) chmods.push_back(line);
  }
  EXPECT_EQ(chmods, (std::vector<std::string>{"SITE CHMOD 644 /home/u/d/f1",
                                              "SITE CHMOD 644 /home/u/d/f2"}));
}

// A walk that ends without a refusal from the server (here a name that the
// ANSI code page cannot carry back to the server, so no DELE is sent) says
// where it stopped, and does not pass the last, successful reply off as a
// refusal.
TEST(CliScriptedRmRecursive, StopWithoutARefusalIsNotCalledOne) {
  FakeTree tree;
  tree.folders["/home/u"] = folderLine("t");
  tree.folders["/home/u/t"] = fileLine("ok.txt") + fileLine("\xff\xfe.txt");
  ScriptedFtpServer server(fakeTreeScript(tree));
  CliResult r = runCli(
      {ftpUrl(server.host() + ":" + std::to_string(server.port()), "", "u:p"), "rm", "-r", "t"});
  EXPECT_EQ(r.exitCode, 1) << describe(r);
  EXPECT_NE(r.err.find("rm -r /home/u/t: stopped at /home/u/t/"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(".txt: the walk could not go on from there"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("refused"), std::string::npos) << r.err;
  const std::vector<std::string> sent = server.received();
  EXPECT_NE(std::find(sent.begin(), sent.end(), "DELE /home/u/t/ok.txt"), sent.end());
}

// A folder the search cannot enter ends it: what was found so far is
// printed, the exit status says the search is incomplete and the message
// names the folder and the server's refusal.
TEST(CliScriptedFind, FolderThatCannotBeEnteredFailsTheSearch) {
  FakeTree tree;
  tree.folders["/home/u"] = fileLine("report-top") + folderLine("open") + folderLine("secret");
  tree.folders["/home/u/open"] = fileLine("report-1");
  tree.folders["/home/u/secret"] = fileLine("report-2");
  tree.refused = {"/home/u/secret"};
  ScriptedFtpServer server(fakeTreeScript(tree));
  CliResult r = runCli(
      {ftpUrl(server.host() + ":" + std::to_string(server.port()), "", "u:p"), "find", "report"});
  EXPECT_EQ(r.exitCode, 1) << describe(r);
  EXPECT_EQ(r.out, "/home/u\treport-top\n/home/u/open\treport-1\n");
  EXPECT_NE(r.err.find("find report: stopped at /home/u/secret: refused by the server (server: "
                       "550 Failed to change directory.)"),
            std::string::npos)
      << r.err;
}

// SITE CHMOD as a server that allows it sees it: the mode's digits and the
// entry's full path (or its bare name with --relative).
TEST(CliScriptedChmod, ModeAndPathOnTheWire) {
  for (bool relative : {false, true}) {
    auto passive = [](const std::string&, ScriptedConnection& c) { c.send(c.openPassive()); };
    auto listing = [](const std::string&, ScriptedConnection& c) {
      c.send("150 Here it comes.\r\n");
      if (!c.acceptData()) return;
      c.sendData("-rw-r--r--   1 u  g  10 Jan  2  2018 run.sh\r\n");
      c.closeData();
      c.send("226 Done.\r\n");
    };
    Script script;
    script.greet("220 Scripted\r\n")
        .on("USER", "331 Password\r\n")
        .on("PASS", "230 Welcome\r\n")
        .on("PWD", "257 \"/home/u\" is current\r\n");
    // Entering the folder: a CWD with full paths; with relative steps there
    // is no step to take from /home/u to /home/u.
    if (!relative) script.on("CWD /home/u", "250 Changed\r\n");
    script.on("PWD", "257 \"/home/u\" is current\r\n")
        .on("PASV", passive)
        .on("LIST", listing)
        .on(relative ? "SITE CHMOD 644 run.sh" : "SITE CHMOD 644 /home/u/run.sh",
            "200 SITE CHMOD command ok.\r\n")
        .on("PWD", "257 \"/home/u\" is current\r\n")
        .on("PASV", passive)
        .on("LIST", listing)
        .on("QUIT", "221 Bye\r\n");
    ScriptedFtpServer server(script);
    std::vector<std::string> args = {
        ftpUrl(server.host() + ":" + std::to_string(server.port()), "", "u:p"), "chmod", "644",
        "run.sh"};
    if (relative) args.insert(args.begin(), "--relative");
    CliResult r = runCli(args);
    EXPECT_EQ(r.exitCode, 0) << describe(r);
    EXPECT_TRUE(server.mismatches().empty())
        << (server.mismatches().empty() ? "" : server.mismatches().front());
  }
}

}  // namespace
}  // namespace velkaro::test::cli
