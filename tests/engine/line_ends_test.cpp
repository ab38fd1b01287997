// Line ends of ASCII transfers: CR LF to LF on the way in, LF to CR LF on the
// way out, whatever the pieces the bytes arrive in.
#include "engine/transfer/line_ends.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velkaro {
namespace {

struct InboundCase {
  const char* name;
  std::vector<std::string> pieces;
  std::string local;
};

class NetworkToLocal : public ::testing::TestWithParam<InboundCase> {};

TEST_P(NetworkToLocal, ConvertsAcrossPieces) {
  NetworkToLocalText text;
  std::string out;
  for (const std::string& piece : GetParam().pieces) text.convert(piece.data(), piece.size(), out);
  text.finish(out);
  EXPECT_EQ(out, GetParam().local);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NetworkToLocal,
    ::testing::Values(
        InboundCase{"Lines", {"one\r\ntwo\r\n"}, "one\ntwo\n"},
        InboundCase{"CrLfSplitBetweenPieces", {"one\r", "\ntwo\r", "\n"}, "one\ntwo\n"},
        InboundCase{"LoneCrStays", {"a\rb\r\r\n"}, "a\rb\r\n"},
        InboundCase{"LoneCrAtAPieceEndStays", {"a\r", "b"}, "a\rb"},
        InboundCase{"CrEndingTheStreamStays", {"a\r"}, "a\r"},
        InboundCase{"BareLfStays", {"a\nb"}, "a\nb"},
        InboundCase{"EmptyPieces", {"", "x\r", "", "\n", ""}, "x\n"},
        InboundCase{"Binary", {std::string("\0\r\0\n", 4)}, std::string("\0\r\0\n", 4)}),
    [](const ::testing::TestParamInfo<InboundCase>& c) { return std::string(c.param.name); });

TEST(LocalToNetwork, EveryLfBecomesCrLfAndRoundTripsExactly) {
  struct Case {
    std::string local, network;
  };
  for (const Case& c : {Case{"one\ntwo\n", "one\r\ntwo\r\n"}, Case{"a\r\nb", "a\r\r\nb"},
                        Case{"\n\n", "\r\n\r\n"}, Case{"no end", "no end"}, Case{"", ""}}) {
    std::string network;
    localToNetworkText(c.local.data(), c.local.size(), network);
    EXPECT_EQ(network, c.network);
    // Fetched back one byte at a time, the local text is what was sent.
    NetworkToLocalText text;
    std::string back;
    for (char ch : network) text.convert(&ch, 1, back);
    text.finish(back);
    EXPECT_EQ(back, c.local);
  }
}

}  // namespace
}  // namespace velkaro
