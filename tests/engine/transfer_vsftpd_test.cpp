// Transfers against a real server (vsftpd on loopback), passive and active:
// large files arrive bit for bit, interrupted transfers resume to identical
// files, and sizes beyond 4 GiB travel as 64-bit numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <thread>

#include "engine/session/session_error.h"
#include "fixtures/vsftpd_server.h"
#include "transfer_test_support.h"

namespace velkaro::test {
namespace {

constexpr std::uint64_t kBig = 64ull << 20;
// Slow enough that a transfer of kBig can be caught half way (about 2 s).
constexpr const char* kThrottle = "anon_max_rate=33554432\n";

class VsftpdTransferTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (!VsftpdServer::available())
      FAIL() << "vsftpd is not installed (scripts/setup.sh installs it)";
  }
  bool passive() const { return GetParam(); }

  void logOn(VsftpdServer& server, TransferRig& rig) {
    rig.connection.setPassive(passive());
    ASSERT_TRUE(rig.connection.openControl(server.host(), server.port())) << server.diagnostics();
    ASSERT_TRUE(rig.connection.logOn(server.user(), server.password())) << rig.sink.all();
    ASSERT_TRUE(rig.connection.setType('I'));
  }

  // Cancels as the UI does once `done` says enough has moved; returns the
  // transfer's result.
  template <typename Transfer, typename Done>
  int cancelWhen(TransferRig& rig, Transfer transfer, Done done) {
    std::atomic<int> rc{1};
    std::atomic<bool> finished{false};
    std::thread worker([&] {
      rc = transfer();
      finished = true;
    });
    for (int i = 0; i < 3000 && !finished && !done(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    rig.connection.setAbort(true);
    rig.transfer.closeData();
    worker.join();
    rig.connection.setAbort(false);
    // The server reports the broken transfer on the control connection; the
    // next command drops that reply as stale once it is there.
    rig.connection.controlSocket().waitReadable(5, 0);
    return rc;
  }

  TempDir dir;
};

TEST_P(VsftpdTransferTest, LargeDownloadIsIdentical) {
  VsftpdServer server;
  TransferRig rig;
  logOn(server, rig);
  writePatternedFile(server.rootPath() / "big.bin", kBig);
  const auto local = dir / "big.bin";
  EXPECT_EQ(rig.transfer.download({server.remotePath("big.bin"), widePath(local), 0, kBig}), 0)
      << rig.sink.all();
  EXPECT_EQ(std::filesystem::file_size(local), kBig);
  EXPECT_EQ(sha256Of(local), sha256Of(server.rootPath() / "big.bin"));
}

TEST_P(VsftpdTransferTest, LargeUploadIsIdentical) {
  VsftpdServer server;
  TransferRig rig;
  logOn(server, rig);
  const auto local = dir / "up.bin";
  writePatternedFile(local, kBig);
  EXPECT_EQ(rig.transfer.upload({server.remotePath("up.bin"), widePath(local), 0, kBig}), 0)
      << rig.sink.all();
  EXPECT_EQ(sha256Of(server.rootPath() / "up.bin"), sha256Of(local));
}

TEST_P(VsftpdTransferTest, InterruptedDownloadResumesToAnIdenticalFile) {
  VsftpdServer server(kThrottle);
  TransferRig rig;
  logOn(server, rig);
  const auto remote = server.rootPath() / "big.bin";
  writePatternedFile(remote, kBig);
  const auto local = dir / "big.bin";
  const TransferRequest whole{server.remotePath("big.bin"), widePath(local), 0, kBig};

  int rc = cancelWhen(
      rig, [&] { return rig.transfer.download(whole); },
      [&] {
        std::error_code ec;
        return std::filesystem::file_size(local, ec) >= kBig / 2 && !ec;
      });
  EXPECT_TRUE(rc == kErrAborted || rc == kErrReceive) << rc;
  const std::uint64_t have = std::filesystem::file_size(local);
  ASSERT_GE(have, kBig / 2);
  ASSERT_LT(have, kBig) << "the transfer ended before it could be interrupted";

  TransferRequest rest = whole;
  rest.resumeOffset = have;
  EXPECT_EQ(rig.transfer.download(rest), 0) << rig.sink.all();
  EXPECT_EQ(std::filesystem::file_size(local), kBig);
  EXPECT_EQ(sha256Of(local), sha256Of(remote));
  const auto sent = rig.sink.linesIn(LogColor::Green);
  EXPECT_NE(std::find(sent.begin(), sent.end(), "REST " + std::to_string(have) + "\r\n"),
            sent.end());
}

TEST_P(VsftpdTransferTest, InterruptedUploadResumesWithAppend) {
  VsftpdServer server(kThrottle);
  TransferRig rig;
  logOn(server, rig);
  const auto local = dir / "up.bin";
  writePatternedFile(local, kBig);
  const auto remote = server.rootPath() / "up.bin";
  const TransferRequest whole{server.remotePath("up.bin"), widePath(local), 0, kBig};

  int rc = cancelWhen(
      rig, [&] { return rig.transfer.upload(whole); },
      [&] {
        std::error_code ec;
        return std::filesystem::file_size(remote, ec) >= kBig / 2 && !ec;
      });
  EXPECT_NE(rc, 0);
  // Let the server finish writing what reached it before reading its size.
  std::uint64_t have = 0;
  for (int i = 0; i < 100; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::uint64_t now = std::filesystem::file_size(remote);
    if (now == have) break;
    have = now;
  }
  ASSERT_GE(have, kBig / 2);
  ASSERT_LT(have, kBig) << "the transfer ended before it could be interrupted";

  TransferRequest rest = whole;
  rest.resumeOffset = have;
  EXPECT_EQ(rig.transfer.upload(rest), 0) << rig.sink.all();
  EXPECT_EQ(std::filesystem::file_size(remote), kBig);
  EXPECT_EQ(sha256Of(remote), sha256Of(local));
  const auto sent = rig.sink.linesIn(LogColor::Green);
  EXPECT_NE(std::find(sent.begin(), sent.end(), "APPE " + server.remotePath("up.bin") + "\r\n"),
            sent.end());
}

TEST_P(VsftpdTransferTest, CommandRightAfterAStoppedDownloadGetsItsOwnReply) {
  // vsftpd answers the broken transfer with "426" a moment after the stop;
  // the next command, sent at once, must not take that for its answer.
  VsftpdServer server(kThrottle);
  TransferRig rig;
  logOn(server, rig);
  writePatternedFile(server.rootPath() / "big.bin", kBig);
  const auto local = dir / "big.bin";
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::atomic<int> rc{1};
    std::thread worker([&] {
      rc = rig.transfer.download({server.remotePath("big.bin"), widePath(local), 0, kBig});
    });
    for (int i = 0; i < 3000; ++i) {
      std::error_code ec;
      if (std::filesystem::file_size(local, ec) >= (1u << 20) && !ec) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    rig.connection.setAbort(true);
    rig.transfer.closeData();
    worker.join();
    rig.connection.setAbort(false);
    EXPECT_LT(rc.load(), 0);
    ASSERT_TRUE(rig.connection.printFolder()) << rig.sink.all();
    EXPECT_EQ(rig.connection.quotedReplyText(), server.remoteRoot());
  }
}

TEST_P(VsftpdTransferTest, DownloadsAreHeldToTheAnnouncedSizeOnlyInBinaryMode) {
  // vsftpd announces the file's size on disk in its 150 reply, also after a
  // REST; in ASCII mode it sends CR LF for LF, so more arrives than announced.
  VsftpdServer server("ascii_download_enable=YES\n");
  TransferRig rig;
  logOn(server, rig);
  const std::string text = "one\ntwo\nthree\n";
  writeFileBytes(server.rootPath() / "a.txt", text);
  const std::string binary = patterned(50000);
  writeFileBytes(server.rootPath() / "b.bin", binary);

  const auto whole = dir / "b.bin";
  EXPECT_EQ(rig.transfer.download({server.remotePath("b.bin"), widePath(whole), 0, 50000}), 0)
      << rig.sink.all();
  EXPECT_NE(rig.sink.all().find("(50000 bytes)"), std::string::npos) << rig.sink.all();
  const auto resumed = dir / "resumed.bin";
  writeFileBytes(resumed, binary.substr(0, 20000));
  EXPECT_EQ(rig.transfer.download({server.remotePath("b.bin"), widePath(resumed), 20000, 50000}), 0)
      << rig.sink.all();
  EXPECT_TRUE(readFileBytes(resumed) == binary);

  ASSERT_TRUE(rig.connection.setType('A'));
  const auto ascii = dir / "a.txt";
  EXPECT_EQ(rig.transfer.download({server.remotePath("a.txt"), widePath(ascii), 0, text.size()}), 0)
      << rig.sink.all();
  EXPECT_TRUE(rig.sink.linesIn(LogColor::Red).empty()) << rig.sink.all();
}

TEST_P(VsftpdTransferTest, SizesAbove4GiBStay64Bit) {
  // A sparse 5 GiB file whose last MiB holds data: the listing shows its full
  // size, and a download resumed just before its end writes that MiB at the
  // right place.
  VsftpdServer server;
  TransferRig rig;
  logOn(server, rig);
  const std::uint64_t size = 5ull << 30;
  const std::uint64_t tail = 1 << 20;
  const auto remote = server.rootPath() / "huge.bin";
  const std::string last = patterned(tail, 99);
  writeFileBytes(remote, "");
  std::filesystem::resize_file(remote, size - tail);
  {
    std::FILE* f = std::fopen(remote.c_str(), "ab");
    ASSERT_NE(f, nullptr);
    std::fwrite(last.data(), 1, last.size(), f);
    std::fclose(f);
  }
  ASSERT_EQ(std::filesystem::file_size(remote), size);

  ASSERT_EQ(rig.transfer.listData(true), 0) << rig.sink.all();
  const std::string& listing = rig.connection.listingBuffer();
  std::uint64_t listed = 0;
  std::size_t at = listing.find("huge.bin");
  ASSERT_NE(at, std::string::npos) << listing;
  std::size_t lineStart = listing.rfind('\n', at);
  lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
  // Unix long format: mode, links, owner, group, size, ...
  {
    std::string line = listing.substr(lineStart, at - lineStart);
    char mode[16], owner[64], group[64];
    unsigned links = 0;
    unsigned long long value = 0;
    ASSERT_EQ(
        std::sscanf(line.c_str(), "%15s %u %63s %63s %llu", mode, &links, owner, group, &value), 5)
        << line;
    listed = value;
  }
  EXPECT_EQ(listed, size);

  const auto local = dir / "huge.bin";
  writeFileBytes(local, "");
  std::filesystem::resize_file(local, size - tail);
  TransferRequest request{server.remotePath("huge.bin"), widePath(local), size - tail, listed};
  EXPECT_EQ(rig.transfer.download(request), 0) << rig.sink.all();
  EXPECT_EQ(std::filesystem::file_size(local), size);
  {
    std::FILE* f = std::fopen(local.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(fseeko(f, static_cast<off_t>(size - tail), SEEK_SET), 0);
    std::string got(tail, '\0');
    EXPECT_EQ(std::fread(got.data(), 1, got.size(), f), got.size());
    std::fclose(f);
    EXPECT_TRUE(got == last);
  }
  const auto sent = rig.sink.linesIn(LogColor::Green);
  EXPECT_NE(std::find(sent.begin(), sent.end(), "REST " + std::to_string(size - tail) + "\r\n"),
            sent.end());
}

INSTANTIATE_TEST_SUITE_P(Modes, VsftpdTransferTest, ::testing::Values(true, false),
                         [](const auto& c) { return c.param ? "Passive" : "Active"; });

}  // namespace
}  // namespace velkaro::test
