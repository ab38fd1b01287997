// A command right after a stopped transfer or listing: the server's reply to
// the stopped command (a "426", or even its "150") comes late, and must not
// be taken as the answer to the next command.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "engine/session/session_error.h"
#include "transfer_test_support.h"

namespace velkaro::test {
namespace {

constexpr const char* kGreeting = "220 Scripted FTP ready.\r\n";
constexpr const char* kPwdReply = "257 \"/home/kim\" is the current directory\r\n";

// Answers the transfer command with 150, sends a first part on the data
// connection and waits until the client closes it (the stop); the "426"
// follows a moment later, when the client's next command is under way.
CommandHandler stoppedMidTransfer(std::string first) {
  return [first](const std::string&, ScriptedConnection& c) {
    c.send("150 Opening BINARY mode data connection.\r\n");
    if (!c.acceptData()) return;
    c.sendData(first);
    c.receiveData(30000);  // returns when the client closes the data connection
    c.sleepMs(150);
    c.send("426 Connection closed; transfer aborted.\r\n");
  };
}

// The stop comes while the client still waits for the "150": both the "150"
// and the "426" arrive after it.
CommandHandler stoppedBeforePreliminary(std::shared_ptr<std::atomic<bool>> stopped) {
  return [stopped](const std::string&, ScriptedConnection& c) {
    for (int i = 0; i < 3000 && !*stopped; ++i) c.sleepMs(10);
    c.sleepMs(100);
    c.send("150 Accepted data connection\r\n");
    c.sleepMs(100);
    c.send("426 Transfer aborted.\r\n");
  };
}

TEST(StoppedTransfer, NextCommandGetsItsOwnReply) {
  const std::string first = patterned(200000);
  struct Case {
    const char* name;
    const char* command;
    bool beforePreliminary;
    std::function<int(TransferRig&, const TempDir&)> run;
  };
  const Case cases[] = {
      {"download", "RETR", false,
       [](TransferRig& r, const TempDir& d) {
         return r.transfer.download({"big.bin", widePath(d / "big.bin"), 0, 100u << 20});
       }},
      {"listing", "LIST", false,
       [](TransferRig& r, const TempDir&) { return r.transfer.listData(true); }},
      {"download stopped before its 150", "RETR", true,
       [](TransferRig& r, const TempDir& d) {
         return r.transfer.download({"big.bin", widePath(d / "big.bin"), 0, 100u << 20});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto stopped = std::make_shared<std::atomic<bool>>(false);
    ScriptedFtpServer server(Script()
                                 .greet(kGreeting)
                                 .on("PASV", DataSide::pasv())
                                 .on(c.command, c.beforePreliminary
                                                    ? stoppedBeforePreliminary(stopped)
                                                    : stoppedMidTransfer(first))
                                 .on("PWD", kPwdReply)
                                 .on("NOOP", "200 NOOP ok.\r\n"));
    TransferRig rig;
    ASSERT_TRUE(rig.connection.openControl(server.host(), server.port()));
    TempDir dir;
    std::atomic<int> rc{1};
    std::thread worker([&] { rc = c.run(rig, dir); });
    // Stop as the UI does once the transfer is under way: the first part has
    // arrived, or the command waits for its preliminary reply.
    for (int i = 0; i < 1000; ++i) {
      std::error_code ec;
      if (c.beforePreliminary ? server.received().size() >= 2  // PASV, RETR
          : c.command == std::string("LIST")
              ? rig.connection.listingBuffer().size() >= first.size()
              : std::filesystem::file_size(dir / "big.bin", ec) == first.size()) {
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    rig.connection.setAbort(true);
    rig.transfer.closeData();
    *stopped = true;
    worker.join();
    EXPECT_LT(rc.load(), 0);
    rig.connection.setAbort(false);

    // At once, as a user who clicks again would.
    EXPECT_TRUE(rig.connection.printFolder()) << rig.sink.all();
    EXPECT_EQ(rig.connection.replyCode(), 257);
    EXPECT_EQ(rig.connection.quotedReplyText(), std::optional<std::string>("/home/kim"));
    EXPECT_EQ(rig.connection.sendCommand("NOOP", "200 "), 0);
    EXPECT_TRUE(server.mismatches().empty());
  }
}

TEST(StoppedTransfer, LateReplyReadWhileIdleIsNotAwaitedAgain) {
  // The idle connection watch may read the late "426" first; the next
  // command then owes nothing and is sent at once.
  const std::string first = patterned(200000);
  ScriptedFtpServer server(Script()
                               .greet(kGreeting)
                               .on("PASV", DataSide::pasv())
                               .on("RETR", stoppedMidTransfer(first))
                               .on("PWD", kPwdReply));
  TransferRig rig;
  ASSERT_TRUE(rig.connection.openControl(server.host(), server.port()));
  TempDir dir;
  std::atomic<int> rc{1};
  std::thread worker([&] {
    rc = rig.transfer.download({"big.bin", widePath(dir / "big.bin"), 0, 100u << 20});
  });
  for (int i = 0; i < 1000; ++i) {
    std::error_code ec;
    if (std::filesystem::file_size(dir / "big.bin", ec) == first.size()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  rig.connection.setAbort(true);
  rig.transfer.closeData();
  worker.join();
  rig.connection.setAbort(false);
  EXPECT_EQ(rig.connection.owedReplies(), 1);

  ASSERT_GT(rig.connection.controlSocket().waitReadable(10, 0), 0);
  ASSERT_TRUE(rig.connection.readUnsolicited());
  EXPECT_EQ(rig.connection.replyText(), "426 Connection closed; transfer aborted.\r\n");
  EXPECT_EQ(rig.connection.owedReplies(), 0);
  EXPECT_TRUE(rig.connection.printFolder());
  EXPECT_EQ(rig.connection.replyCode(), 257);
}

}  // namespace
}  // namespace velkaro::test
