// The scripted server's data side, as transfer tests will use it: a PASV
// listener the client connects to and a PORT connect-back.
#include "fixtures/scripted_ftp_server.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <mutex>
#include <string>

#include "engine/connection/blocking_socket.h"
#include "engine/connection/ftp_connection.h"
#include "engine/ftp_test_support.h"

namespace velkaro {
namespace {

using test::Action;
using test::Script;
using test::ScriptedConnection;
using test::ScriptedFtpServer;

// The PASV reply carries the data port as two numbers, p1 and p2. The client connects to p1*256+p2
// before sending LIST, so the handler's acceptData finds a connection waiting.
TEST(ScriptedFtpServerTest, PassiveListingReachesTheClient) {
  Script script;
  script.greet("220 Ready\r\n")
      .on("PASV", [](const std::string&, ScriptedConnection& c) { c.send(c.openPassive()); })
      .on("LIST", [](const std::string&, ScriptedConnection& c) {
        c.send("150 Here it comes\r\n");
        ASSERT_TRUE(c.acceptData());
        c.sendData("-rw-r--r-- 1 u g 5 Jan 1 2024 a.txt\r\n");
        c.closeData();
        c.send("226 Done\r\n");
      });
  ScriptedFtpServer server(std::move(script));
  test::ConnectionRig rig;
  FtpConnection& conn = rig.connection;
  ASSERT_TRUE(conn.openControl(server.host(), server.port()));
  ASSERT_EQ(conn.sendCommand("PASV", "227 "), 0);
  unsigned h[4], p[2];
  // sscanf returns 6 only if every address and port field was read.
  ASSERT_EQ(std::sscanf(conn.replyText().c_str(), "227 Entering Passive Mode (%u,%u,%u,%u,%u,%u)",
                        &h[0], &h[1], &h[2], &h[3], &p[0], &p[1]),
            6);
  BlockingSocket data;
  ASSERT_TRUE(data.create());
  // For example, a reply ending ",195,80)" gives the port 195*256+80 = 50000. The last argument of
  // 5 is the time limit for connecting.
  ASSERT_TRUE(data.connectTo("127.0.0.1", p[0] * 256 + p[1], 5));
  ASSERT_EQ(conn.sendCommand("LIST", "150 "), 0);
  std::string listing;
  char buffer[256];
  long n;
  while ((n = data.receiveSome(buffer, sizeof buffer)) > 0) listing.append(buffer, n);
  EXPECT_EQ(listing, "-rw-r--r-- 1 u g 5 Jan 1 2024 a.txt\r\n");
  EXPECT_TRUE(conn.readReply("226 "));
  EXPECT_TRUE(server.mismatches().empty());
}

TEST(ScriptedFtpServerTest, ActiveUploadIsReceivedOverTheConnectBack) {
  // The STOR handler writes stored on the server's thread and the test reads it afterwards, so
  // both sides take the mutex.
  std::mutex mutex;
  std::string stored;
  Script script;
  script.greet("220 Ready\r\n")
      .on("PORT",
          [](const std::string& line, ScriptedConnection& c) {
            // connectActive reads the address from the PORT line and connects back. The reply
            // depends on whether that connection worked.
            c.send(c.connectActive(line) ? "200 PORT ok\r\n" : "425 Cannot connect\r\n");
          })
      .on("STOR", [&](const std::string&, ScriptedConnection& c) {
        c.send("150 Send it\r\n");
        std::string data = c.receiveData();
        {
          std::lock_guard lock(mutex);
          stored = data;
        }
        c.send("226 Stored\r\n");
      });
  ScriptedFtpServer server(std::move(script));
  test::ConnectionRig rig;
  FtpConnection& conn = rig.connection;
  ASSERT_TRUE(conn.openControl(server.host(), server.port()));

  BlockingSocket listener;
  ASSERT_TRUE(listener.create());
  ASSERT_TRUE(listener.bindAny());
  ASSERT_TRUE(listener.listen(1));
  unsigned port = listener.localPort();
  // The port is split into its high and low bytes, so 50000 is sent as 195,80.
  std::string argument =
      "127,0,0,1," + std::to_string(port >> 8) + "," + std::to_string(port & 0xFF);
  ASSERT_EQ(conn.sendCommand("PORT", "200 ", argument), 0);
  BlockingSocket data;
  // The server connects back while it handles PORT, so the connection is accepted only after the
  // 200 reply.
  ASSERT_TRUE(listener.acceptInto(data, 5));
  ASSERT_EQ(conn.sendCommand("STOR", "150 ", "up.bin"), 0);
  // 100000 bytes is far more than one send or receive call, so the transfer must survive several
  // chunks.
  const std::string payload(100000, 'z');
  ASSERT_EQ(data.sendAll(payload.data(), payload.size()), static_cast<long>(payload.size()));
  // Closing the data connection marks the end of the upload. receiveData returns only then, and
  // 226 follows.
  data.shutdownClose();
  EXPECT_TRUE(conn.readReply("226 "));
  // 226 is sent only after stored is set, so stored holds the payload by the time the reply has
  // been read.
  std::lock_guard lock(mutex);
  EXPECT_EQ(stored, payload);
}

}  // namespace
}  // namespace velkaro
