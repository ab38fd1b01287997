// Opening the data side (PASV replies, PORT, accepting), listings and
// cancelling a running download, against the scripted server.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "engine/session/session_error.h"
#include "transfer_test_support.h"

namespace velkaro::test {
namespace {

constexpr const char* kGreeting = "220 Scripted FTP ready.\r\n";

// Builds a 227 reply whose last two numbers are the port's high and low byte. For example, port
// 50000 gives 195,80, since 195*256+80 is 50000. Passing an empty tail drops the closing ").".
std::string pasvLine(const std::string& address, std::uint16_t port, const char* tail = ").") {
  return "227 Entering Passive Mode (" + address + "," + std::to_string(port >> 8) + "," +
         std::to_string(port & 0xFF) + tail + "\r\n";
}

TEST(PasvTransfer, LateCompletionLineBeforeTheReplyIsSkipped) {
  // The previous transfer's 226 arrives together with the PASV reply.
  DataSide data;
  const std::string body = patterned(4096);
  ScriptedFtpServer server(Script()
                               .greet(kGreeting)
                               .on("PASV",
                                   [](const std::string&, ScriptedConnection& c) {
                                     std::string reply = c.openPassive();
                                     // Both lines go out in one send, so the client reads them
                                     // from the same buffer. It must skip the stray 226 to find
                                     // the 227 it asked for.
                                     c.send("226 Transfer complete.\r\n" + reply);
                                   })
                               .on("RETR", data.sendBody(body)));
  TransferRig rig;
  ASSERT_TRUE(rig.connection.openControl(server.host(), server.port()));
  TempDir dir;
  EXPECT_EQ(rig.transfer.download({"f", widePath(dir / "f"), 0, body.size()}), 0);
  EXPECT_EQ(readFileBytes(dir / "f"), body);
}

// Each case gives a 227 that the client cannot use. kErrBadReply is expected both as the return
// value and as the connection's error code.
TEST(PasvTransfer, UnusableAddressFailsWith102AndConnectsNowhere) {
  struct Case {
    const char* what;
    std::function<std::string(std::uint16_t)> reply;
  } cases[] = {
      {"no closing parenthesis or period",
       [](std::uint16_t p) { return pasvLine("127,0,0,1", p, ""); }},
      {"number above 255", [](std::uint16_t p) { return pasvLine("127,0,0,256", p); }},
      {"five numbers",
       [](std::uint16_t p) {
         return "227 Entering Passive Mode (127,0,1," + std::to_string(p >> 8) + "," +
                std::to_string(p & 0xFF) + ").\r\n";
       }},
      {"address not the fourth word",
       [](std::uint16_t p) {
         return "227 Passive (127,0,0,1," + std::to_string(p >> 8) + "," +
                std::to_string(p & 0xFF) + ").\r\n";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts at -1 so that a handler that never ran differs from one whose 500 ms accept found no
    // connection. It is shared because the handler runs on the server's thread.
    auto connected = std::make_shared<std::atomic<int>>(-1);
    // Copied so that the handler owns its reply builder instead of referring to the loop variable.
    auto reply = c.reply;
    ScriptedFtpServer server(Script().greet(kGreeting).on(
        "PASV", [connected, reply](const std::string&, ScriptedConnection& conn) {
          conn.openPassive();  // a real listener, so that a connection would show
          conn.send(reply(conn.passivePort()));
          *connected = conn.acceptData(500) ? 1 : 0;
        }));
    TransferRig rig;
    ASSERT_TRUE(rig.connection.openControl(server.host(), server.port()));
    TempDir dir;
    EXPECT_EQ(rig.transfer.download({"f", widePath(dir / "f"), 0, 10}), kErrBadReply);
    EXPECT_EQ(rig.connection.errorCode(), kErrBadReply);
    // The handler's accept ends on the server's thread, so the test waits for the server's steps
    // before reading *connected.
    ASSERT_TRUE(server.waitForSteps(2));
    EXPECT_EQ(*connected, 0);
    EXPECT_FALSE(rig.connection.dataSocket().isOpen());
    // No local file is created when the data side cannot be opened.
    EXPECT_FALSE(std::filesystem::exists(dir / "f"));
    EXPECT_EQ(server.received().size(), 1u);  // PASV only
  }
}

TEST(PasvTransfer, AddressOtherThanTheServersIsReplacedByThePeer) {
  // A server must not be able to point the client at another machine.
  DataSide data;
  const std::string body = patterned(1000);
  ScriptedFtpServer server(Script()
                               .greet(kGreeting)
                               .on("PASV",
                                   [](const std::string&, ScriptedConnection& c) {
                                     c.openPassive();
                                     c.send(pasvLine("10,255,0,1", c.passivePort()));
                                   })
                               .on("RETR", data.sendBody(body)));
  TransferRig rig;
  ASSERT_TRUE(rig.connection.openControl(server.host(), server.port()));
  TempDir dir;
  EXPECT_EQ(rig.transfer.download({"f", widePath(dir / "f"), 0, body.size()}), 0);
  EXPECT_EQ(readFileBytes(dir / "f"), body);
  // The substitution must be logged in blue, naming both the announced address and the address
  // actually used.
  bool logged = false;
  for (const std::string& line : rig.sink.linesIn(LogColor::Blue)) {
    if (line.find("10.255.0.1") != std::string::npos &&
        line.find("127.0.0.1") != std::string::npos) {
      logged = true;
    }
  }
  EXPECT_TRUE(logged) << rig.sink.all();
}

// Two separate failures: a PASV refused by the server, and a PASV naming a port where nothing
// accepts. Each keeps its own error code.
TEST(PasvTransfer, RefusedPasvAndDeadPortKeepTheirCodes) {
  {
    ScriptedFtpServer server(Script().greet(kGreeting).on("PASV", "500 PASV not understood.\r\n"));
    TransferRig rig;
    ASSERT_TRUE(rig.connection.openControl(server.host(), server.port()));
    // A negative PASV reply is reported as kErrBadReply before any data connection is tried.
    EXPECT_EQ(rig.transfer.listData(true), kErrBadReply);
  }
  {
    // A port that is bound but not listening: the connect is refused.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Binding loopback to port 0 lets the system pick a free port, which getsockname then reads
    // back. Without listen(), connects to that port are refused.
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof sa;
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &length), 0);
    const std::uint16_t dead = ntohs(sa.sin_port);
    ScriptedFtpServer server(Script().greet(kGreeting).on("PASV", pasvLine("127,0,0,1", dead)));
    TransferRig rig;
    ASSERT_TRUE(rig.connection.openControl(server.host(), server.port()));
    // The refused data connect yields kErrConnect rather than kErrBadReply.
    EXPECT_EQ(rig.transfer.listData(true), kErrConnect);
    EXPECT_EQ(rig.connection.errorCode(), kErrConnect);
    EXPECT_FALSE(rig.connection.dataSocket().isOpen());
    EXPECT_EQ(server.received().size(), 1u);  // no LIST after the failure
    ::close(fd);
  }
}

// In active mode the client listens and sends PORT. data.port() records that line so that its
// address part can be checked.
TEST(ActiveTransfer, PortCarriesTheControlAddressAndListeningPort) {
  DataSide data;
  ScriptedFtpServer server(Script()
                               .greet(kGreeting)
                               .on("PORT", data.port())
                               .on("LIST", data.sendBody("-rw-r--r-- 1 a b 5 Jan 1 2020 x\r\n")));
  TransferRig rig;
  rig.connection.setPassive(false);
  ASSERT_TRUE(rig.connection.openControl(server.host(), server.port()));
  EXPECT_EQ(rig.transfer.listData(true), 0);
  EXPECT_EQ(rig.connection.listingBuffer(), "-rw-r--r-- 1 a b 5 Jan 1 2020 x\r\n");
  const std::string port = *data.portLine;
  // rfind at position 0 tests for a prefix. The first four numbers must be the control
  // connection's local address, 127.0.0.1.
  ASSERT_EQ(port.rfind("PORT 127,0,0,1,", 0), 0u) << port;
  // The listening socket and the accepted data socket are both closed once the listing is done.
  EXPECT_FALSE(rig.connection.listeningSocket().isOpen());
  EXPECT_FALSE(rig.connection.dataSocket().isOpen());
}

TEST(ActiveTransfer, RefusedPortClosesTheListeningSocket) {
  ScriptedFtpServer server(Script().greet(kGreeting).on("PORT", "500 Illegal PORT command.\r\n"));
  TransferRig rig;
  rig.connection.setPassive(false);
  ASSERT_TRUE(rig.connection.openControl(server.host(), server.port()));
  // A refused PORT ends the listing with kErrBadReply and closes the listener opened for it. No
  // LIST is sent.
  EXPECT_EQ(rig.transfer.listData(false), kErrBadReply);
  EXPECT_FALSE(rig.connection.listeningSocket().isOpen());
  EXPECT_EQ(server.received().size(), 1u);
}

TEST(ActiveTransfer, ServerThatNeverConnectsTimesOutWith12) {
  DataSide data;
  ScriptedFtpServer server(Script()
                               .greet(kGreeting)
                               .on("PORT", data.port())
                               .on("RETR", "150 Opening BINARY mode data connection.\r\n"));
  TransferRig rig;
  rig.connection.setPassive(false);
  ASSERT_TRUE(rig.connection.openControl(server.host(), server.port()));
  // A one-second time-out bounds the wait for the server's data connection, which never comes
  // after its 150 reply. The download then fails with kErrTimeout and leaves both sockets closed.
  rig.connection.setTimeout(1);
  TempDir dir;
  EXPECT_EQ(rig.transfer.download({"f", widePath(dir / "f"), 0, 10}), kErrTimeout);
  EXPECT_EQ(rig.connection.errorCode(), kErrTimeout);
  EXPECT_FALSE(rig.connection.listeningSocket().isOpen());
  EXPECT_FALSE(rig.connection.dataSocket().isOpen());
}

TEST(Listing, LongAndNameListingsFillTheListingBuffer) {
  struct Case {
    bool longList;
    std::optional<std::string_view> argument;
    const char* command;
  } cases[] = {
      {true, std::nullopt, "LIST"}, {false, std::nullopt, "NLST"},
      {true, "-a", "LIST -a"},      {false, "/pub", "NLST /pub"},
      {true, "", "LIST"},
  };
  const std::string output = patterned(200000);  // more than one receive
  // Each case gets a fresh server and rig. An empty argument is sent as the bare command, the same
  // as no argument.
  for (const Case& c : cases) {
    DataSide data;
    ScriptedFtpServer server(Script()
                                 .greet(kGreeting)
                                 .on("PASV", DataSide::pasv())
                                 .on(c.command, data.sendBody(output)));
    TransferRig rig;
    ASSERT_TRUE(rig.connection.openControl(server.host(), server.port()));
    // A stale value shows that the listing replaces the buffer rather than appending to it.
    rig.connection.listingBuffer() = "stale";
    EXPECT_EQ(rig.transfer.listData(c.longList, c.argument), 0) << c.command;
    EXPECT_EQ(rig.connection.listingBuffer(), output) << c.command;
    // The last command the server received is the exact LIST or NLST line, argument included.
    EXPECT_EQ(server.received().back(), c.command);
  }
}

TEST(Listing, RefusedListingLeavesAnEmptyBuffer) {
  ScriptedFtpServer server(Script()
                               .greet(kGreeting)
                               .on("PASV", DataSide::pasv())
                               .on("LIST", "550 No such directory.\r\n"));
  TransferRig rig;
  ASSERT_TRUE(rig.connection.openControl(server.host(), server.port()));
  rig.connection.listingBuffer() = "old listing";
  // A 550 reply to LIST yields kErrBadReply and empties the buffer, so the old listing is not
  // kept.
  EXPECT_EQ(rig.transfer.listData(true, "nowhere"), kErrBadReply);
  EXPECT_TRUE(rig.connection.listingBuffer().empty());
  EXPECT_FALSE(rig.connection.dataSocket().isOpen());
}

TEST(Cancel, ClosingTheDataSocketFromAnotherThreadEndsADownload) {
  // The server sends a first part and then holds the data connection open;
  // only the cancel can end the transfer.
  auto line = std::make_shared<std::string>();
  const std::string first = patterned(300000);
  ScriptedFtpServer server(Script()
                               .greet(kGreeting)
                               .on("PASV", DataSide::pasv())
                               .on("RETR", [first](const std::string&, ScriptedConnection& c) {
                                 c.send("150 Opening BINARY mode data connection.\r\n");
                                 if (!c.acceptData()) return;
                                 c.sendData(first);
                                 c.readLine(-1);  // until the client goes or the server stops
                               }));
  TransferRig rig;
  ASSERT_TRUE(rig.connection.openControl(server.host(), server.port()));
  TempDir dir;
  const auto local = dir / "big.bin";
  std::atomic<int> rc{1};
  std::thread worker([&] {
    // The expected size of 100<<20 = 104857600 bytes is far above what the server sends, so the
    // download cannot end by reaching its size.
    rc = rig.transfer.download({"big.bin", widePath(local), 0, 100u << 20});
  });
  // Wait until the first part is on the disk, then cancel as the UI does.
  for (int i = 0; i < 1000; ++i) {
    // Polls every 10 ms for up to 1000 rounds, about 10 seconds in all. The error_code overload
    // keeps file_size from throwing while the file does not exist yet.
    std::error_code ec;
    if (std::filesystem::file_size(local, ec) == first.size()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The abort flag is set before the data socket is closed. Either kErrAborted or kErrReceive is
  // accepted as the result below.
  rig.connection.setAbort(true);
  rig.transfer.closeData();
  worker.join();
  EXPECT_TRUE(rc == kErrAborted || rc == kErrReceive) << rc;
  EXPECT_EQ(readFileBytes(local), first);  // what arrived is kept
  EXPECT_FALSE(rig.connection.dataSocket().isOpen());
}

}  // namespace
}  // namespace velkaro::test
