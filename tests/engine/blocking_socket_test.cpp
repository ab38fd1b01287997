/*
 * Exercises BlockingSocket over loopback: setting up listener, client and server, addresses, name
 * lookups, and the error code and open state each failure leaves behind. Most failures during
 * connect, receive or send close the socket, while a host not found, an accept time-out or a
 * rejected option leave it open. Slow or hanging calls run on std::async threads so each test can
 * bound its wait, and the last tests show that closing a socket from another thread brings a
 * blocked receive, send, accept or connect back with its error.
 */
#include "engine/connection/blocking_socket.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "engine/session/session_error.h"

namespace velkaro {
namespace {

using namespace std::chrono_literals;

// A listening socket and a connected client/server pair on loopback.
struct SocketPair {
  // Bound to a port chosen by bindAny; stays open after the accept.
  BlockingSocket listener;
  BlockingSocket client;
  // Filled in by the listener's acceptInto.
  BlockingSocket server;

  // connectTo and acceptInto take a time-out in seconds, here 5. An ASSERT in this helper only
  // returns from the helper, so the calling test goes on after a failure here.
  void open() {
    ASSERT_TRUE(listener.create());
    ASSERT_TRUE(listener.bindAny());
    ASSERT_TRUE(listener.listen(4));
    ASSERT_TRUE(client.create());
    ASSERT_TRUE(client.connectTo("127.0.0.1", listener.localPort(), 5));
    ASSERT_TRUE(listener.acceptInto(server, 5));
  }
};

void sendText(BlockingSocket& socket, const std::string& text) {
  ASSERT_EQ(socket.sendAll(text.data(), text.size()), static_cast<long>(text.size()));
}

// SO_LINGER on with a zero time makes close reset the connection instead of ending it in order, so
// the peer sees a reset rather than a clean end.
void abortiveClose(BlockingSocket& socket) {
  linger value{1, 0};
  ASSERT_EQ(socket.setOption(SOL_SOCKET, SO_LINGER, &value, sizeof value), 0);
  socket.close();
}

// Closing or shutting down without a socket returns -1 and records no error code; a second close
// after a successful one also returns -1.
TEST(BlockingSocketTest, ClosingWithoutASocketReturnsMinusOneAndIsIdempotent) {
  BlockingSocket never;
  EXPECT_EQ(never.shutdownClose(), -1);
  EXPECT_EQ(never.close(), -1);

  BlockingSocket socket;
  ASSERT_TRUE(socket.create());
  EXPECT_TRUE(socket.isOpen());
  EXPECT_EQ(socket.close(), 0);
  EXPECT_FALSE(socket.isOpen());
  EXPECT_EQ(socket.close(), -1);
  EXPECT_EQ(socket.shutdownClose(), -1);
  EXPECT_EQ(socket.errorCode(), 0);
}

TEST(BlockingSocketTest, ConnectAcceptAndAddresses) {
  SocketPair pair;
  pair.open();
  EXPECT_TRUE(pair.client.connected());
  EXPECT_TRUE(pair.server.connected());
  EXPECT_TRUE(pair.listener.isOpen()) << "the listening socket stays open after an accept";
  EXPECT_NE(pair.listener.localPort(), 0u);

  Ipv4Address local;
  ASSERT_EQ(pair.client.localAddress(local), 0);
  EXPECT_EQ(local.bytes[0], 127);
  EXPECT_EQ(local.bytes[3], 1);
  // The client's local port was picked by the system at connect, so only its being nonzero is
  // checked.
  EXPECT_NE(local.port, 0);
  std::string peer;
  EXPECT_TRUE(pair.server.peerAddressText(peer));
  EXPECT_EQ(peer, "127.0.0.1");

  sendText(pair.client, "hello");
  char buffer[8] = {};
  // receiveExact returns the count received: here all 5 bytes within the 5-second time-out.
  EXPECT_EQ(pair.server.receiveExact(buffer, 5, 5, true), 5);
  EXPECT_EQ(std::string(buffer, 5), "hello");

  pair.client.close();
  EXPECT_FALSE(pair.client.connected());
}

TEST(BlockingSocketTest, DottedHostIsNeverLookedUpButNamesAre) {
  BlockingSocket listener;
  ASSERT_TRUE(listener.create());
  ASSERT_TRUE(listener.bindAny());
  ASSERT_TRUE(listener.listen(4));

  // nameLookupCount counts resolutions: a dotted address adds none, localhost adds exactly one.
  int before = nameLookupCount();
  BlockingSocket dotted;
  ASSERT_TRUE(dotted.create());
  EXPECT_TRUE(dotted.connectTo("127.0.0.1", listener.localPort(), 5));
  EXPECT_EQ(nameLookupCount(), before);

  BlockingSocket named;
  ASSERT_TRUE(named.create());
  EXPECT_TRUE(named.connectTo("localhost", listener.localPort(), 5));
  EXPECT_EQ(nameLookupCount(), before + 1);
}

TEST(BlockingSocketTest, UnknownHostFailsWithMinusSevenAndKeepsTheSocket) {
  BlockingSocket socket;
  ASSERT_TRUE(socket.create());
  // .invalid names never resolve.
  EXPECT_FALSE(socket.connectTo("no-such-host.invalid", 21, 20));
  // An unresolved name sets kErrHostNotFound but leaves the socket open, unlike a refused or
  // unanswered connect, which close it.
  EXPECT_EQ(socket.errorCode(), kErrHostNotFound);
  EXPECT_TRUE(socket.isOpen());
  EXPECT_FALSE(socket.connected());
}

TEST(BlockingSocketTest, RefusedConnectFailsAtOnceWithMinusFour) {
  // A bound port that does not listen refuses connections.
  BlockingSocket bound;
  ASSERT_TRUE(bound.create());
  ASSERT_TRUE(bound.bindAny());
  unsigned port = bound.localPort();

  BlockingSocket socket;
  ASSERT_TRUE(socket.create());
  // Run on its own thread so the 10-second wait below bounds the test even if the refusal went
  // unnoticed.
  auto result =
      std::async(std::launch::async, [&] { return socket.connectTo("127.0.0.1", port, 60); });
  // Well before the 60-second time-out: the refusal ends the wait.
  ASSERT_EQ(result.wait_for(10s), std::future_status::ready);
  EXPECT_FALSE(result.get());
  // A refusal and a connect time-out both give kErrConnect and close the socket.
  EXPECT_EQ(socket.errorCode(), kErrConnect);
  EXPECT_FALSE(socket.isOpen());
}

// A listener whose accept queue is full drops new connection attempts, so a
// connect there hangs like one to a host that does not answer.
struct FullListener {
  BlockingSocket listener;
  // The connected sockets stay in this array so their connections keep the queue full for as long
  // as the struct lives.
  BlockingSocket queued[8];
  unsigned port = 0;

