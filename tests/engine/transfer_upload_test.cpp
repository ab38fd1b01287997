// Uploads against the scripted server: whole files, APPE resume, files that
// changed since they were queued, empty files and broken connections.
#include <gtest/gtest.h>

#include "engine/session/session_error.h"
#include "res/strings_engine.h"
#include "transfer_test_support.h"

namespace velkaro::test {
namespace {

// Each upload test runs twice, once with passive and once with active data connections.
class UploadTest : public BothModesTransferTest {
 protected:
  // Shared with the server's handler through receiveBody, which overwrites it with every byte that
  // arrived on the data connection.
  std::shared_ptr<std::string> stored = std::make_shared<std::string>();
};

TEST_P(UploadTest, WholeFileIsStored) {
  const std::string body = patterned(250000);
  writeFileBytes(dir / "up.bin", body);
  ScriptedFtpServer server(script().on("STOR", data.receiveBody(stored)));
  connect(server);
  // The request holds the remote name, the local path, the resume offset and the expected size; 0
  // means success.
  EXPECT_EQ(rig.transfer.upload({"up.bin", widePath(dir / "up.bin"), 0, body.size()}), 0);
  EXPECT_EQ(*stored, body);
  EXPECT_EQ(server.received().back(), "STOR up.bin");
  // Both sockets must be closed after a success; the listening one matters in active mode.
  EXPECT_FALSE(rig.connection.dataSocket().isOpen());
  EXPECT_FALSE(rig.connection.listeningSocket().isOpen());
}

// With offset 30000 of 80000, only the last 50000 bytes go out, through APPE; no REST and no STOR
// are sent.
TEST_P(UploadTest, ResumeAppendsTheRestWithoutRest) {
  const std::string body = patterned(80000);
  writeFileBytes(dir / "up.bin", body);
  ScriptedFtpServer server(script().on("APPE", data.receiveBody(stored)));
  connect(server);
  EXPECT_EQ(rig.transfer.upload({"up.bin", widePath(dir / "up.bin"), 30000, body.size()}), 0);
  EXPECT_EQ(*stored, body.substr(30000));
  for (const std::string& cmd : server.received()) {
    EXPECT_NE(cmd.rfind("REST", 0), 0u) << cmd;
    EXPECT_NE(cmd.rfind("STOR", 0), 0u) << cmd;
  }
  EXPECT_EQ(server.received().back(), "APPE up.bin");
}

TEST_P(UploadTest, RefusedAppendFailsWith105AndSaysSo) {
  writeFileBytes(dir / "up.bin", "0123456789");
  ScriptedFtpServer server(script().on("APPE", "550 Permission denied.\r\n"));
  connect(server);
  // Offset 5 of 10 makes the client use APPE; a 550 to it gives kErrAppendRefused.
  EXPECT_EQ(rig.transfer.upload({"up.bin", widePath(dir / "up.bin"), 5, 10}), kErrAppendRefused);
  // Exactly one red log line is expected, the no-resume message.
  EXPECT_EQ(rig.sink.linesIn(LogColor::Red),
            std::vector<std::string>{toUtf8(str::kNoResumeUpload)});
  EXPECT_FALSE(rig.connection.dataSocket().isOpen());
}

TEST_P(UploadTest, FileThatShrankFailsWith16AfterTheServersReply) {
  // Queued at 10 000 bytes, only 6 000 left now.
  const std::string body = patterned(6000);
  writeFileBytes(dir / "up.bin", body);
  ScriptedFtpServer server(script().on("STOR", data.receiveBody(stored)));
  connect(server);
  // All 6000 bytes are sent and the server's 226 is logged, yet the size mismatch still fails the
  // upload, both in its result and in errorCode.
  EXPECT_EQ(rig.transfer.upload({"up.bin", widePath(dir / "up.bin"), 0, 10000}), kErrSend);
  EXPECT_EQ(rig.connection.errorCode(), kErrSend);
  EXPECT_EQ(*stored, body);
  EXPECT_NE(rig.sink.all().find("226 Transfer complete."), std::string::npos);
}

TEST_P(UploadTest, FileThatGrewFailsWith16) {
  const std::string body = patterned(200000);
  writeFileBytes(dir / "up.bin", body);
  ScriptedFtpServer server(script().on("STOR", data.receiveBody(stored)));
  connect(server);
  EXPECT_EQ(rig.transfer.upload({"up.bin", widePath(dir / "up.bin"), 0, 100000}), kErrSend);
  // Whole buffers are sent, so the server got the expected size rounded up.
  EXPECT_EQ(*stored, body.substr(0, 131072));
}

TEST_P(UploadTest, EmptyFileUploadsSuccessfully) {
  writeFileBytes(dir / "empty.txt", "");
  ScriptedFtpServer server(script().on("STOR", data.receiveBody(stored)));
  connect(server);
  *stored = "not called";
  EXPECT_EQ(rig.transfer.upload({"empty.txt", widePath(dir / "empty.txt"), 0, 0}), 0);
  EXPECT_EQ(*stored, "");
  EXPECT_EQ(rig.connection.errorCode(), 0);
}

TEST_P(UploadTest, MissingLocalFileFailsWith54BeforeAnythingIsSent) {
  ScriptedFtpServer server(script());
  connect(server);
  EXPECT_EQ(rig.transfer.upload({"x", widePath(dir / "absent"), 0, 10}), kErrLocalFileOpen);
  // The missing file is found before even PASV or PORT is sent.
  EXPECT_TRUE(server.received().empty());
}

TEST_P(UploadTest, ServerDroppingTheDataConnectionFailsWith16) {
  writePatternedFile(dir / "big.bin", 8u << 20);
  // The handler holds the shared pointer, so it sees the PORT line recorded later in active mode;
  // in passive mode it stays empty and open accepts instead.
  auto line = data.portLine;
  ScriptedFtpServer server(script().on("STOR", [line](const std::string&, ScriptedConnection& c) {
    c.send("150 Ok to send data.\r\n");
    if (!DataSide::open(c, *line)) return;
    // The data connection is reset right after it opens, so sending the 8 MiB file fails partway.
    c.resetData();
    c.send("426 Failure reading network stream.\r\n");
  }));
  connect(server);
  EXPECT_EQ(rig.transfer.upload({"big.bin", widePath(dir / "big.bin"), 0, 8u << 20}), kErrSend);
  EXPECT_FALSE(rig.connection.dataSocket().isOpen());
}

TEST_P(UploadTest, RefusedStorKeepsTheReplyCode) {
  writeFileBytes(dir / "up.bin", "abc");
  ScriptedFtpServer server(script().on("STOR", "553 Could not create file.\r\n"));
  connect(server);
  // A 553 to STOR gives kErrBadReply, and replyCode keeps the server's code.
  EXPECT_EQ(rig.transfer.upload({"up.bin", widePath(dir / "up.bin"), 0, 3}), kErrBadReply);
  EXPECT_EQ(rig.connection.replyCode(), 553);
  EXPECT_FALSE(rig.connection.dataSocket().isOpen());
  EXPECT_FALSE(rig.connection.listeningSocket().isOpen());
}

// The parameter names the runs: true is Passive, false is Active.
INSTANTIATE_TEST_SUITE_P(Modes, UploadTest, ::testing::Values(true, false),
                         [](const auto& c) { return c.param ? "Passive" : "Active"; });

}  // namespace
}  // namespace velkaro::test
