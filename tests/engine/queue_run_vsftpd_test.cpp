// The queue run end to end against a real server (vsftpd): a queue mixing
// downloads and uploads of single files and nested folders, run with the
// program's own folder models and remote operations. Every file must arrive
// byte for byte, and the queue must be empty afterwards.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/engine/engine_rig.h"
#include "fixtures/vsftpd_server.h"
#include "transfer_test_support.h"

namespace velkaro::test::queuerun {
namespace {

namespace fs = std::filesystem;

// Every file below root with its SHA-256, every folder as "<folder>".
std::map<std::string, std::string> treeDigest(const fs::path& root) {
  std::map<std::string, std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string relative = fs::relative(entry.path(), root).string();
    out[relative] = entry.is_directory() ? "<folder>" : sha256Of(entry.path());
  }
  return out;
}

// Logs the rig on to the server as the program would, passive and with full
// paths unless the caller changed the settings first.
void logOn(EngineRig& rig, VsftpdServer& server) {
  rig.settings.lastServer = u"127.0.0.1";
  rig.settings.lastPort = server.port();
  rig.settings.email = fromUtf8(server.password());
  rig.settings.useUtf8 = true;
  ASSERT_EQ(rig.run(SessionJobKind::Connect).result, 1) << server.diagnostics();
  ASSERT_EQ(rig.run(SessionJobKind::LogOn).result, 1) << server.diagnostics();
  ASSERT_EQ(rig.run(SessionJobKind::ListFolder).result, 1);
}

std::u16string redLines(EngineRig& rig) {
  std::u16string out;
  for (const auto& [text, color] : rig.sink.lines()) {
    if (color == LogColor::Red) out += text;
  }
  return out;
}

// Names that differ only in letter case are different files and folders on
// both sides; a folder transfer must carry every one of them.
TEST(QueueRunVsftpdNames, NamesDifferingOnlyInCaseAllArrive) {
  VsftpdServer server;
  EngineRig rig;
  TempDir local;
  const fs::path remoteTree = server.rootPath() / "cases";
  fs::create_directories(remoteTree / "Sub");
  fs::create_directories(remoteTree / "sub");
  writeFileBytes(remoteTree / "Makefile", "all: big\n");
  writeFileBytes(remoteTree / "makefile", "all: small\n");
  writeFileBytes(remoteTree / "Sub" / "A.bin", "upper folder");
  writeFileBytes(remoteTree / "sub" / "a.bin", "lower folder");
  const fs::path localTree = local.path() / "up-cases";
  fs::create_directories(localTree);
  writeFileBytes(localTree / "README", "upper");
  writeFileBytes(localTree / "readme", "lower");
  fs::create_directories(server.rootPath() / "up");
  const fs::path downloads = local.path() / "down";
  fs::create_directories(downloads);

  logOn(rig, server);
  const std::u16string root = fromUtf8(server.remoteRoot());
  rig.onUi([&] {
    rig.local->showFolder(widePath(local.path()));
    rig.queue->AddDownload(root + u"/cases", u"", widePath(downloads), true);
    rig.queue->AddUpload(widePath(localTree), u"", root + u"/up", true);
  });
  ASSERT_EQ(rig.run(SessionJobKind::RunQueue).result, 1);

  EXPECT_TRUE(redLines(rig).empty()) << toUtf8(redLines(rig));
  EXPECT_EQ(treeDigest(downloads / "cases"), treeDigest(remoteTree));
  EXPECT_EQ(treeDigest(server.rootPath() / "up" / "up-cases"), treeDigest(localTree));
  EXPECT_EQ(
      rig.count(u"4 개 파일이 다운로드 됐고,  2 개 파일이 업로드 됐습니다.\n", LogColor::Blue), 1);
}

// On this system "\\" is an ordinary character of a file name, and the
// server's paths start with "/": names holding it travel like any other.
TEST(QueueRunVsftpdNames, NamesWithBackslashesArrive) {
  for (const bool relative : {false, true}) {
    SCOPED_TRACE(relative ? "relative paths" : "full paths");
    VsftpdServer server;
    EngineRig rig;
    TempDir local;
    const fs::path remoteTree = server.rootPath() / "back\\slash";
    fs::create_directories(remoteTree / "dir\\x");
    writeFileBytes(remoteTree / "a\\b.txt", "one");
    writeFileBytes(remoteTree / "dir\\x" / "in\\side.bin", "two");
    writeFileBytes(server.rootPath() / "single\\file.bin", "three");
    const fs::path downloads = local.path() / "down";
    fs::create_directories(downloads);

    rig.settings.relative = relative;
    logOn(rig, server);
    const std::u16string root = fromUtf8(server.remoteRoot());
    rig.onUi([&] {
      rig.local->showFolder(widePath(local.path()));
      rig.queue->AddDownload(root + u"/back\\slash", u"", widePath(downloads), true);
      rig.queue->AddDownload(root + u"/single\\file.bin", u"5", widePath(downloads), false);
    });
    ASSERT_EQ(rig.run(SessionJobKind::RunQueue).result, 1);

    EXPECT_TRUE(redLines(rig).empty()) << toUtf8(redLines(rig));
    EXPECT_EQ(treeDigest(downloads / "back\\slash"), treeDigest(remoteTree));
    EXPECT_EQ(readFileBytes(downloads / "single\\file.bin"), "three");
    EXPECT_EQ(
        rig.count(u"3 개 파일이 다운로드 됐고,  0 개 파일이 업로드 됐습니다.\n", LogColor::Blue),
        1);
  }
}

// A resumed upload takes the size the server reports now for that exact
// name: not a row of another name that differs in letter case, and not a row
// that an earlier upload of the same run has made stale.
TEST(QueueRunVsftpdUploads, ResumeTakesTheServersSizeOfTheExactNameNow) {
  VsftpdServer server;
  EngineRig rig;
  TempDir local;
  const fs::path root = server.rootPath();
  writePatternedFile(local.path() / "report.bin", 1000000);
  writeFileBytes(root / "REPORT.BIN", patterned(600000, 77));
  writePatternedFile(local.path() / "dup.bin", 1000000);
  writeFileBytes(root / "dup.bin", readFileBytes(local.path() / "dup.bin").substr(0, 600000));
  const std::string upperBefore = sha256Of(root / "REPORT.BIN");

  logOn(rig, server);  // the pane lists REPORT.BIN and the partial dup.bin
  // The same file queued twice (a queue file is loaded without a duplicate
  // check).
  const std::string rootText = server.remoteRoot();
  auto item = [&](const std::string& name) {
    return "<ITEM>\n<PATH>" + (local.path() / name).string() + "</PATH>\n<SIZE>1,000,000</SIZE>\n" +
           "<SAVE>" + rootText + "</SAVE>\n<DOWNLOAD>0</DOWNLOAD>\n<FOLDER>0</FOLDER>\n</ITEM>\n";
  };
  const fs::path queueFile = local.path() / "twice.que";
  writeFileBytes(queueFile, "<QUEUE>\n" + item("report.bin") + item("dup.bin") + item("dup.bin") +
                                "</QUEUE>\n");
  bool loaded = false;
  rig.onUi([&] { loaded = rig.queue->LoadFile(widePath(queueFile)); });
  ASSERT_TRUE(loaded);

  ASSERT_EQ(rig.run(SessionJobKind::RunQueue).result, 1);  // nobody answers the dialogs

  EXPECT_TRUE(redLines(rig).empty()) << toUtf8(redLines(rig));
  EXPECT_EQ(sha256Of(root / "report.bin"), sha256Of(local.path() / "report.bin"));
  EXPECT_EQ(sha256Of(root / "REPORT.BIN"), upperBefore);
  EXPECT_EQ(fs::file_size(root / "dup.bin"), 1000000u);
  EXPECT_EQ(sha256Of(root / "dup.bin"), sha256Of(local.path() / "dup.bin"));
  // dup.bin was offered for resume once, then found complete.
  ASSERT_EQ(rig.prompts.asked.size(), 2u);
  EXPECT_EQ(rig.prompts.asked[0].fileName, u"dup.bin");
  EXPECT_TRUE(rig.prompts.asked[0].resumePossible);
  EXPECT_FALSE(rig.prompts.asked[1].resumePossible);
  EXPECT_EQ(
      rig.count(u"0 개 파일이 다운로드 됐고,  3 개 파일이 업로드 됐습니다.\n", LogColor::Blue), 1);
}

// A stop ends the transfer at hand; the run then puts the remote pane back
// in the folder it started from, which takes commands that the stop must no
// longer refuse.
TEST(QueueRunVsftpdStop, StoppedRunPutsTheRemotePaneBack) {
  VsftpdServer server("anon_max_rate=200000\n");  // slow enough to be caught half way
  EngineRig rig;
  TempDir local;
  fs::create_directories(server.rootPath() / "sub");
  writePatternedFile(server.rootPath() / "sub" / "big.bin", 4000000);
  const fs::path downloads = local.path() / "down";
  fs::create_directories(downloads);

  logOn(rig, server);
  const std::u16string root = fromUtf8(server.remoteRoot());
  rig.onUi([&] {
    rig.local->showFolder(widePath(local.path()));
    rig.queue->AddDownload(root + u"/sub/big.bin", u"4,000,000", widePath(downloads), false);
  });
  const std::size_t before = rig.host.finishedCount();
  ASSERT_TRUE(rig.session->submitJob(SessionJobKind::RunQueue));
  // Stop once some of the file has arrived.
  std::error_code ec;
  for (int i = 0; i < 2000; ++i) {
    if (fs::file_size(downloads / "big.bin", ec) > 0 && !ec) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_GT(fs::file_size(downloads / "big.bin", ec), 0u);
  rig.onUi([&] { rig.session->cancelJob(); });
  rig.host.waitFinished(before + 1);

  EXPECT_EQ(rig.count(u"지정한 디렉토리로 이동할 수 없습니다.\n", LogColor::Red), 0)
      << toUtf8(redLines(rig));
  std::u16string remoteNow;
  rig.onUi([&] { remoteNow = rig.remote->currentPath(); });
  EXPECT_EQ(remoteNow, root);
  // The stopped file is the one failure; it stays queued for the next run.
  EXPECT_EQ(rig.count(u"1 개 파일을 다운로드 실패 했고,  0 개 파일을 업로드 실패 했습니다.\n",
                      LogColor::Red),
            1);
  EXPECT_TRUE(rig.session->connected());
  // The session goes on as usual.
  EXPECT_EQ(rig.run(SessionJobKind::ListFolder).result, 1);
}

// Text files in ASCII mode against a server that speaks network ASCII
// (CR LF on the wire): the local copy keeps this system's LF line ends, so
// it is the server's file byte for byte, and so is the file sent up.
TEST(QueueRunVsftpdText, AsciiTransfersKeepLocalLineEnds) {
  VsftpdServer server("ascii_upload_enable=YES\nascii_download_enable=YES\n");
  EngineRig rig;
  TempDir local;
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i) + " of the notes\n";
  writeFileBytes(server.rootPath() / "notes.txt", text);
  writeFileBytes(local.path() / "readme.txt", "first\nsecond\n\nlast\n");
  fs::create_directories(server.rootPath() / "up");
  const fs::path downloads = local.path() / "down";
  fs::create_directories(downloads);

  rig.settings.transferMode = TransferMode::Automatic;
  rig.settings.asciiFile = u"txt";
  logOn(rig, server);
  const std::u16string root = fromUtf8(server.remoteRoot());
  rig.onUi([&] {
    rig.local->showFolder(widePath(local.path()));
    rig.queue->AddDownload(root + u"/notes.txt", fromUtf8(std::to_string(text.size())),
                           widePath(downloads), false);
    rig.queue->AddUpload(widePath(local.path() / "readme.txt"), u"22", root + u"/up", false);
  });
  ASSERT_EQ(rig.run(SessionJobKind::RunQueue).result, 1);

  EXPECT_TRUE(redLines(rig).empty()) << toUtf8(redLines(rig));
  EXPECT_NE(rig.sink.joined().find(u"Opening ASCII mode"), std::u16string::npos);
  EXPECT_TRUE(readFileBytes(downloads / "notes.txt") == text);
  EXPECT_EQ(fs::file_size(downloads / "notes.txt"), text.size());
  EXPECT_EQ(readFileBytes(server.rootPath() / "up" / "readme.txt"), "first\nsecond\n\nlast\n");
  EXPECT_EQ(
      rig.count(u"1 개 파일이 다운로드 됐고,  1 개 파일이 업로드 됐습니다.\n", LogColor::Blue), 1);
}

// Links in a queued folder: a link to a file is fetched as a file, a link
// to a folder as a folder, and a link back up (again -> .) is skipped with a
// line that says where, instead of nesting the folder in itself without end.
TEST(QueueRunVsftpdLinks, FolderDownloadFollowsLinksAndStopsAtLoops) {
  for (const bool relative : {false, true}) {
    SCOPED_TRACE(relative ? "relative paths" : "full paths");
    VsftpdServer server;
    EngineRig rig;
    TempDir local;
    const fs::path root = server.rootPath();
    writeFileBytes(root / "target.bin", "target");
    fs::create_directories(root / "tdir");
    writeFileBytes(root / "tdir" / "t.bin", "in tdir");
    fs::create_directories(root / "linked");
    writeFileBytes(root / "linked" / "data.bin", "data");
    fs::create_symlink("../target.bin", root / "linked" / "file-link");
    fs::create_symlink("../tdir", root / "linked" / "folder-link");
    fs::create_symlink(".", root / "linked" / "again");
    const fs::path downloads = local.path() / "down";
    fs::create_directories(downloads);

    rig.settings.relative = relative;
    logOn(rig, server);
    const std::u16string remoteRoot = fromUtf8(server.remoteRoot());
    rig.onUi([&] {
      rig.local->showFolder(widePath(local.path()));
      rig.queue->AddDownload(remoteRoot + u"/linked", u"", widePath(downloads), true);
    });
    ASSERT_EQ(rig.run(SessionJobKind::RunQueue).result, 1);

    const fs::path got = downloads / "linked";
    EXPECT_EQ(readFileBytes(got / "data.bin"), "data");
    EXPECT_EQ(readFileBytes(got / "file-link"), "target");
    EXPECT_EQ(readFileBytes(got / "folder-link" / "t.bin"), "in tdir");
    EXPECT_FALSE(fs::exists(got / "again"));
    EXPECT_EQ(toUtf8(redLines(rig)),
              toUtf8(u"위쪽 폴더로 되돌아가는 링크라 폴더 받기에서 건너뜁니다: " + remoteRoot +
                     u"/linked/again\n"));
    EXPECT_EQ(
        rig.count(u"3 개 파일이 다운로드 됐고,  0 개 파일이 업로드 됐습니다.\n", LogColor::Blue),
        1);
    bool queueEmpty = false;
    rig.onUi([&] { queueEmpty = rig.queue->empty(); });
    EXPECT_TRUE(queueEmpty);
  }
}

// Names whose bytes are not valid UTF-8 are read with U+FFFD in their place.
// Sent back that way they name another file (here one whose name really
// holds U+FFFD), so several remote files would land on one local file: each
// is skipped with a line that names it.
TEST(QueueRunVsftpdNames, NamesThatCannotBeReadExactlyAreSkipped) {
  VsftpdServer server;
  EngineRig rig;
  TempDir local;
  const fs::path remoteTree = server.rootPath() / "enc";
  fs::create_directories(remoteTree);
  writeFileBytes(remoteTree / "a\xff.bin", "first");
  writeFileBytes(remoteTree / "a\xfe.bin", "second");
  writeFileBytes(remoteTree / "a\xef\xbf\xbd.bin", "third");
  writeFileBytes(remoteTree / "ok.bin", "fine");
  const fs::path downloads = local.path() / "down";
  fs::create_directories(downloads);

  logOn(rig, server);  // UTF-8 names
  const std::u16string root = fromUtf8(server.remoteRoot());
  rig.onUi([&] {
    rig.local->showFolder(widePath(local.path()));
    rig.queue->AddDownload(root + u"/enc", u"", widePath(downloads), true);
  });
  ASSERT_EQ(rig.run(SessionJobKind::RunQueue).result, 1);

  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(downloads / "enc"))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"ok.bin"});
  EXPECT_EQ(readFileBytes(downloads / "enc" / "ok.bin"), "fine");
  const std::u16string skipped =
      u"이름을 서버의 글자 그대로 나타낼 수 없어 건너뜁니다: " + root + u"/enc/a\uFFFD.bin\n";
  EXPECT_EQ(rig.count(skipped, LogColor::Red), 3) << toUtf8(redLines(rig));
  EXPECT_EQ(
      rig.count(u"1 개 파일이 다운로드 됐고,  0 개 파일이 업로드 됐습니다.\n", LogColor::Blue), 1);
}

