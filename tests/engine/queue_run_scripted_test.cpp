// The queue run against the scripted server, with the panes in memory: type
// decisions, the file-exists choices, resume and its refusal, a lost
// connection, missing files, relative names, the after-transfer action.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/queue/queue_run.h"
#include "fixtures/engine/engine_rig.h"
#include "fixtures/temp_dir.h"
#include "transfer_test_support.h"

namespace velkaro::test::queuerun {
namespace {

// Red log lines for a lost connection, a refused REST on download and a local file that cannot be
// opened; each keeps its trailing newline because the sink stores whole lines.
constexpr std::u16string_view kLost = u"연결이 끊어졌습니다.\n";
constexpr std::u16string_view kNoResume = u"이 사이트는 이어받기를 지원하지 않습니다.\n";
constexpr std::u16string_view kLocalOpen = u"로컬 파일을 열 수 없습니다.\n";

// The blue end-of-run line with the download and upload counts; the two spaces after the comma
// must match the engine's text exactly.
std::u16string summary(int down, int up) {
  return u"" + fromUtf8(std::to_string(down)) + u" 개 파일이 다운로드 됐고,  " +
         fromUtf8(std::to_string(up)) + u" 개 파일이 업로드 됐습니다.\n";
}
// The red line with the counts of failed downloads and uploads, built the same way as summary().
std::u16string failureSummary(int down, int up) {
  return u"" + fromUtf8(std::to_string(down)) + u" 개 파일을 다운로드 실패 했고,  " +
         fromUtf8(std::to_string(up)) + u" 개 파일을 업로드 실패 했습니다.\n";
}
// The queue takes sizes as text, so they are given here as plain decimal digits.
std::u16string sizeText(std::size_t n) {
  return fromUtf8(std::to_string(n));
}

// Sends `body` for a RETR (after a REST, the caller passes the tail).
CommandHandler sendBody(std::string body) {
  return DataSide().sendBody(std::move(body));
}

// The temp dir is both the local pane's folder and the default download target. Each test builds a
// script, calls start() to run the server and log in, queues items, then runs the queue and checks
// the commands, the files, the log and the queue.
class QueueRunScripted : public ::testing::Test {
 protected:
  // The local pane starts in the temp dir, so downloads that target it need no visit to another
  // local folder.
  void SetUp() override { rig.panes.local = widePath(dir.path()); }

  // The server must exist before the rig is pointed at it; login happens here, before any item is
  // queued.
  void start(Script script) {
    server = std::make_unique<ScriptedFtpServer>(std::move(script));
    rig.pointAt(*server);
    ASSERT_TRUE(rig.logIn());
  }
  // An empty local folder means the temp dir. The last argument false queues a single file; the
  // folder tests below pass true.
  void addDownload(std::u16string_view remote, std::size_t size, std::u16string local = {}) {
    if (local.empty()) local = widePath(dir.path());
    // The queue is only touched through rig.ui.call, as in every test here.
    rig.ui.call([&] { rig.queue->AddDownload(remote, sizeText(size), local, false); });
  }
  void addUpload(const std::filesystem::path& file, std::u16string remoteFolder = u"/home/u") {
    // The size queued is stale on purpose: a file is sent as it is when its
    // turn comes.
    rig.ui.call([&] { rig.queue->AddUpload(widePath(file), u"1", remoteFolder, false); });
  }
  // Each item becomes "source|status": an empty status means untouched and still pending, "Error"
  // means marked as failed. This lets one comparison check both order and marking.
  std::vector<std::u16string> pendingPaths() {
    std::vector<std::u16string> out;
    for (const auto& item : rig.queueItems())
      out.push_back(item.sourcePath + u"|" + item.statusText);
    return out;
  }