  void open() {
    ASSERT_TRUE(listener.create());
    ASSERT_TRUE(listener.bindAny());
    // Backlog 0 asks for the smallest accept queue, and the loop below finds by trial how many
    // connections still fit.
    ASSERT_TRUE(listener.listen(0));
    port = listener.localPort();
    // Fill the queue until a connect goes unanswered.
    for (BlockingSocket& s : queued) {
      ASSERT_TRUE(s.create());
      // The first connect that fails within its 1-second time-out ends the filling; the entries
      // after it are never created.
      if (!s.connectTo("127.0.0.1", port, 1)) return;
    }
    FAIL() << "the accept queue never filled up";
  }
};

TEST(BlockingSocketTest, ConnectThatIsNotAnsweredTimesOutWithMinusFour) {
  FullListener full;
  full.open();
  BlockingSocket socket;
  ASSERT_TRUE(socket.create());
  EXPECT_FALSE(socket.connectTo("127.0.0.1", full.port, 1));
  EXPECT_EQ(socket.errorCode(), kErrConnect);
  EXPECT_FALSE(socket.isOpen());
}

TEST(BlockingSocketTest, AcceptTimesOutWithMinusTwelveOnTheTarget) {
  BlockingSocket listener;
  ASSERT_TRUE(listener.create());
  ASSERT_TRUE(listener.bindAny());
  ASSERT_TRUE(listener.listen(1));
  BlockingSocket target;
  // The time-out error is recorded on target, not on the listener, which stays open for further
  // accepts.
  EXPECT_FALSE(listener.acceptInto(target, 1));
  EXPECT_EQ(target.errorCode(), kErrTimeout);
  EXPECT_TRUE(listener.isOpen());
  EXPECT_FALSE(target.connected());
}

TEST(BlockingSocketTest, ReceiveSomeTellsCleanCloseFromReset) {
  {
    SocketPair pair;
    pair.open();
    pair.server.close();
    char buffer[16];
    // An orderly close by the peer gives 0 and kErrPeerClosed, a reset gives a negative result and
    // kErrReceive; both close the client.
    EXPECT_EQ(pair.client.receiveSome(buffer, sizeof buffer), 0);
    EXPECT_EQ(pair.client.errorCode(), kErrPeerClosed);
    EXPECT_FALSE(pair.client.isOpen());
  }
  {
    SocketPair pair;
    pair.open();
    abortiveClose(pair.server);
    char buffer[16];
    EXPECT_LT(pair.client.receiveSome(buffer, sizeof buffer), 0);
    EXPECT_EQ(pair.client.errorCode(), kErrReceive);
    EXPECT_FALSE(pair.client.isOpen());
  }
}

TEST(BlockingSocketTest, PeekLeavesTheDataInPlace) {
  SocketPair pair;
  pair.open();
  sendText(pair.server, "abc");
  char buffer[8] = {};
  ASSERT_GT(pair.client.waitReadable(5, 0), 0);
  // kPeek reports the 3 bytes without taking them, so receiveExact then reads the same 3.
  EXPECT_EQ(pair.client.receiveSome(buffer, sizeof buffer, BlockingSocket::kPeek), 3);
  EXPECT_EQ(pair.client.receiveExact(buffer, 3, 5, true), 3);
  EXPECT_EQ(std::string(buffer, 3), "abc");
}

TEST(BlockingSocketTest, ReceiveExactCollectsPiecesAndReportsShortEnds) {
  {
    // Pieces arriving one by one make up the whole.
    SocketPair pair;
    pair.open();
    // The writer sends three pieces 20 ms apart, so receiveExact must gather over several receives
    // to return 6.
    std::thread writer([&] {
      for (const char* piece : {"ab", "cd", "ef"}) {
        std::this_thread::sleep_for(20ms);
        sendText(pair.server, piece);
      }
    });
    char buffer[8] = {};
    EXPECT_EQ(pair.client.receiveExact(buffer, 6, 5, true), 6);
    writer.join();
    EXPECT_EQ(std::string(buffer, 6), "abcdef");
    EXPECT_EQ(pair.client.errorCode(), 0);
  }
  {
    // Nothing arrives: the wait times out, -12, closed.
    SocketPair pair;
    pair.open();
    char buffer[8];
    // With nothing received receiveExact returns -1, not 0; once some bytes have arrived it
    // returns their count even when short, as the next two cases show.
    EXPECT_EQ(pair.client.receiveExact(buffer, 4, 1, true), -1);
    EXPECT_EQ(pair.client.errorCode(), kErrTimeout);
    EXPECT_FALSE(pair.client.isOpen());
  }
  {
    // Part arrives, then silence: the part is returned and the socket closed.
    SocketPair pair;
    pair.open();
    sendText(pair.server, "xy");
    char buffer[8];
    EXPECT_EQ(pair.client.receiveExact(buffer, 4, 1, true), 2);
    EXPECT_FALSE(pair.client.isOpen());
  }
  {
    // Part arrives, then the peer closes: the part, with -5.
    SocketPair pair;
    pair.open();
    sendText(pair.server, "xyz");
    pair.server.close();
    char buffer[8];
    EXPECT_EQ(pair.client.receiveExact(buffer, 4, 1, true), 3);
    // A peer close after partial data still returns the 3 bytes, with kErrPeerClosed as the code.
    EXPECT_EQ(pair.client.errorCode(), kErrPeerClosed);
  }
}

TEST(BlockingSocketTest, ReceiveWithoutProgressForFiveSecondsFailsWithMinusEighteen) {
  SocketPair pair;
  pair.open();
  // A receive time-out makes the blocking receive report "would block".
  timeval limit{0, 200000};
  ASSERT_EQ(pair.client.setOption(SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit), 0);
  char buffer[8];
  EXPECT_EQ(pair.client.receiveExact(buffer, 4, 0, false), -1);
  EXPECT_EQ(pair.client.errorCode(), kErrReceiveStalled);
  EXPECT_FALSE(pair.client.isOpen());
}

TEST(BlockingSocketTest, SendWithoutProgressForFiveSecondsFailsWithMinusSeventeen) {
  SocketPair pair;
  pair.open();
  timeval limit{0, 200000};
  ASSERT_EQ(pair.client.setOption(SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit), 0);
  // The peer never reads: the buffers fill and sending stalls.
  std::string block(64 << 20, 'x');
  EXPECT_EQ(pair.client.sendAll(block.data(), block.size()), -1);
  EXPECT_EQ(pair.client.errorCode(), kErrSendStalled);
  EXPECT_FALSE(pair.client.isOpen());
}

TEST(BlockingSocketTest, SendToAPeerThatIsGoneFailsWithMinusSixteenWithoutSignal) {
  SocketPair pair;
  pair.open();
  abortiveClose(pair.server);
  // Gives the reset time to reach the client before sending starts.
  std::this_thread::sleep_for(50ms);
  std::string block(1 << 20, 'x');
  // Would raise SIGPIPE and end the test program if the send were not guarded.
  long r = pair.client.sendAll(block.data(), block.size());
  // The first send may still be taken in locally before the reset is noticed, so a second send is
  // made; the failure must show by then.
  if (r >= 0) r = pair.client.sendAll(block.data(), block.size());
  EXPECT_EQ(r, -1);
  EXPECT_EQ(pair.client.errorCode(), kErrSend);
  EXPECT_FALSE(pair.client.isOpen());
}

TEST(BlockingSocketTest, SendAndReceiveOnAClosedSocketFailAtOnce) {
  BlockingSocket socket;
  char buffer[4] = {'a', 'b', 'c', 'd'};
  // A socket never created fails at once: -1 with kErrSend for sending, a negative result with
  // kErrReceive for receiving, and -1 from waitReadable.
  EXPECT_EQ(socket.sendAll(buffer, 4), -1);
  EXPECT_EQ(socket.errorCode(), kErrSend);
  EXPECT_LT(socket.receiveSome(buffer, 4), 0);
  EXPECT_EQ(socket.errorCode(), kErrReceive);
  EXPECT_EQ(socket.waitReadable(0, 0), -1);
}

TEST(BlockingSocketTest, FailedOptionSetsMinusThirteen) {
  BlockingSocket socket;
  ASSERT_TRUE(socket.create());
  int value = 1;
  // 0x7fff is an option name that setsockopt rejects at SOL_SOCKET, which makes setOption return
  // negative.
  EXPECT_LT(socket.setOption(SOL_SOCKET, 0x7fff, &value, sizeof value), 0);
  EXPECT_EQ(socket.errorCode(), kErrSocketOption);
  EXPECT_TRUE(socket.isOpen()) << "a failed option call does not close the socket";
}

TEST(BlockingSocketTest, IsPeerClosedPeeksWithoutConsuming) {
  SocketPair pair;
  pair.open();
  // isPeerClosed only peeks: with data waiting it says false and the 8 bytes stay for
  // receiveExact; after the peer closes it says true and closes the socket itself.
  EXPECT_FALSE(pair.client.isPeerClosed()) << "idle and alive";
  sendText(pair.server, "220 hi\r\n");
  ASSERT_GT(pair.client.waitReadable(5, 0), 0);
  EXPECT_FALSE(pair.client.isPeerClosed()) << "data waiting";
  char buffer[16];
  EXPECT_EQ(pair.client.receiveExact(buffer, 8, 5, true), 8);
  pair.server.close();
  ASSERT_GT(pair.client.waitReadable(5, 0), 0);
  EXPECT_TRUE(pair.client.isPeerClosed());
  EXPECT_FALSE(pair.client.isOpen());
}

TEST(BlockingSocketTest, WaitReadableReportsTimeOutAndData) {
  SocketPair pair;
  pair.open();
  // waitReadable takes seconds and microseconds: 0 and 50000 wait 50 ms and return 0 when nothing
  // arrives.
  EXPECT_EQ(pair.client.waitReadable(0, 50000), 0);
  sendText(pair.server, "x");
  EXPECT_GT(pair.client.waitReadable(5, 0), 0);
}

// A close from another thread is how a job is cancelled: each blocked call
// must come back with its error instead of waiting for the network.
TEST(BlockingSocketTest, CloseFromAnotherThreadEndsABlockedReceive) {
  SocketPair pair;
  pair.open();
  auto result = std::async(std::launch::async, [&] {
    char buffer[64];
    return pair.client.receiveSome(buffer, sizeof buffer);
  });
  // The receive must still be blocked after 200 ms, so the close below is what ends it.
  ASSERT_EQ(result.wait_for(200ms), std::future_status::timeout) << "nothing was sent";
  pair.client.close();
  ASSERT_EQ(result.wait_for(10s), std::future_status::ready);
  EXPECT_LT(result.get(), 0);
  EXPECT_EQ(pair.client.errorCode(), kErrReceive);
}

TEST(BlockingSocketTest, ShutdownCloseFromAnotherThreadEndsABlockedSend) {
  SocketPair pair;
  pair.open();
  std::string block(64 << 20, 'x');
  auto result = std::async(std::launch::async,
                           [&] { return pair.client.sendAll(block.data(), block.size()); });
  ASSERT_EQ(result.wait_for(300ms), std::future_status::timeout) << "the peer does not read";
  // shutdownClose from this thread ends the blocked sendAll with -1 and kErrSend.
  pair.client.shutdownClose();
  ASSERT_EQ(result.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(result.get(), -1);
  EXPECT_EQ(pair.client.errorCode(), kErrSend);
}

TEST(BlockingSocketTest, CloseFromAnotherThreadEndsWaitsAndConnects) {
  {
    BlockingSocket listener;
    ASSERT_TRUE(listener.create());
    ASSERT_TRUE(listener.bindAny());
    ASSERT_TRUE(listener.listen(1));
    BlockingSocket target;
    auto result = std::async(std::launch::async, [&] { return listener.acceptInto(target, 60); });
    ASSERT_EQ(result.wait_for(200ms), std::future_status::timeout);
    // Closing the listener ends the 60-second accept early; target gets kErrTimeout, the same code
    // as a real time-out.
    listener.close();
    ASSERT_EQ(result.wait_for(10s), std::future_status::ready);
    EXPECT_FALSE(result.get());
    EXPECT_EQ(target.errorCode(), kErrTimeout);
  }
  {
    FullListener full;
    full.open();
    BlockingSocket socket;
    ASSERT_TRUE(socket.create());
    auto result = std::async(std::launch::async,
                             [&] { return socket.connectTo("127.0.0.1", full.port, 60); });
    ASSERT_EQ(result.wait_for(200ms), std::future_status::timeout);
    // Closing ends the hanging connect with kErrConnect long before its 60 seconds.
    socket.close();
    ASSERT_EQ(result.wait_for(10s), std::future_status::ready);
    EXPECT_FALSE(result.get());
    EXPECT_EQ(socket.errorCode(), kErrConnect);
  }
}

}  // namespace
}  // namespace velkaro