struct Mode {
  const char* name;
  bool passive;
  bool relative;
};

class QueueRunVsftpd : public ::testing::TestWithParam<Mode> {};

TEST_P(QueueRunVsftpd, MixedQueueOfFilesAndNestedFoldersArrivesIntact) {
  const Mode mode = GetParam();
  // Text files travel in ASCII mode; the server converts line ends as the
  // protocol has it, so they arrive byte for byte like everything else.
  VsftpdServer server("ascii_upload_enable=YES\nascii_download_enable=YES\n");
  const fs::path serverRoot = server.rootPath();
  EngineRig rig;
  TempDir local;

  // On the server: a nested folder to fetch, a single file, and the folder
  // uploads go into.
  const fs::path remoteTree = serverRoot / "remote-src";
  fs::create_directories(remoteTree / "nested" / "deeper");
  fs::create_directories(remoteTree / "void");
  writePatternedFile(remoteTree / "r1.bin", 300000);
  writeFileBytes(remoteTree / "nested" / "notes.txt", "line one\nline two\n");
  writePatternedFile(remoteTree / "nested" / "deeper" / "r3.bin", 1500000);
  writeFileBytes(remoteTree / "nested" / "empty.bin", "");
  writeFileBytes(remoteTree / "nested" / "한글 이름.bin", patterned(777, 9));
  writePatternedFile(serverRoot / "single.bin", 65536 * 3 + 17);
  fs::create_directories(serverRoot / "up");

  // Here: a nested folder to send and a single file.
  const fs::path localTree = local.path() / "local-src";
  fs::create_directories(localTree / "sub" / "inner");
  fs::create_directories(localTree / "sub" / "empty");
  writePatternedFile(localTree / "u1.bin", 200001);
  writeFileBytes(localTree / "sub" / "readme.TXT", "upload text\n");
  writePatternedFile(localTree / "sub" / "inner" / "u3.bin", 900000);
  writePatternedFile(local.path() / "single-up.bin", 4096);
  const fs::path downloads = local.path() / "down";
  const fs::path start = local.path() / "start";
  fs::create_directories(downloads);
  fs::create_directories(start);

  // Left from an earlier, broken run: half a download and half an upload.
  // Nobody answers the file-exists dialogs, so both resume.
  fs::create_directories(downloads / "remote-src");
  writeFileBytes(downloads / "remote-src" / "r1.bin",
                 readFileBytes(remoteTree / "r1.bin").substr(0, 120000));
  fs::create_directories(serverRoot / "up" / "local-src");
  writeFileBytes(serverRoot / "up" / "local-src" / "u1.bin",
                 readFileBytes(localTree / "u1.bin").substr(0, 70000));

  rig.settings.lastServer = u"127.0.0.1";
  rig.settings.lastPort = server.port();
  rig.settings.email = fromUtf8(server.password());
  rig.settings.pasv = mode.passive;
  rig.settings.relative = mode.relative;
  rig.settings.useUtf8 = true;
  rig.settings.bell = true;
  ASSERT_EQ(rig.run(SessionJobKind::Connect).result, 1) << server.diagnostics();
  ASSERT_EQ(rig.run(SessionJobKind::LogOn).result, 1) << server.diagnostics();
  const std::u16string root = fromUtf8(server.remoteRoot());
  rig.onUi([&] { rig.local->showFolder(widePath(start)); });
  ASSERT_EQ(rig.run(SessionJobKind::ListFolder).result, 1);

  rig.onUi([&] {
    TransferQueue& q = *rig.queue;
    q.AddDownload(root + u"/remote-src", u"", widePath(downloads), true);
    q.AddUpload(widePath(local.path() / "single-up.bin"), u"4,096", root, false);
    q.AddUpload(widePath(localTree), u"", root + u"/up", true);
    q.AddDownload(root + u"/single.bin", u"196,625", widePath(downloads), false);
  });

  ASSERT_EQ(rig.run(SessionJobKind::RunQueue).result, 1);

  std::u16string failures;
  for (const auto& [text, color] : rig.sink.lines()) {
    if (color == LogColor::Red) failures += text;
  }
  EXPECT_TRUE(failures.empty()) << toUtf8(failures) << server.diagnostics();
  bool queueEmpty = false;
  rig.onUi([&] { queueEmpty = rig.queue->empty(); });
  EXPECT_TRUE(queueEmpty);

  EXPECT_EQ(treeDigest(downloads / "remote-src"), treeDigest(remoteTree));
  EXPECT_EQ(sha256Of(downloads / "single.bin"), sha256Of(serverRoot / "single.bin"));
  EXPECT_EQ(treeDigest(serverRoot / "up" / "local-src"), treeDigest(localTree));
  EXPECT_EQ(sha256Of(serverRoot / "single-up.bin"), sha256Of(local.path() / "single-up.bin"));

  // Five files down in the folder plus one, four up in the folder plus one.
  EXPECT_EQ(
      rig.count(u"6 개 파일이 다운로드 됐고,  4 개 파일이 업로드 됐습니다.\n", LogColor::Blue), 1);
  // The two leftovers were offered for resume; nothing else existed.
  ASSERT_EQ(rig.prompts.asked.size(), 2u);
  EXPECT_TRUE(rig.prompts.asked[0].resumePossible);
  EXPECT_TRUE(rig.prompts.asked[1].resumePossible);
  EXPECT_NE(rig.sink.joined().find(u"REST 120000"), std::u16string::npos);
  EXPECT_NE(rig.sink.joined().find(u"APPE "), std::u16string::npos);

  // The panes are back where the run found them.
  std::u16string localNow, remoteNow;
  rig.onUi([&] {
    localNow = rig.local->currentFolder();
    remoteNow = rig.remote->currentPath();
  });
  EXPECT_EQ(localNow, widePath(start));
  EXPECT_EQ(remoteNow, root);
  EXPECT_EQ(rig.windowRestores, 1);
  EXPECT_FALSE(rig.session->runState().queueRunning);
  EXPECT_TRUE(rig.host.waitEvent("refresh"));
}

INSTANTIATE_TEST_SUITE_P(Modes, QueueRunVsftpd,
                         ::testing::Values(Mode{"PassiveFullPaths", true, false},
                                           Mode{"ActiveRelativePaths", false, true}),
                         [](const ::testing::TestParamInfo<Mode>& c) {
                           return std::string(c.param.name);
                         });

}  // namespace
}  // namespace velkaro::test::queuerun
