// Progress, rate and remaining-time texts of a transfer, and when they are
// reported.
#include "engine/transfer/transfer_progress.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/codepage.h"

namespace velkaro {
namespace {

std::string ascii(const std::u16string& s) {
  return toUtf8(s);
}

TEST(TransferTexts, BytesAndTitleGroupDigitsInThrees) {
  struct Case {
    std::uint64_t count;
    const char* bytes;
  } cases[] = {
      {0, "0 bytes"},
      {999, "999 bytes"},
      {1000, "1,000 bytes"},
      {123456, "123,456 bytes"},
      {1234567, "1,234,567 bytes"},
      {5368709120ull, "5,368,709,120 bytes"},
      {18446744073709551615ull, "18,446,744,073,709,551,615 bytes"},
  };
  for (const Case& c : cases) EXPECT_EQ(ascii(progressBytesText(c.count)), c.bytes) << c.count;
  EXPECT_EQ(ascii(progressTitleText(1234567, 45)), "1,234,567 [45%]");
  EXPECT_EQ(ascii(progressTitleText(0, 0)), "0 [0%]");
}

TEST(TransferTexts, RateTextTable) {
  struct Case {
    std::uint64_t bytes, millis, remaining;
    const char* text;
  } cases[] = {
      // bits per second below 1 KiB, cut to a whole number
      {512, 1000, 512, "4096 bps  0:00:01"},
      {1, 1000, 0, "8 bps  0:00:00"},
      {1023, 1000, 10230, "8184 bps  0:00:10"},
      {100, 300, 900, "2666 bps  0:00:02"},
      // kilobytes
      {1024, 1000, 1024 * 90, "1.0 KB/s  0:01:30"},
      {1536, 500, 3072 * 3600, "3.0 KB/s  1:00:00"},
      {1048575, 1000, 0, "1024.0 KB/s  0:00:00"},
      // megabytes, hours past 24 stay hours
      {1048576, 1000, 1048576ull * 3661, "1.0 MB/s  1:01:01"},
      {10485760, 1000, 10485760ull * 100, "10.0 MB/s  0:01:40"},
      {1048576, 1000, 1048576ull * 360000, "1.0 MB/s  100:00:00"},
      {3 * 1048576, 2000, 5368709120ull, "1.5 MB/s  0:56:53"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ascii(rateText(c.bytes, c.millis, c.remaining)), c.text)
        << c.bytes << " bytes in " << c.millis << " ms";
  }
}

TEST(TransferTexts, CrawlingRateOfHugeRemainderDoesNotOverflow) {
  // 1 byte per second with 2^63 bytes left: far beyond any int of seconds.
  std::string text = ascii(rateText(1, 1000, 1ull << 63));
  EXPECT_EQ(text.rfind("8 bps  ", 0), 0u) << text;
  EXPECT_EQ(text, "8 bps  277777777:46:40");  // capped at 10^12 seconds
}

struct Chunk {
  std::size_t bytes;
  std::int64_t atMs;
};

std::vector<ProgressUpdate> run(ProgressMeter& meter, const std::vector<Chunk>& chunks) {
  std::vector<ProgressUpdate> out;
  for (const Chunk& c : chunks) out.push_back(meter.step(c.bytes, c.atMs));
  return out;
}

TEST(ProgressMeter, IntervalsDependOnTheRemainingBytes) {
  struct Case {
    std::uint64_t offset, expected;
    int progress, rate;
  } cases[] = {
      {0, 9999, 100, 100},      {0, 10000, 500, 1000}, {1000, 10999, 100, 100},
      {1000, 11000, 500, 1000}, {0, 0, 100, 100},      {5000, 100, 100, 100},  // offset past size
  };
  for (const Case& c : cases) {
    ProgressMeter m(ProgressMeter::Direction::Download, c.offset, c.expected, 0);
    EXPECT_EQ(m.progressIntervalMs(), c.progress) << c.offset << "/" << c.expected;
    EXPECT_EQ(m.rateIntervalMs(), c.rate) << c.offset << "/" << c.expected;
  }
}

TEST(ProgressMeter, SmallTransferReportsEvery100Ms) {
  ProgressMeter m(ProgressMeter::Direction::Download, 0, 9999, 1000);
  auto u = run(m, {{1000, 1050}, {1000, 1099}, {1000, 1100}, {1000, 1150}, {1000, 1200}});
  EXPECT_FALSE(u[0].progress);
  EXPECT_FALSE(u[1].progress);
  ASSERT_TRUE(u[2].progress);
  EXPECT_EQ(u[2].transferred, 3000u);
  EXPECT_EQ(u[2].percent, 30);  // 3000 * 100 / 9999
  ASSERT_TRUE(u[2].rate);
  // 3000 bytes in 100 ms: 29.3 KB/s; 6999 bytes left
  EXPECT_EQ(ascii(u[2].rateText), "29.3 KB/s  0:00:00");
  EXPECT_FALSE(u[3].progress);
  ASSERT_TRUE(u[4].progress && u[4].rate);
  // The download rate restarts each interval: 2000 bytes in 100 ms.
  EXPECT_EQ(ascii(u[4].rateText), "19.5 KB/s  0:00:00");
}

TEST(ProgressMeter, LargeDownloadShowsRateOfLastIntervalOnly) {
  const std::uint64_t size = 100ull * 1048576;
  ProgressMeter m(ProgressMeter::Direction::Download, 0, size, 0);
  auto u = run(m, {{1048576, 499},
                   {1048576, 500},         // progress, no rate yet (500 ms accumulated)
                   {1048576, 1000},        // progress and rate over 1000 ms: 3 MiB
                   {1048576, 1500},        // progress only
                   {4 * 1048576, 2000}});  // rate over the last 1000 ms: 5 MiB
  EXPECT_FALSE(u[0].progress);
  EXPECT_TRUE(u[1].progress);
  EXPECT_FALSE(u[1].rate);
  EXPECT_EQ(u[1].percent, 2);
  ASSERT_TRUE(u[2].rate);
  EXPECT_EQ(ascii(u[2].rateText), "3.0 MB/s  0:00:32");  // 97 MiB at 3 MiB/s
  EXPECT_TRUE(u[3].progress);
  EXPECT_FALSE(u[3].rate);
  ASSERT_TRUE(u[4].rate);
  EXPECT_EQ(ascii(u[4].rateText), "5.0 MB/s  0:00:18");  // 92 MiB at 5 MiB/s
  EXPECT_EQ(u[4].percent, 8);
}

TEST(ProgressMeter, UploadRateIsAverageSinceStartAndFollowsEveryReport) {
  const std::uint64_t size = 100ull * 1048576;
  ProgressMeter m(ProgressMeter::Direction::Upload, 0, size, 0);
  auto u = run(m, {{2 * 1048576, 500}, {2 * 1048576, 1000}, {1048576, 1500}, {1048576, 2000}});
  EXPECT_TRUE(u[0].progress);
  EXPECT_FALSE(u[0].rate);
  ASSERT_TRUE(u[1].rate);
  EXPECT_EQ(ascii(u[1].rateText), "4.0 MB/s  0:00:24");  // 96 MiB at 4 MiB/s
  ASSERT_TRUE(u[2].rate);  // every report after the first interval carries a rate
  EXPECT_EQ(ascii(u[2].rateText), "3.3 MB/s  0:00:28");  // 5 MiB in 1.5 s; 95 MiB left
  ASSERT_TRUE(u[3].rate);
  EXPECT_EQ(ascii(u[3].rateText), "3.0 MB/s  0:00:31");  // 6 MiB in 2 s; 94 MiB left
}

TEST(ProgressMeter, ResumedDownloadStartsAtTheOffset) {
  // Resume at 1000 of 5000: the first percentage is at least 20.
  ProgressMeter m(ProgressMeter::Direction::Download, 1000, 5000, 0);
  ProgressUpdate u = m.step(100, 100);
  ASSERT_TRUE(u.progress);
  EXPECT_EQ(u.transferred, 1100u);
  EXPECT_EQ(u.percent, 22);
  ASSERT_TRUE(u.rate);
  EXPECT_EQ(ascii(u.rateText), "8000 bps  0:00:03");  // 100 B / 0.1 s; 3900 B left
}

TEST(ProgressMeter, PercentStaysWithin100AndRemainingAtZeroWhenFileGrew) {
  ProgressMeter m(ProgressMeter::Direction::Download, 0, 1000, 0);
  ProgressUpdate u = m.step(5000, 200);
  ASSERT_TRUE(u.progress);
  EXPECT_EQ(u.percent, 100);
  EXPECT_EQ(m.remaining(), 0u);
  EXPECT_EQ(ascii(u.rateText), "24.4 KB/s  0:00:00");
}

TEST(ProgressMeter, SizesAbove4GiBKeepTheirPercent) {
  const std::uint64_t size = 6ull << 30;  // 6 GiB
  ProgressMeter m(ProgressMeter::Direction::Download, 5ull << 30, size, 0);
  ProgressUpdate u = m.step(65536, 600);
  ASSERT_TRUE(u.progress);
  EXPECT_EQ(u.transferred, (5ull << 30) + 65536);
  EXPECT_EQ(u.percent, 83);
  EXPECT_EQ(m.remaining(), (1ull << 30) - 65536);
}

}  // namespace
}  // namespace velkaro