  // Members are destroyed in reverse order, so the server goes first and the temp dir last.
  TempDir dir;
  // The panes are kept in memory, so the folders entered, the refreshes, the visits and the
  // restores are recorded in rig.panes for the checks.
  EngineRig rig{{.memoryPanes = true}};
  std::unique_ptr<ScriptedFtpServer> server;
};

TEST_F(QueueRunScripted, TypeIsSentOnlyWhenItChangesAndTextNamesTravelAsAscii) {
  Script script = loggedInScript();
  script.on("TYPE I", "200 Switching to Binary mode.\r\n")
      .on("PASV", DataSide::pasv())
      .on("RETR /home/u/a.bin", sendBody("aaa"))
      .on("PASV", DataSide::pasv())
      .on("RETR /home/u/b.bin", sendBody("bbbb"))
      .on("TYPE A", "200 Switching to ASCII mode.\r\n")
      .on("PASV", DataSide::pasv())
      .on("RETR /home/u/notes.TXT", sendBody("text\r\n"))
      .on("TYPE I", "200 Switching to Binary mode.\r\n")
      .on("PASV", DataSide::pasv())
      .on("RETR /home/u/c.bin", sendBody("c"));
  start(std::move(script));
  addDownload(u"/home/u/a.bin", 3);
  addDownload(u"/home/u/b.bin", 4);
  addDownload(u"/home/u/notes.TXT", 6);
  addDownload(u"/home/u/c.bin", 1);

  // runQueue() gives 1 in every test here, even for runs with failures, so success is judged by
  // the log and the queue.
  EXPECT_EQ(rig.runQueue(), 1);
  // The streamed front() is only evaluated when the expectation fails, that is, when the vector
  // has an entry.
  EXPECT_TRUE(server->mismatches().empty()) << server->mismatches().front();
  EXPECT_EQ(commandsStartingWith(*server, "TYPE"),
            (std::vector<std::string>{"TYPE I", "TYPE A", "TYPE I"}));
  EXPECT_EQ(readFileBytes(dir / "a.bin"), "aaa");
  // The server sends 6 bytes, "text\r\n", which matches the queued size; it arrives as ASCII and
  // is stored as "text\n".
  EXPECT_EQ(readFileBytes(dir / "notes.TXT"), "text\n");  // ASCII: this system's line ends
  EXPECT_EQ(readFileBytes(dir / "c.bin"), "c");
  EXPECT_TRUE(rig.queueItems().empty());
  EXPECT_EQ(rig.count(u"파일 받기 시작 /home/u/b.bin\n", LogColor::Blue), 1);
  // One start line per item, checked for b.bin only, and one end line for each of the four items.
  EXPECT_EQ(rig.count(u"파일 받기 종료\n", LogColor::Blue), 4);
  EXPECT_EQ(rig.count(summary(4, 0), LogColor::Blue), 1);
  // No failure wording appears anywhere in the log.
  EXPECT_FALSE(rig.sink.joined().find(u"실패") != std::u16string::npos);
  EXPECT_TRUE(rig.panes.entered.empty());  // everything was in the pane's folder already
  // After the run the local pane is refreshed once and the panes are restored once.
  EXPECT_EQ(rig.panes.localRefreshes, 1);
  EXPECT_EQ(rig.panes.restores, 1);
  EXPECT_FALSE(rig.session->runState().queueRunning);
}

// No dialog is answered, so each prompt times out to Resume. big.bin: local 4 < remote 10 in
// binary, so it resumes with REST 4 and receives the 6-byte tail. same.bin: equal length, so
// resume is not possible and Resume becomes a whole fresh download. notes.txt is shorter but
// travels as ASCII, so it is not resumable either and is fetched whole.
TEST_F(QueueRunScripted, UnansweredPromptResumesWhenPossibleAndOverwritesOtherwise) {
  const std::string big = patterned(10, 1);
  const std::string same = patterned(5, 2);
  const std::string text = "line1\r\nline2\r\n";
  Script script = loggedInScript();
  script.on("TYPE I", "200 Binary.\r\n")
      .on("PASV", DataSide::pasv())
      .on("REST 4", "350 Restart position accepted (4).\r\n")
      .on("RETR /home/u/big.bin", sendBody(big.substr(4)))
      .on("PASV", DataSide::pasv())
      .on("RETR /home/u/same.bin", sendBody(same))
      .on("TYPE A", "200 ASCII.\r\n")
      .on("PASV", DataSide::pasv())
      .on("RETR /home/u/notes.txt", sendBody(text));
  start(std::move(script));
  writeFileBytes(dir / "big.bin", big.substr(0, 4));  // shorter: resumable
  writeFileBytes(dir / "same.bin", "XXXXX");          // as long as the server's: not resumable
  writeFileBytes(dir / "notes.txt", "lin");           // shorter, but a text file
  addDownload(u"/home/u/big.bin", big.size());
  addDownload(u"/home/u/same.bin", same.size());
  addDownload(u"/home/u/notes.txt", text.size());

  EXPECT_EQ(rig.runQueue(), 1);  // nobody answers any dialog
  EXPECT_TRUE(server->mismatches().empty()) << server->mismatches().front();
  // One prompt per existing file, each armed for 60000 ms.
  ASSERT_EQ(rig.prompts.asked.size(), 3u);
  EXPECT_TRUE(rig.prompts.asked[0].resumePossible);
  EXPECT_FALSE(rig.prompts.asked[1].resumePossible);
  EXPECT_FALSE(rig.prompts.asked[2].resumePossible);
  EXPECT_EQ(rig.prompts.asked[0].fileName, u"big.bin");
  EXPECT_EQ(rig.prompts.asked[2].direction, TransferDirection::Download);
  EXPECT_EQ(rig.prompts.armedMs, (std::vector<unsigned>{60000, 60000, 60000}));
  // Only big.bin was resumed by offset.
  EXPECT_EQ(commandsStartingWith(*server, "REST"), (std::vector<std::string>{"REST 4"}));
  EXPECT_EQ(readFileBytes(dir / "big.bin"), big);
  EXPECT_EQ(readFileBytes(dir / "same.bin"), same);
  EXPECT_EQ(readFileBytes(dir / "notes.txt"), "line1\nline2\n");  // ASCII: local line ends
  EXPECT_EQ(rig.count(summary(3, 0), LogColor::Blue), 1);
}

// Resume is pressed and the server refuses REST 4 with 502. The run logs the red refusal line,
// opens a second PASV and fetches the whole body with no offset. The wrong local prefix "XXXX" is
// replaced, not appended to.
TEST_F(QueueRunScripted, RefusedRestFetchesTheWholeFileAgain) {
  const std::string body = patterned(10, 3);
  Script script = loggedInScript();
  script.on("TYPE I", "200 Binary.\r\n")
      .on("PASV", DataSide::pasv())
      .on("REST 4", "502 REST not implemented.\r\n")
      .on("PASV", DataSide::pasv())
      .on("RETR /home/u/part.bin", sendBody(body));
  start(std::move(script));
  writeFileBytes(dir / "part.bin", "XXXX");  // not even the right prefix: must be replaced
  addDownload(u"/home/u/part.bin", body.size());
  rig.prompts.onFileExists = pressing(FileExistsChoice::Resume);

  EXPECT_EQ(rig.runQueue(), 1);
  EXPECT_TRUE(server->mismatches().empty()) << server->mismatches().front();
  // Only the second data connection carries a RETR.
  EXPECT_EQ(commandsStartingWith(*server, "RETR").size(), 1u);
  EXPECT_EQ(readFileBytes(dir / "part.bin"), body);
  EXPECT_EQ(rig.count(kNoResume, LogColor::Red), 1);
  EXPECT_EQ(rig.count(summary(1, 0), LogColor::Blue), 1);
  // After the fallback the stored resume offset is back at 0.
  EXPECT_EQ(rig.session->runState().resumeOffset, 0u);
  EXPECT_TRUE(rig.queueItems().empty());
}

// Resume with apply-to-all is asked once and reused. one.bin: 3 < 8, so REST 3. two.bin: the local
// copy is longer than the server's 6 bytes, so it is fetched whole, without a REST. three.bin: 2 <
// 9, so REST 2.
TEST_F(QueueRunScripted, ApplyToAllKeepsResumeAndFetchesUnresumableFilesWhole) {
  const std::string one = patterned(8, 4), two = patterned(6, 5), three = patterned(9, 6);
  Script script = loggedInScript();
  script.on("TYPE I", "200 Binary.\r\n")
      .on("PASV", DataSide::pasv())
      .on("REST 3", "350 Ok.\r\n")
      .on("RETR /home/u/one.bin", sendBody(one.substr(3)))
      .on("PASV", DataSide::pasv())
      .on("RETR /home/u/two.bin", sendBody(two))
      .on("PASV", DataSide::pasv())
      .on("REST 2", "350 Ok.\r\n")
      .on("RETR /home/u/three.bin", sendBody(three.substr(2)));
  start(std::move(script));
  writeFileBytes(dir / "one.bin", one.substr(0, 3));
  writeFileBytes(dir / "two.bin", "longer than the server's copy");
  writeFileBytes(dir / "three.bin", three.substr(0, 2));
  addDownload(u"/home/u/one.bin", one.size());
  addDownload(u"/home/u/two.bin", two.size());
  addDownload(u"/home/u/three.bin", three.size());
  rig.prompts.onFileExists = pressing(FileExistsChoice::Resume, /*applyToAll=*/true);

  EXPECT_EQ(rig.runQueue(), 1);
  EXPECT_TRUE(server->mismatches().empty()) << server->mismatches().front();
  EXPECT_EQ(rig.prompts.asked.size(), 1u);  // "전부": asked once for the whole run
  EXPECT_EQ(readFileBytes(dir / "one.bin"), one);
  EXPECT_EQ(readFileBytes(dir / "two.bin"), two);
  EXPECT_EQ(readFileBytes(dir / "three.bin"), three);
}

// The first prompt skips a.bin, so it gets no RETR and keeps "keep". The second renames b.bin's
// target, so b.bin keeps "keep too" and the download lands in b-2.bin beside it.
TEST_F(QueueRunScripted, SkipAndRenameOfDownloads) {
  Script script = loggedInScript();
  script.on("TYPE I", "200 Binary.\r\n")
      .on("PASV", DataSide::pasv())
      .on("RETR /home/u/b.bin", sendBody("new"));
  start(std::move(script));
  writeFileBytes(dir / "a.bin", "keep");
  writeFileBytes(dir / "b.bin", "keep too");
  addDownload(u"/home/u/a.bin", 3);
  addDownload(u"/home/u/b.bin", 3);
  // index counts prompts in the order they are asked, here one per queued item.
  rig.prompts.onFileExists = [](FileExistsDialogModel& dialog, int index) {
    dialog.press(index == 0 ? FileExistsChoice::Skip : FileExistsChoice::Rename);
  };
  // A bare name typed over the path stays in the item's folder.
  rig.prompts.renameTo = [&](std::u16string_view) { return u"b-2.bin"; };

  EXPECT_EQ(rig.runQueue(), 1);
  EXPECT_TRUE(server->mismatches().empty()) << server->mismatches().front();
  EXPECT_EQ(commandsStartingWith(*server, "RETR").size(), 1u);
  EXPECT_EQ(readFileBytes(dir / "a.bin"), "keep");
  EXPECT_EQ(readFileBytes(dir / "b.bin"), "keep too");
  EXPECT_EQ(readFileBytes(dir / "b-2.bin"), "new");
  ASSERT_EQ(rig.prompts.renameAsked.size(), 1u);
  // The rename box is offered the full local path of the file that is already there.
  EXPECT_EQ(rig.prompts.renameAsked[0], widePath(dir / "b.bin"));
  EXPECT_TRUE(rig.queueItems().empty());  // a skipped item leaves the queue uncounted
  EXPECT_EQ(rig.count(summary(1, 0), LogColor::Blue), 1);
}

// "이름 바꾸기" and then no new name (the rename box closed without "확인"):
// the file that is there must not be replaced under its old name.
TEST_F(QueueRunScripted, RenameWithoutANewNameLeavesTheExistingFileAlone) {
  // SIZE answers 1000 for up.bin, so the remote file counts as existing and the upload prompts as
  // well.
  Script script = loggedInScript();
  script.on("TYPE I", "200 Binary.\r\n").on("SIZE /home/u/up.bin", "213 1000\r\n");
  start(std::move(script));
  writeFileBytes(dir / "down.bin", "keep");
  writeFileBytes(dir / "up.bin", "local body");
  addDownload(u"/home/u/down.bin", 3);
  addUpload(dir / "up.bin");
  rig.prompts.onFileExists = pressing(FileExistsChoice::Rename);
  rig.prompts.renameTo = [](std::u16string_view) { return std::u16string(); };

  EXPECT_EQ(rig.runQueue(), 1);
  EXPECT_TRUE(server->mismatches().empty()) << server->mismatches().front();
  // One rename box per item; with each one empty, neither a download nor an upload command is
  // sent.
  EXPECT_EQ(rig.prompts.renameAsked.size(), 2u);
  EXPECT_TRUE(commandsStartingWith(*server, "RETR").empty());
  EXPECT_TRUE(commandsStartingWith(*server, "STOR").empty());
  EXPECT_TRUE(commandsStartingWith(*server, "APPE").empty());
  EXPECT_EQ(readFileBytes(dir / "down.bin"), "keep");
  EXPECT_TRUE(rig.queueItems().empty());  // left alone like a skipped file
  // Both counts are zero, and no red failure summary with zero counts is logged.
  EXPECT_EQ(rig.count(summary(0, 0), LogColor::Blue), 1);
  EXPECT_EQ(rig.count(failureSummary(0, 0), LogColor::Red), 0);
}

// The handler for b.bin sends 150 and only 2 of its 4 bytes, then closes the data and control
// connections. c.bin has no script entry because it must never be requested.
TEST_F(QueueRunScripted, LostConnectionEndsTheRunWithItsSummaryAndLeavesTheRestPending) {
  Script script = loggedInScript();
  script.on("TYPE I", "200 Binary.\r\n")
      .on("PASV", DataSide::pasv())
      .on("RETR /home/u/a.bin", sendBody("aaa"))
      .on("PASV", DataSide::pasv())
      .on("RETR /home/u/b.bin", [](const std::string&, ScriptedConnection& c) {
        c.send("150 Opening BINARY mode data connection.\r\n");
        // If no data connection is made, the handler stops there.
        if (!c.acceptData()) return;
        c.sendData("bb");  // half of it, then the server goes away
        c.closeData();
        c.close();
      });
  start(std::move(script));
  addDownload(u"/home/u/a.bin", 3);
  addDownload(u"/home/u/b.bin", 4);
  addDownload(u"/home/u/c.bin", 5);
  // Disconnect is set as the after-transfer action, to check that it still runs after a failed
  // run.
  rig.settings.afterTransferAction = AfterTransferAction::Disconnect;

  EXPECT_EQ(rig.runQueue(), 1);
  EXPECT_EQ(readFileBytes(dir / "a.bin"), "aaa");
  EXPECT_EQ(pendingPaths(),
            (std::vector<std::u16string>{u"/home/u/b.bin|Error", u"/home/u/c.bin|"}));
  EXPECT_EQ(rig.count(u"파일 받기 실패\n", LogColor::Red), 1);
  EXPECT_EQ(rig.count(kLost, LogColor::Red), 1);
  // The blue summary counts a.bin; the red one counts b.bin as one failed download.
  EXPECT_EQ(rig.count(summary(1, 0), LogColor::Blue), 1);
  EXPECT_EQ(rig.count(failureSummary(1, 0), LogColor::Red), 1);
  EXPECT_FALSE(rig.session->connected());
  // The after-transfer action still follows.
  EXPECT_EQ(rig.prompts.afterAsked.size(), 1u);
  EXPECT_TRUE(rig.host.waitEvent("disconnect"));
  // The summary comes after the failure, and nothing was tried after it.
  auto texts = rig.sink.texts();
  // The lost-connection line must come before the summary in the log.
  auto lost = std::find(texts.begin(), texts.end(), std::u16string(kLost));
  auto sum = std::find(texts.begin(), texts.end(), summary(1, 0));
  EXPECT_LT(lost - texts.begin(), sum - texts.begin());
  EXPECT_EQ(rig.count(u"파일 받기 시작 /home/u/c.bin\n", LogColor::Blue), 0);
}

// The first item gets 2 of its 100 bytes and then stalls, so the test can stop the run in the
// middle of a transfer.
TEST_F(QueueRunScripted, StopEndsTheRunAfterTheCurrentItem) {
  // Shared with the server's handler thread, so the flag is atomic and held by shared_ptr.
  auto sent = std::make_shared<std::atomic<bool>>(false);
  Script script = loggedInScript();
  script.on("TYPE I", "200 Binary.\r\n")
      .on("PASV", DataSide::pasv())
      .on("RETR /home/u/a.bin", [sent](const std::string&, ScriptedConnection& c) {
        c.send("150 Opening BINARY mode data connection.\r\n");
        if (!c.acceptData()) return;
        c.sendData("aa");
        *sent = true;
        // The 30-second sleep outlasts the test's waits, so it is the stop, not the server, that
        // ends the item.
        c.sleepMs(30000);  // the rest never comes; the user stops
      });
  start(std::move(script));
  addDownload(u"/home/u/a.bin", 100);
  addDownload(u"/home/u/b.bin", 5);
  // The run is submitted as a job instead of through runQueue(), so the test can cancel it while
  // it is running.
  ASSERT_TRUE(rig.session->submitJob(SessionJobKind::RunQueue));
  // Polls every 10 ms, up to 1000 times, that is about 10 s, until part of the body has arrived.
  for (int i = 0; i < 1000 && !*sent; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(*sent);
  // The cancel is issued from the ui thread, like every queue change here.
  rig.ui.call([&] { rig.session->cancelJob(); });
  auto finished = rig.host.waitFinished(3);
  EXPECT_EQ(finished.kind, SessionJobKind::RunQueue);

  EXPECT_EQ(pendingPaths(),
            (std::vector<std::u16string>{u"/home/u/a.bin|Error", u"/home/u/b.bin|"}));
  EXPECT_EQ(rig.count(summary(0, 0), LogColor::Blue), 1);
  EXPECT_EQ(rig.count(failureSummary(1, 0), LogColor::Red), 1);
  EXPECT_TRUE(rig.session->connected());  // a stop keeps the session
  EXPECT_EQ(commandsStartingWith(*server, "RETR").size(), 1u);
}

// Four uploads, with remote sizes taken from SIZE. r.bin: 4 < 10, so it is resumed with APPE of
// bytes 4 to 9. n.bin: 1000 >= 12, so it is not resumable; it is renamed to a full remote path and
// sent with STOR. s.bin is skipped. fresh.bin gets SIZE 550, so it counts as absent, gets no
// prompt and is sent whole. A SIZE after each transfer confirms the result.
TEST_F(QueueRunScripted, UploadsResumeRenameAndSkipAgainstExistingRemoteFiles) {
  const std::string resumed = patterned(10, 7), renamed = "renamed body", fresh = "fresh";
  // The receivers fill these buffers from the server side; shared_ptr keeps them alive for the
  // checks after the run.
  auto appended = std::make_shared<std::string>();
  auto stored = std::make_shared<std::string>();
  auto storedFresh = std::make_shared<std::string>();
  DataSide data;
  // What is there, and how much of it, the server tells by SIZE of the
  // exact name, before and after each upload.
  Script script = loggedInScript();
  script.on("TYPE I", "200 Binary.\r\n")
      .on("SIZE /home/u/r.bin", "213 4\r\n")
      .on("PASV", DataSide::pasv())
      .on("APPE /home/u/r.bin", data.receiveBody(appended))
      .on("SIZE /home/u/r.bin", "213 10\r\n")
      .on("SIZE /home/u/n.bin", "213 1000\r\n")
      .on("PASV", DataSide::pasv())
      .on("STOR /home/u/other-name.bin", data.receiveBody(stored))
      .on("SIZE /home/u/other-name.bin", "213 12\r\n")
      .on("SIZE /home/u/s.bin", "213 7\r\n")
      .on("SIZE /home/u/fresh.bin", "550 Could not get file size.\r\n")
      .on("PASV", DataSide::pasv())
      .on("STOR /home/u/fresh.bin", data.receiveBody(storedFresh))
      .on("SIZE /home/u/fresh.bin", "213 5\r\n");
  start(std::move(script));
  writeFileBytes(dir / "r.bin", resumed);
  writeFileBytes(dir / "n.bin", renamed);
  writeFileBytes(dir / "s.bin", "skipped");
  writeFileBytes(dir / "fresh.bin", fresh);
  // Rows listed earlier say nothing about what is there now.
  rig.panes.remoteRows = {{u"fresh.bin", u"99"}};
  addUpload(dir / "r.bin");
  addUpload(dir / "n.bin");
  addUpload(dir / "s.bin");
  addUpload(dir / "fresh.bin");
  // Only three prompts are asked, so index runs from 0 to 2 and fresh.bin never reaches the table.
  rig.prompts.onFileExists = [](FileExistsDialogModel& dialog, int index) {
    const FileExistsChoice choices[] = {FileExistsChoice::Resume, FileExistsChoice::Rename,
                                        FileExistsChoice::Skip};
    dialog.press(choices[index]);
  };
  rig.prompts.renameTo = [](std::u16string_view) { return u"/home/u/other-name.bin"; };

  EXPECT_EQ(rig.runQueue(), 1);
  EXPECT_TRUE(server->mismatches().empty()) << server->mismatches().front();
  ASSERT_EQ(rig.prompts.asked.size(), 3u);
  EXPECT_TRUE(rig.prompts.asked[0].resumePossible);   // 4 < 10
  EXPECT_FALSE(rig.prompts.asked[1].resumePossible);  // 1,000 >= 12
  EXPECT_EQ(rig.prompts.asked[1].direction, TransferDirection::Upload);
  EXPECT_EQ(*appended, resumed.substr(4));
  EXPECT_EQ(*stored, renamed);
  EXPECT_EQ(*storedFresh, fresh);
  EXPECT_EQ(rig.prompts.renameAsked, (std::vector<std::u16string>{u"/home/u/n.bin"}));
  EXPECT_EQ(rig.count(summary(0, 3), LogColor::Blue), 1);
  EXPECT_EQ(rig.count(u"파일 올리기 완료\n", LogColor::Blue), 3);
  EXPECT_TRUE(rig.queueItems().empty());
  // Four items reported as dropped, one per queued upload, the skipped one included.
  EXPECT_EQ(rig.panes.dropped.size(), 4u);
  EXPECT_TRUE(rig.host.waitEvent("refresh"));  // the remote pane re-lists after uploads
  EXPECT_EQ(rig.panes.localRefreshes, 0);      // nothing was downloaded
}

// No answer and 4 < 10, so the default is Resume. The server refuses APPE with 451; the run logs
// the red refusal for upload, opens a new PASV and sends the whole file with STOR, which SIZE then
// confirms at 10 bytes.
TEST_F(QueueRunScripted, RefusedAppendSendsTheWholeFileInstead) {
  const std::string body = patterned(10, 11);
  auto stored = std::make_shared<std::string>();
  DataSide data;
  Script script = loggedInScript();
  script.on("TYPE I", "200 Binary.\r\n")
      .on("SIZE /home/u/r.bin", "213 4\r\n")
      .on("PASV", DataSide::pasv())
      .on("APPE /home/u/r.bin", "451 Append/Restart not permitted\r\n")
      .on("PASV", DataSide::pasv())
      .on("STOR /home/u/r.bin", data.receiveBody(stored))
      .on("SIZE /home/u/r.bin", "213 10\r\n");
  start(std::move(script));
  writeFileBytes(dir / "r.bin", body);
  addUpload(dir / "r.bin");

  EXPECT_EQ(rig.runQueue(), 1);  // nobody answers: resume, as it is possible
  EXPECT_TRUE(server->mismatches().empty()) << server->mismatches().front();
  EXPECT_EQ(*stored, body);
  EXPECT_EQ(rig.count(u"이 사이트는 이어올리기를 지원하지 않습니다.\n", LogColor::Red), 1);
  EXPECT_EQ(rig.count(summary(0, 1), LogColor::Blue), 1);
  // The fallback is not a failure: no failure wording is logged.
  EXPECT_EQ(rig.sink.joined().find(u"실패"), std::u16string::npos);
  EXPECT_TRUE(rig.queueItems().empty());
}

TEST_F(QueueRunScripted, AsciiUploadSendsNetworkLineEnds) {
  auto stored = std::make_shared<std::string>();
  DataSide data;
  Script script = loggedInScript();
  // A fresh session is in ASCII mode already: no TYPE is sent.
  script.on("SIZE /home/u/notes.txt", "550 SIZE not allowed in ASCII mode.\r\n")
      .on("PASV", DataSide::pasv())
      .on("STOR /home/u/notes.txt", data.receiveBody(stored));
  start(std::move(script));
  // "one\ntwo\n\n" is 9 bytes; with each LF sent as CRLF it becomes the 12 bytes checked below.
  writeFileBytes(dir / "notes.txt", "one\ntwo\n\n");
  addUpload(dir / "notes.txt");

  EXPECT_EQ(rig.runQueue(), 1);
  EXPECT_TRUE(server->mismatches().empty()) << server->mismatches().front();
  EXPECT_EQ(*stored, "one\r\ntwo\r\n\r\n");
  EXPECT_EQ(rig.panes.entered, std::vector<std::u16string>{u"/home/u"});  // SIZE could not tell
  EXPECT_EQ(rig.count(summary(0, 1), LogColor::Blue), 1);
}

// SIZE says the file is absent, so there is no prompt. After the STOR the server reports 3 bytes
// against the local 10, so the run logs both sizes in red, counts a failed upload and leaves the
// item marked Error.
TEST_F(QueueRunScripted, UploadWhoseRemoteSizeDiffersAfterwardsFails) {
  auto stored = std::make_shared<std::string>();
  DataSide data;
  Script script = loggedInScript();
  script.on("TYPE I", "200 Binary.\r\n")
      .on("SIZE /home/u/x.bin", "550 Could not get file size.\r\n")
      .on("PASV", DataSide::pasv())
      .on("STOR /home/u/x.bin", data.receiveBody(stored))
      .on("SIZE /home/u/x.bin", "213 3\r\n");  // the server kept less
  start(std::move(script));
  writeFileBytes(dir / "x.bin", "0123456789");
  addUpload(dir / "x.bin");

  EXPECT_EQ(rig.runQueue(), 1);
  EXPECT_TRUE(server->mismatches().empty()) << server->mismatches().front();
  EXPECT_EQ(
      rig.count(u"올린 파일의 크기가 다릅니다 (서버 3 바이트, 로컬 10 바이트).\n", LogColor::Red),
      1);
  EXPECT_EQ(rig.count(u"파일 올리기 실패\n", LogColor::Red), 1);
  EXPECT_EQ(rig.count(summary(0, 0), LogColor::Blue), 1);
  EXPECT_EQ(rig.count(failureSummary(0, 1), LogColor::Red), 1);
  EXPECT_EQ(pendingPaths(), (std::vector<std::u16string>{widePath(dir / "x.bin") + u"|Error"}));
}

// With SIZE unsupported, the run enters the item's folder and looks for the exact name in a new
// listing. REPORT.BIN differs only in letter case, so report.bin counts as absent and is sent
// whole. part.bin is listed at 3 < 8, so the unanswered prompt resumes with APPE of "defgh". The
// 502 answers after the uploads do not fail either item.
TEST_F(QueueRunScripted, ServerWithoutSizeIsAskedByAFreshListingOfTheExactName) {
  auto stored = std::make_shared<std::string>();
  auto appended = std::make_shared<std::string>();
  DataSide data;
  Script script = loggedInScript();
  script.on("TYPE I", "200 Binary.\r\n")
      .on("SIZE /home/u/report.bin", "502 SIZE not implemented.\r\n")
      .on("PASV", DataSide::pasv())
      .on("STOR /home/u/report.bin", data.receiveBody(stored))
      .on("SIZE /home/u/report.bin", "502 SIZE not implemented.\r\n")
      .on("SIZE /home/u/part.bin", "502 SIZE not implemented.\r\n")
      .on("PASV", DataSide::pasv())
      .on("APPE /home/u/part.bin", data.receiveBody(appended))
      .on("SIZE /home/u/part.bin", "502 SIZE not implemented.\r\n");
  start(std::move(script));
  writeFileBytes(dir / "report.bin", "0123456789");
  writeFileBytes(dir / "part.bin", "abcdefgh");
  // The listing holds another file whose name differs in letter case only.
  rig.panes.remoteRows = {{u"REPORT.BIN", u"4"}, {u"part.bin", u"3"}};
  addUpload(dir / "report.bin");
  addUpload(dir / "part.bin");

  EXPECT_EQ(rig.runQueue(), 1);
  EXPECT_TRUE(server->mismatches().empty()) << server->mismatches().front();
  EXPECT_EQ(*stored, "0123456789");
  EXPECT_EQ(*appended, "defgh");
  ASSERT_EQ(rig.prompts.asked.size(), 1u);  // only part.bin was there
  EXPECT_EQ(rig.prompts.asked[0].fileName, u"part.bin");
  // The folder is entered once for each upload.
  EXPECT_EQ(rig.panes.entered, (std::vector<std::u16string>{u"/home/u", u"/home/u"}));
  EXPECT_EQ(rig.count(summary(0, 2), LogColor::Blue), 1);
}

// The upload's local file does not exist: the red open error is logged, no STOR is sent and the
// item is marked Error, yet neither summary counts it.
TEST_F(QueueRunScripted, MissingLocalFileIsMarkedButNotCounted) {
  start(loggedInScript());
  // With the bell on, the failure also plays the exclamation beep checked below.
  rig.settings.bell = true;
  addUpload(dir / "gone.bin");

  EXPECT_EQ(rig.runQueue(), 1);
  EXPECT_EQ(rig.count(kLocalOpen, LogColor::Red), 1);
  EXPECT_EQ(rig.count(summary(0, 0), LogColor::Blue), 1);
  EXPECT_EQ(rig.sink.joined().find(u"실패"), std::u16string::npos);
  EXPECT_EQ(pendingPaths(), (std::vector<std::u16string>{widePath(dir / "gone.bin") + u"|Error"}));
  EXPECT_TRUE(commandsStartingWith(*server, "STOR").empty());
  auto beeps = rig.beeps.all();
  EXPECT_NE(std::find(beeps.begin(), beeps.end(), BeepKind::Exclamation), beeps.end());
}

// The remote paths end in "..", "." or nothing, so none of them has a usable file name. No RETR is
// sent, nothing is written into target or beside it, and all three are marked Error.
TEST_F(QueueRunScripted, QueuedDownloadWithAnUnsafeNameWritesNothingOutsideItsFolder) {
  start(loggedInScript());
  const std::filesystem::path target = dir / "target";
  std::filesystem::create_directory(target);
  for (std::u16string_view remote : {u"/home/u/..", u"/home/u/.", u"/home/u/"}) {
    rig.ui.call([&] { rig.queue->AddDownload(remote, u"3", widePath(target), false); });
  }

  EXPECT_EQ(rig.runQueue(), 1);
  EXPECT_TRUE(commandsStartingWith(*server, "RETR").empty());
  EXPECT_TRUE(std::filesystem::is_empty(target));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);  // only "target" itself
  // The sum of the red and blue counts pins only that the three-failure summary appears once, not
  // its color.
  EXPECT_EQ(rig.count(failureSummary(3, 0), LogColor::Red) +
                rig.count(failureSummary(3, 0), LogColor::Blue),
            1);
  for (const auto& entry : pendingPaths()) EXPECT_NE(entry.find(u"|Error"), std::u16string::npos);
}

TEST_F(QueueRunScripted, RelativeNamesAfterEnteringTheItemsFolders) {
  auto stored = std::make_shared<std::string>();
  DataSide data;
  Script script = loggedInScript();
  script.on("TYPE I", "200 Binary.\r\n")
      .on("PASV", DataSide::pasv())
      .on("RETR a.bin", sendBody("down"))
      .on("SIZE up.bin", "550 Could not get file size.\r\n")
      .on("PASV", DataSide::pasv())
      .on("STOR up.bin", data.receiveBody(stored))
      .on("SIZE up.bin", "213 3\r\n");
  start(std::move(script));
  rig.settings.relative = true;
  writeFileBytes(dir / "up.bin", "up!");
  const TempDir elsewhere;
  addDownload(u"/pub/data/a.bin", 4, widePath(elsewhere.path()));
  addUpload(dir / "up.bin", u"/pub/up");

  EXPECT_EQ(rig.runQueue(), 1);
  EXPECT_TRUE(server->mismatches().empty()) << server->mismatches().front();
  EXPECT_EQ(commandsStartingWith(*server, "RETR"), (std::vector<std::string>{"RETR a.bin"}));
  EXPECT_EQ(*stored, "up!");
  EXPECT_EQ(readFileBytes(elsewhere.path() / "a.bin"), "down");
  // Into the item's folders, and back where the run started.
  EXPECT_EQ(rig.panes.entered, (std::vector<std::u16string>{u"/pub/data", u"/pub/up", u"/home/u"}));
  // The local pane visits the download's target folder and then returns to the temp dir.
  EXPECT_EQ(rig.panes.localVisits,
            (std::vector<std::u16string>{widePath(elsewhere.path()), widePath(dir.path())}));
}

// /nope cannot be entered, so a.bin is marked Error and the run stops: b.bin stays pending and no
// RETR is sent.
TEST_F(QueueRunScripted, FolderThatCannotBeEnteredEndsTheRun) {
  start(loggedInScript());
  rig.panes.failEnter[u"/nope"] = true;
  addDownload(u"/nope/a.bin", 3);
  addDownload(u"/home/u/b.bin", 3);

  EXPECT_EQ(rig.runQueue(), 1);
  EXPECT_EQ(pendingPaths(), (std::vector<std::u16string>{u"/nope/a.bin|Error", u"/home/u/b.bin|"}));
  EXPECT_EQ(rig.count(failureSummary(1, 0), LogColor::Red), 1);
  EXPECT_TRUE(commandsStartingWith(*server, "RETR").empty());
}

// First part: the download folder's expansion fails while the folder is still queued, so the
// folder itself is marked Error and after.bin is untouched.
TEST_F(QueueRunScripted, FailedExpansionMarksTheFolderOnlyWhileItIsStillQueued) {
  start(loggedInScript());
  rig.ui.call([&] {
    rig.queue->AddDownload(u"/home/u/folder", u"", widePath(dir.path()), true);
    rig.queue->AddDownload(u"/home/u/after.bin", u"3", widePath(dir.path()), false);
  });
  rig.panes.expandDownload = [] { return false; };  // failed before the item left
  EXPECT_EQ(rig.runQueue(), 1);
  EXPECT_EQ(pendingPaths(),
            (std::vector<std::u16string>{u"/home/u/folder|Error", u"/home/u/after.bin|"}));
  EXPECT_EQ(rig.count(failureSummary(1, 0), LogColor::Red), 1);

  // An upload folder that fails after the expansion took it off the queue:
  // no other item may be marked in its place.
  rig.ui.call([&] {
    // Clears what the first part left, so only the two uploads are queued.
    rig.queue->DeleteAll();
    rig.queue->AddUpload(widePath(dir.path()), u"", u"/home/u", true);
    rig.queue->AddUpload(widePath(dir / "x.bin"), u"1", u"/home/u", false);
  });
  // The expansion first takes the current folder item off the queue, as a successful one would,
  // and then fails. x.bin, now at the head, must stay unmarked.
  rig.panes.expandUpload = [&] {
    PendingTransfer next;
    rig.ui.call([&] { rig.queue->FinishCurrent(&next); });
    return false;
  };
  EXPECT_EQ(rig.runQueue(), 1);
  EXPECT_EQ(pendingPaths(), (std::vector<std::u16string>{widePath(dir / "x.bin") + u"|"}));
  EXPECT_EQ(rig.count(u"폴더 만들기 오류\n", LogColor::Red), 1);
  // The folder still counts as one failed upload, with the red folder-creation error logged.
  EXPECT_EQ(rig.count(failureSummary(0, 1), LogColor::Red), 1);
}

// The expansion reports success but leaves the folder queued. The run expands once, marks the
// folder Error and stops; the limit of 100 keeps the fake from looping for ever.
TEST_F(QueueRunScripted, ExpansionThatLeavesItsFolderQueuedDoesNotLoop) {
  start(loggedInScript());
  rig.ui.call([&] { rig.queue->AddDownload(u"/home/u/folder", u"", widePath(dir.path()), true); });
  int expansions = 0;
  rig.panes.expandDownload = [&] { return ++expansions < 100; };  // claims success, changes nothing
  EXPECT_EQ(rig.runQueue(), 1);
  EXPECT_EQ(expansions, 1);
  EXPECT_EQ(pendingPaths(), (std::vector<std::u16string>{u"/home/u/folder|Error"}));
  EXPECT_EQ(rig.count(failureSummary(1, 0), LogColor::Red), 1);
}

// One case per transfer mode and file kind, named for the generated test.
struct ModeCase {
  const char* name;
  TransferMode mode;
  const char* file;
  const char* type;     // the TYPE sent
  bool resumePossible;  // offered for a shorter local copy
};

class QueueRunTransferMode : public QueueRunScripted,
                             public ::testing::WithParamInterface<ModeCase> {};

// A forced mode decides the type before the resume question: a file that
// travels in ASCII is not resumed by byte offset, one forced to binary is.
TEST_P(QueueRunTransferMode, ForcedTypeDecidesResume) {
  const ModeCase& c = GetParam();
  const std::string body = patterned(12, 8);
  const std::string remote = std::string("/home/u/") + c.file;
  Script script = loggedInScript();
  // A fresh session is already in ASCII mode, so no TYPE A is expected.
  if (std::string(c.type) != "A") script.on(std::string("TYPE ") + c.type, "200 Ok.\r\n");
  script.on("PASV", DataSide::pasv());
  // The local copy holds the first 5 of 12 bytes, so a resumable case sends REST 5 and receives
  // the 7-byte tail; otherwise the whole body is fetched.
  if (c.resumePossible) {
    script.on("REST 5", "350 Ok.\r\n").on("RETR " + remote, sendBody(body.substr(5)));
  } else {
    script.on("RETR " + remote, sendBody(body));
  }
  start(std::move(script));
  rig.settings.transferMode = c.mode;
  writeFileBytes(dir / c.file, body.substr(0, 5));
  addDownload(fromUtf8(remote), body.size());

  EXPECT_EQ(rig.runQueue(), 1);  // nobody answers: resume where possible
  EXPECT_TRUE(server->mismatches().empty()) << server->mismatches().front();
  ASSERT_EQ(rig.prompts.asked.size(), 1u);
  EXPECT_EQ(rig.prompts.asked[0].resumePossible, c.resumePossible);
  EXPECT_EQ(readFileBytes(dir / c.file), body);
  // The remembered type is the letter that applies, even when TYPE A was never sent.
  EXPECT_EQ(rig.session->runState().lastTypeSent, c.type[0]);
}

// Automatic follows the extension; Binary and Ascii override it, and only the binary type allows
// resume by offset.
INSTANTIATE_TEST_SUITE_P(
    Cases, QueueRunTransferMode,
    ::testing::Values(ModeCase{"AutomaticText", TransferMode::Automatic, "notes.TXT", "A", false},
                      ModeCase{"AutomaticBinary", TransferMode::Automatic, "a.bin", "I", true},
                      ModeCase{"BinaryText", TransferMode::Binary, "notes.txt", "I", true},
                      ModeCase{"AsciiBinary", TransferMode::Ascii, "a.bin", "A", false}),
    [](const ::testing::TestParamInfo<ModeCase>& c) { return std::string(c.param.name); });

// powerRequests and the disconnect and failure-line flags are the totals expected over two runs;
// answer nullopt lets the dialog time out, which confirms.
struct AfterCase {
  const char* name;
  AfterTransferAction action;
  std::optional<bool> answer;  // nullopt: nobody answers
  bool powerAccepts;
  int powerRequests;
  bool disconnect;
  bool failureLine;
};

class QueueRunAfterTransfer : public QueueRunScripted,
                              public ::testing::WithParamInterface<AfterCase> {};

// Each run ends by asking the after-transfer question unless the action is None, so the expected
// counts are doubled over the two runs.
TEST_P(QueueRunAfterTransfer, ActionFollowsTheConfirmation) {
  const AfterCase& c = GetParam();
  start(loggedInScript());
  rig.settings.afterTransferAction = c.action;
  rig.powerOff.accept = c.powerAccepts;
  if (c.answer) {
    bool yes = *c.answer;
    rig.prompts.onAfter = [yes](AfterTransferDialogModel& dialog) { dialog.answer(yes); };
  }
  // Twice: the chosen action is not reset by a run.
  for (int run = 0; run < 2; ++run) EXPECT_EQ(rig.runQueue(), 1);

  EXPECT_EQ(rig.prompts.afterAsked.size(), c.action == AfterTransferAction::None ? 0u : 2u);
  EXPECT_EQ(rig.powerOff.requests, c.powerRequests);
  // Pending ui work is run first, so the events posted by the last run are recorded before they
  // are counted.
  rig.ui.drain();
  auto events = rig.host.events();
  EXPECT_EQ(std::count(events.begin(), events.end(), "disconnect"), c.disconnect ? 2 : 0);
  // The red line appears once per run only when the user confirms the shutdown and the power-off
  // fake refuses it.
  EXPECT_EQ(rig.count(u"시스템 종료를 요청할 수 없습니다.\n", LogColor::Red),
            c.failureLine ? 2 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QueueRunAfterTransfer,
    ::testing::Values(
        AfterCase{"None", AfterTransferAction::None, std::nullopt, true, 0, false, false},
        AfterCase{"DisconnectUnanswered", AfterTransferAction::Disconnect, std::nullopt, true, 0,
                  true, false},
        AfterCase{"DisconnectDeclined", AfterTransferAction::Disconnect, false, true, 0, false,
                  false},
        AfterCase{"ShutDownUnanswered", AfterTransferAction::ShutDown, std::nullopt, true, 2, false,
                  false},
        AfterCase{"ShutDownDeclined", AfterTransferAction::ShutDown, false, true, 0, false, false},
        AfterCase{"ShutDownRefusedBySystem", AfterTransferAction::ShutDown, true, false, 2, false,
                  true}),
    [](const ::testing::TestParamInfo<AfterCase>& c) { return std::string(c.param.name); });

// The split is at the last '/' when there is one, otherwise at the last backslash. A bare name
// gets the folder "/", and a root keeps its separator, as in "/" and "C:\". So "/odd\name/x"
// splits at its slash, and a backslash after the last slash stays part of the name.
TEST(QueueRunPaths, SplitAndJoin) {
  struct Split {
    std::u16string path, folder, name;
  };
  for (const Split& c :
       {Split{u"/pub/a.bin", u"/pub", u"a.bin"}, Split{u"/a.bin", u"/", u"a.bin"},
        Split{u"a.bin", u"/", u"a.bin"}, Split{u"C:\\dir\\a.bin", u"C:\\dir", u"a.bin"},
        Split{u"C:\\a.bin", u"C:\\", u"a.bin"}, Split{u"/odd\\name/x", u"/odd\\name", u"x"},
        Split{u"/pub/back\\slash.txt", u"/pub", u"back\\slash.txt"}}) {
    std::u16string folder, name;
    splitRemoteFilePath(c.path, folder, name);
    EXPECT_EQ(folder, c.folder);
    EXPECT_EQ(name, c.name);
  }
}

}  // namespace
}  // namespace velkaro::test::queuerun
