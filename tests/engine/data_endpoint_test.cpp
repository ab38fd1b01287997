// Reading PASV replies and writing PORT arguments.
#include "engine/connection/data_endpoint.h"

#include <gtest/gtest.h>

#include "engine/session/session_error.h"

namespace velkaro {
namespace {

TEST(PasvReply, UsableReplies) {
  struct Case {
    const char* reply;
    const char* host;
    int port;
  } cases[] = {
      {"227 Entering Passive Mode (127,0,0,1,4,5).\r\n", "127.0.0.1", 1029},
      {"227 Entering Passive Mode (192,168,10,200,255,255)\r\n", "192.168.10.200", 65535},
      // A late 226 of the previous transfer read together with the PASV reply.
      {"226 Transfer complete.\r\n227 Entering Passive Mode (10,0,0,7,0,21).\r\n", "10.0.0.7", 21},
      {"227 Entering Passive Mode (0,0,0,0,195,80).\r\n", "0.0.0.0", 50000},
  };
  for (const Case& c : cases) {
    DataEndpoint ep;
    ASSERT_EQ(parsePasvReply(c.reply, ep), 0) << c.reply;
    EXPECT_EQ(ep.host(), c.host) << c.reply;
    EXPECT_EQ(ep.port, c.port) << c.reply;
  }
}

TEST(PasvReply, UnusableRepliesFailWith102AndLeaveTheTargetAlone) {
  const char* cases[] = {
      "227 Entering Passive Mode (127,0,0,1,4,5\r\n",       // no ")" or "."
      "227 Entering Passive Mode 127,0,0,1,4,5\r\n",        // no ")" or "."
      "227 Entering Passive Mode (127,0,0,1,4,5).",         // no CR LF
      "227 Entering Passive Mode (127,0,0,1,4).\r\n",       // five numbers
      "227 Entering Passive Mode (127,0,0,1,4,5,6).\r\n",   // seven numbers
      "227 Entering Passive Mode (127,0,0,256,4,5).\r\n",   // out of range
      "227 Entering Passive Mode (127,0,0,1,4,1000).\r\n",  // out of range
      "227 Entering Passive Mode (127,0,0,-1,4,5).\r\n",    // negative
      "227 Entering Passive Mode (127,0,0,1,0,0).\r\n",     // port 0
      "227 Entering Passive Mode (127,0,0,1,a,5).\r\n",     // not a number
      "227 Passive (127,0,0,1,4,5).\r\n",                   // token not the fourth word
      "200 Entering Passive Mode (127,0,0,1,4,5).\r\n",     // wrong code
      "2270 Entering Passive Mode (127,0,0,1,4,5).\r\n",    // wrong code
      "226 Transfer complete.\r\n",                         // only the late line
      "226 Transfer complete.",                             // nothing after dropping
      "",
      ").\r\n",
  };
  for (const char* reply : cases) {
    DataEndpoint ep;
    ep.port = 4242;
    EXPECT_EQ(parsePasvReply(reply, ep), kErrBadReply) << reply;
    EXPECT_EQ(ep.port, 4242) << reply;
    EXPECT_EQ(ep.host(), "0.0.0.0") << reply;
  }
}

TEST(PortArgument, AddressBytesThenPortHighAndLow) {
  DataEndpoint ep;
  ep.address = {127, 0, 0, 1};
  ep.port = 50000;
  EXPECT_EQ(portArgument(ep), "127,0,0,1,195,80");
  ep.address = {10, 1, 2, 255};
  ep.port = 21;
  EXPECT_EQ(portArgument(ep), "10,1,2,255,0,21");
}

TEST(DottedAddress, OnlyFourBytes) {
  std::array<std::uint8_t, 4> a{};
  EXPECT_TRUE(parseDottedAddress("127.0.0.1", a));
  EXPECT_EQ(a, (std::array<std::uint8_t, 4>{127, 0, 0, 1}));
  for (const char* bad : {"127.0.0", "127.0.0.1.5", "256.0.0.1", "a.b.c.d", "127.0.0.1 ", ""})
    EXPECT_FALSE(parseDottedAddress(bad, a)) << bad;
}

}  // namespace
}  // namespace velkaro
