// Transfers against servers that misbehave on the data connection: one that
// stalls, one that trickles, one that confirms too late.
#include <gtest/gtest.h>

#include <future>

#include "engine/connection/blocking_socket.h"
#include "engine/session/session_error.h"
#include "fixtures/scripted_ftp_server_hostile.h"
#include "res/strings_transfer.h"
#include "transfer_test_support.h"

namespace velkaro::test {
namespace {

using HostileDataTest = BothModesTransferTest;

// Runs a transfer on a thread of its own. One still running after
// limitSeconds is stopped the way the user would stop it, and the test
// fails: the transfer has to end by itself.
int runBounded(TransferRig& rig, const std::function<int()>& transfer, int limitSeconds = 60) {
  auto result = std::async(std::launch::async, transfer);
  if (result.wait_for(std::chrono::seconds(limitSeconds)) != std::future_status::ready) {
    ADD_FAILURE() << "the transfer did not end by itself";
    rig.connection.setAbort(true);
    rig.transfer.closeData();
    const int rc = result.get();
    rig.connection.setAbort(false);
    return rc;
  }
  return result.get();
}

bool loggedInRed(const TransferRig& rig, std::u16string_view start) {
  for (const auto& [text, color] : rig.sink.lines()) {
    if (color == LogColor::Red && text.substr(0, start.size()) == start) return true;
  }
  return false;
}

// The message's text before its first "%s".
std::u16string_view lead(std::u16string_view message) {
  return message.substr(0, message.find(u"%s"));
}

TEST_P(HostileDataTest, SilentDataConnectionEndsAfterTheTimeOutAndKeepsWhatArrived) {
  const std::string first = patterned(5000);
  struct Case {
    const char* command;
    bool listing;
  };
  for (const Case& c : {Case{"RETR", false}, Case{"LIST", true}}) {
    SCOPED_TRACE(c.command);
    DataSide side;
    TransferRig r;
    Script s;
    s.greet("220 Scripted FTP ready.\r\n");
    if (passive()) {
      s.on("PASV", DataSide::pasv());
    } else {
      s.on("PORT", side.port());
    }
    s.on(c.command, hostile::stalledData(side.portLine, first)).on("NOOP", "200 NOOP ok.\r\n");
    ScriptedFtpServer server(s);
    r.connection.setPassive(passive());
    ASSERT_TRUE(r.connection.openControl(server.host(), server.port()));
    r.connection.setTimeout(1);
    const auto local = dir / "stalled.bin";
    const int rc = runBounded(r, [&] {
      return c.listing ? r.transfer.listData(true)
                       : r.transfer.download({"stalled.bin", widePath(local), 0, 100000});
    });
    EXPECT_EQ(rc, kErrTimeout);
    EXPECT_EQ(r.connection.errorCode(), kErrTimeout);
    EXPECT_TRUE(loggedInRed(r, lead(str::kDataConnectionStalled))) << r.sink.all();
    if (!c.listing) {
      EXPECT_EQ(readFileBytes(local), first) << "the part stays for a resume";
    }
    EXPECT_FALSE(r.connection.dataSocket().isOpen());
    // The server's "426" for the broken transfer does not answer the next command.
    EXPECT_EQ(r.connection.sendCommand("NOOP", "200 "), 0);
  }
}

TEST_P(HostileDataTest, SlowButLiveDataConnectionIsNotCut) {
  // A byte a second, four seconds in all: longer than the time-out, but no
  // gap is.
  ScriptedFtpServer server(
      script().on("RETR", hostile::tricklingData(data.portLine, "abcd", 1000)));
  connect(server);
  rig.connection.setTimeout(3);
  const auto local = dir / "slow.bin";
  EXPECT_EQ(runBounded(rig,
                       [&] {
                         return rig.transfer.download({"slow.bin", widePath(local), 0, 4});
                       }),
            0)
      << rig.sink.all();
  EXPECT_EQ(readFileBytes(local), "abcd");
}

TEST_P(HostileDataTest, UploadToADataConnectionNobodyReadsEnds) {
  // More than the socket buffers of both sides hold.
  const auto local = dir / "up.bin";
  writePatternedFile(local, 48u << 20);
  ScriptedFtpServer server(script().on("STOR", hostile::stalledUpload(data.portLine)));
  connect(server);
  rig.connection.setTimeout(2);
  const int rc = runBounded(rig, [&] {
    return rig.transfer.upload({"up.bin", widePath(local), 0, 48u << 20});
  });
  EXPECT_EQ(rc, kErrSendStalled);
  EXPECT_TRUE(loggedInRed(rig, lead(str::kDataConnectionStalled))) << rig.sink.all();
  EXPECT_FALSE(rig.connection.dataSocket().isOpen());
}

TEST_P(HostileDataTest, CompleteDownloadWhoseConfirmationComesTooLateIsKept) {
  // Every byte arrived and the data connection ended cleanly; only the "226"
  // is late. With the size known, the download is done; without it, it
  // cannot be told from a cut one. The file stays either way, and the log
  // says that the server did not confirm.
  const std::string body = patterned(30000);
  struct Case {
    const char* name;
    std::uint64_t expectedSize;
    int result;
  };
  for (const Case& c : {Case{"size known", body.size(), 0}, Case{"size unknown", 0, kErrTimeout}}) {
    SCOPED_TRACE(c.name);
    DataSide side;
    TransferRig r;
    Script s;
    s.greet("220 Scripted FTP ready.\r\n");
    if (passive()) {
      s.on("PASV", DataSide::pasv());
    } else {
      s.on("PORT", side.port());
    }
    s.on("RETR", hostile::lateCompletion(side.portLine, body, 1500)).on("NOOP", "200 NOOP ok.\r\n");
    ScriptedFtpServer server(s);
    r.connection.setPassive(passive());
    ASSERT_TRUE(r.connection.openControl(server.host(), server.port()));
    r.connection.setTimeout(1);
    const auto local = dir / "late.bin";
    EXPECT_EQ(r.transfer.download({"late.bin", widePath(local), 0, c.expectedSize}), c.result);
    EXPECT_EQ(readFileBytes(local), body);
    EXPECT_TRUE(loggedInRed(r, lead(str::kTransferNotConfirmed))) << r.sink.all();
    EXPECT_EQ(r.connection.sendCommand("NOOP", "200 "), 0) << "the late 226 is not its answer";
    EXPECT_EQ(r.connection.replyCode(), 200);
  }
}

TEST_P(HostileDataTest, DownloadThatDiffersFromTheAnnouncedSizeFails) {
  // The size in the 150 reply is the whole file's, or after a REST on some
  // servers what is left; the listed size tells which. ASCII transfers change
  // sizes on the way, and a reply without a size announces nothing.
  struct Case {
    const char* name;
    char type;
    std::string announced;
    std::size_t offset;    // REST sent when not 0
    std::size_t sendFrom;  // where in the file the server starts sending
    std::size_t sendSize;
    std::uint64_t listed;  // the caller's size, 0 when unknown
    bool sizeMismatch;
  };
  const Case cases[] = {
      {"larger than announced", 'I', "7", 0, 0, 10u << 20, 7, true},
      {"smaller than announced", 'I', "5000", 0, 0, 3000, 5000, true},
      {"as announced", 'I', "5000", 0, 0, 5000, 5000, false},
      {"as announced, listed otherwise", 'I', "5000", 0, 0, 5000, 4000, false},
      {"resumed, whole size announced", 'I', "5000", 1000, 1000, 4000, 5000, false},
      {"resumed, rest announced", 'I', "4000", 1000, 1000, 4000, 5000, false},
      {"resumed, rest announced, size unlisted", 'I', "4000", 1000, 1000, 4000, 0, false},
      {"resumed, REST ignored", 'I', "5000", 1000, 0, 5000, 5000, true},
      {"resumed, larger than announced", 'I', "5000", 1000, 1000, 8000, 5000, true},
      {"ASCII", 'A', "7", 0, 0, 9, 7, false},
      {"no size announced", 'I', "", 0, 0, 9, 4000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataSide side;
    TransferRig r;
    const std::string file = patterned(std::max(c.offset, c.sendFrom + c.sendSize), 3);
    const std::string sent = file.substr(c.sendFrom, c.sendSize);
    Script s;
    s.greet("220 Scripted FTP ready.\r\n").on("TYPE", "200 Type set.\r\n");
    if (passive()) {
      s.on("PASV", DataSide::pasv());
    } else {
      s.on("PORT", side.port());
    }
    if (c.offset) s.on("REST", "350 Restart position accepted.\r\n");
    s.on("RETR", hostile::sizedRetr(side.portLine, c.announced, sent))
        .on("NOOP", "200 NOOP ok.\r\n");
    ScriptedFtpServer server(s);
    r.connection.setPassive(passive());
    ASSERT_TRUE(r.connection.openControl(server.host(), server.port()));
    ASSERT_TRUE(r.connection.setType(c.type));
    const auto local = dir / "sized.bin";
    writeFileBytes(local, file.substr(0, c.offset));
    const int rc = r.transfer.download({"sized.bin", widePath(local), c.offset, c.listed});
    EXPECT_EQ(rc, c.sizeMismatch ? kErrSizeMismatch : 0) << r.sink.all();
    EXPECT_EQ(loggedInRed(r, lead(str::kSizeMismatch)), c.sizeMismatch) << r.sink.all();
    if (!c.sizeMismatch) {
      EXPECT_TRUE(readFileBytes(local) == file.substr(0, c.offset) + sent);
    }
    if (c.sendSize > (1u << 20)) {
      EXPECT_LT(std::filesystem::file_size(local), c.sendSize) << "reading stops at the excess";
    }
    EXPECT_EQ(r.connection.sendCommand("NOOP", "200 "), 0);
  }
}

// --- Active mode: the data port belongs to the server -----------------------

TEST(ActiveDataPort, ListensOnTheControlConnectionsAddressOnly) {
  DataSide data;
  ScriptedFtpServer server(Script().greet("220 Scripted FTP ready.\r\n").on("PORT", data.port()));
  TransferRig rig;
  rig.connection.setPassive(false);
  ASSERT_TRUE(rig.connection.openControl(server.host(), server.port()));
  ASSERT_EQ(rig.transfer.prepareData(), 0);
  Ipv4Address listening, control;
  ASSERT_EQ(rig.connection.listeningSocket().localAddress(listening), 0);
  ASSERT_EQ(rig.connection.controlSocket().localAddress(control), 0);
  EXPECT_EQ(std::vector<int>(listening.bytes, listening.bytes + 4),
            std::vector<int>(control.bytes, control.bytes + 4))
      << "not every interface";
  rig.transfer.closeListeningAndData();
}

TEST(ActiveDataPort, ThirdPartyRacingTheServerForTheDataPortIsRefused) {
  // The third party (127.0.0.2) connects before the server (127.0.0.1): it
  // must neither inject a download's content nor receive an upload's bytes.
  const std::string body = patterned(100000);
  for (bool upload : {false, true}) {
    SCOPED_TRACE(upload ? "upload" : "download");
    DataSide data;
    auto received = std::make_shared<std::string>();
    auto stolen = std::make_shared<std::string>();
    ScriptedFtpServer server(
        Script()
            .greet("220 Scripted FTP ready.\r\n")
            .on("PORT", data.port())
            .on(upload ? "STOR" : "RETR",
                upload ? hostile::racedUpload(data.portLine, received, stolen)
                       : hostile::racedDownload(data.portLine, "INJECTED BY A THIRD PARTY", body)));
    TransferRig rig;
    rig.connection.setPassive(false);
    ASSERT_TRUE(rig.connection.openControl(server.host(), server.port()));
    TempDir dir;
    const auto local = dir / "file.bin";
    if (upload) {
      writeFileBytes(local, body);
      EXPECT_EQ(rig.transfer.upload({"file.bin", widePath(local), 0, body.size()}), 0);
      ASSERT_TRUE(server.waitForSteps(3));
      EXPECT_TRUE(received->size() == body.size() && *received == body);
      EXPECT_TRUE(stolen->empty()) << stolen->size() << " bytes went to the third party";
    } else {
      EXPECT_EQ(rig.transfer.download({"file.bin", widePath(local), 0, body.size()}), 0);
      const std::string got = readFileBytes(local);
      EXPECT_TRUE(got == body) << got.substr(0, 40);
    }
    bool logged = false;
    for (const std::string& line : rig.sink.linesIn(LogColor::Red)) {
      logged = logged || line.find("127.0.0.2") != std::string::npos;
    }
    EXPECT_TRUE(logged) << rig.sink.all();
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, HostileDataTest, ::testing::Values(true, false),
                         [](const auto& c) { return c.param ? "Passive" : "Active"; });

}  // namespace
}  // namespace velkaro::test
