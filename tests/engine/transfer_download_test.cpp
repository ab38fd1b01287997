// Downloads against the scripted server: resume with REST, refusals, local
// file failures and broken data connections.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include "engine/session/session_error.h"
#include "engine/transfer/file64.h"
#include "res/strings_engine.h"
#include "transfer_test_support.h"

namespace velkaro::test {
namespace {

std::string greeting() {
  return "220 Scripted FTP ready.\r\n";
}

using DownloadTest = BothModesTransferTest;

TEST_P(DownloadTest, WholeFileArrivesIntact) {
  const std::string body = patterned(300000);
  ScriptedFtpServer server(script().on("RETR", data.sendBody(body)));
  connect(server);
  const auto local = dir / "file.bin";
  // The old copy is longer than the download. Equality below therefore also shows that the file
  // was truncated, not just overwritten at the start.
  writeFileBytes(local, patterned(400000, 5));  // an older, longer copy is replaced
  int rc = rig.transfer.download({"/pub/file.bin", widePath(local), 0, body.size()});
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(readFileBytes(local), body);
  EXPECT_EQ(server.received().back(), "RETR /pub/file.bin");
  EXPECT_EQ(rig.connection.errorCode(), 0);
  EXPECT_FALSE(rig.connection.dataSocket().isOpen());
  EXPECT_FALSE(rig.connection.listeningSocket().isOpen());
  // The server's 226 reply reaches the log.
  EXPECT_NE(rig.sink.all().find("226 Transfer complete."), std::string::npos);
  EXPECT_TRUE(server.mismatches().empty());
}

TEST_P(DownloadTest, ResumeSendsRestAndWritesFromTheOffset) {
  // Resume at 1000 of 5000, the rest in pieces 150 ms apart so that small-
  // transfer progress (every 100 ms) is reported along the way.
  const std::string body = patterned(5000);
  auto line = data.portLine;
  ScriptedFtpServer server(script()
                               .on("REST 1000", "350 Restart position accepted (1000).\r\n")
                               .on("RETR", [line, body](const std::string&, ScriptedConnection& c) {
                                 c.send("150 Opening BINARY mode data connection.\r\n");
                                 if (!DataSide::open(c, *line)) return;
                                 // Sends the bytes from 1000 on as four 1000-byte pieces, at
                                 // offsets 1000, 2000, 3000 and 4000, each after a 150 ms pause.
                                 for (std::size_t at = 1000; at < body.size(); at += 1000) {
                                   c.sleepMs(150);
                                   c.sendData(body.substr(at, 1000));
                                 }
                                 c.closeData();
                                 c.send("226 Transfer complete.\r\n");
                               }));
  connect(server);
  const auto local = dir / "part.bin";
  // The local file already holds the first 1000 bytes, matching the resume offset.
  writeFileBytes(local, body.substr(0, 1000));
  EXPECT_EQ(rig.transfer.download({"part.bin", widePath(local), 1000, 5000}), 0);
  EXPECT_EQ(readFileBytes(local), body);
  auto received = server.received();
  ASSERT_GE(received.size(), 3u);
  // REST 1000 must come directly before the RETR.
  EXPECT_EQ(received[received.size() - 2], "REST 1000");
  EXPECT_EQ(received.back(), "RETR part.bin");

  auto progress = rig.status.progress();
  ASSERT_FALSE(progress.empty());
  // The 1000 bytes already on disk count, so the first report is at least 1000/5000 = 20 percent.
  EXPECT_GE(progress.front().percent, 20);
  int last = 0;
  for (const auto& p : progress) {
    EXPECT_GE(p.percent, last);
    last = p.percent;
    // The count and the percentage agree: n bytes of 5000 is n/50 percent.
    const std::string count = std::to_string(p.percent / 20) + ",000";
    // Percentages here move in steps of 20, one per 1000-byte piece. For example, 60 percent gives
    // 60/20 = 3, so the byte text is "3,000 bytes" and the title is "3,000 [60%]".
    EXPECT_EQ(p.bytes, count + " bytes");
    EXPECT_EQ(p.title, count + " [" + std::to_string(p.percent) + "%]");
  }
  // Every rate line shows a rate in bps or KB/s, followed by a time below one minute.
  for (const std::string& r : rig.status.rates()) {
    EXPECT_TRUE(r.find(" bps  0:00:") != std::string::npos ||
                r.find(" KB/s  0:00:") != std::string::npos)
        << r;
  }
  EXPECT_FALSE(rig.connection.rateText().empty());
}

TEST_P(DownloadTest, RestRefusedFailsWith103AndKeepsThePartialFile) {
  ScriptedFtpServer server(script().on("REST", "502 REST not implemented.\r\n"));
  connect(server);
  const auto local = dir / "part.bin";
  writeFileBytes(local, "first part");
  // A 502 reply to REST yields kErrRestRefused before any RETR is sent, and the partial file keeps
  // its content.
  EXPECT_EQ(rig.transfer.download({"part.bin", widePath(local), 10, 100}), kErrRestRefused);
  EXPECT_EQ(rig.connection.errorCode(), kErrRestRefused);
  EXPECT_EQ(readFileBytes(local), "first part");
  // rfind at position 0 is a prefix test: no command may start with RETR.
  for (const std::string& cmd : server.received()) EXPECT_NE(cmd.rfind("RETR", 0), 0u) << cmd;
  EXPECT_FALSE(rig.connection.dataSocket().isOpen());
}

TEST_P(DownloadTest, RestUnansweredIsNotTakenForARefusal) {
  // A time-out is no proof that the server cannot resume; reporting -103
  // would make the queue run start over and truncate the partial file.
  ScriptedFtpServer server(script().on("REST", std::vector<Action>{}));
  connect(server);
  rig.connection.setTimeout(1);
  const auto local = dir / "part.bin";
  writeFileBytes(local, "first part");
  EXPECT_EQ(rig.transfer.download({"part.bin", widePath(local), 10, 100}), kErrTimeout);
  EXPECT_EQ(readFileBytes(local), "first part");
}

TEST_P(DownloadTest, Retr550FailsWith104AndRemovesOnlyAFileItCreated) {
  // An existing file is left as it was, also when it was to be overwritten.
  struct Case {
    std::uint64_t offset;
    bool existedBefore;
  } cases[] = {{0, false}, {0, true}, {4, true}};
  // Three cases: a fresh download with no local file, a fresh download over an existing file, and
  // a resume at offset 4 of an existing file.
  for (const Case& c : cases) {
    DataSide side;
    Script s;
    s.greet(greeting());
    if (passive()) {
      s.on("PASV", DataSide::pasv());
    } else {
      s.on("PORT", side.port());
    }
    // REST is scripted only for the resume case.
    if (c.offset) s.on("REST", "350 Restart position accepted.\r\n");
    s.on("RETR", "550 Failed to open file.\r\n");
    ScriptedFtpServer server(s);
    TransferRig r;
    r.connection.setPassive(passive());
    ASSERT_TRUE(r.connection.openControl(server.host(), server.port()));
    // Names differ per case, e.g. "missing4e" for offset 4 with an existing file, so no two cases
    // share a file.
    const auto local = dir / ("missing" + std::to_string(c.offset) + (c.existedBefore ? "e" : ""));
    if (c.existedBefore) writeFileBytes(local, "kept");
    EXPECT_EQ(r.transfer.download({"missing", widePath(local), c.offset, 10}), kErrRetrRefused);
    // The file exists afterwards exactly when it existed before, and in that case it still holds
    // "kept".
    EXPECT_EQ(std::filesystem::exists(local), c.existedBefore);
    if (c.existedBefore) {
      EXPECT_EQ(readFileBytes(local), "kept");
    }
    const auto red = r.sink.linesIn(LogColor::Red);
    // There must be exactly one red log line, and it must be the kRetrRefused message.
    ASSERT_EQ(red.size(), 1u);
    EXPECT_EQ(red[0], toUtf8(str::kRetrRefused));
    EXPECT_FALSE(r.connection.dataSocket().isOpen());
    EXPECT_FALSE(r.connection.listeningSocket().isOpen());
  }
}

TEST_P(DownloadTest, LocalFileProblemsFailBeforeRetr) {
  ScriptedFtpServer server(script().on("REST", "350 Restart position accepted.\r\n").otherwise(""));
  connect(server);
  // No such folder: the file cannot be created.
  EXPECT_EQ(rig.transfer.download({"x", widePath(dir / "no" / "x"), 0, 10}), kErrLocalFileCreate);
  // The same prefix test applies here: the create failure stops the download before RETR is sent.
  for (const std::string& cmd : server.received()) EXPECT_NE(cmd.rfind("RETR", 0), 0u) << cmd;
}

TEST_P(DownloadTest, ResumeNeedsTheLocalFileAtLeastAsLongAsTheOffset) {
  // Missing file, and a file shorter than the offset (positioning past its
  // end would leave a hole of zeros in the result).
  const auto shorter = dir / "short.bin";
  writeFileBytes(shorter, "12345");
  struct Case {
    std::filesystem::path file;
    std::uint64_t offset;
  } cases[] = {{dir / "absent.bin", 10}, {shorter, 6}};
  // Cases: a missing file with offset 10, and the 5-byte file with offset 6. Since 5 < 6,
  // positioning would go past the file's end.
  for (const Case& c : cases) {
    DataSide side;
    Script s;
    s.greet(greeting());
    if (passive()) {
      s.on("PASV", DataSide::pasv());
    } else {
      s.on("PORT", side.port());
    }
    s.on("REST", "350 Restart position accepted.\r\n");
    ScriptedFtpServer server(s);
    TransferRig r;
    r.connection.setPassive(passive());
    ASSERT_TRUE(r.connection.openControl(server.host(), server.port()));
    // Both cases fail with kErrLocalFileOpen and leave no data socket open.
    EXPECT_EQ(r.transfer.download({"x", widePath(c.file), c.offset, 100}), kErrLocalFileOpen);
    EXPECT_FALSE(r.connection.dataSocket().isOpen());
  }
  // Neither case changes the short file or creates the missing one.
  EXPECT_EQ(readFileBytes(shorter), "12345");
  EXPECT_FALSE(std::filesystem::exists(dir / "absent.bin"));
}

TEST_P(DownloadTest, ResetDataConnectionFailsWith11) {
  const std::string body = patterned(100000);
  auto line = data.portLine;
  // The server sends 100000 bytes and then resets the data connection. The expected size of 400000
  // bytes keeps the size check from ending the download first.
  ScriptedFtpServer server(
      script().on("RETR", [line, body](const std::string&, ScriptedConnection& c) {
        c.send("150 Opening BINARY mode data connection.\r\n");
        if (!DataSide::open(c, *line)) return;
        c.sendData(body);
        c.resetData();
        c.send("426 Connection closed; transfer aborted.\r\n");
      }));
  connect(server);
  const auto local = dir / "cut.bin";
  int rc = rig.transfer.download({"cut.bin", widePath(local), 0, 400000});
  // The reset may arrive after everything was read; then the server's 426
  // ends the transfer as a negative reply.
  EXPECT_TRUE(rc == kErrReceive || rc == kErrBadReply) << rc;
  // Whichever code the download returned is also recorded as the connection's error.
  EXPECT_EQ(rig.connection.errorCode(), rc);
  EXPECT_TRUE(std::filesystem::exists(local));  // data already received stays
}

TEST_P(DownloadTest, FinalReplyOtherThan226IsTheResult) {
  auto line = data.portLine;
  ScriptedFtpServer server(script().on("RETR", [line](const std::string&, ScriptedConnection& c) {
    c.send("150 Opening BINARY mode data connection.\r\n");
    if (!DataSide::open(c, *line)) return;
    c.sendData("abc");
    c.closeData();
    c.send("451 Local error in processing.\r\n");
  }));
  connect(server);
  const auto local = dir / "f.bin";
  // A 451 reply after all three bytes arrived makes the result kErrBadReply. The bytes stay on
  // disk and the reply reaches the log.
  EXPECT_EQ(rig.transfer.download({"f.bin", widePath(local), 0, 3}), kErrBadReply);
  EXPECT_EQ(readFileBytes(local), "abc");
  EXPECT_NE(rig.sink.all().find("451 Local error"), std::string::npos);
}

TEST_P(DownloadTest, LocalWriteFailureFailsWith53) {
  // A file size limit makes the writes fail part way, as a full disk would.
  const std::string body = patterned(600000);
  ScriptedFtpServer server(script().on("RETR", data.sendBody(body)));
  connect(server);
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // SIGXFSZ is ignored so that going past the 100000-byte limit makes the write fail instead of
  // ending the process.
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 100000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const auto local = dir / "big.bin";
  int rc = rig.transfer.download({"big.bin", widePath(local), 0, body.size()});
  // The limit and the handler are restored right after the download, before the checks run.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(rc, kErrLocalFileIo);
  EXPECT_EQ(rig.connection.errorCode(), kErrLocalFileIo);
  EXPECT_FALSE(rig.connection.dataSocket().isOpen());
  // Writing stops exactly at the limit, so the file holds the first 100000 bytes of the body.
  EXPECT_EQ(readFileBytes(local), body.substr(0, 100000));
}

TEST_P(DownloadTest, UnknownSizeStillDownloads) {
  // An expected size of 0 (size unknown) must not break the percentage.
  const std::string body = patterned(20000);
  ScriptedFtpServer server(script().on("RETR", data.sendBody(body)));
  connect(server);
  const auto local = dir / "nosize.bin";
  EXPECT_EQ(rig.transfer.download({"nosize.bin", widePath(local), 0, 0}), 0);
  EXPECT_EQ(readFileBytes(local), body);
  // No progress report may go above 100 percent.
  for (const auto& p : rig.status.progress()) EXPECT_LE(p.percent, 100);
}

// Test names end in Passive or Active, taken from the parameter.
INSTANTIATE_TEST_SUITE_P(Modes, DownloadTest, ::testing::Values(true, false),
                         [](const auto& c) { return c.param ? "Passive" : "Active"; });

}  // namespace
}  // namespace velkaro::test
